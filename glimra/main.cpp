// Glimra: plays the video address of its command line in its one window and
// ends when the window is closed. The exit status is 0 when a picture was
// shown, 1 when nothing was played and 2 when the window could not be made.

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include "glimra/frmPrincipal.h"
#include "platform/display/Display.h"
#include "platform/display/DisplayKind.h"
#include "platform/forms/App.h"
#include "platform/shell/QtTranslations.h"
#include "platform/win/MessageLoop.h"

int main(int argc, char** argv)
{
    // Read before Qt takes its own options out of argv.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);

    const plat::DisplayKind kind = plat::currentDisplayKind();
    std::unique_ptr<QCoreApplication> application;
    if (kind == plat::DisplayKind::Qt)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    plat::installQtTranslations();
    plat::installDisplay(kind);
    plat::forms::App().setTitle(QStringLiteral("Glimra"));

    glimra::frmPrincipal form(words.join(u' '), plat::forms::App().Path());
    form.Show();
    if (!form.isLoaded()) {
        std::fprintf(stderr, "glimra: the window could not be made: %s\n", form.loadError().description.toLocal8Bit().constData());
        return 2;
    }
    plat::ModalLoopOptions loop;
    loop.done = [&form] { return !form.isLoaded(); };
    plat::RunModalLoop(loop);
    return form.played() ? 0 : 1;
}
