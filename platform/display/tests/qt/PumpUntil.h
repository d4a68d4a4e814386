#pragma once
// Runs Qt's events and the window layer's queue until `done` holds, ten
// seconds at most; the last answer.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "platform/win/MessageLoop.h"

template <typename F>
bool pumpUntil(F&& done)
{
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
        QThread::msleep(2);
    }
    return done();
}
