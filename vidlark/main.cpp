// Vidlark: the start-up steps (Main), then the splash, which opens the main
// window; the program runs until its last window has closed. Every error
// the program does not handle goes to its error handler.
#include <QGuiApplication>

#include "platform/display/Display.h"
#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/services/FrmSplash.h"
#include "vidlark/services/modErros.h"

int main(int argc, char** argv)
{
    // Without a screen the program runs on the headless display, and Qt
    // (fonts, pictures, the clipboard) must not look for one.
    if (plat::currentDisplayKind() == plat::DisplayKind::Headless && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    plat::forms::App().setVersion(VIDLARK_VERSION_MAJOR, VIDLARK_VERSION_MINOR, VIDLARK_VERSION_PATCH);
    plat::forms::App().setTitle(QStringLiteral("Vidlark"));
    plat::installDisplay();
    vidlark::InstalarTratadorErros();
    vidlark::Main();
    vidlark::FrmSplash::instance().Show();
    plat::ModalLoopOptions loop;
    loop.done = [] { return plat::forms::Forms().empty(); };
    plat::RunModalLoop(loop);
    return 0;
}
