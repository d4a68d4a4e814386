#pragma once
// The one Qt application of a test or benchmark program (fonts, the clipboard
// and the qt display need one): made on first use and never ended, so that
// windows and pictures outliving a test do not outlive it.

#include <QGuiApplication>

namespace testing_support {

inline QGuiApplication& guiApplication()
{
    static int argc = 1;
    static char name[] = "vidlark-test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = new QGuiApplication(argc, argv);
    return *instance;
}

} // namespace testing_support
