#pragma once
// The one Qt Widgets application of a benchmark whose peer is a widget:
// off screen, made on first use and never ended, so that windows and
// pictures outliving a benchmark do not outlive it.

#include <QApplication>

namespace bench_support {

inline QApplication& widgetsApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

} // namespace bench_support
