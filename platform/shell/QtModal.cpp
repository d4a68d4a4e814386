#include "platform/shell/QtModal.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWindow>

#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/win/DisplayBackend.h"
#include "platform/win/MessageLoop.h"

namespace plat {

int runQtDialog(QDialog& dialog, HWND topLevel)
{
    auto* display = dynamic_cast<QtDisplay*>(CurrentDisplayBackend());
    if (QWindow* owner = display != nullptr && topLevel != 0 ? display->qtWindow(topLevel) : nullptr) {
        dialog.winId(); // the dialog's own window, to attach it
        if (QWindow* window = dialog.windowHandle())
            window->setTransientParent(owner);
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    bool finished = false;
    const QMetaObject::Connection ended = QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    dialog.show();
    // The Qt display hands Qt's events to the loop; without it they are
    // taken here, and the loop looks more often.
    const bool takeQtEvents = display == nullptr;
    ModalLoopOptions loop;
    loop.pollMilliseconds = takeQtEvents ? 10 : 50;
    loop.done = [&finished, takeQtEvents] {
        if (takeQtEvents)
            QCoreApplication::processEvents();
        return finished;
    };
    RunModalLoop(loop);
    QObject::disconnect(ended);
    if (!finished)
        dialog.done(QDialog::Rejected);
    return dialog.result();
}

} // namespace plat
