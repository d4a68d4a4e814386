// Vidlark: the program starts in Main (the start-up steps), which opens the
// main window; the program ends when the main window has closed.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include "platform/display/Display.h"
#include "platform/forms/App.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/mainwindow/FrmPrincipal.h"

int main(int argc, char** argv)
{
    // Widgets for the common dialogs (the folder picker); the windows are
    // the platform layer's. Without a screen the start-up steps still run.
    const bool screen = plat::currentDisplayKind() == plat::DisplayKind::Qt;
    std::unique_ptr<QCoreApplication> application;
    if (screen)
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    plat::installDisplay();
    plat::forms::App().setVersion(VIDLARK_VERSION_MAJOR, VIDLARK_VERSION_MINOR, VIDLARK_VERSION_PATCH);
    plat::forms::App().setTitle(QStringLiteral("Vidlark"));
    // The command line's text, as one text (a list file's path may hold blanks).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int status = 0;
    vidlark::setJanelaPrincipal([screen, &status](const QString& linhaComando) {
        if (!screen) {
            std::fputs("vidlark: no screen to show the window on (DISPLAY or WAYLAND_DISPLAY is not set)\n", stderr);
            status = 2;
            return;
        }
        vidlark::MostrarJanelaPrincipal(linhaComando);
    });
    vidlark::Main(arguments.join(QLatin1Char(' ')));
    return status;
}
