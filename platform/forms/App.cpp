/*
 * Supplies the single AppObject of the process; its path and executable name are worked out on
 * each call, while title and version are stored values.
 */
#include "platform/forms/App.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/shell/Folders.h"

namespace plat::forms {

AppObject& App()
{
    static AppObject app;
    return app;
}

QString AppObject::Path() const
{
    // The length test keeps the root folder "/" from being cut to nothing.
    QString path = plat::programFolder();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString AppObject::EXEName() const
{
    QString name;
    if (QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // Without an application object the name comes from the process's own link; only the last
    // suffix goes, so "tool.v2.bin" gives "tool.v2".
    if (name.isEmpty())
        name = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).completeBaseName();
    return name;
}

QString AppObject::Title() const
{
    return m_title.isEmpty() ? EXEName() : m_title;
}

void AppObject::setVersion(int16_t major, int16_t minor, int16_t revision)
{
    m_major = major;
    m_minor = minor;
    m_revision = revision;
}

} // namespace plat::forms
