// The picture of the program's windows: each visible window where it stands
// on a picture the size of the screen, hidden ones left out, written as a
// JPEG file in the report's private folder.

#include <sys/stat.h>

#include <QFileInfo>
#include <QRegularExpression>

#include "ServicesFixture.h"
#include "platform/forms/PictureCodec.h"
#include "platform/gdi/Screen.h"
#include "vidlark/services/XScreen.h"

using namespace vidlark;

namespace {

class CaptureTest : public servicestest::ServicesTest {};

// A form of one colour at (x, y), w x h pixels.
std::unique_ptr<plat::forms::Form> solidForm(const char* name, int x, int y, int w, int h, int32_t bgr)
{
    plat::forms::FormDefinition d;
    d.name = QString::fromLatin1(name);
    d.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    d.properties.WriteProperty(QStringLiteral("BackColor"), bgr);
    d.properties.WriteProperty(QStringLiteral("StartUpPosition"), int16_t(0));
    d.properties.WriteProperty(QStringLiteral("Left"), int32_t(x * 15));
    d.properties.WriteProperty(QStringLiteral("Top"), int32_t(y * 15));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(w * 15));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(h * 15));
    return std::make_unique<plat::forms::Form>(d);
}

bool near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

} // namespace

TEST_F(CaptureTest, TheProgramsVisibleWindowsAreDrawnWhereTheyStand)
{
    auto red = solidForm("FrmVermelho", 100, 80, 200, 120, 0x0000E0);
    auto blue = solidForm("FrmAzul", 250, 150, 200, 120, 0xE00000);
    auto hidden = solidForm("FrmOculto", 600, 300, 100, 100, 0x00E000);
    red->Show();
    blue->Show();
    ASSERT_TRUE(hidden->Load());
    plat::DoEvents();

    const plat::Surface picture = XScreen::ImagemJanelas();
    ASSERT_EQ(picture.width(), plat::ScreenSize().cx);
    ASSERT_EQ(picture.height(), plat::ScreenSize().cy);
    EXPECT_EQ(picture.pixel(150, 100) & 0xFFFFFF, 0xE00000u);  // red (RGB) alone
    EXPECT_EQ(picture.pixel(350, 200) & 0xFFFFFF, 0x0000E0u);  // blue over the red
    EXPECT_EQ(picture.pixel(650, 350) & 0xFFFFFF, 0x000000u);  // the hidden one is not there
    EXPECT_EQ(picture.pixel(20, 20) & 0xFFFFFF, 0x000000u);

    const QString path = XScreen::CapturarTela();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d\\.jpg$"))));
    EXPECT_EQ(QFileInfo(path).absolutePath(), XScreen::PastaRelatorio());
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(XScreen::PastaRelatorio()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto decoded = plat::forms::decodePictureFile(file.readAll());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), picture.width());
    EXPECT_TRUE(near(decoded->pixel(150, 100), 0xE00000u));
    EXPECT_TRUE(near(decoded->pixel(350, 200), 0x0000E0u));
    // Two captures, two files.
    EXPECT_NE(XScreen::CapturarTela(), path);
    hidden->Unload();
}
