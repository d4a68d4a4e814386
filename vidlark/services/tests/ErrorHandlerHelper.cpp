// A program for the services' tests that need a process of their own,
// run as a child process under the program's file name. "wait": stands by
// for a while (another copy of the program that must survive). "event" and
// "terminate": installs the program's error handler, starts a child
// process, and fails from a timer's event handler or through
// std::terminate; the handler saves the list (the file given) and ends this
// process. "update": the update assistant on the start-up road, told Yes,
// downloading from the address given until the process is ended.
#include <cstdio>
#include <new>

#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include "platform/display/Display.h"
#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/MessageLoop.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/services/ProgramWindows.h"
#include "vidlark/services/XTelaAssistenteAtualizacoes.h"
#include "vidlark/services/modErros.h"
#include "vidlark/services/modUpdates.h"

namespace {

class ListSavingWindow : public vidlark::IMainWindow {
public:
    explicit ListSavingWindow(QString path) : m_path(std::move(path)) {}
    void Show() override {}
    bool SaveListFile() override
    {
        QFile file(m_path);
        return file.open(QIODevice::WriteOnly) && file.write("http://www.youtube.com/watch?v=1\tN\r\n") > 0;
    }

private:
    QString m_path;
};

void throwOutOfMemory()
{
    throw std::bad_alloc();
}

// Through a pointer the compiler cannot see into: an exception that leaves
// a function that may not throw ends in std::terminate.
void (*volatile outOfMemory)() = throwOutOfMemory;

void failOutsideAnyHandler() noexcept
{
    outOfMemory();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QByteArray mode = argv[1];
    if (mode == "wait") {
        std::printf("ready\n");
        std::fflush(stdout);
        QThread::sleep(20);
        return 0;
    }
    if (argc < 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    plat::forms::App().setVersion(5, 1, 4);
    plat::installDisplay(plat::DisplayKind::Headless);
    if (mode == "update") {
        vidlark::setVersaoInstalada(QStringLiteral("5.1.04"));
        vidlark::setVersaoWeb(QStringLiteral("6.0.00"));
        vidlark::setUrlInstalador(QString::fromLocal8Bit(argv[2]));
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
        vidlark::XTelaAssistenteAtualizacoes::instance().ExibirNoInicio(nullptr);
        plat::ModalLoopOptions loop;
        loop.done = [] { return plat::forms::Forms().empty(); };
        plat::RunModalLoop(loop);
        return 0;
    }
    if (argc < 4)
        return 2;
    vidlark::InstalarTratadorErros(vidlark::hostDoPrograma(std::make_shared<ListSavingWindow>(QString::fromLocal8Bit(argv[2]))));
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));

    // A converter that runs when the error comes: the handler stops it.
    plat::ChildProcess converter;
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("sleep");
    options.arguments = QStringList{QStringLiteral("30")};
    const auto started = converter.start(options);
    QFile pid(QString::fromLocal8Bit(argv[3]));
    if (!started || !pid.open(QIODevice::WriteOnly) || pid.write(QByteArray::number(started.value())) <= 0)
        return 3;
    pid.close();

    if (mode == "terminate")
        failOutsideAnyHandler();

    plat::forms::FormDefinition definition;
    definition.name = QStringLiteral("FrmPrincipal");
    plat::forms::ControlDefinition timer;
    timer.className = QStringLiteral("VB.Timer");
    timer.name = QStringLiteral("TimerPendente");
    timer.properties.WriteProperty(QStringLiteral("Interval"), int32_t(10));
    definition.controls.push_back(timer);
    plat::forms::Form form(definition);
    if (!form.Load())
        return 4;
    form.control<plat::forms::Timer>(QStringLiteral("TimerPendente"))->Timer_.connect([] {
        throw vidlark::ErroPrograma(429, QStringLiteral("O componente não pôde ser criado."));
    });
    form.Show();
    plat::ModalLoopOptions loop;
    loop.done = [] { return false; };
    loop.pollMilliseconds = 10;
    plat::RunModalLoop(loop);
    return 0;
}
