// USForm's saved properties, icon sizes, theme colour sets with the theme
// push, and the caption buttons' hit zones and state codes.

#include "FrameFixture.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/PropertyBag.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/form/IThemedControl.h"

using namespace vellumark;
using namespace frametest;
using plat::forms::PropertyBag;

namespace {

// A themed control of the form that records what the push gives it.
class RecordingThemed : public plat::forms::UserControl, public IThemedControl {
public:
    int32_t Theme() const override { return m_theme; }
    void setTheme(int32_t theme) override
    {
        m_theme = theme;
        // Counts calls rather than changes, so a push that repeats the same number would still
        // show up.
        ++pushes;
    }
    int pushes = 0;

private:
    int32_t m_theme = 2;
};

// A control that has a theme of its own but is not pushed (as a check box).
class Unthemed : public plat::forms::UserControl {};

// Filled in during static initialisation, so both class names are known before a test parses a
// form that uses them. The second name is added only if the first add returned true.
const bool registered = plat::forms::ControlRegistry::global().add(QStringLiteral("Test.Themed"),
                                                                    [] { return std::make_unique<RecordingThemed>(); }) &&
                        plat::forms::ControlRegistry::global().add(QStringLiteral("Test.Unthemed"),
                                                                    [] { return std::make_unique<Unthemed>(); });

} // namespace

// Loads a form with values for the saved properties, writes them to a bag, reads that bag into a
// second frame and writes again. Both bags must then hold the same keys and values. A third frame,
// left at its defaults, must write nothing.
TEST_F(FrameTest, EveryPersistedPropertyRoundTrips)
{
    auto form = framedForm(400, 300, QStringLiteral(R"({ "Theme": 1, "Caption": "Meu título", "CaptionDelimiter": "|",
        "BackColor": 255, "BackColorDisabled": 65280, "BorderColor": 16711680, "BorderColorDisabled": 1, "BorderWidth": 2,
        "GradientColor1": 2, "GradientColor2": 3, "IconSize": 4, "IconSizeX": 20, "IconSizeY": 22, "CaptionTop": 5,
        "CaptionOnCenter": true, "ChangeThemeControls": -1, "EnableCloseButton": false, "EnableMaximizeButton": false,
        "EnableMinimizeButton": false, "FadeIn": true, "FadeOut": true, "ForeColor": 4, "ForeColorDelimiter": 5,
        "AllowMove": false, "AllowResize": true, "AutoRedraw": false, "ShowClose": false, "ShowControlBox": false,
        "ShowMaximize": false, "ShowMinimize": false, "ToolTipClose": "c", "ToolTipMaximize": "x", "ToolTipMinimize": "n",
        "UseGradient": true, "Font": { "font": { "Name": "Verdana", "Size": 8.25, "Bold": true } } })"));
    show(*form);
    USForm* f = form->frame();
    // Restored as stored: no clamp, no theme colours, the host's caption untouched.
    EXPECT_EQ(f->BorderWidth(), 2);
    EXPECT_EQ(f->BackColor(), 255u);
    EXPECT_EQ(form->Caption(), QStringLiteral("Janela - Exemplo"));
    EXPECT_EQ(f->Caption(), QStringLiteral("Meu título"));
    // The form stores -1 here, and any bool reading of it must come out as true.
    EXPECT_TRUE(f->ChangeThemeControls());
    EXPECT_TRUE(f->Font()->Bold());

    // A caption icon of each kind: a PNG for Picture32Dib and a picture.
    const QByteArray png = plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFF2080C0u))->toPng();
    f->setPicture32Dib(png);
    EXPECT_TRUE(f->IconDibLoaded());
    f->setIcon(plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFFC08020u)));
    // Setting the frame's icon also sets the host form's, and both return the same picture.
    EXPECT_EQ(form->Icon(), f->Icon());

    PropertyBag saved;
    f->WriteProperties(saved);
    auto again = framedForm(400, 300);
    again->Show();
    USForm* g = again->frame();
    // This frame is already shown with default values, so reading the bag has to replace them on a
    // live control.
    g->ReadProperties(saved);
    EXPECT_TRUE(g->IconDibLoaded());
    EXPECT_EQ(g->Picture32Dib(), png);
    PropertyBag resaved;
    g->WriteProperties(resaved);
    // Comparing the key lists first lets the loop below walk one list only and still miss no key
    // that exists in just one bag.
    EXPECT_EQ(resaved.keys(), saved.keys());
    for (const QString& key : saved.keys())
        EXPECT_EQ(resaved.value(key), saved.value(key)) << key.toStdString();
    // The 35 properties in the form text above, plus the icon and Picture32Dib set afterwards.
    EXPECT_EQ(saved.keys().size(), 37) << saved.keys().join(QLatin1Char(',')).toStdString();

    // Nothing but defaults: nothing stored; the host's caption and the ambient font come back.
    auto plain = framedForm(400, 300);
    plain->Show();
    PropertyBag none;
    plain->frame()->WriteProperties(none);
    EXPECT_TRUE(none.keys().isEmpty()) << none.keys().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(plain->frame()->Caption(), QStringLiteral("Janela - Exemplo"));
}

// The cases run on one frame and each starts from the sizes the previous one left, so their order
// matters. Setting IconSizeX or IconSizeY turns Iconsize to 4, and Iconsize 7 keeps the current 20
// by 20. The expected height is the icon height plus 12 pixels, but at least 31: 19 gives 31, 20
// gives 32 and 48 gives 60.
TEST_F(FrameTest, IconSizesSetTheControlHeight)
{
    auto form = framedForm(400, 300);
    show(*form);
    USForm* f = form->frame();
    const struct {
        const char* what;
        int value;
        int x, y, size, heightPx;
    } cases[] = {
        {"Iconsize", 3, 48, 48, 3, 60}, {"Iconsize", 0, 16, 16, 0, 31}, {"IconSizeY", 19, 16, 19, 4, 31},
        {"IconSizeY", 20, 16, 20, 4, 32}, {"IconSizeX", 20, 20, 20, 4, 32}, {"Iconsize", 7, 20, 20, 7, 32},
        // Beyond what an icon holds: bounded, and the bar with it.
        {"IconSizeY", 2000000000, 20, 256, 4, 268}, {"IconSizeX", -5, 0, 256, 4, 268}, {"IconSizeY", -7, 0, 0, 4, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.value));
        if (QByteArray(c.what) == "Iconsize")
            f->setIconsize(c.value);
        else if (QByteArray(c.what) == "IconSizeY")
            f->setIconSizeY(c.value);
        else
            f->setIconSizeX(c.value);
        EXPECT_EQ(f->IconSizeX(), c.x);
        EXPECT_EQ(f->IconSizeY(), c.y);
        EXPECT_EQ(f->Iconsize(), c.size);
        // Height is in twips, 15 to the pixel, so 31 pixels are 465.
        EXPECT_EQ(f->Height(), c.heightPx * 15);
    }
    // So are saved sizes.
    auto saved = framedForm(400, 300, QStringLiteral(R"({ "IconSize": 4, "IconSizeX": 2000000000, "IconSizeY": 2000000000 })"));
    show(*saved);
    EXPECT_EQ(saved->frame()->IconSizeX(), 256);
    EXPECT_EQ(saved->frame()->IconSizeY(), 256);
    // The setter lifts widths below 4 to 4 and leaves larger ones alone: 3 becomes 4, 9 stays 9.
    for (auto [given, kept] : {std::pair{0, 4}, {3, 4}, {4, 4}, {9, 9}}) {
        f->setBorderWidth(given);
        EXPECT_EQ(f->BorderWidth(), kept);
    }
}

// Walks one frame through the themes and checks its height, its colours and the push after each
// step. Theme 3 comes first so that themes 0 and 1 have a known back and border colour to keep,
// 4960354 and 32768. Theme 7 has no colours of its own and must leave those of theme 6 in place
// while still being pushed.
TEST_F(FrameTest, ThemeSetsHeightAndColoursAndPushesToThemedControlsOnly)
{
    // Starts with a comma because the fixture appends this text right after the USForm entry in
    // the controls list.
    const QString others = QStringLiteral(R"(, { "class": "Test.Themed", "name": "btnOk", "top": 1500, "width": 900, "height": 300 },
        { "class": "Test.Themed", "name": "mnuBarra", "top": 1900, "width": 900, "height": 300 },
        { "class": "Test.Unthemed", "name": "chkOpcao", "top": 2300, "width": 900, "height": 300 })");
    auto form = framedForm(400, 300, QStringLiteral(R"({ "ChangeThemeControls": -1 })"), others);
    show(*form);
    USForm* f = form->frame();
    auto* ok = form->control<RecordingThemed>(QStringLiteral("btnOk"));
    auto* bar = form->control<RecordingThemed>(QStringLiteral("mnuBarra"));
    ASSERT_TRUE(ok && bar);

    // height px, host back, fore, delimiter, gradient 1, 2, back, back disabled, border, border disabled
    const struct {
        int theme;
        int height;
        uint32_t host, fore, delimiter, g1, g2, back, border;
    } rows[] = {
        {3, 31, 16777215, 0, 14737632, 16382457, 16382457, 4960354, 32768},
        {0, 28, 16575969, 3881787, 12017457, 16777215, 16575969, 4960354, 32768}, // back and border kept
        {1, 28, 16777215, 3881787, 12017457, 16777215, 15591653, 4960354, 32768},
        {2, 31, 16777215, 0, 14737632, 16382457, 16382457, 16166251, 12354642},
        {4, 31, 16777215, 0, 14737632, 16382457, 16382457, 5263559, 128},
        {5, 31, 16777215, 0, 14737632, 16382457, 16382457, 1154291, 16576},
        {6, 31, 16777215, 16777215, 14737632, 16382457, 16382457, 0, 4210752},
        {7, 31, 16777215, 16777215, 14737632, 16382457, 16382457, 0, 4210752}, // nothing changes colour
    };
    int pushes = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.theme);
        // Reset before each theme: a flat theme must turn 5 into its own 8, while a theme that
        // keeps the width leaves 5. Without the reset an 8 from the row before would hide the
        // difference.
        f->setBorderWidth(5);
        f->setTheme(r.theme);
        ++pushes;
        EXPECT_EQ(f->Height(), r.height * 15);
        EXPECT_EQ(form->BackColor(), r.host);
        EXPECT_EQ(f->ForeColor(), r.fore);
        EXPECT_EQ(f->ForeColorDelimiter(), r.delimiter);
        EXPECT_EQ(f->GradientColor1(), r.g1);
        EXPECT_EQ(f->GradientColor2(), r.g2);
        EXPECT_EQ(f->BackColor(), r.back);
        EXPECT_EQ(f->BorderColor(), r.border);
        EXPECT_EQ(f->BorderWidth(), r.theme >= 2 && r.theme <= 6 ? 8 : 5);
        EXPECT_EQ(ok->Theme(), r.theme);
        EXPECT_EQ(bar->Theme(), r.theme);
        // The count matches only if showing the form pushed nothing and each setTheme pushed
        // exactly once.
        EXPECT_EQ(ok->pushes, pushes);
    }
    // Without ChangeThemeControls only the frame changes.
    f->setChangeThemeControls(false);
    f->setTheme(4);
    // Still the 7 from the last row of the loop, while the frame itself has moved on to the back
    // colour of theme 4.
    EXPECT_EQ(ok->Theme(), 7);
    EXPECT_EQ(f->BackColor(), 5263559u);
}

// Checks first which point belongs to which button, then the code built from theme, activity,
// window state, hovered button and press. The two parts share one frame, so what the middle steps
// switch off has to be on again before the codes are read.
TEST_F(FrameTest, CaptionButtonHitZonesAndStateCodes)
{
    auto form = framedForm(500, 300);
    show(*form);
    USForm* f = form->frame();
    plat::forms::PictureBox* caption = f->captionPicture();
    // The x values below are written for a bar of this width, so another width stops the test
    // here.
    ASSERT_EQ(caption->surface().widthPixels(), 500);

    // Points sit on both sides of a zone's edge: in theme 2, x 396 misses the minimise button and
    // 397 hits it. In theme 0, row 5 misses and row 6 hits, and x 447 falls between two buttons.
    const struct {
        int theme, x, y, button;
        const char* tip;
    } zones[] = {
        {2, 397, 10, 1, "Minimizar"}, {2, 422, 10, 2, "Maximizar"}, {2, 449, 10, 3, "Fechar"}, {2, 396, 10, 0, ""},
        {2, 449, 22, 0, ""},          {0, 426, 6, 1, "Minimizar"},  {0, 426, 5, 0, ""},        {0, 447, 15, 0, ""},
        {0, 474, 15, 3, "Fechar"},    {1, 470, 26, 2, "Maximizar"},
    };
    for (const auto& z : zones) {
        SCOPED_TRACE(std::to_string(z.theme) + " " + std::to_string(z.x) + "," + std::to_string(z.y));
        f->setTheme(z.theme);
        // A stale tip is planted so that a point outside the buttons must actively clear it; an
        // empty tip would pass unnoticed.
        caption->setToolTipText(QStringLiteral("old"));
        f->HitTestCaptionButtons(z.x, z.y);
        EXPECT_EQ(f->HoverButton(), z.button);
        EXPECT_EQ(caption->ToolTipText(), QString::fromUtf8(z.tip));
    }
    // A shown but disabled button takes its zone without a tip; no control box leaves the tip alone.
    f->setTheme(2);
    f->setEnableMaximizeButton(false);
    f->HitTestCaptionButtons(422, 10);
    EXPECT_EQ(f->HoverButton(), 0);
    EXPECT_EQ(caption->ToolTipText(), QString());
    f->setShowControlBox(false);
    caption->setToolTipText(QStringLiteral("old"));
    f->HitTestCaptionButtons(449, 10);
    EXPECT_EQ(f->HoverButton(), 0);
    EXPECT_EQ(caption->ToolTipText(), QStringLiteral("old"));
    // Both switches go back on, since the codes below need the maximise button and the control
    // box.
    f->setShowControlBox(true);
    f->setEnableMaximizeButton(true);

    // State codes: theme, active, maximised, hovered button, pressed -> code.
    const struct {
        int theme;
        bool active, maximised;
        int x;
        bool pressed;
        int code;
    } codes[] = {
        {2, true, false, 449, false, 3}, {2, true, false, 449, true, 6},  {2, true, true, 449, true, 16},
        {2, true, true, 300, true, 10},  {0, true, false, 447 + 4, false, 173}, {0, true, false, 451, true, 176},
        {0, false, true, 474, false, 158}, {1, true, true, 474, true, 267},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(std::to_string(c.theme) + " code " + std::to_string(c.code));
        f->setTheme(c.theme);
        form->setWindowState(c.maximised ? 2 : 0);
        // Sent for each row because the activity stays as the previous row left it.
        plat::SendMessage(form->hWnd(), plat::WM_ACTIVATEAPP, c.active ? 1 : 0, 0);
        // Read only after the window state is set, since maximising widens the bar.
        const int sw = caption->surface().widthPixels();
        // The buttons hang from the right end, so x is shifted by the extra width: on a bar of
        // 1366 pixels, 449 becomes 1315.
        f->HitTestCaptionButtons(sw - 500 + c.x, 15);
        EXPECT_EQ(f->CaptionButtonState(c.pressed), c.code);
    }
}
