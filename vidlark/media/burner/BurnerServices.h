#pragma once
// What the burner window works with besides its controls, each behind a
// small interface so that a test can put a stand-in in its place: the disc
// engine, the conversion engine, DVD-video authoring and the main window.

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/disc/DiscEngine.h"
#include "platform/forms/Event.h"

namespace vidlark::burner {

// The conversion engine (the FFMPEG control) as the burn command uses it.
class BurnerConverter {
public:
    virtual ~BurnerConverter() = default;
    virtual void Limpar() = 0;
    virtual void setDiretorioFFMPEG(const QString& value) = 0;
    virtual void setArquivoConfiguracao(const QString& value) = 0;
    virtual void setFormato(const QString& value) = 0;
    virtual void setArquivoEntrada(const QString& value) = 0;
    virtual void setArquivoSaida(const QString& value) = 0;
    // Runs the conversion while the message loop runs.
    virtual bool Converter(const QString& DiretorioSaida) = 0;
    virtual QString ArquivoConvertido() const = 0;
    virtual bool Cancelado() const = 0;
    virtual QString UltimaMensagemErro() const = 0;
    virtual void Cancelar() = 0;
    virtual bool Convertendo() const = 0;

    plat::forms::Event<int16_t, const QString&> ProgressoConversao; // Porcentagem, Mensagem
    plat::forms::Event<int32_t, const QString&> ErroConversao;      // Codigo, Mensagem
};

// The program's conversion engine.
std::unique_ptr<BurnerConverter> makeFFMPEGConverter();

// DVD-video authoring: MPEG files of one project in, the AUDIO_TS and
// VIDEO_TS folders in the work folder out.
class DvdAuthoring {
public:
    virtual ~DvdAuthoring() = default;
    // `files`: the converted files in list order (each an existing file in
    // `workFolder`). `status` shows a status text. False with `error` set
    // when no playable structure came out.
    virtual bool author(const QString& workFolder, const QStringList& files, const QString& videoFormat, const QString& aspect,
                        const std::function<void(const QString&)>& status, QString& error) = 0;
};

// The main window, as far as the burner needs it.
class BurnerHost {
public:
    virtual ~BurnerHost() = default;
    // The shut-down hand-off once the burner's job has ended.
    virtual void VerificarDesligamento() = 0;
    // The main window is minimised and keeps to the tray (its option ticked).
    virtual bool minimisedToTray() const = 0;
    // A balloon on the main window's tray icon (style 1 information, 3 error).
    virtual void BalloonTipShow(const QString& title, const QString& message, int32_t style, int32_t timeoutMs) = 0;
};

struct BurnerServices {
    // Null members take the program's own.
    std::function<std::unique_ptr<plat::disc::DiscEngine>()> engine;
    std::function<std::unique_ptr<BurnerConverter>()> converter;
    std::shared_ptr<DvdAuthoring> authoring;
    BurnerHost* host = nullptr;
    // Shows a message box (the house box: VL.USMsgBoxEx titled with the
    // program's title) and returns the button pressed.
    std::function<int32_t(const QString& prompt, int32_t buttons, int32_t waitMs)> messageBox;
    // Where Config/mwrapper.xml, Bin and Media are; empty: the program folder.
    QString programFolder;
    // Follow the system's drive notices.
    bool watchDevices = true;
};

} // namespace vidlark::burner
