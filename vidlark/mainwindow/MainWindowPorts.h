#pragma once
// Three of the small interfaces through which the main window's logic
// (MainWindowCore) reaches the world around it, so that it runs headless in
// tests: the window itself (message boxes, balloons, the status line, the
// taskbar button, the progress bars, the labels, the folder picker), the
// download engine and the file copier. The others sit with what they
// serve: the list's grid (IDownloadGrid, DownloadGrid.h), what the
// commands ask of the window (IRibbonWindow, RibbonCommands.h) and the
// conversion engine (the engines' IMotorConversao). The program serves
// these three through adapters: FrmPrincipalHost from the window's
// controls, DownloadClsEngine and CopyFileCopier (EngineAdapters.h) from
// the engines; tests give recording stand-ins.

#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/forms/Event.h"

namespace vellumark {
class IProgressBar;
} // namespace vellumark

namespace vidlark {

// The two thin bars above the status bar.
enum class BarraProgresso {
    Conversao,   // ProgressConv: a conversion or the copy of a finished download
    CopiaMovida, // ProgressCopyMove: the copy and move commands
};

class IMainWindowHost {
public:
    virtual ~IMainWindowHost() = default;

    // A message box in the window's standard style; `title` empty: the
    // window title. The code of the button pressed (1 OK, 6 Yes, 7 No), 0
    // when it was closed without one. `waitMs` above 0 closes it by itself.
    virtual int32_t MsgBox(const QString& prompt, int32_t buttons, int32_t waitMs = 0, const QString& title = QString()) = 0;
    // A balloon at the tray icon, titled with the window title; icon 1
    // information, 3 error.
    virtual void Balloon(const QString& text, int32_t icon, int32_t timeoutMs) = 0;
    // The window sits in the tray: minimised with "Minimizar para a bandeja
    // do Windows" ticked, and the tray icon shown. Without a tray on the
    // desktop it stays minimised on the taskbar, where balloons reach no one.
    virtual bool NaBandeja() const = 0;
    // The box "Desligar o computador quando os downloads forem concluídos" is ticked.
    virtual bool DesligarAoConcluir() const = 0;
    // The shut-down check that follows a run with that box ticked.
    virtual void VerificarDesligamento() = 0;
    // The status line: its text, and a new text centred in the window's
    // width (the message loop runs once).
    virtual QString Status() const = 0;
    virtual void MostrarStatus(const QString& text) = 0;
    // The taskbar button: progress of 100, and its state (ENUM_TASKBAR).
    virtual void TaskbarProgresso(int32_t percent) = 0;
    virtual void TaskbarEstado(int32_t state) = 0;
    // The screen's mouse pointer (pointers::Pointer).
    virtual void setPonteiro(int16_t pointer) = 0;
    // A progress bar (null when the window has none) and showing it.
    virtual vellumark::IProgressBar* Barra(BarraProgresso barra) = 0;
    virtual void MostrarBarra(BarraProgresso barra, bool visible) = 0;
    // The folder picker owned by the window; empty when cancelled.
    virtual QString SelecionarPasta(const QString& title, const QString& startFolder) = 0;
    // The totals under the list: lblTotal, lblCompletos, lblIncompletos, lblLocal.
    virtual void MostrarTotais(const QString& total, const QString& completos, const QString& incompletos,
                               const QString& local) = 0;
    // The seven values of the media panel, lbl(0) to lbl(6).
    virtual void MostrarInformacoesArquivo(const QStringList& values) = 0;
    // TimerPendente on or off.
    virtual void setTimerPendente(bool enabled) = 0;
    // Ends an in-place edit of a title or format cell, so the row holds its
    // final texts.
    virtual void FinalizarEdicao() = 0;
    // Lets waiting messages run once.
    virtual void DoEvents() = 0;
};

// The download engine (DownloadCls). It raises its events here (Erros,
// Progresso); the core hears them as DownFile_Erros and DownFile_Progresso.
class IDownloadEngine {
public:
    virtual ~IDownloadEngine() = default;
    virtual bool Baixando() const = 0;
    virtual int64_t Tamanho() const = 0;
    virtual void setTamanho(int64_t value) = 0;
    virtual int64_t PegarTamanhoDownload(const QString& url, bool ignorarErro) = 0;
    virtual bool Baixar(const QString& url, const QString& destino) = 0;
    virtual void Cancelar() = 0;

    plat::forms::Event<const QString&, int32_t> Erros;     // Mensagem, Codigo
    plat::forms::Event<int16_t, const QString&> Progresso; // Porcentagem, Mensagem
};

// Copies of finished downloads, and what a copy needs to know first.
class IFileCopier {
public:
    virtual ~IFileCopier() = default;
    // clsCopyFile.Copy: true when every byte arrived; shows its own file
    // errors. It never replaces a file: `destino` then holds the name the
    // copy was put at (the next free one when something took the name).
    virtual bool Copiar(const QString& origem, QString& destino, vellumark::IProgressBar* barra) = 0;
    // Stops the copies under way (from a message their loop runs): each
    // Copiar returns false without a message, its partial file removed.
    virtual void Cancelar() = 0;
    // Free bytes of the volume holding the folder; 0 when unknown.
    virtual double EspacoLivre(const QString& pasta) = 0;
    // The usual extension of the media file's container ("flv" when unknown).
    virtual QString ExtensaoArquivo(const QString& arquivo) = 0;
};

} // namespace vidlark
