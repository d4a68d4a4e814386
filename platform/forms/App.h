#pragma once
// The App object: the program's folder, version numbers, title and
// executable name.

#include <cstdint>

#include <QString>

namespace plat::forms {

class AppObject {
public:
    // The program folder (where the program's own data lies), "/"-separated, no trailing "/".
    QString Path() const;
    QString EXEName() const;
    // The program's title; its executable name until set.
    QString Title() const;
    void setTitle(const QString& title) { m_title = title; }
    int16_t Major() const { return m_major; }
    int16_t Minor() const { return m_minor; }
    int16_t Revision() const { return m_revision; }
    void setVersion(int16_t major, int16_t minor, int16_t revision);

private:
    QString m_title;
    int16_t m_major = 1;
    int16_t m_minor = 0;
    int16_t m_revision = 0;
};

AppObject& App();

} // namespace plat::forms
