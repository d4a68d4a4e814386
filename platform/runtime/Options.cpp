#include "Options.h"

#include <QDir>

#include "platform/runtime/OptionsFile.h"

namespace plat {

namespace {

// Far more than any options file needs.
constexpr qint64 kMaxOptionsFileBytes = 1024 * 1024;

} // namespace

QString optionsFilePath()
{
    const QString home = qEnvironmentVariable("VIDLARK_HOME");
    if (!home.isEmpty())
        return QDir(home).filePath(QStringLiteral("options.ini"));
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored, as the XDG rules say and as the user
    // config folder (which holds this file too) does.
    if (!QDir::isAbsolutePath(config))
        config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("vidlark/options.ini"));
}

std::optional<QString> option(const QString& name)
{
    const QByteArray env = qgetenv(name.toLocal8Bit().constData());
    if (!env.isNull())
        return QString::fromLocal8Bit(env);

    // Only a regular file of sensible size: a FIFO there would block every
    // lookup, a link to a device would never end.
    std::optional<QString> found;
    for (const OptionLine& line : *optionsFileLines(optionsFilePath(), kMaxOptionsFileBytes)) {
        if (line.name.compare(name, Qt::CaseInsensitive) == 0)
            found = line.value;
    }
    return found;
}

QString option(const QString& name, const QString& fallback)
{
    return option(name).value_or(fallback);
}

bool optionFlag(const QString& name, bool fallback)
{
    const auto value = option(name);
    if (!value)
        return fallback;
    const QString v = value->trimmed().toLower();
    if (v == u"1" || v == u"on" || v == u"true" || v == u"yes")
        return true;
    if (v == u"0" || v == u"off" || v == u"false" || v == u"no")
        return false;
    return fallback;
}

} // namespace plat
