#include <QLocale>

#include <gtest/gtest.h>

#include "testing/GuiApp.h"

namespace {

// One application for the clipboard and the picture codecs; the GDI+
// stand-in off, keys compared under the pinned locale.
class ImageListsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("VIDLARK_GDIPLUS", "off");
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        testing_support::guiApplication();
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ImageListsEnvironment);

} // namespace
