#pragma once
// Runs Qt's events and the window layer's queue until `done` holds or the
// test's time is nearly spent (testing/Waits.h); the last answer. The display's own
// tests stand below the forms that testing/QtScreen.h's settleQt needs.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "platform/win/MessageLoop.h"
#include "testing/Waits.h"

template <typename F>
bool pumpUntil(F&& done)
{
    const QDeadlineTimer deadline = testing_support::testDeadline();
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
        QThread::msleep(2);
    }
    return done();
}
