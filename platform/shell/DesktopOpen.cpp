/*
 * Hands web addresses and local paths to the desktop, through xdg-open or the file manager's D-Bus
 * call. The public functions validate their text, then launch() records the argument vector and
 * starts it through the replaceable launcher. Showing a file tries the file manager first and
 * falls back to opening the containing folder by the xdg-open route. The launcher and the record
 * are unguarded globals shared by all of these functions, which is why they belong to one thread.
 */
#include "DesktopOpen.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

#include "platform/display/DisplayKind.h"

namespace plat {

namespace {

DesktopLauncher g_launcher;
std::vector<QStringList> g_opens;

Result<qint64> defaultLauncher(const ChildProcessOptions& options)
{
    // A successful result with 0 in place of a process id; launch() looks just at whether there
    // was an error, so its caller sees true.
    if (currentDisplayKind() != DisplayKind::Qt)
        return qint64(0);
    return ChildProcess::startDetached(options);
}

Result<bool> launch(const QString& target)
{
    ChildProcessOptions options;
    options.program = QStringLiteral("xdg-open");
    options.arguments = {target};
    // Recorded before the start, so a launch that fails is in the list too.
    g_opens.push_back(QStringList{options.program} + options.arguments);
    auto started = g_launcher ? g_launcher(options) : defaultLauncher(options);
    if (!started)
        return started.error();
    return true;
}

bool hasControl(const QString& text)
{
    // Format characters count as well: a zero-width space (U+200B) or a direction override
    // (U+202E) is invisible but changes how an address reads.
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    return false;
}

} // namespace

Result<bool> openUrlWithDesktop(const QString& address)
{
    const Error refused(ErrorNumber::InvalidCall, QStringLiteral("not an http or https address: %1").arg(address));
    if (address.isEmpty() || address.startsWith(u'-') || address.front().isSpace() || hasControl(address))
        return refused;
    // Tolerant: a blank or a stray character inside is percent-encoded, as a
    // browser does with what the user types.
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return refused;
    // The encoded form starts with the scheme, never with "-".
    return launch(url.toString(QUrl::FullyEncoded));
}

Result<bool> openFileWithDesktop(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'-') || path.contains(QChar(u'\0')))
        return Error(ErrorNumber::InvalidCall, QStringLiteral("not a file name: %1").arg(path));
    const QFileInfo info(path);
    if (!info.exists())
        return Error(ErrorNumber::FileNotFound, QStringLiteral("file not found: %1").arg(path));
    return launch(info.absoluteFilePath());
}

Result<bool> showFileInFileManager(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'-') || path.contains(QChar(u'\0')))
        return Error(ErrorNumber::InvalidCall, QStringLiteral("not a file name: %1").arg(path));
    const QFileInfo info(path);
    if (!info.exists())
        return Error(ErrorNumber::FileNotFound, QStringLiteral("file not found: %1").arg(path));
    // Recorded before the display is tested, so the headless display leaves a trace too.
    g_opens.push_back(QStringList{QStringLiteral("FileManager1.ShowItems"), info.absoluteFilePath()});
    if (currentDisplayKind() != DisplayKind::Qt)
        return true;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
    // Blocks the calling thread until the reply comes, for 5000 ms at most; an error or a timeout
    // leads to the fallback below.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // The folder goes through the full check again and adds a second entry, for xdg-open, to the
    // record.
    return openFileWithDesktop(info.absolutePath());
}

std::vector<QStringList> recordedDesktopOpens()
{
    return g_opens;
}

void clearRecordedDesktopOpens()
{
    g_opens.clear();
}

DesktopLauncher setDesktopLauncher(DesktopLauncher launcher)
{
    DesktopLauncher previous = std::move(g_launcher);
    g_launcher = std::move(launcher);
    return previous;
}

} // namespace plat
