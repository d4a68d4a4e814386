#pragma once
// Runs Qt's events and the window layer's queue until `done` holds (true)
// or the test's time is nearly spent (false), asking as testing/Waits.h's
// pollUntil does. The display's own tests stand below the forms that
// testing/QtScreen.h's settleQt needs.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "platform/win/MessageLoop.h"
#include "testing/Waits.h"

template <typename F>
bool pumpUntil(F&& done)
{
    const QDeadlineTimer deadline = testing_support::testDeadline();
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
        QThread::msleep(2);
    }
    return true;
}
