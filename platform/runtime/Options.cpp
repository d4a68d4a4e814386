#include "Options.h"

#include <QDir>
#include <QStringTokenizer>

#include "platform/runtime/RegularFile.h"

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
    const auto bytes = readRegularFile(optionsFilePath(), kMaxOptionsFileBytes);
    if (!bytes)
        return std::nullopt;
    std::optional<QString> found;
    const QByteArray utf8BOM("\xEF\xBB\xBF");
    const QString text = QString::fromUtf8(bytes->startsWith(utf8BOM) ? bytes->mid(utf8BOM.size()) : *bytes);
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        const QString trimmed = line.trimmed().toString();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u';') || trimmed.startsWith(u'['))
            continue;
        const qsizetype eq = trimmed.indexOf(u'=');
        if (eq <= 0)
            continue;
        if (trimmed.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            found = trimmed.mid(eq + 1).trimmed();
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
