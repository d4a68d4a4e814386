#pragma once
// The main window as its logic's host (IMainWindowHost): message boxes in
// the window's style, the tray balloons, the status line, the taskbar
// button, the progress bars, the labels and the folder picker, served from
// the window's controls. Once detached (the window unloads) it shows and
// changes nothing.

#include "vidlark/mainwindow/MainWindowPorts.h"

namespace vidlark {

class FrmPrincipal;

class FrmPrincipalHost final : public IMainWindowHost {
public:
    explicit FrmPrincipalHost(FrmPrincipal* form) : m_form(form) {}
    void detach() { m_form = nullptr; }

    int32_t MsgBox(const QString& prompt, int32_t buttons, int32_t waitMs, const QString& title) override;
    void Balloon(const QString& text, int32_t icon, int32_t timeoutMs) override;
    bool NaBandeja() const override;
    bool DesligarAoConcluir() const override;
    void VerificarDesligamento() override;
    QString Status() const override;
    void MostrarStatus(const QString& text) override;
    void TaskbarProgresso(int32_t percent) override;
    void TaskbarEstado(int32_t state) override;
    void setPonteiro(int16_t pointer) override;
    vellumark::IProgressBar* Barra(BarraProgresso barra) override;
    void MostrarBarra(BarraProgresso barra, bool visible) override;
    QString SelecionarPasta(const QString& title, const QString& startFolder) override;
    void MostrarTotais(const QString& total, const QString& completos, const QString& incompletos, const QString& local) override;
    void MostrarInformacoesArquivo(const QStringList& values) override;
    void setTimerPendente(bool enabled) override;
    void FinalizarEdicao() override;
    void DoEvents() override;

private:
    void caption(const QString& label, const QString& text, int32_t index = -1);

    FrmPrincipal* m_form;
};

} // namespace vidlark
