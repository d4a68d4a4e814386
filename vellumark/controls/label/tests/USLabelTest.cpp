/*
 * Drives a USLabel on a real form against a simulated display, checking layout, events, saved
 * properties, painting and the caption page. Each test starts from lblSaved, which went through
 * the form's loading; labels added with ControlsAdd stand beside it as the run-time kind. The
 * fixture's handlers append event names to one shared list, so a test clears the list, acts, and
 * compares the whole sequence, order included. Messages are pumped after input and layout changes,
 * because the events and the pictures depend on them having been handled. Expected text widths are
 * measured with the painter rather than written down as numbers.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/Painter.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/TextBox.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/label/pages/ppgLabel.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::PropertyBag;

namespace {

// Twips in a pixel at 96 dots an inch (1440 / 96). The painter measures in pixels and the label
// reports twips, so a 3000-twip label is 200 pixels wide.
constexpr int Twips = 15;

// Widths in twips through the painter directly, not through the label.
int widthOf(const QString& text, bool bold = false)
{
    // A font made for this one measurement: setting bold on it touches no control's font.
    auto font = plat::forms::StdFont::create();
    font->setBold(bold);
    return plat::forms::paint::textWidth(*font, text) * Twips;
}

// The height of one text line in twips for the default font; a caption of three lines is expected
// to be three times this.
int lineHeight() { return plat::forms::paint::lineHeight(*plat::forms::StdFont::create()) * Twips; }

// The form owns the label, so the raw pointer to it is good only until TearDown resets the form.
class Labels : public testing_support::WindowLayerFixture {
protected:
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmLabels");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3600));
        // Red and blue are both 0x80, so this colour reads the same in OLE order (blue first) and
        // in QRgb order (red first), and the pixel test can compare it unconverted.
        d.properties.WriteProperty(QStringLiteral("BackColor"), plat::forms::OleColor(0x80FF80));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(USLabel::ClassName);
        c.name = QStringLiteral("lblSaved");
        // In pixels the label starts at (10, 10) and is 200 by 16.
        c.left = c.top = 150;
        c.width = 3000;
        c.height = 240;
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(form->Load());
        form->Show();
        plat::DoEvents();
        saved = form->control<USLabel>(QStringLiteral("lblSaved"));
        ASSERT_TRUE(saved);
        // Connected after Load and the first pump, so nothing raised while the form came up gets
        // into the log.
        saved->PropertyChangedEvent.connect([this](const QString& name) { log << QStringLiteral("notify ") + name; });
        saved->Change.connect([this] { log << QStringLiteral("Change"); });
        saved->MouseEnter.connect([this] { log << QStringLiteral("MouseEnter"); });
        saved->MouseExit.connect([this] { log << QStringLiteral("MouseExit"); });
        saved->MouseMove.connect([this](int16_t&, int16_t&, float&, float&) { log << QStringLiteral("MouseMove"); });
    }
    void TearDown() override
    {
        // The form goes first, and whatever its windows posted on the way is pumped, while the
        // base fixture's surroundings still stand.
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // Takes client pixels of the window and converts them, since the display moves its pointer in
    // screen coordinates. The pump then delivers the move before the caller looks at the log.
    void moveTo(plat::HWND window, int x, int y)
    {
        plat::POINT p{x, y};
        plat::ClientToScreen(window, &p);
        display->mouseMove(p);
        plat::DoEvents();
    }

    std::unique_ptr<plat::forms::Form> form;
    USLabel* saved = nullptr;
    QStringList log;
};

} // namespace

TEST_F(Labels, LayoutMeasuresAndAutoSize)
{
    // The least width a non-empty caption is given: the row with a lone "i" expects the width of
    // "Q", not of "i".
    const int q = widthOf(QStringLiteral("Q"));
    const int line = lineHeight();
    // Without wrapping, auto size fits the width and leaves the height at 240, even for a caption
    // with a break. With wrapping the width stays and the height follows the lines. A blank
    // caption changes neither.
    const struct {
        const char* caption;
        bool wrap, autoSize;
        const char* plain;
        // 0 means the width is not checked for this row.
        int captionWidth;
        int width, height; // the label's size afterwards (it starts 3000 x 240)
    } cases[] = {
        {"<b>Hi</b> there", false, false, "Hi there", widthOf("Hi", true) + widthOf(" there"), 3000, 240},
        {"abc<br>defgh", false, true, "abc\r\ndefgh", widthOf("defgh"), widthOf("defgh"), 240},
        {"ab<br>c<b>de</b>", true, false, "ab\r\ncde", std::max({q, widthOf("ab"), widthOf("c") + widthOf("de", true)}), 3000, 240},
        {"a<br><br>b", true, true, "a\r\n\r\nb", q, 3000, 3 * line},
        {"i", false, true, "i", q, q, 240},
        {"   ", false, true, "", q, 3000, 240},
        {"one two three four five six seven", true, true, "one two three\r\nfour five six\r\nseven", 0, 1500, 3 * line},
    };
    // Wide enough for three words a line, not four.
    const int narrow = std::max(widthOf("one two three"), widthOf("four five six"));
    // The last row's line breaks hold only if three words fit and a fourth does not. Should a font
    // ever measure otherwise, the test stops here instead of failing on the breaks.
    ASSERT_LT(narrow, std::min(widthOf("one two three four"), widthOf("four five six seven")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // 1500 in the table is a marker for the measured narrow width, which is not known when the
        // row is written.
        const int width = c.width == 1500 ? narrow : 3000;
        // Sizing is switched off before the caption and size are set, so each row really starts at
        // 240 high and the last setter alone applies the measured size.
        saved->setAutoSize(false);
        saved->setCaption(QString::fromUtf8(c.caption));
        saved->Move(150, 150, width, 240);
        saved->setWordWrap(c.wrap);
        saved->setAutoSize(c.autoSize);
        if (c.captionWidth) {
            EXPECT_EQ(std::lround(saved->CaptionWidth()), c.captionWidth);
        }
        EXPECT_EQ(saved->NoHTMLCaption(), QString::fromUtf8(c.plain));
        EXPECT_EQ(saved->Width(), c.width == 1500 ? narrow : c.width);
        EXPECT_EQ(saved->Height(), c.height);
    }
    // The label's own font is back to plain after the runs.
    EXPECT_FALSE(saved->FontBold());
    EXPECT_FALSE(form->Font()->Bold()) << "the form's font is not the label's";
}

TEST_F(Labels, ChangeNotificationsAndHover)
{
    saved->setWordWrap(true);
    saved->setAutoSize(true);
    saved->setCaption(QStringLiteral("x"));
    plat::DoEvents();
    // The rows run in order on one label and build on each other: the second repeats the first
    // one's caption, and the null icon undoes the 99 left by the icon before it. Moving or
    // dropping a row can change what the next one logs.
    const struct {
        const char* what;
        std::function<void(USLabel&)> act;
        QStringList log;
    } cases[] = {
        {"caption that changes the height: the resize's Change, then the caption's",
         [](USLabel& l) { l.setCaption(QStringLiteral("x<br>y")); },
         {"notify Caption", "Change", "Change"}},
        {"the same caption again", [](USLabel& l) { l.setCaption(QStringLiteral("x<br>y")); }, {"notify Caption", "Change"}},
        {"pointer: no Change", [](USLabel& l) { l.setMousePointer(2); }, {"notify MousePointer"}},
        {"pointer beyond 16 bits leaves it", [](USLabel& l) { l.setMousePointer(70000); }, {"notify MousePointer"}},
        {"icon sets the pointer to 99", [](USLabel& l) { l.setMouseIcon(plat::forms::StdPicture::fromSurface(plat::Surface(4, 4))); },
         {"notify MouseIcon", "notify MousePointer"}},
        {"no icon: 0", [](USLabel& l) { l.setMouseIcon(nullptr); }, {"notify MouseIcon", "notify MousePointer"}},
        {"strike-through keeps its key name", [](USLabel& l) { l.setFontStrikeThru(false); }, {"notify FontStrikethru", "Change"}},
        {"resize while wrapping", [](USLabel& l) { l.Move(150, 150, 2000, l.Height()); }, {"Change"}},
        {"resize without wrapping", [](USLabel& l) {
             l.setWordWrap(false);
             l.Move(150, 150, 2500, l.Height());
         },
         {"notify WordWrap", "Change"}},
    };
    for (const auto& c : cases) {
        log.clear();
        c.act(*saved);
        EXPECT_EQ(log, c.log) << c.what;
    }
    // 2 was set, 70000 was ignored, the icon made it 99 and the null icon brought it back to 0.
    EXPECT_EQ(saved->MousePointer(), 0);

    // Hover: enter, move, leave (through the subclasser), enter again. Opaque,
    // so that the whole label takes the mouse.
    saved->setBackStyle(Opaque);
    saved->setCaption(QStringLiteral("link"));
    log.clear();
    const plat::HWND w = saved->hWnd();
    // The first move over the label reports MouseEnter alone, and the second reports MouseMove.
    // After the leave message the next move counts as an entry again, though the pointer never
    // left the label.
    moveTo(w, 3, 3);
    moveTo(w, 4, 3);
    plat::SendMessage(w, plat::WM_MOUSELEAVE, 0, 0);
    moveTo(w, 5, 3);
    EXPECT_EQ(log, (QStringList{"MouseEnter", "MouseMove", "MouseExit", "MouseEnter"}));

    // A label made at run time was never loaded: no hover events at all.
    auto* added = dynamic_cast<USLabel*>(form->ControlsAdd(QString::fromLatin1(USLabel::ClassName), QStringLiteral("lblAdded")));
    ASSERT_TRUE(added);
    // Placed well below lblSaved, which ends at 390, so the two do not overlap under the pointer.
    added->Move(150, 2000, 3000, 240);
    added->setVisible(true);
    EXPECT_EQ(added->Caption(), QStringLiteral("lblAdded"));
    QStringList addedLog;
    added->MouseEnter.connect([&] { addedLog << QStringLiteral("MouseEnter"); });
    added->MouseExit.connect([&] { addedLog << QStringLiteral("MouseExit"); });
    // The click is the control sample: it shows that the mouse does reach this label, so the empty
    // log means no hover events and not a label out of reach.
    int clicks = 0;
    added->Click.connect([&] { ++clicks; });
    plat::DoEvents();
    moveTo(added->hWnd(), 2, 2);
    moveTo(added->hWnd(), 3, 2);
    plat::SendMessage(added->hWnd(), plat::WM_MOUSELEAVE, 0, 0);
    display->click(added->hWnd(), {2, 2});
    plat::DoEvents();
    EXPECT_TRUE(addedLog.isEmpty()) << addedLog.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Labels, SavedPropertiesAndOpenUrl)
{
    // Defaults written and read back: its own name, wrapping, sizing, transparent.
    PropertyBag bag;
    // A value equal to its default is left out of the bag, so an untouched label saves nothing,
    // not even its caption.
    saved->WriteProperties(bag);
    EXPECT_TRUE(bag.keys().isEmpty()) << bag.keys().join(QLatin1Char(',')).toStdString();
    saved->setCaption(QStringLiteral("<b>Bold</b> text"));
    saved->setWordWrap(false);
    saved->setBackStyle(Opaque);
    saved->setForeColor(0x0000FF);
    saved->setFontSize(12);
    saved->WriteProperties(bag);
    // Just the changed values appear, in the order they are written. The new size shows up as
    // Font, and the plain text is saved next to the marked-up caption.
    EXPECT_EQ(bag.keys(), (QStringList{"ForeColor", "BackStyle", "Font", "Caption", "NoHTMLCaption", "WordWrap"}));
    auto* copy = dynamic_cast<USLabel*>(form->ControlsAdd(QString::fromLatin1(USLabel::ClassName), QStringLiteral("lblCopy")));
    ASSERT_TRUE(copy);
    copy->ReadProperties(bag);
    EXPECT_EQ(copy->Caption(), saved->Caption());
    EXPECT_EQ(copy->NoHTMLCaption(), QStringLiteral("Bold text"));
    EXPECT_FALSE(copy->WordWrap());
    // AutoSize was not in the bag, so the copy gets the default, which is on.
    EXPECT_TRUE(copy->AutoSize());
    EXPECT_EQ(copy->BackStyle(), Opaque);
    EXPECT_EQ(copy->ForeColor(), 0x0000FFu);
    EXPECT_FLOAT_EQ(copy->FontSize(), 12);

    // The record may hold opens from earlier calls, and the count below is exact.
    plat::clearRecordedDesktopOpens();
    for (const char* url : {"https://example.org/a?b=1&c=2", "file:///etc/passwd", "-x", "javascript:alert(1)", "http://h/ x"})
        saved->OpenUrl(int64_t(form->hWnd()), QString::fromLatin1(url));
    // Two of the five addresses get through. The first arrives whole as one argument, its & and ?
    // untouched, so no shell has split it.
    const auto opened = plat::recordedDesktopOpens();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (QStringList{"xdg-open", "https://example.org/a?b=1&c=2"}));
}

TEST_F(Labels, TransparentShowsOnlyItsTextOpaqueItsBackColour)
{
    saved->setWordWrap(true);
    saved->setAutoSize(false);
    // Sizing is off and 60 pixels of height leave room for both caption lines with background
    // around them, which the pixel counts below rely on.
    saved->Move(150, 150, 3000, 900);
    saved->setBackColor(0xFFFFFF);
    saved->setCaption(QStringLiteral("<b>Note</b>: file <i>a.txt</i> is<br><c=255,0,0>missing</c> <u>here</u> <s>now</s>"));
    auto* opaque = dynamic_cast<USLabel*>(form->ControlsAdd(QString::fromLatin1(USLabel::ClassName), QStringLiteral("lblOpaque")));
    ASSERT_TRUE(opaque);
    opaque->setAutoSize(false);
    opaque->Move(150, 1200, 3000, 900);
    opaque->setVisible(true);
    opaque->setBackColor(0xFFFFFF);
    opaque->setBackStyle(Opaque);
    // Both labels share caption, size and back colour and differ in back style, so the differences
    // in the picture come from that.
    opaque->setCaption(saved->Caption());
    // The whole form is repainted, so the picture shows what a transparent label lets through and
    // not remains of an earlier state.
    plat::InvalidateRect(form->hWnd(), nullptr, true);
    plat::DoEvents();
    const QImage shot = display->windowImage(form->hWnd());
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("markup-labels.png"));
    // The picture file goes with the temporary directory unless the environment variable names a
    // folder to keep a copy in.
    ASSERT_TRUE(display->saveWindowPng(form->hWnd(), png));
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QFile::copy(png, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/markup-labels.png"));

    // Counts the pixels of exactly one colour in a box whose right and bottom edges lie outside
    // it. The mask drops the alpha byte, which QRgb carries on top.
    auto count = [&](const plat::forms::paint::Box& box, QRgb colour) {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += (shot.pixel(x, y) & 0xFFFFFF) == colour;
        return n;
    };
    const auto t = saved->pixelBox(), o = opaque->pixelBox();
    EXPECT_EQ(count(t, 0xFFFFFF), 0) << "the back colour is see-through";
    EXPECT_GT(count(t, 0x80FF80), t.width() * t.height() / 2) << "the form shows through";
    EXPECT_GT(count(o, 0xFFFFFF), o.width() * o.height() / 2);
    // Smoothed letters blend red into the white behind them, so a range is accepted: (255, 0, 0)
    // counts and so does a half blend of (255, 128, 128), while white does not.
    int reddish = 0;
    for (int y = o.top; y < o.bottom; ++y)
        for (int x = o.left; x < o.right; ++x) {
            const QRgb p = shot.pixel(x, y);
            reddish += qRed(p) > 200 && qGreen(p) < 150 && qBlue(p) < 150;
        }
    EXPECT_GT(reddish, 5) << "the red run";
    EXPECT_EQ(opaque->NoHTMLCaption(), QStringLiteral("Note: file a.txt is\r\nmissing here now"));
}

TEST_F(Labels, CaptionPageEditsTheFirstSelectedLabel)
{
    auto* second = dynamic_cast<USLabel*>(form->ControlsAdd(QString::fromLatin1(USLabel::ClassName), QStringLiteral("lblSecond")));
    ASSERT_TRUE(second);
    saved->setCaption(QStringLiteral("<b>first</b>"));
    second->setCaption(QStringLiteral("second"));
    ppgLabel page;
    // Two labels are selected, but the page shows and changes the first one alone; the second is
    // there to prove that it stays as it was.
    ASSERT_TRUE(page.open({saved, second}));
    plat::DoEvents();
    plat::forms::TextBox* box = page.txtCaption();
    ASSERT_TRUE(box);
    EXPECT_EQ(page.Caption(), QStringLiteral("Caption"));
    EXPECT_EQ(box->Text(), QStringLiteral("<b>first</b>"));
    // Filling the box from the selection marks the page changed.
    EXPECT_TRUE(page.Changed());

    // Applying the unchanged text still assigns it: the label lays out and raises Change.
    log.clear();
    page.apply();
    EXPECT_EQ(log, (QStringList{"notify Caption", "Change"}));
    EXPECT_FALSE(page.Changed());

    // Typed text goes to the first label as it stands, line breaks included.
    QString text;
    // Forty lines are more than the box shows at once, which gives the page-down below somewhere
    // to go.
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("<i>line</i> %1\r\n").arg(i);
    box->setText(text);
    EXPECT_TRUE(page.Changed());
    // The box scrolls by its bar.
    plat::SendMessage(box->hWnd(), plat::WM_VSCROLL, plat::SB_PAGEDOWN, 0);
    EXPECT_GT(box->firstVisibleLine(), 0);
    plat::DoEvents();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("caption-page.png"));
    ASSERT_TRUE(display->saveWindowPng(page.hWnd(), png));
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QFile::copy(png, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/caption-page.png"));
    // Applies the text and closes the page in one step, so the caption changes without a separate
    // apply.
    page.ok();
    EXPECT_EQ(saved->Caption(), text);
    EXPECT_EQ(second->Caption(), QStringLiteral("second"));
    EXPECT_FALSE(page.isLoaded());

    // The label opens its own page.
    ASSERT_TRUE(second->ShowPropertyPage());
    // The page exists once ShowPropertyPage has opened it, so it is checked before it is used.
    ASSERT_TRUE(second->propertyPage());
    EXPECT_EQ(second->propertyPage()->txtCaption()->Text(), QStringLiteral("second"));
    // Closed without applying, so no page is left open on a label that is about to go with its
    // form.
    second->propertyPage()->cancel();
}
