/*
 * Carries out the ribbon commands that have something to decide before a window opens or work
 * stops. A click goes through the command table, whose row is handed the core and this object and
 * so can call the other methods here. Message boxes and DoEvents let other messages run, so the
 * main window can go in the middle of a command. That is why the longer commands hold their own
 * reference to the core, and why attached() is asked after a question before work is cancelled,
 * files are installed or a dialog opens.
 */
#include "vidlark/mainwindow/RibbonCommands.h"

#include <QRegularExpression>

#include "platform/win/WorkStack.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/ProgramTitle.h"
#include "vidlark/mainwindow/CommandTable.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/ToolWindows.h"

namespace vidlark {

int32_t AbrirEnderecos(const QString& texto, IRibbonWindow& janela, const std::function<bool()>& continuar)
{
    const QString todo = texto.trimmed();
    // The CR LF pair is tried first, so that it ends one line instead of two with an empty one
    // between. Empty text skips the split, which would give one empty line to go through.
    const QStringList linhas = todo.isEmpty() ? QStringList() : todo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    vellumark::VL vl;
    int32_t abertas = 0;
    for (const QString& linha : linhas) {
        // Blanks around an address (a copied line) do not make it another one.
        const QString endereco = linha.trimmed();
        // `abertas` counts dialogs, not lines, so a skipped line leaves no gap in the cascade:
        // address, plain text, address opens at positions 0 and 1 and returns 2.
        if (vl.VL_ValidarURL(endereco)) {
            // The address goes to its dialog as an argument: the clipboard stays the user's.
            janela.AbrirAdicionar(endereco, abertas);
            // The dialog just opened is not in `abertas` yet, hence the one added: when the window
            // goes during the first dialog the result is 1, not 0.
            if (!continuar())
                return abertas + 1;
            if (++abertas >= RibbonCommands::kMaximoJanelas)
                break;
        }
        janela.DoEvents();
        if (!continuar())
            break;
    }
    return abertas;
}

void RibbonCommands::ButtonClick(int16_t Index)
{
    // The row's action may end the window: the logic stays alive until it returns.
    const auto core = m_core;
    if (const Comando* comando = ComandoDoBotao(Index))
        comando->executar({*core, *this, nullptr});
}

void RibbonCommands::CarregarNovo()
{
    const auto core = m_core;
    QString texto;
    if (!m_window.TextoAreaTransferencia(texto)) {
        core->host().setPonteiro(pointers::Default);
        core->host().MsgBox(QStringLiteral("<b>Atenção</b>: Não foi possível abrir o clipboard. Você deve reiniciar o seu computador para "
                                           "resolver este problema."),
                            caixas::Aviso);
        // The message box ran messages, so the window may have gone; while it is there, the user
        // still gets an empty dialog.
        if (core->attached())
            m_window.AbrirAdicionar(QString(), 0);
        return;
    }
    const int32_t abertas = AbrirEnderecos(texto, m_window, [core] { return core->attached(); });
    // Zero can also mean that the window went during a skipped line, so the count alone does not
    // call for the empty dialog.
    if (abertas == 0 && core->attached())
        m_window.AbrirAdicionar(QString(), 0);
}

void RibbonCommands::CancelarAtual()
{
    const auto core = m_core;
    IMainWindowHost& host = core->host();
    if (core->grid().ListCount() == 0) {
        host.MsgBox(QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia. Por favor inclua os links clicando no botão "
                                   "<b>Adicionar</b> antes de iniciar o download."),
                    caixas::Aviso);
        return;
    }
    // The conversion is looked at before the download, so one click asks about one of them and
    // leaves the other alone.
    if (core->converter().Convertendo()) {
        // The conversion goes on under the question and may end: the answer
        // cancels it only if that same conversion still runs.
        const uint64_t conversao = core->ConversoesIniciadas();
        if (host.MsgBox(QStringLiteral("<b>Atenção</b>: Deseja realmente interromper a conversão do download atual?"), caixas::Pergunta) == caixas::Sim
            && core->attached() && core->converter().Convertendo() && core->ConversoesIniciadas() == conversao)
            core->converter().Cancelar();
        return;
    }
    if (!core->download().Baixando()) {
        host.MsgBox(QStringLiteral("<b>Atenção</b>: O download dos arquivos não foi iniciado."), caixas::Aviso);
        return;
    }
    // The transfer holds while the question is open: nothing more is read
    // before the answer.
    int32_t resposta = 0;
    {
        // The hold lasts to the end of this block, so it is released before Cancelar runs.
        const plat::WorkHold transferencia(core->runWork());
        resposta = host.MsgBox(QStringLiteral("<b>Atenção</b>: Deseja realmente interromper o download atual?"), caixas::Pergunta);
    }
    if (resposta == caixas::Sim && core->attached()) {
        core->download().Cancelar();
        core->DownloadCancelado = true;
    }
}

void RibbonCommands::AbrirJanela(const QString& nome)
{
    const auto core = m_core;
    const ToolWindow* janela = ToolWindows::janela(nome);
    if (!janela || !janela->Mostrar) {
        naoDisponivel();
        return;
    }
    // A ToolWindow's callbacks may be empty, so each is tested before its call. One without
    // FerramentasInstaladas, such as the converters, needs no extra files and goes straight to
    // being shown.
    if (janela->Carregado && janela->Carregado())
        return;
    if (janela->FerramentasInstaladas && !janela->FerramentasInstaladas()) {
        if (core->host().MsgBox(QStringLiteral("<b>Atenção</b>: Para utilizar esta função é necessário baixar arquivos adionais da "
                                               "instalação.<br><br>Deseja efetuar o download agora?"),
                                caixas::Pergunta, 0, kTituloAplicacao.toString())
            != caixas::Sim)
            return;
        // attached() comes first: if the main window went under the question, the installation is
        // not started.
        if (!core->attached() || !janela->InstalarFerramentas || !janela->InstalarFerramentas())
            return;
        // The window may have been registered again meanwhile.
        janela = ToolWindows::janela(nome);
        if (!janela || !janela->Mostrar)
            return;
    }
    m_window.MostrarJanela(*janela);
}

void RibbonCommands::AbrirMenuDaLista()
{
    if (!m_window.MenuDaLista())
        naoDisponivel();
}

void RibbonCommands::naoDisponivel()
{
    m_core->host().MsgBox(QStringLiteral("<b>Atenção</b>: Esta função ainda não está disponível nesta versão do Vidlark."), caixas::Informacao);
}

} // namespace vidlark
