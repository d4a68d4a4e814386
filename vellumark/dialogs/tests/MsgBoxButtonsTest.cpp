/*
 * Checks how a message box's button value, prompt and options turn into captions, places, sizes,
 * sounds and result codes. No real window takes part: RecordingMsgBoxWindow keeps what was set on
 * it and logs calls as text, so a test can check results as well as order. Most cases are tables
 * of values with their expected outcome, and each row that needs a window gets a new one, so
 * nothing carries over from the row before. Positions and sizes are in twips.
 */
#include <gtest/gtest.h>

#include "vellumark/dialogs/MsgBoxSteps.h"
#include "vellumark/dialogs/tests/RecordingMsgBoxWindow.h"

using namespace vellumark;
using namespace vellumark::dialogs;
using vellumark::dialogs::standin::RecordingMsgBoxWindow;

namespace {

QStringList shownCaptions(const RecordingMsgBoxWindow& w)
{
    QStringList out;
    for (const auto& b : w.buttons)
        if (b.visible)
            out << b.caption;
    return out;
}

const QString Ok = CaptionOk, Cancel = CaptionCancel, Abort = CaptionAbort, Retry = CaptionRetry, Ignore = CaptionIgnore,
              Yes = CaptionYes, No = CaptionNo;

} // namespace

TEST(MsgBoxButtonsTest, EveryValueGivesItsButtonsIconSoundAndFocus)
{
    // A value adds up like the Win32 MessageBox flags: 292 is 4 + 32 + 256, so Yes and No, icon 3
    // and the focus on the second button, index 1. The table has its own exceptions: 48 gives icon
    // 2 and sound 102, but 52, which is 48 + 4, gives icon 4 and sound 103. Among the values
    // outside it, 7 and -1 fall back to a single Ok, and 256 and 512 keep the focus on index 0
    // since only one button is shown.
    const struct {
        int32_t value;
        QStringList captions;
        int icon, sound, focus;
    } cases[] = {
        // The table.
        {0, {Ok}, 1, 101, 0}, {64, {Ok}, 1, 101, 0}, {1, {Ok, Cancel}, 2, 101, 0},
        {2, {Abort, Retry, Ignore}, 3, 101, 0}, {3, {Yes, No, Cancel}, 3, 101, 0}, {4, {Yes, No}, 3, 101, 0},
        {36, {Yes, No}, 3, 101, 0}, {5, {Retry, Cancel}, 2, 101, 0}, {16, {Ok}, 4, 103, 0},
        {18, {Abort, Retry, Ignore}, 4, 103, 0}, {19, {Yes, No, Cancel}, 4, 103, 0}, {32, {Ok}, 3, 101, 0},
        {48, {Ok}, 2, 102, 0}, {50, {Abort, Retry, Ignore}, 2, 102, 0}, {51, {Yes, No, Cancel}, 2, 102, 0},
        {52, {Yes, No}, 4, 103, 0}, {66, {Abort, Retry, Ignore}, 1, 101, 0}, {67, {Yes, No, Cancel}, 1, 101, 0},
        {84, {Yes, No}, 2, 102, 0}, {100, {Yes, No}, 3, 101, 0}, {257, {Ok, Cancel}, 2, 101, 1},
        {260, {Yes, No}, 3, 101, 1}, {292, {Yes, No}, 3, 101, 1}, {261, {Retry, Cancel}, 2, 101, 1},
        {308, {Yes, No}, 4, 103, 1}, {340, {Yes, No}, 2, 102, 1}, {356, {Yes, No}, 3, 101, 1},
        // Outside the table: built from the parts, always closable.
        {17, {Ok, Cancel}, 4, 103, 0}, {20, {Yes, No}, 4, 103, 0}, {33, {Ok, Cancel}, 3, 101, 0},
        {256, {Ok}, 1, 101, 0}, {258, {Abort, Retry, Ignore}, 3, 101, 1}, {512, {Ok}, 1, 101, 0},
        {4096 + 36, {Yes, No}, 3, 101, 0}, {7, {Ok}, 1, 101, 0}, {49, {Ok, Cancel}, 2, 102, 0},
        {-1, {Ok}, 1, 101, 0},
    };
    for (const auto& c : cases) {
        RecordingMsgBoxWindow w;
        ArrangeButtons(w, c.value);
        EXPECT_EQ(shownCaptions(w), c.captions) << c.value;
        EXPECT_EQ(w.icon, c.icon) << c.value;
        EXPECT_EQ(w.sound, c.sound) << c.value;
        EXPECT_EQ(w.focused(), c.focus) << c.value;
        // Icon first, sound last.
        EXPECT_TRUE(w.calls.front().startsWith(QLatin1String("icon"))) << c.value;
        EXPECT_TRUE(w.calls.back().startsWith(QLatin1String("sound"))) << c.value;
    }
}

TEST(MsgBoxButtonsTest, TabOrderFollowsTheFocusRules)
{
    RecordingMsgBoxWindow w;
    ArrangeButtons(w, 257); // Cancel first, then Ok
    EXPECT_EQ(w.buttons[1].tabIndex, 0);
    EXPECT_EQ(w.buttons[0].tabIndex, 1);
    RecordingMsgBoxWindow three;
    // The order starts out reversed, so the checks hold only if the arranging sets the tab indexes
    // itself and does not rely on the ones it finds.
    three.buttons[0].tabIndex = 2;
    three.buttons[2].tabIndex = 0;
    ArrangeButtons(three, 2);
    EXPECT_EQ(three.buttons[0].tabIndex, 0);
    EXPECT_EQ(three.buttons[1].tabIndex, 1);
    EXPECT_EQ(three.buttons[2].tabIndex, 2);
}

TEST(MsgBoxButtonsTest, ButtonPlaces)
{
    // The lefts fit a centred row of buttons 1280 apart whose last one takes 1260: two buttons
    // need 1280 + 1260 = 2540, and (5000 - 2540) / 2 = 1230. At W = 1940 the same sum gives -300.
    // The lone Ok of value 0 sits at 1872, 2 twips further right than that of 32.
    const struct {
        int32_t value;
        float W;
        std::vector<float> lefts;
    } cases[] = {
        {0, 5000, {1872}}, {32, 5000, {1870}}, {4, 5000, {1230, 2510}}, {3, 5000, {590, 1870, 3150}},
        {4, 1940, {-300, 980}}, // narrower than the row: centred, overhanging both edges
    };
    for (const auto& c : cases) {
        RecordingMsgBoxWindow w;
        w.W = c.W;
        w.H = 2000;
        ArrangeButtons(w, c.value);
        for (size_t i = 0; i < c.lefts.size(); ++i) {
            EXPECT_FLOAT_EQ(w.buttons[i].left, c.lefts[i]) << c.value << " " << i;
            // The row stands 520 above the window's bottom: 2000 - 520 = 1480.
            EXPECT_FLOAT_EQ(w.buttons[i].top, 1480) << c.value;
        }
    }
}

TEST(MsgBoxButtonsTest, MinimumPromptWidths)
{
    // The minimum follows the value and not just the number of buttons: 32 shows one button but
    // asks for 3500, and values outside the table, such as 17 with its two buttons, have none.
    const std::pair<std::vector<int32_t>, int> groups[] = {
        {{0, 16, 48, 64}, 2500},
        {{1, 4, 5, 36, 52, 84, 100, 257, 260, 261, 292, 308, 340, 356, 32}, 3500},
        {{2, 3, 18, 19, 50, 51, 66, 67}, 4500},
        {{17, 20, 256, 512, -1}, 0},
    };
    for (const auto& [values, minimum] : groups)
        for (int32_t v : values)
            EXPECT_EQ(minimumPromptWidth(v), minimum) << v;
}

TEST(MsgBoxButtonsTest, KeysPressVisibleButtonsOnlyAndCaptionsGiveTheCodes)
{
    // For 36, S presses Yes at index 0 and gives 6, and N presses No at index 1 and gives 7. The
    // codes are the Win32 dialog results, from 1 for Ok to 7 for No. An index of -1 means that no
    // visible button answers to the key.
    const struct {
        int32_t buttons;
        char key;
        int index;
        int32_t code;
    } cases[] = {
        {36, 'S', 0, 6}, {36, 'N', 1, 7}, {292, 'S', 0, 6}, {292, 'N', 1, 7}, {0, 'O', 0, 1},
        {2, 'A', 0, 3}, {2, 'R', 1, 4}, {2, 'I', 2, 5}, {3, 'C', 2, 2},
        {0, 'B', -1, 0}, {36, 'B', -1, 0}, // hidden buttons keep "OButton(n)" and take no key
        {36, 'O', -1, 0},
    };
    for (const auto& c : cases) {
        RecordingMsgBoxWindow w;
        ArrangeButtons(w, c.buttons);
        const int index = PressButtonByKey(w, c.key);
        EXPECT_EQ(index, c.index) << c.buttons << " " << c.key;
        if (index >= 0) {
            EXPECT_EQ(ResultOfPress(w, index, 0), c.code);
        }
    }
    RecordingMsgBoxWindow w;
    EXPECT_EQ(ResultOfPress(w, 0, 0), 0); // a design caption yields nothing
    ArrangeButtons(w, 0);
    EXPECT_TRUE(IsOneButtonBox(w));
    ArrangeButtons(w, 4);
    EXPECT_FALSE(IsOneButtonBox(w));
}

TEST(MsgBoxButtonsTest, TheWindowIsSizedFromItsPrompt)
{
    // Stand-in metrics: 90 twips a character, 195 a line.
    const struct {
        bool markupWindow;
        QString prompt;
        int32_t buttons;
        PromptLabel label;
        float labelWidth, W, H;
    } cases[] = {
        {false, QStringLiteral("Pronto."), 48, PromptLabel::Plain, 2500, 3940, 1515},
        {false, QString(40, QLatin1Char('x')), 3, PromptLabel::Plain, 4500, 5940, 1515},   // 3600 measured
        {false, QString(100, QLatin1Char('x')), 0, PromptLabel::Plain, 7100, 8540, 1710},  // wraps once
        {false, QStringLiteral("a\nbb"), 17, PromptLabel::Plain, 180, 1620, 1710},          // no minimum
        {false, QStringLiteral("<b>Parabéns</b>"), 0, PromptLabel::Plain, 2500, 3940, 1515}, // frmMsg: plain text
        {true, QStringLiteral("<b>Parabéns</b>, disco gravado."), 4, PromptLabel::Markup, 3500, 4940, 1515},
        {true, QStringLiteral("<b>") + QString(50, QLatin1Char('x')) + QStringLiteral("</b>"), 0, PromptLabel::Markup, 4500, 5940, 1515},
        {true, QStringLiteral("Sem marcas"), 32, PromptLabel::Plain, 3500, 4940, 1515},
    };
    // The window is 1440 wider than its label, and each further line adds 195 to a height of 1515.
    // A hundred characters measure 9000, which is cut to 7100, so they take two lines: 7100 + 1440
    // = 8540 and 1515 + 195 = 1710. A prompt narrower than the minimum for its buttons gets that
    // minimum: 7 characters measure 630 and are given 2500.
    for (const auto& c : cases) {
        RecordingMsgBoxWindow w;
        USMsgBoxOptions o;
        o.Buttons = c.buttons;
        EXPECT_EQ(DressMessageBox(w, c.markupWindow, c.prompt, o), c.label) << c.prompt.toStdString();
        EXPECT_FLOAT_EQ(w.label(c.label).width, c.labelWidth) << c.prompt.toStdString();
        EXPECT_FLOAT_EQ(w.W, c.W) << c.prompt.toStdString();
        EXPECT_FLOAT_EQ(w.H, c.H) << c.prompt.toStdString();
        EXPECT_EQ(w.label(c.label).caption, c.prompt); // ampersands and all, not doubled
        // A markup prompt under the design width stops wrapping: its tags were not measured.
        EXPECT_EQ(w.calls.contains(QStringLiteral("markup label stops wrapping")), c.label == PromptLabel::Markup);
    }
}

TEST(MsgBoxButtonsTest, APromptTallerThanTheScreenScrollsInsideABoxThatFits)
{
    // 300 lines of 195 twips: 58,500 twips against a work area of 11,520.
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    for (const bool markup : {false, true}) {
        RecordingMsgBoxWindow w;
        USMsgBoxOptions o;
        o.Buttons = 4;
        // The markup version has a heading line in front, hence 301 lines against 300 below.
        const QString prompt = markup ? QStringLiteral("<b>Lista</b><br>") + lines.join(QStringLiteral("<br>")) : lines.join(QLatin1Char('\n'));
        const PromptLabel label = DressMessageBox(w, markup, prompt, o);
        EXPECT_FLOAT_EQ(w.H, w.screen) << markup;
        const float labelWidth = w.label(label).width; // the minimum of Yes and No: 3500
        // 1200 lie to the left of the text, 255 go to the scroll bar and 240 to the right: with a
        // label of 3500 that is 5195.
        EXPECT_FLOAT_EQ(w.W, 1200 + labelWidth + 255 + 240) << "the scroll bar beside the text";
        // The box starts 600 down and leaves 720 below it for the buttons, so on a work area of
        // 11520 it is 10200 high.
        EXPECT_TRUE(w.calls.contains(QStringLiteral("scrolling prompt %1 at 1200,600 %2 x %3: %4 lines")
                                         .arg(int(label))
                                         .arg(labelWidth + 255)
                                         .arg(w.screen - 600 - 720)
                                         .arg(markup ? 301 : 300)))
            << w.calls.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < 2; ++i)
            EXPECT_LE(w.buttons[size_t(i)].top + 300, w.H) << "the buttons stay inside the window";
    }
    // A prompt that fits has no scrolling box.
    RecordingMsgBoxWindow w;
    // Ten short lines come to 1515 + 9 x 195 = 3270, far below the screen's height.
    DressMessageBox(w, false, lines.mid(0, 10).join(QLatin1Char('\n')), {});
    EXPECT_FALSE(w.calls.join(QLatin1Char('|')).contains(QStringLiteral("scrolling prompt")));
    EXPECT_LT(w.H, w.screen);
}

TEST(MsgBoxButtonsTest, DressingFollowsTheArguments)
{
    RecordingMsgBoxWindow themed;
    USMsgBoxOptions o;
    o.WaitTimes = 15000;
    DressMessageBox(themed, false, QStringLiteral("Tom & Jerry"), o);
    // The theme was left at its default, which shows here as 2. The second window below sets -1
    // instead: no theme is then applied and the buttons get colours.
    EXPECT_TRUE(themed.calls.contains(QStringLiteral("frame theme 2")));
    EXPECT_TRUE(themed.calls.contains(QStringLiteral("button 2 theme 2")));
    EXPECT_TRUE(themed.calls.contains(QStringLiteral("frame caption Vellumark2013r"))); // empty title
    EXPECT_FALSE(themed.calls.filter(QStringLiteral("translucency")).size());
    EXPECT_FALSE(themed.calls.contains(QStringLiteral("draw gradient")));
    EXPECT_TRUE(themed.calls.contains(QStringLiteral("frame gradient colours 16382457 16382457")));
    EXPECT_EQ(themed.calls.back(), QStringLiteral("interval 15000"));
    EXPECT_EQ(themed.plain.caption, QStringLiteral("Tom & Jerry"));

    RecordingMsgBoxWindow own;
    o = {};
    o.Theme = -1;
    o.Title = QStringLiteral("Vidlark");
    o.BtnForeColor = 255;
    o.BtnGradientColor4 = 42;
    o.TranslucentLevel = 128;
    o.UseGradient = true;
    DressMessageBox(own, false, QStringLiteral("Olá"), o);
    EXPECT_FALSE(own.calls.filter(QStringLiteral("frame theme")).size()); // the frame keeps its design theme
    EXPECT_FALSE(own.calls.filter(QStringLiteral("theme")).size());
    // One call for each of the three buttons. Of the numbers, 255 and 42 were set above; the one
    // between them is a default.
    EXPECT_EQ(own.calls.filter(QStringLiteral("colours 255 11316396 42")).size(), 3);
    EXPECT_TRUE(own.calls.contains(QStringLiteral("frame caption Vidlark")));
    EXPECT_TRUE(own.calls.contains(QStringLiteral("translucency 128")));
    EXPECT_TRUE(own.calls.contains(QStringLiteral("draw gradient")));
}
