#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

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
        static int argc = 1;
        static char name[] = "vellumark_controls_imagelists_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            m_app = new QGuiApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QGuiApplication* m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ImageListsEnvironment);

} // namespace
