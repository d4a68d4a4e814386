#include "Options.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace plat {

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

    QFile file(optionsFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    std::optional<QString> found;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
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
