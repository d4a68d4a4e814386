#pragma once
// What the input engine needs of the formatted text box it runs in. Both
// formatted boxes implement it; the engine keeps no text of its own and
// works only through these members and the inner box whose event it handles.

#include <cstdint>

#include <QString>

namespace plat::forms {
class TextBox;
}

namespace vellumark {

class cTextEvents;

// The format settings that the engine reads; the host stores them and its
// property setters change them.
struct TextInputSettings {
    int32_t FormatType = 0; // ENUM_FORMAT_TYPE
    QString Mask;
    int32_t MaskType = 0; // ENUM_MASK_TYPE
    int16_t Decimals = 2;
    bool AllowNegativeNumber = true;
    bool NumberOnly = false;
    int32_t TextCase = 0; // ENUM_TEXT_CASE
    bool AutoFormatCurrency = false;
    QString CurrencyChar = QStringLiteral("R$");
    QString DecimalSimbol = QStringLiteral(",");
    bool AutoSelect = true;
    bool AutoFormatDate = true;
    QString FormatDate;
    bool Multiline = false;
};

class ITextInputHost {
public:
    virtual ~ITextInputHost() = default;

    virtual const TextInputSettings& inputSettings() const = 0;
    // The inner box the host's Text, SelStart and SelLength read: the
    // multi-line one when Multiline is set, else the single-line one.
    virtual plat::forms::TextBox& activeBox() = 0;

    // The host's own members (they read the active box; the setters place
    // the caret of both inner boxes and notify the property change).
    virtual QString Text() const = 0;
    // Through the host's format pipeline.
    virtual void setText(const QString& value) = 0;
    virtual int32_t SelStart() const = 0;
    virtual void setSelStart(int32_t value) = 0;
    virtual int32_t SelLength() const = 0;
    virtual void setSelLength(int32_t value) = 0;
    virtual QString SelText() const = 0;
    virtual bool Locked() const = 0;
    virtual int16_t MaxLength() const = 0;
    virtual void setMaxLength(int16_t value) = 0;
    virtual QString TextNoMask(bool showNullMask) const = 0;

    // The text the control last accepted.
    virtual QString StoredText() const = 0;
    virtual void setStoredText(const QString& text) = 0;

    // -1 disabled, 1 normal, 2 over (focused).
    virtual void PaintState(int16_t state) = 0;
    virtual void Relayout() = 0;
    // The database completion object while completion is on, else null.
    virtual cTextEvents* autoComplete() = 0;

    // The host's events and its property-change notification.
    virtual void raiseKeyDown(int16_t& keyCode, int16_t& shift) = 0;
    virtual void raiseKeyPress(int16_t& keyAscii) = 0;
    virtual void raiseChange() = 0;
    virtual void propertyChanged(const QString& name) = 0;
};

} // namespace vellumark
