/*
 * Handles an error that nothing else caught: records it, tells the user and ends the process.
 * InstalarTratadorErros() connects the error handler, the event failure hook and std::terminate to
 * it. TratarErroCom() then runs a fixed sequence against an IErrorHandlerHost, with ProgramHost as
 * the one that acts on the real windows and process. The report text and the path of the screen
 * picture are shared state, and a text that is not empty also marks the handler as busy.
 */
#include "vidlark/services/modErros.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QFile>
#include <QLocale>

#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/PartialFiles.h"
#include "platform/runtime/FailureHook.h"
#include "platform/runtime/Windows1252.h"
#include "platform/shell/ChildProcess.h"
#include "platform/win/MessageLoop.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/services/FRelatorioErros.h"
#include "vidlark/services/HouseMessage.h"
#include "vidlark/services/ProgramWindows.h"
#include "vidlark/services/XScreen.h"
#include "vidlark/services/XTelaAssistenteAtualizacoes.h"
#include "vidlark/services/clsSendMail.h"
#include "vidlark/services/modUpdates.h"

namespace vidlark {

namespace {

struct ReportValues {
    QString texto;
    QString captura;
};

// Built at first use and returned by reference, so the accessors below all work on the same pair
// of values.
ReportValues& report()
{
    static ReportValues values;
    return values;
}

// Serves as a marker that is not empty. The report replaces it in the general case; after the
// other kinds of error it stays in place.
const QString kGuardSentence = QStringLiteral("Esta variável tem que conter dados para que o sistema finalize sem perguntar");
const QString kCrLf = QStringLiteral("\r\n");

// The house word for a Boolean in the report.
QString booleanWord(bool value)
{
    return value ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
}

// Without a support address the sentence ends at the support: no empty
// address is offered.
QString closingSentence(bool reinstall)
{
    const QString address = EmailSuporte().trimmed();
    return QStringLiteral("Se o problema presistir ") + (reinstall ? QStringLiteral("reinstale o aplicativo ou ") : QString())
        + QStringLiteral("entre em contato com o suporte técnico")
        + (address.isEmpty() ? QString() : QStringLiteral(" através do e-mail: ") + TextoLiteral(address)) + QLatin1Char('.');
}

// The prompt contains bold markup, and the module, function and description pass through
// TextoLiteral before they are joined to it.
QString activeXMessage(const QString& Modulo, const QString& Funcao, int32_t Linha, const QString& Descricao)
{
    return QStringLiteral("<b>Atenção</b>: O aplicativo retornou um erro de ActiveX e para resolver este problema "
                          "recomendamos que você reinicie o seu computador.")
        + kCrLf + kCrLf + QStringLiteral("Descrição: ") + TextoLiteral(Descricao) + kCrLf + QStringLiteral("Módulo: ")
        + TextoLiteral(Modulo) + kCrLf + QStringLiteral("Função: ") + TextoLiteral(Funcao) + kCrLf
        + QStringLiteral("Linha: ") + QString::number(Linha) + kCrLf + kCrLf + closingSentence(true);
}

QString memoryMessage()
{
    return QStringLiteral("<b>Atenção</b>: Memória insuficiente para executar este aplicativo. Para resolver este "
                          "problema, reinicie o seu computador.")
        + kCrLf + kCrLf + closingSentence(true);
}

QString automationMessage()
{
    return QStringLiteral("<b>Atenção</b>: O aplicativo retornou um erro de automação e para resolver este problema "
                          "recomendamos que você reinicie o seu computador.")
        + kCrLf + kCrLf + closingSentence(false);
}

// Ends this process at once; no download's partial file stays behind.
[[noreturn]] void endNow(int exitCode)
{
    // std::_Exit runs no destructors or exit handlers and need not flush streams, so both
    // clean-ups have to be done by hand before it.
    plat::removePartialFiles();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

// Each step of the handler stands alone: one that fails is left out.
template <typename F>
void step(F&& body)
{
    // An assignment inside a failing body does not happen, so its target keeps the earlier value.
    try {
        body();
    } catch (...) {
    }
}

// The running program's host: the real windows, this process.
class ProgramHost : public IErrorHandlerHost {
public:
    explicit ProgramHost(std::shared_ptr<IMainWindow> principal) : m_principal(std::move(principal)) {}

    bool ReportWindowLoaded() override { return FRelatorioErros::instance().Carregado(); }
    bool UpdateAssistantLoaded() override { return XTelaAssistenteAtualizacoes::instance().Carregado(); }
    QString CaptureScreen() override { return XScreen::CapturarTela(); }
    void ShowMessage(const QString& prompt) override { MensagemCasa(prompt, caixas::Aviso); }
    // Without a main window there is no list to save, and the answer is false.
    bool SaveListFile() override { return m_principal && m_principal->SaveListFile(); }
    void UnloadWindows() override { DescarregarFormularios(nullptr); }
    void ShowReportWindow() override { FRelatorioErros::instance().Show(plat::forms::vbModal); }
    void WaitForUpdateAssistant() override
    {
        XTelaAssistenteAtualizacoes& assistant = XTelaAssistenteAtualizacoes::instance();
        plat::ModalLoopOptions options;
        // Runs until the assistant is unloaded. The loop ends within this call, so capturing the
        // local reference is enough.
        options.done = [&assistant] { return !assistant.isLoaded(); };
        if (assistant.isLoaded())
            plat::RunModalLoop(options);
    }
    void StopChildProcesses() override { plat::ChildProcess::endAll(); }
    void EndProcess(int exitCode) override
    {
        endNow(exitCode);
    }

private:
    std::shared_ptr<IMainWindow> m_principal;
};

// The form whose handler failed, as near as the layer can tell.
QString activeModuleName()
{
    if (const plat::forms::Form* form = plat::forms::Screen().ActiveForm())
        return form->Name();
    return QStringLiteral("Vidlark");
}

} // namespace

QString TextoRelatorioErros()
{
    return report().texto;
}

void setTextoRelatorioErros(const QString& texto)
{
    report().texto = texto;
}

QString ArquivoCapturaTela()
{
    return report().captura;
}

void setArquivoCapturaTela(const QString& caminho)
{
    report().captura = caminho;
}

// The path is cleared even if the file could not be removed, and a further call does nothing.
void ApagarCapturaTela()
{
    if (!report().captura.isEmpty())
        QFile::remove(report().captura);
    report().captura.clear();
}

// Clears the busy mark too, so the handler accepts errors again. The picture file itself is not
// deleted.
void reiniciarRelatorioErros()
{
    report() = ReportValues();
}

QString FormatoDataWindows()
{
    // The pattern as the system's ANSI call gives it: ten characters at the
    // most, else nothing.
    const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    // Counts Windows-1252 bytes: dd/MM/yyyy has exactly ten and passes.
    if (plat::toWindows1252(pattern).size() > 10)
        return {};
    return pattern;
}

QString CabecalhoRelatorio()
{
    return (QStringLiteral("Relatório de erros - Vidlark ") + TextoVersao(VersaoPrograma())).toUpper();
}

// The support address is the user of the report mail account; it is empty when that is not
// configured, which closingSentence() allows for.
QString EmailSuporte()
{
    return ContaRelatorio::lerOpcoes().usuario;
}

// Builds plain text: unlike the message boxes, the values go in without TextoLiteral.
QString MontarRelatorioErros(const QString& Modulo, const QString& Funcao, int32_t Numero, const QString& Descricao,
                             int32_t Linha, const QString& formatoData)
{
    // XML services are part of the system here: the test always passes.
    return CabecalhoRelatorio() + kCrLf + kCrLf + QStringLiteral("Formulário: ") + Modulo + kCrLf
        + QStringLiteral("Função: ") + Funcao + kCrLf + QStringLiteral("Linha: ") + QString::number(Linha) + kCrLf
        + QStringLiteral("Número do erro: ") + QString::number(Numero) + kCrLf + QStringLiteral("Descrição do erro: ")
        + Descricao + kCrLf + QStringLiteral("Formato da data do Windows: ") + formatoData + kCrLf
        + QStringLiteral("XML instalado: ") + booleanWord(true) + kCrLf;
}

void TratarErroCom(IErrorHandlerHost& host, const QString& Modulo, const QString& Funcao, int32_t Numero,
                   const QString& Descricao, int32_t Linha)
{
    // An error raised while another is being handled finds the text set and is dropped, which
    // keeps the handler from starting over inside itself. If a window query throws, the answer
    // from the text stands.
    bool busy = !TextoRelatorioErros().isEmpty();
    step([&] { busy = busy || host.ReportWindowLoaded() || host.UpdateAssistantLoaded(); });
    if (busy)
        return;
    // The picture first, while the windows still show the state of the error.
    step([&] { setArquivoCapturaTela(host.CaptureScreen()); });
    step([&] { plat::forms::Screen().setMousePointer(pointers::Default); });
    // From here on a second error counts as busy.
    setTextoRelatorioErros(kGuardSentence);
    // The list is saved while the main window still holds it.
    step([&] { host.SaveListFile(); });

    const bool automation = Descricao.toUpper().contains(QStringLiteral("AUTOMATION ERROR"));
    // The number is tested before the wording, so error 429 gets the ActiveX message even if its
    // description speaks of an automation error.
    if (Numero == 339 || Numero == 372 || Numero == 429) {
        step([&] { host.ShowMessage(activeXMessage(Modulo, Funcao, Linha, Descricao)); });
    } else if (Numero == 7) {
        step([&] { host.ShowMessage(memoryMessage()); });
    } else if (automation) {
        step([&] { host.ShowMessage(automationMessage()); });
    } else {
        QString formato;
        // A step of its own, so a failure here costs only the date pattern and the report is still
        // built.
        step([&] { formato = FormatoDataWindows(); });
        step([&] { setTextoRelatorioErros(MontarRelatorioErros(Modulo, Funcao, Numero, Descricao, Linha, formato)); });
        // The other windows go first, then the report window opens with its text already in place.
        step([&] { host.UnloadWindows(); });
        step([&] { host.ShowReportWindow(); });
    }
    step([&] { SalvarPropriedade(ajustes::DataUltimaConsultaWeb, QString()); });
    // An update the report window found downloads before the end.
    step([&] { host.WaitForUpdateAssistant(); });
    step([&] { host.StopChildProcesses(); });
    // The picture leaves nothing behind, whichever road was taken (the
    // report window removes it when it closes).
    step([&] { ApagarCapturaTela(); });
    // With ProgramHost this does not return, so anything that must be kept has to happen above. A
    // host that does return leaves the report text set by this function, and later errors are
    // ignored until it is cleared.
    host.EndProcess(kCodigoSaidaErro);
}

std::shared_ptr<IErrorHandlerHost> hostDoPrograma(std::shared_ptr<IMainWindow> principal)
{
    return std::make_shared<ProgramHost>(std::move(principal));
}

// Without a host it uses a ProgramHost that has no main window, so the list is not saved on an
// error.
void InstalarTratadorErros(std::shared_ptr<IErrorHandlerHost> host)
{
    if (!host)
        host = hostDoPrograma(nullptr);
    // The handler holds its own shared reference, which keeps the host alive for as long as the
    // handler is installed.
    setErrorHandler([host](const QString& m, const QString& f, int32_t n, const QString& d, int32_t l) {
        TratarErroCom(*host, m, f, n, d, l);
    });
    plat::setFailureHook([](std::exception_ptr failure) {
        TratarErro(activeModuleName(), QStringLiteral("(evento)"), failure);
    });
    std::set_terminate([] {
        // Ends the process whatever the handler does: nothing may go on
        // after a terminate.
        static bool entered = false;
        // If handling the failure leads to another terminate, the second entry skips straight to
        // endNow(). The catch is needed because an exception leaving a terminate handler would
        // call terminate again.
        if (!entered) {
            entered = true;
            try {
                const std::exception_ptr failure = std::current_exception();
                // There is no current exception when terminate is reached another way, such as
                // destroying a thread that is still joinable; a fixed number and text stand in
                // then.
                if (failure)
                    TratarErro(QStringLiteral("Vidlark"), QStringLiteral("terminate()"), failure);
                else
                    TratarErro(QStringLiteral("Vidlark"), QStringLiteral("terminate()"), 5,
                               QStringLiteral("O programa foi interrompido."), 0);
            } catch (...) {
            }
        }
        // Reached when TratarErro comes back, for example because an error was already being
        // handled.
        endNow(kCodigoSaidaErro);
    });
}

} // namespace vidlark
