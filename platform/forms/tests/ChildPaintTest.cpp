// A control that paints itself at once (Refresh) keeps its drawing when its
// form's own repaint comes afterwards: the form never paints over its
// child windows.

#include "FormFixture.h"

#include <QDir>

#include "platform/forms/Form.h"
#include "platform/forms/UserControl.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

constexpr OleColor Green = 0x00C000u;
constexpr OleColor Blue = 0xC00000u;
constexpr OleColor White = 0xFFFFFFu;

// Draws its face into its persistent image and shows it at once, as the
// library's controls do: in Show, in Resize, or when told to.
class Face : public UserControl {
public:
    bool drawInShow = false;
    bool drawInResize = false;
    OleColor color = Green;

    void draw()
    {
        surface().Line(0, 0, ScaleWidth() - 1, ScaleHeight() - 1, color, true, true);
        Refresh();
    }

protected:
    void UserControl_Initialize() override
    {
        setScaleMode(ScaleMode::Pixels);
        setAutoRedraw(true);
        setBackColor(White);
    }
    void UserControl_Show() override
    {
        if (drawInShow)
            draw();
    }
    void UserControl_Resize() override
    {
        if (drawInResize)
            draw();
    }
};

// Its Resize handler lays the control out, as forms do.
class Host : public Form {
public:
    using Form::Form;
    Face* face() const { return control<Face>(QStringLiteral("ucFace")); }

protected:
    void Form_Resize() override
    {
        if (Face* f = face())
            f->Move(300, 300, Width() - 900, Height() - 900);
    }
};

FormDefinition hostDefinition()
{
    FormDefinition d;
    d.name = QStringLiteral("FrmHost");
    d.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xE0E0E0));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(3000));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(2250));
    ControlDefinition c;
    c.className = QStringLiteral("Test.Face");
    c.name = QStringLiteral("ucFace");
    c.left = c.top = 300;
    c.width = 2100;
    c.height = 1350;
    d.controls.push_back(c);
    return d;
}

class ChildPaint : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        registry.add(QStringLiteral("Test.Face"), [] { return std::make_unique<Face>(); });
    }

    // The control's middle and a spot of the form beside it, as 0xRRGGBB.
    std::pair<QRgb, QRgb> shown(const Host& form, const QString& name)
    {
        const QImage image = display->windowImage(form.hWnd());
        const paint::Box box = form.face()->pixelBox();
        const QString path = dir.filePath(name);
        EXPECT_TRUE(display->saveWindowPng(form.hWnd(), path));
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            QFile::copy(path, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + name);
        return {image.pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2) & 0xFFFFFF, image.pixel(5, 5) & 0xFFFFFF};
    }

    ControlRegistry registry;
};

} // namespace

TEST_F(ChildPaint, AControlPaintedAtOnceIsNotPaintedOverByItsForm)
{
    constexpr QRgb green = 0x00C000, blue = 0x0000C0, formBack = 0xE0E0E0;

    // 1. The control draws in Show: the form's first paint is still pending.
    Host form(hostDefinition(), registry);
    ASSERT_TRUE(form.Load());
    Face* face = form.face();
    ASSERT_TRUE(face);
    face->drawInShow = true;
    form.Show();
    plat::DoEvents();
    EXPECT_EQ(shown(form, QStringLiteral("child-paint-show.png")), std::make_pair(green, formBack));

    // 2. The form grows; its Resize lays the control out, which repaints in its own Resize.
    face->drawInResize = true;
    face->color = Blue;
    form.Move(form.Left(), form.Top(), 4500, 3000);
    plat::DoEvents();
    EXPECT_EQ(face->Width(), 3600);
    EXPECT_EQ(shown(form, QStringLiteral("child-paint-resize.png")), std::make_pair(blue, formBack));

    // 3. Refresh while the form has a repaint pending.
    face->color = Green;
    plat::InvalidateRect(form.hWnd(), nullptr, true);
    face->draw();
    plat::DoEvents();
    EXPECT_EQ(shown(form, QStringLiteral("child-paint-refresh.png")), std::make_pair(green, formBack));

    // The form still paints all around the control.
    const QImage image = display->windowImage(form.hWnd());
    const paint::Box box = face->pixelBox();
    EXPECT_EQ(image.pixel(box.left - 1, box.top) & 0xFFFFFF, formBack);
    EXPECT_EQ(image.pixel(box.right, box.bottom - 1) & 0xFFFFFF, formBack);
    EXPECT_EQ(image.pixel(box.left, box.top) & 0xFFFFFF, green);
    form.Unload();
}
