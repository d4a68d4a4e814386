#pragma once
// The program's error handler proper (the one TratarErro hands every error
// to once InstalarTratadorErros ran), the error report's text and the
// program-wide values the report window completes and mails.
//
// The handler takes the picture of the program's windows, tells the user
// (its own message for a component that cannot be made or loaded, for lack
// of memory and for an automation error, else the error-report window) and
// then ends this process only, with the exit code kCodigoSaidaErro: after
// the main window saved its list file and the running child processes were
// stopped. Other copies of the program and other programs live on. It
// returns to its caller only while a report is already under way, the
// report window is open or the update assistant runs.

#include <cstdint>
#include <memory>

#include <QString>

namespace vidlark {

class IMainWindow;

// The exit status of a program that the error handler ended (EX_SOFTWARE).
constexpr int kCodigoSaidaErro = 70;

// The report's text: empty at the start, the guard sentence once the
// handler runs, then the report; never emptied again during the run.
QString TextoRelatorioErros();
void setTextoRelatorioErros(const QString& texto);
// The picture of the report (a JPEG file in the report's private folder),
// empty when none was taken.
QString ArquivoCapturaTela();
void setArquivoCapturaTela(const QString& caminho);
// Deletes the picture's file, if any, and forgets it.
void ApagarCapturaTela();

// The user's short date pattern ("dd/MM/yyyy"); empty when it needs more
// than ten characters.
QString FormatoDataWindows();
// Line 1 of the report: "RELATÓRIO DE ERROS - VIDLARK 5.1.04".
QString CabecalhoRelatorio();
// Lines 1 to 9 of the report, each ended by CR LF.
QString MontarRelatorioErros(const QString& Modulo, const QString& Funcao, int32_t Numero, const QString& Descricao,
                             int32_t Linha, const QString& formatoData);
// The maker's support address (the user of the report's mail account).
QString EmailSuporte();

// What the handler does outside itself. The program's own host works on
// the real windows; tests give a recording one.
class IErrorHandlerHost {
public:
    virtual ~IErrorHandlerHost() = default;
    virtual bool ReportWindowLoaded() = 0;
    virtual bool UpdateAssistantLoaded() = 0;
    // The picture's path, empty when none was taken.
    virtual QString CaptureScreen() = 0;
    // A house message box (exclamation, OK) with the program's title.
    virtual void ShowMessage(const QString& prompt) = 0;
    virtual bool SaveListFile() = 0;
    // Unloads every window of the program.
    virtual void UnloadWindows() = 0;
    // Shows the error-report window modally; returns once it closed.
    virtual void ShowReportWindow() = 0;
    // Returns once no update assistant is open.
    virtual void WaitForUpdateAssistant() = 0;
    virtual void StopChildProcesses() = 0;
    // Ends this process; in the program it never returns.
    virtual void EndProcess(int exitCode) = 0;
};

// The handler itself, on the host given.
void TratarErroCom(IErrorHandlerHost& host, const QString& Modulo, const QString& Funcao, int32_t Numero,
                   const QString& Descricao, int32_t Linha);

// The host of the running program, which saves the list file of
// `principal`, the main window (null: there is none).
std::shared_ptr<IErrorHandlerHost> hostDoPrograma(std::shared_ptr<IMainWindow> principal);

// Makes the handler the one TratarErro calls (on `host`; when null, the
// program's without a main window), and sends it the failures nothing else
// caught: exceptions leaving an event handler, a window procedure, a timer
// or a task (the window layer's failure hook) and std::terminate.
void InstalarTratadorErros(std::shared_ptr<IErrorHandlerHost> host);

// For tests: the report's values back to their start.
void reiniciarRelatorioErros();

} // namespace vidlark
