// Hostile sizes and coordinates: every call returns at once, throws nothing,
// keeps its memory to what the target can show and stays free of undefined
// behaviour (this folder also runs under the sanitizers).
#include <climits>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "testing/GdiCanvas.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"

using namespace plat;

namespace {

constexpr uint32_t kRed = 0x00FF0000;
constexpr uint32_t kBackground = 0xFF123456;

const int kExtremes[] = {INT_MIN, INT_MIN + 1, -(1 << 30), -70000, -1, 0, 3, 70000, 1 << 30, INT_MAX - 1, INT_MAX};

// Growth of the peak resident size while `f` runs, in MiB (each test case
// runs in its own process, so earlier cases do not hide it).
long peakGrowthMiB(const std::function<void()>& f)
{
    auto peak = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_maxrss / 1024;
    };
    const long before = peak();
    f();
    return peak() - before;
}

} // namespace

TEST(ExtremeCoordinates, HalftoneFromAHugeSourceWorksOnlyOnTheBitmap)
{
    Canvas src(4, 4, kRed), dst(8, 8, kBackground);
    SetStretchBltMode(dst.dc, HALFTONE);
    // The first target pixel covers the whole bitmap and far more: it takes
    // the average of the part that exists; the rest has no source at all.
    const long grown = peakGrowthMiB([&] {
        EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, INT_MAX, INT_MAX, SRCCOPY));
        EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 8, src.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, SRCCOPY));
    });
    EXPECT_LT(grown, 64);
    EXPECT_EQ(dst.px(0, 0), kRed);
    EXPECT_EQ(dst.px(1, 1), kBackground);
    EXPECT_EQ(dst.px(7, 7), kBackground);

    // Mirrored: the bitmap lies at the far end of the source, so it lands
    // at the far end of the target.
    dst.fillAll(kBackground);
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 8, src.dc, 3, 3, -(1 << 30), -(1 << 30), SRCCOPY));
    EXPECT_EQ(dst.px(0, 0), kRed);
    EXPECT_EQ(dst.px(7, 7), kBackground);
}

TEST(ExtremeCoordinates, BlitsWithExtremeExtentsAndOrigins)
{
    Canvas src(5, 3, kRed), dst(9, 7, kBackground);
    const BLENDFUNCTION constant{AC_SRC_OVER, 0, 128, 0};
    for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE}) {
        SetStretchBltMode(dst.dc, mode);
        for (int a : kExtremes)
            for (int b : kExtremes) {
                EXPECT_TRUE(StretchBlt(dst.dc, a, b, b, a, src.dc, 0, 0, 5, 3, SRCCOPY));
                EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 9, 7, src.dc, a, b, b, a, SRCCOPY));
                EXPECT_TRUE(StretchBlt(dst.dc, 1, 1, a, b, src.dc, 1, 1, a, b, SRCINVERT));
                BitBlt(dst.dc, a, b, a, b, src.dc, b, a, SRCCOPY);
                PatBlt(dst.dc, a, b, b, a, PATINVERT);
                AlphaBlend(dst.dc, a, b, 4, 2, src.dc, 0, 0, 4, 2, constant);
                AlphaBlend(dst.dc, 2, 2, a, b, src.dc, 0, 0, 5, 3, constant);
                TransparentBlt(dst.dc, a, b, 3, 3, src.dc, 0, 0, 5, 3, 0);
                TransparentBlt(dst.dc, 1, 1, a, b, src.dc, 0, 0, 5, 3, 0);
            }
    }
    // The same through window and viewport origins at the ends of the range.
    for (int a : kExtremes) {
        SetWindowOrgEx(dst.dc, a, a / -2, nullptr);
        SetViewportOrgEx(dst.dc, a / -3, a, nullptr);
        EXPECT_TRUE(StretchBlt(dst.dc, a, INT_MAX, 7, 7, src.dc, 0, 0, 5, 3, SRCCOPY));
        EXPECT_TRUE(BitBlt(dst.dc, INT_MIN, a, INT_MAX, INT_MAX, src.dc, 0, 0, SRCCOPY));
        AlphaBlend(dst.dc, INT_MAX, a, INT_MAX, 3, src.dc, 0, 0, 5, 3, constant);
        const TRIVERTEX v[2] = {{a, INT_MIN, 0, 0, 0, 0}, {INT_MAX, a, 0xFF00, 0xFF00, 0, 0}};
        const GRADIENT_RECT r{0, 1};
        EXPECT_TRUE(GradientFill(dst.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
        EXPECT_TRUE(GradientFill(dst.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V));
        const TRIVERTEX t[3] = {{a, INT_MIN, 0, 0, 0, 0}, {INT_MAX, a, 0xFF00, 0, 0, 0}, {INT_MIN, INT_MAX, 0, 0xFF00, 0, 0}};
        const GRADIENT_TRIANGLE tri{0, 1, 2};
        EXPECT_TRUE(GradientFill(dst.dc, t, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
    }
}

TEST(ExtremeCoordinates, WidePensAreClippedToTheTarget)
{
    Canvas c(64, 64, kBackground);
    for (int width : {INT_MAX, 10'000'000}) {
        c.fillAll(kBackground);
        HPEN pen = CreatePen(PS_SOLID, width, 0);
        HGDIOBJ old = SelectObject(c.dc, pen);
        const long grown = peakGrowthMiB([&] {
            MoveToEx(c.dc, 0, 0, nullptr);
            EXPECT_TRUE(LineTo(c.dc, 64, 64));
        });
        EXPECT_LT(grown, 64) << width;
        // The pen covers the whole target.
        EXPECT_EQ(c.px(0, 63), 0u) << width;
        EXPECT_EQ(c.px(63, 0), 0u) << width;
        EXPECT_TRUE(Rectangle(c.dc, 1, 1, 30, 30));
        EXPECT_TRUE(Ellipse(c.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
        EXPECT_TRUE(RoundRect(c.dc, -5, -5, 70, 70, INT_MAX, INT_MAX));
        const POINT far[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
        EXPECT_TRUE(Polyline(c.dc, far, 3));
        SelectObject(c.dc, old);
        DeleteObject(pen);
    }
    // A three-pixel line across a window-sized target still draws its band.
    Canvas w(400, 267, kBackground);
    HPEN three = CreatePen(PS_SOLID, 3, 0);
    HGDIOBJ old = SelectObject(w.dc, three);
    const long grown = peakGrowthMiB([&] {
        MoveToEx(w.dc, -(1 << 30), -(1 << 30), nullptr);
        LineTo(w.dc, 1 << 30, 1 << 30);
        MoveToEx(w.dc, 0, 0, nullptr);
        LineTo(w.dc, 399, 266);
    });
    EXPECT_LT(grown, 64);
    EXPECT_EQ(w.px(200, 200), 0u);
    EXPECT_EQ(w.px(200, 134), 0u);
    EXPECT_EQ(w.px(200, 130), kBackground);
    SelectObject(w.dc, old);
    DeleteObject(three);
}

TEST(ExtremeCoordinates, TextAtTheEndsOfTheCoordinateRange)
{
    Canvas c(40, 20, kBackground);
    const QString text = QStringLiteral("Ab &c\tdé\r\nlinha dois com palavras");
    const unsigned formats[] = {DT_LEFT,
                                DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
                                DT_WORDBREAK | DT_EXPANDTABS,
                                DT_WORDBREAK | DT_CALCRECT,
                                DT_END_ELLIPSIS | DT_CENTER,
                                DT_PATH_ELLIPSIS | DT_RIGHT,
                                DT_NOCLIP | DT_CENTER};
    const unsigned aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM, TA_CENTER | TA_UPDATECP};
    int round = 0;
    for (int a : kExtremes)
        for (int b : kExtremes) {
            SetWindowOrgEx(c.dc, a % 1000, 0, nullptr);
            SetBkMode(c.dc, (a & 1) ? OPAQUE : TRANSPARENT);
            SetTextAlign(c.dc, aligns[round++ % 4]);
            for (unsigned f : formats) {
                RECT r{a, b, b, a};
                DrawText(c.dc, text, -1, &r, f);
                RECT wide{INT_MIN, a, INT_MAX, b};
                DrawText(c.dc, text, -1, &wide, f);
            }
            MoveToEx(c.dc, a, b, nullptr);
            EXPECT_TRUE(TextOut(c.dc, a, b, text, -1));
            const RECT box{a, b, INT_MAX, INT_MAX};
            const int dx[] = {INT_MAX, INT_MAX, a, b, INT_MIN, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                              25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
            EXPECT_TRUE(ExtTextOut(c.dc, b, a, ETO_OPAQUE | ETO_CLIPPED, &box, text, -1, dx));
            SIZE s;
            EXPECT_TRUE(GetTextExtentPoint32(c.dc, text, -1, &s));
        }
    SetTextAlign(c.dc, TA_LEFT | TA_TOP);
    SetWindowOrgEx(c.dc, 0, 0, nullptr);
    // After all that, plain text still lands where it should.
    c.fillAll(0x00FFFFFF);
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 0, 0, QStringLiteral("HH"), -1);
    bool inked = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            inked = inked || c.px(x, y) != 0x00FFFFFFu;
    EXPECT_TRUE(inked);
}
