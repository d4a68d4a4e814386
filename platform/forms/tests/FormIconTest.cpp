/*
 * Checks an icon's way from a form's definition to its window, and then its replacement and
 * removal from code. The picture file is written to the private folder first, the form is parsed
 * and shown, and the window's icon is read back as pixels.
 */
#include "FormFixture.h"

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

class FormIcon : public formtest::FormTest {};

} // namespace

TEST_F(FormIcon, TheFormsIconReachesItsWindow)
{
    QFile png(dir.filePath(QStringLiteral("FrmIcone.Icon.png")));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(StdPicture::fromSurface(plat::Surface(16, 16, 0xFF00FF00u), PictureType::Icon)->toPng());
    // The file has to be closed before the definition is parsed, so that the whole PNG is on disk
    // when the form looks for it.
    png.close();
    auto def = FormFile::parse(R"({ "name": "FrmIcone",
        "properties": { "Icon": { "picture": "FrmIcone.Icon.png" } }, "controls": [] })",
                               dir.path());
    ASSERT_TRUE(def);
    Form form(def.value());
    form.Show();
    plat::DoEvents();
    const plat::Surface shown = plat::GetWindowIcon(form.hWnd());
    ASSERT_EQ(shown.width(), 16);
    EXPECT_EQ(shown.pixel(4, 4), 0xFF00FF00u);

    // Set from code while the window exists, and taken away.
    form.setIcon(StdPicture::fromSurface(plat::Surface(32, 32, 0xFFFF0000u), PictureType::Icon));
    EXPECT_EQ(plat::GetWindowIcon(form.hWnd()).width(), 32);
    EXPECT_EQ(plat::GetWindowIcon(form.hWnd()).pixel(0, 0), 0xFFFF0000u);
    form.setIcon(nullptr);
    EXPECT_TRUE(plat::GetWindowIcon(form.hWnd()).isNull());
    EXPECT_TRUE(plat::GetWindowIcon(0).isNull());
    EXPECT_FALSE(plat::SetWindowIcon(0, plat::Surface(1, 1)));
}
