#include "ImagingFixture.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include "testing/GuiApp.h"

namespace imaging_test {

namespace {

// One application for the clipboard; the stand-in off for every test that
// does not ask for it.
class ImagingEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Set before the application is made, as Qt reads it then; a value from outside wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("VIDLARK_GDIPLUS", "off");
        testing_support::guiApplication();
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ImagingEnvironment);

} // namespace

GdiPlusSwitch::GdiPlusSwitch(bool on) : m_previous(qgetenv("VIDLARK_GDIPLUS"))
{
    qputenv("VIDLARK_GDIPLUS", on ? "on" : "off");
}

GdiPlusSwitch::~GdiPlusSwitch()
{
    qputenv("VIDLARK_GDIPLUS", m_previous);
}

uint32_t& px(vellumark::c32bppDIB& dib, int x, int y)
{
    // Rows are stored bottom-up: at height 3, y = 0 is stored row 2. Nothing checks x or y.
    auto* row = reinterpret_cast<uint32_t*>(dib.BitsPointer() + size_t(dib.Height() - 1 - y) * dib.scanWidth());
    return row[x];
}

uint32_t px(const vellumark::c32bppDIB& dib, int x, int y)
{
    const auto* row = reinterpret_cast<const uint32_t*>(dib.BitsPointer() + size_t(dib.Height() - 1 - y) * dib.scanWidth());
    return row[x];
}

QImage toImage(const vellumark::c32bppDIB& dib)
{
    QImage image(dib.Width(), dib.Height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            image.setPixel(x, y, px(dib, x, y));
    return image;
}

QByteArray encode(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

} // namespace imaging_test
