/*
 * Drives TextBox controls on a real form through simulated keyboard, mouse, clipboard and window
 * messages, then checks text, selection, scroll offsets and events. The fixture parses a form
 * description, shows it and keeps pointers to two of its boxes; its helpers send input to the
 * display and run the event queue, since the effect of input is seen once DoEvents has handled it.
 * Within a test the steps build on each other: the caret, text and scroll position left by one
 * step are the start of the next. Expected positions are indexes into the text, where a line break
 * counts as two characters.
 */
#include "FormFixture.h"

#include <functional>

#include <QRegularExpression>

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Painter.h"
#include "platform/forms/TextBox.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

// Sizes are in twips, 15 to the pixel, so a box of 1500 by 600 is 100 by 40 pixels. ScrollBars 2
// gives a vertical bar alone and the text wraps; 3 adds the horizontal bar, and lines then run on
// unwrapped.
const char* const EditForm = R"({
  "name": "FrmEdit",
  "properties": { "Width": 4500, "Height": 3000 },
  "controls": [
    { "class": "VB.TextBox", "name": "txtLinha", "left": 150, "top": 150, "width": 1500, "height": 300,
      "properties": { "Text": "" } },
    { "class": "VB.TextBox", "name": "txtLinhas", "left": 150, "top": 600, "width": 3000, "height": 600,
      "extender": { "TabIndex": 1 }, "properties": { "MultiLine": true, "Text": "" } },
    { "class": "VB.TextBox", "name": "txtQuebra", "left": 150, "top": 1350, "width": 1500, "height": 600,
      "extender": { "TabIndex": 2 }, "properties": { "MultiLine": true, "ScrollBars": 2, "Text": "" } },
    { "class": "VB.TextBox", "name": "txtLarga", "left": 1800, "top": 1350, "width": 1500, "height": 600,
      "extender": { "TabIndex": 3 }, "properties": { "MultiLine": true, "ScrollBars": 3, "Text": "" } }
  ] })";

class TextBoxes : public formtest::FormTest {
protected:
    // A failed assertion in here makes googletest skip the test body, so the tests can use form,
    // line and lines without checking them again.
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        auto def = FormFile::parse(EditForm, dir.path());
        ASSERT_TRUE(def);
        form = std::make_unique<Form>(def.value());
        form->Show();
        plat::DoEvents();
        line = form->control<TextBox>(QStringLiteral("txtLinha"));
        lines = form->control<TextBox>(QStringLiteral("txtLinhas"));
        ASSERT_TRUE(line && lines);
        // Counts the single-line box's events alone; edits in the other boxes leave the counter as
        // it is.
        line->Change.connect([this] { ++changes; });
    }
    void TearDown() override
    {
        // The form goes first, while the display and the rest of the base fixture still exist. The
        // box pointers are dead from here on.
        form.reset();
        formtest::FormTest::TearDown();
    }
    // Sends one key press per character. The key code is the upper-case character, which matches
    // the virtual key for letters, digits and the space; a carriage return goes as the Enter key.
    // The text passed along keeps the case, so "a" arrives as key 'A' with text "a".
    void type(const QString& text)
    {
        for (QChar c : text)
            display->typeKey(c == QLatin1Char('\r') ? plat::VK_RETURN : c.toUpper().unicode(), QString(c));
        plat::DoEvents();
    }
    // Presses one key, with a modifier held around it if one is given. The queue runs after each
    // transition, so the modifier is already down when the key is handled and up again before the
    // next call. Keys that produce a character, such as Backspace with "\b", need it in text.
    void key(int vk, int modifier = 0, const QString& text = QString())
    {
        if (modifier) {
            display->key(modifier, true);
            plat::DoEvents();
        }
        display->typeKey(vk, text);
        plat::DoEvents();
        if (modifier) {
            display->key(modifier, false);
            plat::DoEvents();
        }
    }

    std::unique_ptr<Form> form;
    // Both boxes belong to the form; these are plain pointers for use while it lives.
    TextBox* line = nullptr;
    TextBox* lines = nullptr;
    // Runs up through a whole test and is not reset between steps, so later checks compare with a
    // value taken before.
    int changes = 0;
};

} // namespace

TEST_F(TextBoxes, SelectionPropertiesAndRealChanges)
{
    line->setText(QStringLiteral("abcdef"));
    EXPECT_EQ(changes, 1);
    line->setSelStart(2);
    line->setSelLength(10); // clamped to the end
    // Six characters less the start at 2 leave 4, not the 10 asked for.
    EXPECT_EQ(line->SelLength(), 4);
    EXPECT_EQ(line->SelText(), QStringLiteral("cdef"));
    line->setSelText(QStringLiteral("X"));
    EXPECT_EQ(line->Text(), QStringLiteral("abX"));
    // The replacement leaves the caret behind the inserted text: start 2 plus one character is 3.
    EXPECT_EQ(line->SelStart(), 3);
    EXPECT_EQ(changes, 2);
    line->setSelText(QString()); // nothing selected, nothing inserted: no change
    EXPECT_EQ(changes, 2);
    line->setSelStart(-5);
    EXPECT_EQ(line->SelStart(), 0);

    // Typing into the selection, words with Ctrl, undo of a typed run at once.
    line->SetFocus();
    // With the whole text selected, the first typed character replaces "abX" and the rest follow
    // it.
    line->SelectAll();
    type(QStringLiteral("um dois"));
    EXPECT_EQ(line->Text(), QStringLiteral("um dois"));
    // From the end at 7, Ctrl+Left goes to the start of the word "dois", which is index 3.
    key(plat::VK_LEFT, plat::VK_CONTROL);
    EXPECT_EQ(line->SelStart(), 3);
    // Shift keeps the anchor at 3 while Home moves the caret to 0, so "um " is selected and Delete
    // removes it with its space.
    key(plat::VK_HOME, plat::VK_SHIFT);
    EXPECT_EQ(line->SelText(), QStringLiteral("um "));
    key(plat::VK_DELETE);
    EXPECT_EQ(line->Text(), QStringLiteral("dois"));
    type(QStringLiteral("tres "));
    EXPECT_EQ(line->Text(), QStringLiteral("tres dois"));
    // The five typed characters "tres " form one undo step; a single Ctrl+Z takes them back
    // together.
    key('Z', plat::VK_CONTROL);
    EXPECT_EQ(line->Text(), QStringLiteral("dois"));

    // Locked: the caret moves, nothing changes; a maximum length holds for pasting.
    line->setLocked(true);
    type(QStringLiteral("x"));
    // Backspace is sent with its character, so both the key and the character path are tried
    // against the lock.
    key(plat::VK_BACK, 0, QStringLiteral("\b"));
    EXPECT_EQ(line->Text(), QStringLiteral("dois"));
    line->setLocked(false);
    line->setMaxLength(6);
    // The box holds 4 of 6 characters, so 2 of the first line's "123" fit and the second line is
    // dropped: "dois" becomes "dois12".
    plat::setClipboardText(QStringLiteral("123\r\nsegunda"));
    key(plat::VK_END);
    key('V', plat::VK_CONTROL); // the first line only, and only what fits
    EXPECT_EQ(line->Text(), QStringLiteral("dois12"));
    // An assigned text is cut too; Change reports the cut text.
    QString seen;
    // Reads the text from inside the event, which proves that the cut comes before Change is
    // raised and not after it.
    line->Change.connect([&] { seen = line->Text(); });
    line->setText(QStringLiteral("muito mais longo"));
    EXPECT_EQ(line->Text(), QStringLiteral("muito "));
    EXPECT_EQ(seen, QStringLiteral("muito "));

    // Assigning the text the box holds changes nothing: no Change, the
    // selection and the undo stay.
    line->setMaxLength(0);
    // A maximum of 0 means no limit, so a seventh character goes in. It lands in front because
    // assigning a text left the caret at 0.
    type(QStringLiteral("x"));
    ASSERT_EQ(line->Text(), QStringLiteral("xmuito "));
    line->setSelStart(2);
    line->setSelLength(3);
    // Typing the "x" raised Change as well, so the count is taken here to isolate the assignment
    // that follows.
    const int before = changes;
    line->setText(QStringLiteral("xmuito "));
    EXPECT_EQ(changes, before);
    EXPECT_EQ(line->SelStart(), 2);
    EXPECT_EQ(line->SelLength(), 3);
    // The step to undo is the typed "x"; a real assignment of the text could have thrown it away.
    EXPECT_TRUE(line->CanUndo());
}

TEST_F(TextBoxes, MultipleLinesScrollAndMouseSelection)
{
    lines->SetFocus();
    // Enter is typed as a single "\r" but stored as "\r\n", so each break adds two characters to
    // Text. Five lines are more than the 40 pixel high box can show.
    type(QStringLiteral("um\rdois\rtres\rquatro\rcinco"));
    EXPECT_EQ(lines->Text(), QStringLiteral("um\r\ndois\r\ntres\r\nquatro\r\ncinco"));
    EXPECT_GT(lines->firstVisibleLine(), 0); // the caret's line is in view
    key(plat::VK_HOME, plat::VK_CONTROL);
    EXPECT_EQ(lines->firstVisibleLine(), 0);
    key(plat::VK_DOWN);
    // Down lands at the start of the second line; Shift+End then selects up to the break but not
    // the break itself.
    key(plat::VK_END, plat::VK_SHIFT);
    EXPECT_EQ(lines->SelText(), QStringLiteral("dois"));
    // The first Backspace deletes the selected "dois" and leaves an empty line, the second joins
    // that line to "um".
    key(plat::VK_BACK, 0, QStringLiteral("\b"));
    key(plat::VK_BACK, 0, QStringLiteral("\b")); // removes the line break whole
    EXPECT_EQ(lines->Text(), QStringLiteral("um\r\ntres\r\nquatro\r\ncinco"));

    // A long single line scrolls sideways to keep the caret in view.
    line->SetFocus();
    // The box is 100 pixels wide, far less than this text needs.
    type(QStringLiteral("um texto bem mais longo do que a caixa"));
    EXPECT_GT(line->horizontalOffset(), 0);
    key(plat::VK_HOME);
    EXPECT_EQ(line->horizontalOffset(), 0);

    // Dragging selects; a double click selects the word.
    line->setText(QStringLiteral("alfa beta"));
    // mouseMove and mouseButton take screen positions, so the box's client origin is converted
    // first. click takes the window and a position inside it.
    const plat::HWND h = line->hWnd();
    plat::POINT origin{0, 0};
    plat::ClientToScreen(h, &origin);
    display->mouseMove({origin.x + 3, origin.y + 8});
    display->mouseButton(plat::MouseButton::Left, true, {origin.x + 3, origin.y + 8});
    plat::DoEvents();
    // The release point lies 200 pixels from the left of a 100 pixel box: the drag goes on outside
    // the box and selects to the end of the text.
    display->mouseMove({origin.x + 200, origin.y + 8});
    display->mouseButton(plat::MouseButton::Left, false, {origin.x + 200, origin.y + 8});
    plat::DoEvents();
    EXPECT_EQ(line->SelText(), QStringLiteral("alfa beta"));
    plat::DoEvents();
    // Two clicks at the same place with no pause between them make the double click; 60 pixels in
    // is within "beta".
    display->click(h, {60, 8});
    display->click(h, {60, 8});
    plat::DoEvents();
    EXPECT_EQ(line->SelText(), QStringLiteral("beta"));
}

TEST_F(TextBoxes, MultipleLinesWrapAtWordsWithoutHorizontalScrollBar)
{
    auto* wrapped = form->control<TextBox>(QStringLiteral("txtQuebra"));
    auto* wide = form->control<TextBox>(QStringLiteral("txtLarga"));
    ASSERT_TRUE(wrapped && wide);
    // The first hard line is much wider than either box, and the short "mi" after the break makes
    // a last line whose start is easy to compute.
    const QString text = QStringLiteral("alfa beta gama delta epsilon zeta eta teta iota capa lambda\r\nmi");
    const int n = static_cast<int>(text.size());

    // With a horizontal scroll bar the line runs on and the box scrolls sideways.
    wide->SetFocus();
    wide->setText(text);
    key(plat::VK_END);
    // Nothing is wrapped here, so End goes to the hard break itself.
    EXPECT_EQ(wide->SelStart(), text.indexOf(QLatin1Char('\r')));
    EXPECT_GT(wide->horizontalOffset(), 0);

    wrapped->SetFocus();
    wrapped->setText(text);
    EXPECT_EQ(wrapped->Text(), text); // wrapping adds nothing to the text
    // End stops at the first shown line, after a whole word.
    key(plat::VK_END);
    // Where the first shown line ends depends on the font, so the position is read from the box
    // and later checks are expressed relative to it.
    const int firstEnd = wrapped->SelStart();
    ASSERT_GT(firstEnd, 0);
    ASSERT_LT(firstEnd, text.indexOf(QLatin1Char('\r')));
    // The caret stops before the space at which the line was broken. That space belongs to neither
    // line's visible words, and the next line starts at firstEnd + 1.
    EXPECT_EQ(text[firstEnd], QLatin1Char(' '));
    EXPECT_LE(plat::forms::paint::textWidth(*wrapped->Font(), text.left(firstEnd)), 94); // the box less its border and margins
    // Down goes to the next shown line, Home to its start, just after the space.
    key(plat::VK_DOWN);
    // Down keeps roughly the same column, so the caret is somewhere inside the second line and not
    // yet at its start.
    EXPECT_GT(wrapped->SelStart(), firstEnd + 1);
    key(plat::VK_HOME);
    EXPECT_EQ(wrapped->SelStart(), firstEnd + 1);
    // Selects the second shown line from its start; its closing space is left out just as on the
    // first line.
    key(plat::VK_END, plat::VK_SHIFT);
    const QString second = wrapped->SelText();
    EXPECT_FALSE(second.isEmpty());
    EXPECT_FALSE(second.endsWith(QLatin1Char(' ')));
    key(plat::VK_UP);
    EXPECT_LE(wrapped->SelStart(), firstEnd);
    // A wrapped box has no reason to move sideways, however long the hard line is.
    EXPECT_EQ(wrapped->horizontalOffset(), 0);

    // The end of the text lies several shown lines down: the box scrolls to it and back.
    EXPECT_EQ(wrapped->firstVisibleLine(), 0);
    key(plat::VK_END, plat::VK_CONTROL);
    EXPECT_EQ(wrapped->SelStart(), n);
    EXPECT_GT(wrapped->firstVisibleLine(), 1);
    key(plat::VK_HOME);
    // The last line is "mi", so its start lies two characters before the end.
    EXPECT_EQ(wrapped->SelStart(), n - 2);
    // Up goes from "mi" to the last shown piece of the long paragraph. Home must stop at the start
    // of that piece, which follows a space, and not run back to the start of the paragraph.
    key(plat::VK_UP);
    key(plat::VK_HOME);
    EXPECT_EQ(text[wrapped->SelStart() - 1], QLatin1Char(' ')); // a shown line, not the hard one
    key(plat::VK_HOME, plat::VK_CONTROL);
    EXPECT_EQ(wrapped->firstVisibleLine(), 0);

    // A click on the second shown line puts the caret there, in the unwrapped text.
    const int h = plat::forms::paint::lineHeight(*wrapped->Font());
    // Aims at the middle of the second line, 2 pixels being the space above the text: with a line
    // height of 14 that is 2 + 14 + 7 = 23.
    display->click(wrapped->hWnd(), {3, 2 + h + h / 2});
    plat::DoEvents();
    EXPECT_EQ(wrapped->SelStart(), firstEnd + 1);
    EXPECT_EQ(wrapped->SelLength(), 0);
    // With the variable set, its value is the folder that gets a picture of the form; otherwise
    // the step is skipped and no check depends on it.
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        display->saveWindowPng(form->hWnd(), qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/forms-wrap.png"));
}

TEST_F(TextBoxes, AMegabytePasteWrapsWholeAndScrollsToItsEnd)
{
    auto* wrapped = form->control<TextBox>(QStringLiteral("txtQuebra"));
    ASSERT_TRUE(wrapped);
    // Paragraphs of words, one word longer than any line, a megabyte in all.
    QString text;
    // Runs until the text has at least 1048576 characters. After each fiftieth word come 36
    // characters without a space and a hard break, so wrapping also has to split inside a word.
    for (int i = 0; text.size() < (1 << 20); ++i) {
        text += QStringLiteral("palavra%1 ").arg(i);
        if (i % 50 == 49)
            text += QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789\r\n");
    }
    const int n = static_cast<int>(text.size());
    plat::setClipboardText(text);
    wrapped->SetFocus();
    key('V', plat::VK_CONTROL);
    // A wrong length ends the test here, before a failed comparison could print two texts of a
    // megabyte.
    ASSERT_EQ(wrapped->Text().size(), text.size());
    EXPECT_EQ(wrapped->Text(), text);
    EXPECT_EQ(wrapped->SelStart(), n);
    // With n at least 1048576 the bound is 52428 or more, which holds as long as shown lines
    // average fewer than 20 characters.
    EXPECT_GT(wrapped->firstVisibleLine(), n / 20) << "scrolled to the last of many shown lines";

    // Walk the last shown lines back: each fits the box (less border and
    // margins) or is one piece of a word too long for it.
    const int room = 94;
    // Holds the caret position at the end of the line being measured; Home then gives its start,
    // and the two together cut the shown line out of the text.
    int end = n;
    for (int line = 0; line < 40; ++line) {
        key(plat::VK_HOME);
        const int start = wrapped->SelStart();
        // The start must lie before the end, otherwise the walk has stopped moving up and the
        // remaining rounds would measure nothing.
        ASSERT_LT(start, end);
        const QString shown = text.mid(start, end - start);
        // Spaces and breaks at the end of a line may hang past the edge, so they are removed
        // before measuring.
        const int width = plat::forms::paint::textWidth(*wrapped->Font(), QString(shown).remove(QRegularExpression(QStringLiteral("[ \r\n]+$"))));
        // A line wider than the room passes only if it has no inner space, since with one it could
        // have been broken there.
        EXPECT_TRUE(width <= room || !shown.trimmed().contains(QLatin1Char(' '))) << shown.toStdString();
        // Up followed by End puts the caret at the end of the line above, ready for the next
        // round.
        key(plat::VK_UP);
        key(plat::VK_END);
        end = wrapped->SelStart();
    }

    // Typing at the end still works on the whole text.
    key(plat::VK_END, plat::VK_CONTROL);
    type(QStringLiteral("fim"));
    EXPECT_EQ(wrapped->Text().size(), text.size() + 3);
    EXPECT_TRUE(wrapped->Text().endsWith(QStringLiteral("fim")));
    plat::DoEvents();
}

TEST_F(TextBoxes, VerticalBarScrollsTheLinesNotTheCaret)
{
    auto* box = form->control<TextBox>(QStringLiteral("txtQuebra"));
    ASSERT_TRUE(box);
    plat::RECT client;
    plat::GetClientRect(box->hWnd(), &client);
    // The 1500 twips are 100 pixels, from which the bar takes its width.
    EXPECT_EQ(client.width(), 100 - plat::ScrollBarSize) << "the bar lies outside the client area";
    plat::SCROLLINFO info;
    // The mask tells GetScrollInfo which fields to fill; it stays set for the later calls that
    // reuse this structure.
    info.fMask = plat::SIF_ALL;
    ASSERT_TRUE(plat::GetScrollInfo(box->hWnd(), plat::SB_VERT, &info));
    EXPECT_EQ(info.nMax, 0) << "shown, with nothing to scroll";

    QString text;
    // Twelve lines, each closed by a break, leave an empty thirteenth. Lines count from 0, so the
    // range ends at 12.
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    box->setText(text);
    // Puts the caret on the first line; each case below then checks that scrolling has not moved
    // it.
    box->setSelStart(0);
    // The page size is the number of lines that fit. A failed call gives 0 and is caught by the
    // assertion that follows.
    const int visible = static_cast<int>(plat::GetScrollInfo(box->hWnd(), plat::SB_VERT, &info) ? info.nPage : 0);
    ASSERT_GT(visible, 0);
    EXPECT_EQ(info.nMax, 12);
    const struct {
        const char* what;
        std::function<void()> act;
        int first;
    } cases[] = {
        {"lower arrow", [&] { display->click(box->hWnd(), {client.right + 8, client.bottom - 5}); }, 1},
        {"upper arrow", [&] { display->click(box->hWnd(), {client.right + 8, 5}); }, 0},
        {"page down", [&] { plat::SendMessage(box->hWnd(), plat::WM_VSCROLL, plat::SB_PAGEDOWN, 0); }, visible},
        {"thumb", [&] { plat::SendMessage(box->hWnd(), plat::WM_VSCROLL, plat::SB_THUMBPOSITION | (3 << 16), 0); }, 3},
        {"bottom: the last page", [&] { plat::SendMessage(box->hWnd(), plat::WM_VSCROLL, plat::SB_BOTTOM, 0); }, 13 - visible},
    };
    for (const auto& c : cases) {
        c.act();
        plat::DoEvents();
        EXPECT_EQ(box->firstVisibleLine(), c.first) << c.what;
        ASSERT_TRUE(plat::GetScrollInfo(box->hWnd(), plat::SB_VERT, &info));
        // The bar's position is checked beside the box's own, since the two are separate values
        // that must agree.
        EXPECT_EQ(info.nPos, c.first) << c.what;
        EXPECT_EQ(box->SelStart(), 0) << c.what;
    }
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        display->saveWindowPng(form->hWnd(), qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/forms-vertical-bar.png"));
}

TEST_F(TextBoxes, HorizontalBarScrollsTheLongestLineNotTheCaret)
{
    auto* box = form->control<TextBox>(QStringLiteral("txtLarga")); // 100 x 40 pixels, both bars
    ASSERT_TRUE(box);
    plat::RECT client;
    plat::GetClientRect(box->hWnd(), &client);
    EXPECT_EQ(client.height(), 40 - plat::ScrollBarSize) << "the bar lies outside the client area";
    const QString longest = QStringLiteral("a line much longer than the box is wide, not wrapped");
    // The longest line stands between two short ones, so the range cannot be taken from the first
    // or the last line.
    box->setText(QStringLiteral("short\r\n") + longest + QStringLiteral("\r\nend"));
    box->setSelStart(0);
    const int widest = plat::forms::paint::textWidth(*box->Font(), longest);
    // An arrow moves the text by the width of one "x".
    const int step = plat::forms::paint::textWidth(*box->Font(), QStringLiteral("x"));
    plat::SCROLLINFO info;
    info.fMask = plat::SIF_ALL;
    ASSERT_TRUE(plat::GetScrollInfo(box->hWnd(), plat::SB_HORZ, &info));
    const int room = static_cast<int>(info.nPage);
    // A range from 0 to widest covers widest + 1 pixels; the extra one leaves room for the caret.
    EXPECT_EQ(info.nMax, widest) << "a pixel for the caret after the longest line";
    // Guarantees that a whole page to the right is possible: the last offset, widest + 1 - room,
    // is then greater than room and does not cut the step short.
    ASSERT_GT(widest, 2 * room);
    // Offsets are in pixels, and the cases depend on their order as page right starts from the 0
    // that the left arrow restored. With a widest line of 250 and a room of 80 the right end is
    // 250 + 1 - 80 = 171.
    const struct {
        const char* what;
        std::function<void()> act;
        int offset;
    } cases[] = {
        {"right arrow", [&] { display->click(box->hWnd(), {client.right - 5, client.bottom + 8}); }, step},
        {"left arrow", [&] { display->click(box->hWnd(), {5, client.bottom + 8}); }, 0},
        {"page right", [&] { plat::SendMessage(box->hWnd(), plat::WM_HSCROLL, plat::SB_PAGERIGHT, 0); }, room},
        {"thumb", [&] { plat::SendMessage(box->hWnd(), plat::WM_HSCROLL, plat::SB_THUMBPOSITION | (30 << 16), 0); }, 30},
        {"right end: the last page", [&] { plat::SendMessage(box->hWnd(), plat::WM_HSCROLL, plat::SB_RIGHT, 0); }, widest + 1 - room},
        {"left end", [&] { plat::SendMessage(box->hWnd(), plat::WM_HSCROLL, plat::SB_LEFT, 0); }, 0},
    };
    for (const auto& c : cases) {
        c.act();
        plat::DoEvents();
        EXPECT_EQ(box->horizontalOffset(), c.offset) << c.what;
        ASSERT_TRUE(plat::GetScrollInfo(box->hWnd(), plat::SB_HORZ, &info));
        EXPECT_EQ(info.nPos, c.offset) << c.what;
        EXPECT_EQ(box->SelStart(), 0) << c.what;
    }
    // The caret moved past the edge brings the text with it, and the bar follows.
    box->setSelStart(static_cast<int32_t>(box->Text().indexOf(QStringLiteral("\r\nend"))));
    EXPECT_GT(box->horizontalOffset(), 0);
    ASSERT_TRUE(plat::GetScrollInfo(box->hWnd(), plat::SB_HORZ, &info));
    EXPECT_EQ(info.nPos, box->horizontalOffset());
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        display->saveWindowPng(form->hWnd(), qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/forms-horizontal-bar.png"));
}

TEST_F(TextBoxes, AlignmentSetAtRunTimeMovesTheShownText)
{
    line->setText(QStringLiteral("ab"));
    const plat::forms::paint::Box box = line->pixelBox();
    // The first and last columns of the box's inside with dark text in them.
    auto inkSpan = [&] {
        plat::DoEvents();
        const QImage shot = display->windowImage(form->hWnd());
        int first = -1, last = -1;
        for (int x = box.left + 1; x < box.right - 1; ++x)
            for (int y = box.top + 1; y < box.bottom - 1; ++y)
                if (qGray(shot.pixel(x, y)) < 128) {
                    if (first < 0)
                        first = x - box.left;
                    last = x - box.left;
                    // One dark pixel is enough for a column, so the scan goes on with the next
                    // one.
                    break;
                }
        return std::pair{first, last};
    };
    // The default left alignment serves as the measure: its left gap and ink width are what the
    // other alignments are compared with.
    const auto [left0, right0] = inkSpan();
    ASSERT_GE(left0, 0);
    const int inkWidth = right0 - left0;
    const int width = box.right - box.left;
    struct Case {
        int16_t set;
        int16_t expected;
    };
    // The order matters: 7 and -1 are refused and leave the value as it was, which is 2 only
    // because the case before them set it.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{-1, 2}, Case{0, 0}}) {
        line->setAlignment(c.set);
        EXPECT_EQ(line->Alignment(), c.expected) << c.set;
        const auto [l, r] = inkSpan();
        // The same ink width shows that the text was moved whole and not cut at an edge.
        EXPECT_EQ(r - l, inkWidth) << c.set;
        // Takes the gap on the side that the text should touch, or for centred text the difference
        // between both gaps. In a box 100 wide with ink from 45 to 56 the gaps are 45 and 43, and
        // their difference of 2 is just accepted.
        const int shown = c.expected == 1 ? width - 1 - r : c.expected == 2 ? std::abs(l - (width - 1 - r)) : l;
        EXPECT_LE(shown, c.expected == 2 ? 2 : left0) << c.set; // flush to its side, or centred
    }

    // A click lands on the character drawn under it.
    line->setAlignment(1);
    plat::DoEvents();
    line->SetFocus();
    display->click(line->hWnd(), {width - 4, 8});
    plat::DoEvents();
    EXPECT_EQ(line->SelStart(), 2);
    // The middle of the box is left of the right-aligned "ab", so the caret goes to 0. If clicks
    // were still measured from the left edge, this point would lie past the "b" and give 2.
    display->click(line->hWnd(), {width / 2, 8});
    plat::DoEvents();
    EXPECT_EQ(line->SelStart(), 0);
}
