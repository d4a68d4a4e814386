/*
 * Carries the command line's address to the player and shows the player's progress in the frame's
 * caption. Loading the form strips the quotes, packs the address into the variables text and names
 * the movie, which starts the player. The player answers through two events, whose handlers set
 * the caption and keep what played() and failure() return. Handlers and link resolver must be in
 * place before a movie is named, so that no state or page address slips past them.
 */
#include "glimra/frmPrincipal.h"

#include <cstdio>

#include <QDir>
#include <QFileInfo>

#include "glimra/MediaPlayer.h"
#include "linkwell/LinkwellPlugin.h"
#include "platform/runtime/Options.h"
#include "vellumark/controls/form/USForm.h"
#include "vidlark/core/PluginLoader.h"
#include "vidlark/core/TextHelpers.h"

namespace glimra {

namespace {

QString pluginPath(const QString& programFolder)
{
    const QString beside = QDir(programFolder).filePath(QStringLiteral("liblinkwell.so"));
    if (QFileInfo::exists(beside))
        return beside;
    // Returned without a check, so a library missing from both folders shows up as a failed load
    // in connectEvents.
    return QDir(programFolder).filePath(QStringLiteral("../liblinkwell.so"));
}

void report(const QString& text)
{
    std::fprintf(stderr, "glimra: %s\n", text.toLocal8Bit().constData());
}

} // namespace

QString addressFromCommandLine(const QString& commandLine)
{
    QString address = commandLine;
    address.remove(u'"');
    return address;
}

QString playerVariables(const QString& address)
{
    // The encoding turns an "&" inside the address into "%26", so parse does not split there;
    // parse passes over "icons".
    return QStringLiteral("file=") + vidlark::CodificarUrl(address) + QStringLiteral("&autostart=true")
        + QStringLiteral("&icons=false") + QStringLiteral("&repeat=true");
}

QString playerMovie()
{
    return plat::option(QStringLiteral("VIDLARK_GLIMRA_MOVIE"), QStringLiteral("mpv"));
}

frmPrincipal::frmPrincipal(const QString& commandLine, const QString& programFolder)
    : Form(QDir(programFolder).filePath(QStringLiteral("frmPrincipal.json"))), m_commandLine(commandLine),
      m_programFolder(programFolder)
{
}

frmPrincipal::~frmPrincipal()
{
    // Unloaded here because this class's members and overrides are gone by the time the base
    // destructor runs.
    if (isLoaded())
        Unload();
}

vellumark::USForm* frmPrincipal::USForm1() const
{
    return control<vellumark::USForm>(QStringLiteral("USForm1"));
}

MediaPlayer* frmPrincipal::Flash1() const
{
    return control<MediaPlayer>(QStringLiteral("Flash1"));
}

void frmPrincipal::connectEvents()
{
    MediaPlayer* player = Flash1();
    if (!player)
        return;
    player->ReadyStateChange.connect([this](int32_t& newState) { Flash1_OnReadyStateChange(newState); });
    player->PlaybackFailed.connect([this](const QString& why) { Flash1_PlaybackFailed(why); });
    // A plug-in already loaded is kept; after a failed load the pointer stays null and the next
    // call tries again.
    if (!m_plugin) {
        QString why;
        m_plugin = vidlark::PluginLoader::CreatePlugin(pluginPath(m_programFolder), &why);
        if (!m_plugin)
            report(QStringLiteral("the link resolver could not be loaded (%1): page addresses are played as they are").arg(why));
    }
    player->setLinkResolver(m_plugin);
}

void frmPrincipal::Form_Load()
{
    ReproduzirVideo(addressFromCommandLine(m_commandLine));
    if (vellumark::USForm* frame = USForm1())
        frame->CenterOnScreen(this);
}

void frmPrincipal::ReproduzirVideo(const QString& Endereco)
{
    MediaPlayer* player = Flash1();
    if (!player)
        return;
    // The variables first: naming the movie starts the player, which reads them.
    player->setVariables(playerVariables(Endereco));
    player->setMovie(playerMovie());
}

void frmPrincipal::Flash1_OnReadyStateChange(int32_t& newState)
{
    vellumark::USForm* frame = USForm1();
    // A looping clip goes 4, 3, 4: the caption waits at 3, but m_played stays true, so the exit
    // status is still 0.
    if (newState > 3) {
        m_played = true;
        m_failure.clear();
        setCaption(frame ? frame->Tag() : QString());
    } else {
        setCaption(kCaptionWaiting);
    }
}

void frmPrincipal::Flash1_PlaybackFailed(const QString& why)
{
    // The reason is kept and written to stderr; the caption shows only a fixed text.
    m_failure = why;
    report(why);
    setCaption(kCaptionFailed);
}

void frmPrincipal::setCaption(const QString& caption)
{
    if (vellumark::USForm* frame = USForm1())
        frame->setCaption(caption);
}

} // namespace glimra
