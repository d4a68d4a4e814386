#pragma once
// frmPrincipal: the preview program's one window, made from its form file
// (frmPrincipal.json in the program folder): the frame USForm1 and the
// player Flash1. It plays the address of its command line; its caption bar
// tells the player's progress ("YouTube: Obtendo informações do vídeo"
// while it waits, the frame's tag "Glimra" once the picture shows) or its
// failure.

#include <memory>

#include <QString>

#include "platform/forms/Form.h"

namespace linkwell {
class IPlugin;
} // namespace linkwell

namespace vellumark {
class USForm;
} // namespace vellumark

namespace glimra {

class MediaPlayer;

// The caption texts.
inline const QString kCaptionWaiting = QStringLiteral("YouTube: Obtendo informações do vídeo");
inline const QString kCaptionFailed = QStringLiteral("YouTube: Não foi possível reproduzir o vídeo");

// The address in a command line: the whole text with every double quote
// removed, nothing else changed.
QString addressFromCommandLine(const QString& commandLine);
// The player's variables for an address, which goes in percent-encoded so
// that no character of it can end its value.
QString playerVariables(const QString& address);
// The movie the player is given: the option VIDLARK_GLIMRA_MOVIE, "mpv"
// when unset.
QString playerMovie();

class frmPrincipal : public plat::forms::Form {
public:
    // `commandLine`: the program's argument text. `programFolder`: where the
    // form file lies; the link-resolver plug-in is looked for there and then
    // in the folder above it (the main program's folder, which holds the
    // preview program in its "Exe" folder).
    explicit frmPrincipal(const QString& commandLine, const QString& programFolder);
    ~frmPrincipal() override;

    void ReproduzirVideo(const QString& Endereco);

    vellumark::USForm* USForm1() const;
    MediaPlayer* Flash1() const;
    // Whether the player showed a picture at some time (ready state 4).
    bool played() const { return m_played; }
    // Why the player failed last; empty while it did not.
    const QString& failure() const { return m_failure; }

protected:
    void connectEvents() override;
    void Form_Load() override;

private:
    void Flash1_OnReadyStateChange(int32_t& newState);
    void Flash1_PlaybackFailed(const QString& why);
    void setCaption(const QString& caption);

    QString m_commandLine;
    QString m_programFolder;
    std::shared_ptr<linkwell::IPlugin> m_plugin;
    QString m_failure;
    bool m_played = false;
};

} // namespace glimra
