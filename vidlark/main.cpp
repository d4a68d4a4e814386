// Vidlark: the start-up steps (Main), then the splash, which opens the main
// window; the program runs until its last window has closed. Every error
// the program does not handle goes to its error handler. SIGTERM, SIGINT
// and SIGHUP close it as a close does. One list has one writer: a second
// start with the same user data hands its list file to the running copy,
// which comes forward and takes the list's rows, and ends once they are
// in; when that copy does not say in time that it has the list it says the
// list is in use and ends without writing, as it does when the lock that
// keeps other copies out cannot be made, and when that copy ended before
// the rows were in, or could not read them, it says so; where the folder
// the copies meet in cannot be used it names why. The files a run killed
// outright left half-written go at the next start.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include "platform/display/Display.h"
#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/shell/Folders.h"
#include "platform/shell/QtTranslations.h"
#include "platform/shell/SingleInstance.h"
#include "platform/win/EndSignals.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/PartialFilesRecord.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"
#include "vidlark/mainwindow/ProgramMainWindow.h"
#include "vidlark/services/FrmSplash.h"
#include "vidlark/services/HouseMessage.h"
#include "vidlark/services/ProgramWindows.h"
#include "vidlark/services/modErros.h"

namespace {

// How long a close on a signal may take before the process ends anyway.
constexpr int kGraceOnSignalMs = 10000;

// Says why this copy may not write the list, and ends it: 1 for main.
int encerrarSemGravar(const QString& aviso, const QString& linha)
{
    std::fprintf(stderr, "Vidlark: %s.\n", qPrintable(linha));
    vidlark::MensagemCasa(aviso, vidlark::caixas::Aviso);
    return 1;
}

// Why the folder where the copies meet cannot be used, as a sentence's end.
QString motivoPastaDeContato(const plat::SingleInstanceFolderFault& falha)
{
    using Kind = plat::SingleInstanceFolderFault::Kind;
    switch (falha.kind) {
    case Kind::OtherUsers:
        return QStringLiteral("pertence a outro usuário");
    case Kind::Link:
        return QStringLiteral("é um link simbólico");
    case Kind::NotAFolder:
        return QStringLiteral("não é uma pasta");
    case Kind::None:
    case Kind::Unusable:
        break;
    }
    const int numero = vidlark::NumeroErroArquivo(falha.error, falha.folder);
    return QStringLiteral("não pôde ser usada (") + QString::number(numero) + vidlark::TextoErroArquivo(numero).chopped(1) + QLatin1Char(')');
}

} // namespace

int main(int argc, char** argv)
{
    // Without a screen the program runs on the headless display, and Qt
    // (fonts, pictures, the clipboard) must not look for one.
    const bool screen = plat::currentDisplayKind() == plat::DisplayKind::Qt;
    if (!screen && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets for the common dialogs (the folder pickers).
    QApplication application(argc, argv);
    // The system dialogs speak the program's language.
    plat::installQtTranslations();
    plat::forms::App().setVersion(VIDLARK_VERSION_MAJOR, VIDLARK_VERSION_MINOR, VIDLARK_VERSION_PATCH);
    plat::forms::App().setTitle(QStringLiteral("Vidlark"));
    plat::installDisplay();
    // The main window needs a screen: nobody could use or close it without
    // one. Made before anything runs, it is handed to the error handler and
    // to the splash, which open or save it.
    std::shared_ptr<vidlark::IMainWindow> principal;
    plat::closeOnEndSignals([&principal](int) { vidlark::EncerrarPorSinal(principal.get()); }, kGraceOnSignalMs);
    if (screen) {
        // The command line's text as one text (a list file's path may hold blanks).
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const QString linhaComando = arguments.join(QLatin1Char(' '));
        QString lista = vidlark::ListaDaLinhaComando(linhaComando);
        if (!lista.isEmpty())
            lista = QFileInfo(lista).absoluteFilePath();
        plat::SingleInstanceOptions instance;
        instance.folder = plat::userDataFolder();
        instance.name = QStringLiteral("vidlark");
        // Later copies' lists come through the loop, which first runs once
        // the main window is made below.
        const auto atender = [&principal](const QByteArray& message, const plat::SingleInstanceReply& reply) {
            vidlark::AtenderOutraCopia(principal.get(), QString::fromUtf8(message), [reply](vidlark::RespostaListaEntregue resposta) {
                reply(resposta == vidlark::RespostaListaEntregue::Tomada    ? plat::SingleInstanceAnswer::Taken
                      : resposta == vidlark::RespostaListaEntregue::NaoLida ? plat::SingleInstanceAnswer::Refused
                                                                            : plat::SingleInstanceAnswer::NotTaken);
            });
        };
        const auto role = plat::claimSingleInstance(instance, lista.toUtf8(), atender);
        if (role == plat::SingleInstanceRole::HandedOver)
            return 0;
        if (role == plat::SingleInstanceRole::NotTaken) {
            if (lista.isEmpty())
                return encerrarSemGravar(QStringLiteral("<b>Atenção</b>: A outra cópia do Vidlark, que usa a lista de downloads, foi fechada "
                                                        "antes de atender a esta. Esta cópia será fechada sem alterar a lista.<br><br>Abra o "
                                                        "Vidlark novamente."),
                                         QStringLiteral("a outra cópia do Vidlark foi fechada antes de atender a esta"));
            return encerrarSemGravar(QStringLiteral("<b>Atenção</b>: As linhas da lista <u>") + vellumark::VL::MarkupLiteral(lista)
                                         + QStringLiteral("</u> não foram adicionadas: a outra cópia do Vidlark, que usa a lista de downloads, "
                                                          "foi fechada antes de recebê-las. Esta cópia será fechada sem alterar a lista.<br><br>"
                                                          "Abra o arquivo novamente."),
                                     QStringLiteral("as linhas da lista ") + lista
                                         + QStringLiteral(" não foram adicionadas: a outra cópia do Vidlark foi fechada antes de recebê-las"));
        }
        if (role == plat::SingleInstanceRole::Refused)
            return encerrarSemGravar(QStringLiteral("<b>Atenção</b>: As linhas da lista <u>") + vellumark::VL::MarkupLiteral(lista)
                                         + QStringLiteral("</u> não foram adicionadas: a outra cópia do Vidlark, que usa a lista de downloads, "
                                                          "não conseguiu lê-las e mostra o motivo. Esta cópia será fechada sem alterar a "
                                                          "lista."),
                                     QStringLiteral("as linhas da lista ") + lista
                                         + QStringLiteral(" não foram adicionadas: a outra cópia do Vidlark não conseguiu lê-las"));
        if (role == plat::SingleInstanceRole::Unreachable) {
            const plat::SingleInstanceFolderFault falha = plat::singleInstanceFolderFault(instance);
            const QString motivo = motivoPastaDeContato(falha);
            return encerrarSemGravar(QStringLiteral("<b>Atenção</b>: A lista de downloads está em uso por outra cópia do Vidlark, que "
                                                    "não pode ser avisada: a pasta <u>")
                                         + vellumark::VL::MarkupLiteral(falha.folder)
                                         + QStringLiteral("</u>, onde as cópias do Vidlark se comunicam, ") + motivo
                                         + QStringLiteral(". Esta cópia será fechada sem alterar a lista.<br><br>Feche a outra cópia e "
                                                          "tire essa pasta do lugar (se ela não for sua, peça ao administrador do "
                                                          "computador) antes de abrir o Vidlark novamente."),
                                     QStringLiteral("a lista de downloads está em uso por outra cópia do Vidlark, que não pode ser "
                                                    "avisada: a pasta ")
                                         + falha.folder + QStringLiteral(" ") + motivo);
        }
        if (role == plat::SingleInstanceRole::NoAnswer) {
            return encerrarSemGravar(QStringLiteral("<b>Atenção</b>: A lista de downloads está em uso por outra cópia do Vidlark, que "
                                                    "não respondeu. Esta cópia será fechada sem alterar a lista.<br><br>Feche a outra "
                                                    "cópia, ou aguarde alguns instantes e abra o Vidlark novamente."),
                                     QStringLiteral("a lista de downloads está em uso por outra cópia do Vidlark, que não respondeu"));
        }
        if (role == plat::SingleInstanceRole::Alone) {
            const QString trava = instance.folder + QLatin1Char('/') + instance.name + QStringLiteral(".lock");
            return encerrarSemGravar(QStringLiteral("<b>Atenção</b>: A lista de downloads não pode ser protegida contra outra cópia do "
                                                    "Vidlark: a trava <u>")
                                         + vellumark::VL::MarkupLiteral(trava)
                                         + QStringLiteral("</u> não pôde ser criada. Esta cópia será fechada sem alterar a lista."),
                                     QStringLiteral("a lista de downloads não pode ser protegida contra outra cópia do Vidlark"));
        }
        principal = vidlark::RegistrarJanelaPrincipal(linhaComando);
    }
    vidlark::InstalarTratadorErros(vidlark::hostDoPrograma(principal));
    vidlark::Main();
    // The copy that holds the user's data: what a run killed outright left
    // half-written goes, and this run's partial files are recorded.
    if (principal)
        vidlark::PartialFilesRecord::start();
    vidlark::FrmSplash::instance().Exibir(principal);
    // Until every window is gone: a session's end closes them here.
    plat::ModalLoopOptions loop;
    loop.done = [] { return plat::forms::Forms().empty(); };
    loop.throughSessionEnd = true;
    plat::RunModalLoop(loop);
    return 0;
}
