#pragma once
// The font object of forms and controls. Fonts are shared by reference
// (FontRef): a control that takes the ambient font holds the container's
// very object, and a change to it reaches every holder through `Changed`
// (with the name of the attribute that changed). `clone()` gives an
// independent copy.

#include <memory>

#include <QString>

#include "platform/forms/Event.h"

namespace plat::forms {

class StdFont;
using FontRef = std::shared_ptr<StdFont>;

class StdFont {
public:
    StdFont() = default;
    StdFont(const StdFont&) = delete;
    StdFont& operator=(const StdFont&) = delete;

    static FontRef create(const QString& name = QStringLiteral("MS Sans Serif"), float size = 8.25f);

    QString Name() const { return m_name; }
    void setName(const QString& name);
    // Points.
    float Size() const { return m_size; }
    void setSize(float points);
    bool Bold() const { return m_weight >= 600; }
    void setBold(bool bold);
    bool Italic() const { return m_italic; }
    void setItalic(bool italic);
    bool Underline() const { return m_underline; }
    void setUnderline(bool underline);
    bool Strikethrough() const { return m_strikethrough; }
    void setStrikethrough(bool strikethrough);
    // 400 normal, 700 bold; Bold is Weight >= 600.
    int16_t Weight() const { return m_weight; }
    void setWeight(int16_t weight);
    int16_t Charset() const { return m_charset; }
    void setCharset(int16_t charset);

    FontRef clone() const;
    // Same attributes (not the same object).
    bool sameAs(const StdFont& other) const;

    // Raised after an attribute changed, with its name ("Name", "Size",
    // "Bold", "Italic", "Underline", "Strikethrough", "Weight", "Charset").
    Event<const QString&> Changed;

private:
    void notify(const char* what) { Changed.raise(QString::fromLatin1(what)); }

    QString m_name = QStringLiteral("MS Sans Serif");
    float m_size = 8.25f;
    int16_t m_weight = 400;
    int16_t m_charset = 0;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikethrough = false;
};

} // namespace plat::forms
