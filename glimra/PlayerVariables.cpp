/*
 * Reads the player's settings out of its variables text and decides which addresses may be played;
 * parse accepts any address, so its file has to be passed to isPlayableAddress separately.
 */
#include "glimra/PlayerVariables.h"

#include <QSet>
#include <QStringList>
#include <QUrl>

namespace glimra {

PlayerVariables PlayerVariables::parse(const QString& text)
{
    PlayerVariables variables;
    QSet<QString> seen;
    for (const QString& pair : text.split(u'&')) {
        // Only the first "=" divides a pair, so "file=a=b" gives "a=b"; a pair without one is a
        // name with an empty value.
        const qsizetype eq = pair.indexOf(u'=');
        const QString name = (eq < 0 ? pair : pair.left(eq)).trimmed().toLower();
        if (name.isEmpty() || seen.contains(name))
            continue;
        // Marked before the value is looked at: "repeat=no&Repeat=true" leaves repeat false.
        seen.insert(name);
        const QString value = QUrl::fromPercentEncoding(eq < 0 ? QByteArray() : pair.mid(eq + 1).toUtf8());
        if (name == u"file")
            variables.file = value;
        else if (name == u"autostart")
            variables.autostart = value.compare(u"true", Qt::CaseInsensitive) == 0;
        else if (name == u"repeat")
            variables.repeat = value.compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return variables;
}

bool isPlayableAddress(const QString& address)
{
    // The text itself must start with the scheme: mpv is given the text, not
    // what QUrl made of it.
    if (!address.startsWith(u"http://", Qt::CaseInsensitive) && !address.startsWith(u"https://", Qt::CaseInsensitive))
        return false;
    const QUrl url(address);
    return url.isValid() && !url.host().isEmpty();
}

} // namespace glimra
