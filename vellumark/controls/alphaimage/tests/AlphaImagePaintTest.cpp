// The alpha image control's layout and painting: the fitting rule, the
// scale methods and the rotation square on screen, opacity, grey and light
// applied at paint time, the shadow drawn just in time or pre-built, and the
// render cache giving the same pixels as painting without it.

#include "AlphaImageFixture.h"

#include <cstdlib>

using namespace vellumark;
using alphatest::Placement;

namespace {

class AlphaImagePaint : public alphatest::AlphaImageTest {};

} // namespace

// Asks GetImageScales directly, without showing the form. One picture is larger than the 50 x 50
// target and one smaller, which tells the methods that enlarge from those that only shrink.
TEST_F(AlphaImagePaint, FittingRuleOfEveryScaleMethod)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("big"), 10, 10, 50, 50, alphatest::solidPng(200, 100, 0x3060C0)},
                                                 {QStringLiteral("small"), 100, 10, 50, 50, alphatest::solidPng(20, 10, 0x3060C0)}}));
    ASSERT_TRUE(form.Load());
    struct Case {
        const char* control;
        int method;
        bool rotated;
        int w, h;
    };
    // Unturned, 200 x 100 shrinks by 50/200 to 50 x 25. Turned, its diagonal of about 223.6 has to
    // fit instead: 50/223.6 gives 44.7 x 22.4, hence 45 x 22, and method 1 then keeps the
    // proportions too. The small picture grows to 50 x 25 under method 0 but stays 20 x 10 under
    // method 2, and its diagonal of about 22.4 already fits when turned. Method 3 keeps the
    // picture's own size either way.
    const Case cases[] = {
        {"big", 0, false, 50, 25},   {"big", 1, false, 50, 50},   {"big", 2, false, 50, 25}, {"big", 3, false, 200, 100},
        {"big", 0, true, 45, 22},    {"big", 1, true, 45, 22},    {"big", 3, true, 200, 100}, {"small", 2, false, 20, 10},
        {"small", 0, false, 50, 25}, {"small", 2, true, 20, 10}, {"big", 7, false, 0, 0}, // above 4: LockScale keeps the stored size
    };
    for (const Case& c : cases) {
        ZIDurirIdodi* ctl = image(form, QString::fromLatin1(c.control));
        ASSERT_TRUE(ctl);
        // No case yields -1, so a call that left its arguments alone would show.
        int32_t w = -1, h = -1;
        ctl->GetImageScales(w, h, c.method, 50, 50, c.rotated);
        // For method 7 the zeros in the table are not used; the size is compared with the one in
        // the control's current layout.
        EXPECT_EQ(w, c.method == 7 ? ctl->imageLayout().imgWidth : c.w) << c.control << " " << c.method << " " << c.rotated;
        EXPECT_EQ(h, c.method == 7 ? ctl->imageLayout().imgHeight : c.h) << c.control << " " << c.method << " " << c.rotated;
    }
    // Without a picture the arguments stay.
    image(form, QStringLiteral("big"))->ClearImage();
    // Arbitrary values that must come back as they went in, since there is no picture to measure.
    int32_t w = 7, h = 8;
    image(form, QStringLiteral("big"))->GetImageScales(w, h, 0, 50, 50);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(7, 8));
}

TEST_F(AlphaImagePaint, ScaleMethodsAndTheRotationSquareOnScreen)
{
    // One 200 x 100 picture in 50 x 50 controls, one per scale method; one turned.
    const QByteArray picture = alphatest::solidPng(200, 100, 0x2040A0);
    std::vector<Placement> places;
    // The controls start at 10, 70, 130 and 190, which leaves 10 white pixels between neighbours,
    // so no box can take in paint from the next control.
    for (int m = 0; m < 4; ++m)
        places.push_back({QStringLiteral("m%1").arg(m), 10 + 60 * m, 10, 50, 50, picture,
                          [m](plat::forms::PropertyBag& b) { b.WriteProperty(QStringLiteral("Scaler"), int32_t(m)); }});
    // This Props value stands in for the fixture's 1 and switches rotation on. No angle is
    // written, so the picture lies straight but is sized as if it could turn.
    places.push_back({QStringLiteral("turned"), 10, 100, 50, 50, picture, [](plat::forms::PropertyBag& b) {
                          b.WriteProperty(QStringLiteral("Props"), int32_t(ZIDurirIdodi::propStretchQuality | ZIDurirIdodi::propRotateEnabled));
                      }});
    plat::forms::Form form(alphatest::alphaForm(places));
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    // One image serves all the checks below, so each of them reads the same painting.
    const QImage img = shown(form, QStringLiteral("alpha-scale-methods.png"));
    // The painted box of each control, clipped to the control.
    const QRect expected[] = {QRect(10, 22, 50, 25), QRect(10, 10, 50, 50), QRect(10, 22, 50, 25), QRect(10 + 180, 10, 50, 50)};
    // The first three boxes are written for the leftmost control and moved right by 60 pixels per
    // method; the fourth already holds its own left edge, 10 + 180, and is not moved. A height of
    // 25 in 50 leaves 25 rows over, 12 of them above, hence top 22. Method 3 draws 200 x 100
    // pixels, of which the control shows 50 x 50.
    for (int m = 0; m < 4; ++m) {
        const QRect within(10 + 60 * m, 10, 50, 50);
        EXPECT_EQ(paintedBox(img, within), expected[m].translated(m == 3 ? 0 : 60 * m, 0)) << "method " << m;
    }
    // Rotation on and angle 0: the 45 x 22 picture in the middle of its 50-pixel square.
    ZIDurirIdodi* turned = image(form, QStringLiteral("turned"));
    // The square takes the control's full 50 pixels, although the picture inside it is only 45
    // wide.
    EXPECT_EQ(turned->imageLayout().imgDiagonal, 50);
    // Of the 5 columns left over, 3 fall on the left, so the box starts at 13; the 28 rows left
    // over split into 14 and 14, so it starts at 114.
    EXPECT_EQ(paintedBox(img, QRect(10, 100, 50, 50)), QRect(13, 114, 45, 22));
}

// Each property is set on the loaded control and judged by one pixel on screen. The source picture
// is not replaced in between, so a value has to be put back before the next effect is measured
// alone.
TEST_F(AlphaImagePaint, OpacityGreyAndLightAtPaintTime)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 40, 40, alphatest::solidPng(40, 40, 0x0000FF)}}));
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    // Takes a new image at every call, so a reading follows the property set just before it. The
    // point (30, 30) is the centre of a control that covers 10 to 49.
    auto middle = [&] { return shown(form).pixel(30, 30) & 0xFFFFFF; };
    EXPECT_EQ(middle(), 0x0000FFu); // blue
    pic->Opacity(50);
    const QRgb half = middle();
    // Blue is 255 in both the picture and the white form, so blending leaves it there; red and
    // green mix 0 with 255 at half weight, about 128.
    EXPECT_EQ(qBlue(half), 255);
    EXPECT_NEAR(qRed(half), 128, 3);
    EXPECT_EQ(qRed(half), qGreen(half));
    pic->Opacity(0);
    EXPECT_EQ(middle(), 0xFFFFFFu); // nothing drawn
    pic->Opacity(100);
    pic->grayScale(3); // simple average
    const QRgb grey = middle();
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
    // The average of 0, 0 and 255 is 85.
    EXPECT_NEAR(qRed(grey), 85, 2);
    // Grey goes off first, otherwise the light would be measured on the grey pixel and blue could
    // not reach 255.
    pic->grayScale(0);
    pic->IntensityOffset(50);
    const QRgb light = middle();
    EXPECT_EQ(qBlue(light), 255);
    // Red is 0 in the picture, so whatever is found here comes from the light; the bound is loose
    // and fixes no exact formula.
    EXPECT_GT(qRed(light), 60); // lighter towards white
}

TEST_F(AlphaImagePaint, ShadowJustInTimeAndPrebuiltCacheAndNoCacheAlike)
{
    // A 30 x 30 opaque square inside a 40 x 40 picture with a clear border.
    const QByteArray framed = alphatest::pngOf(40, 40, [](int x, int y) { return x >= 5 && x < 35 && y >= 5 && y < 35 ? 0xFF008000u : 0u; });
    // `extra` is added to the common flags, so the first two controls differ in propAutoRedraw
    // alone and their pixels can be compared.
    auto shadowed = [](int extra) {
        return [extra](plat::forms::PropertyBag& b) {
            b.WriteProperty(QStringLiteral("Props"), int32_t(ZIDurirIdodi::propStretchQuality | ZIDurirIdodi::propShadowEnabled | extra));
            b.WriteProperty(QStringLiteral("Scaler"), int32_t(3));
        };
    };
    // Two pairs, each with the same picture, size and angle: the second of a pair adds
    // propAutoRedraw. All four start at row 10, which the comparison below relies on.
    plat::forms::Form form(alphatest::alphaForm({
        {QStringLiteral("jit"), 10, 10, 40, 40, framed, shadowed(0)},
        {QStringLiteral("cached"), 60, 10, 40, 40, framed, shadowed(ZIDurirIdodi::propAutoRedraw)},
        {QStringLiteral("turned"), 110, 10, 60, 60, framed,
         [](plat::forms::PropertyBag& b) {
             b.WriteProperty(QStringLiteral("Props"),
                             int32_t(ZIDurirIdodi::propStretchQuality | ZIDurirIdodi::propShadowEnabled | ZIDurirIdodi::propRotateEnabled));
             b.WriteProperty(QStringLiteral("Angle"), int32_t(30));
         }},
        {QStringLiteral("turnedCached"), 180, 10, 60, 60, framed,
         [](plat::forms::PropertyBag& b) {
             b.WriteProperty(QStringLiteral("Props"), int32_t(ZIDurirIdodi::propStretchQuality | ZIDurirIdodi::propShadowEnabled
                                                              | ZIDurirIdodi::propRotateEnabled | ZIDurirIdodi::propAutoRedraw));
             b.WriteProperty(QStringLiteral("Angle"), int32_t(30));
         }},
    }));
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    ZIDurirIdodi* jit = image(form, QStringLiteral("jit"));
    ZIDurirIdodi* cached = image(form, QStringLiteral("cached"));
    EXPECT_FALSE(jit->hasPrebuiltShadow()); // small and at its own size: just in time
    EXPECT_FALSE(jit->hasRenderCache());
    EXPECT_TRUE(cached->hasRenderCache());
    EXPECT_TRUE(image(form, QStringLiteral("turned"))->hasPrebuiltShadow());

    const QImage img = shown(form, QStringLiteral("alpha-shadow-rotated.png"));
    // The shadow shows below and right of the square, over the clear border.
    const QRgb under = img.pixel(10 + 35, 10 + 35) & 0xFFFFFF;
    // The square covers 5 to 34 in the picture, so (35, 35) is the first clear pixel past its
    // corner, and colour there can only come from the shadow.
    EXPECT_NE(under, 0xFFFFFFu);
    EXPECT_EQ(qRed(under), qGreen(under)); // grey
    // Cache or not, the same pixels (within the rounding of the cache's extra blend).
    auto differing = [&](int ax, int bx, int width, int height) {
        // Counts the pixels where at least one channel is off by more than 3; a pixel counts once
        // however many channels differ.
        int differ = 0;
        for (int y = 10; y < 10 + height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb p = img.pixel(ax + x, y), q = img.pixel(bx + x, y);
                differ += std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 || std::abs(qBlue(p) - qBlue(q)) > 3;
            }
        return differ;
    };
    EXPECT_EQ(differing(10, 60, 40, 40), 0);
    // 3600 / 50 allows 72 pixels, 2 percent of the area.
    EXPECT_LE(differing(110, 180, 60, 60), 60 * 60 / 50); // turned: the two resamplings part on edge pixels only
}

// The cases run in order on one control and build on each other: Rotation is silent until
// RotateEnabled has been switched on, and a refused value leaves what was there before. Moving or
// inserting a case can change what later ones read.
TEST_F(AlphaImagePaint, DisplayPropertiesTakeTheirValuesAndAnnounceTheirNames)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 40, 40, alphatest::solidPng(40, 40, 0x0000FF)}}));
    ASSERT_TRUE(form.Load());
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    QStringList announced;
    pic->PropertyChangedEvent.connect([&](const QString& name) { announced << name; });
    struct Case {
        std::function<void()> assign;
        std::function<int32_t()> read;
        int32_t expected;
        const char* announced; // "" when ignored
    };
    // Opacity wraps rather than clamps: 150 reads 50, 200 reads 100, and -30 loses its sign.
    // Rotation drops whole turns but keeps its sign, so 450 reads 90 and -90 stays. Intensity
    // takes -100 but refuses 100.5. The announced name is not always the accessor's:
    // IntensityOffset says "Intensity" and ScaleMethod says "Stretch".
    const Case cases[] = {
        {[&] { pic->Opacity(150); }, [&] { return pic->Opacity(); }, 50, "Opacity"},
        {[&] { pic->Opacity(200); }, [&] { return pic->Opacity(); }, 100, "Opacity"},
        {[&] { pic->Opacity(-30); }, [&] { return pic->Opacity(); }, 30, "Opacity"},
        {[&] { pic->Opacity(0); }, [&] { return pic->Opacity(); }, 0, "Opacity"},
        {[&] { pic->Rotation(450); }, [&] { return pic->Rotation(); }, 90, ""}, // stored silently while rotation is off
        {[&] { pic->Rotation(-90); }, [&] { return pic->Rotation(); }, -90, ""},
        {[&] { pic->RotateEnabled(true); }, [&] { return int32_t(pic->RotateEnabled()); }, 1, "RotateEnabled"},
        {[&] { pic->RotateEnabled(true); }, [&] { return int32_t(pic->RotateEnabled()); }, 1, ""},
        {[&] { pic->Rotation(360); }, [&] { return pic->Rotation(); }, 0, "Rotation"},
        {[&] { pic->ShadowDepth(11); }, [&] { return pic->ShadowDepth(); }, 2, ""},
        {[&] { pic->ShadowOpacity(101); }, [&] { return pic->ShadowOpacity(); }, 50, ""},
        {[&] { pic->grayScale(9); }, [&] { return pic->grayScale(); }, 0, ""},
        {[&] { pic->grayScale(2); }, [&] { return pic->grayScale(); }, 2, "GrayScale"},
        {[&] { pic->HitTest(4); }, [&] { return pic->HitTest(); }, 0, ""},
        {[&] { pic->Mirror(4); }, [&] { return pic->Mirror(); }, 0, ""},
        {[&] { pic->MaskUsed(6); }, [&] { return pic->MaskUsed(); }, 0, ""},
        {[&] { pic->IntensityOffset(100.5f); }, [&] { return int32_t(pic->IntensityOffset()); }, 0, ""},
        {[&] { pic->IntensityOffset(-100); }, [&] { return int32_t(pic->IntensityOffset()); }, -100, "Intensity"},
        {[&] { pic->ScaleMethod(2); }, [&] { return pic->ScaleMethod(); }, 2, "Stretch"},
        {[&] { pic->MousePointer(70000); }, [&] { return int32_t(pic->MousePointer()); }, 0, "MousePointer"},
    };
    for (const Case& c : cases) {
        // Cleared before the assignment, so that only this case's announcement is compared.
        announced.clear();
        c.assign();
        EXPECT_EQ(c.read(), c.expected) << c.announced;
        // Joining the names also catches a repeat: two announcements would read "Opacity,Opacity"
        // and fail.
        EXPECT_EQ(announced.join(QLatin1Char(',')), QString::fromLatin1(c.announced));
    }
}
