/*
 * Checks USTextBox as a user meets it: a live control on a headless form, driven by keys, mouse
 * and property calls, and judged by its text, events, pixels and saved properties. Three tables
 * (typed keys, assigned texts, derived readings) run through parameterized tests, where a case
 * sets the box up and one body compares the result. The remaining tests cover what needs a
 * sequence of steps, such as drag and drop, tool tips, files and completion. The box, form,
 * display and change counter come from the shared fixture, and focus() and leave() switch between
 * the focused and the resting state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/data/SqliteConnection.h"
#include "platform/forms/DataObject.h"
#include "platform/forms/Painter.h"
#include "platform/forms/StdFont.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/textbox/TextInputEnums.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/controls/textbox/tests/FormattedBoxForm.h"
#include "vellumark/dialogs/CTooltip.h"

using namespace vellumark;
using plat::forms::PropertyBag;

namespace ustextboxtest {

// Adds nothing to the shared form fixture except this suite's name and the control type under
// test.
class TextBox : public formattedboxform::FormattedBoxForm<USTextBox> {};

// ---- Typing: the engine's table on this box ----

class TextBoxKeys : public TextBox, public ::testing::WithParamInterface<enginekeytable::KeyCase> {};

// The cases come from a table outside this suite, so a key rule added there is checked on this
// control without a change here.
TEST_P(TextBoxKeys, TypingGivesTextCaretAndChanges)
{
    typeCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, TextBoxKeys, ::testing::ValuesIn(enginekeytable::keyCases()),
                         [](const auto& info) { return enginekeytable::caseName(info.param); });

// ---- The Text pipeline ----

// The box's settings, an optional assignment through Text, and what the box
// shows afterwards: its text, caret, MaxLength and the Change events the
// assignment (not the settings) raised.
struct PipeCase {
    const char* name;
    // Runs before the change counter is reset, so Change events raised by the settings are not
    // counted.
    std::function<void(USTextBox&)> setup;
    // No value means that nothing is assigned and the case looks at what the settings alone
    // display. That differs from an empty string, which is a real assignment.
    std::optional<QString> input;
    QString shown;
    // It is 0 throughout the table because the pipeline test never gives the box the focus.
    // CaretAfterAnAssignmentWithFocus holds the rules for a focused box.
    int caret;
    int maxLength;
    // Stays 0 when the shaped text equals what was already shown. Assigning "abc" to a new
    // currency box has no digits to use, gives "R$ 0,00" again and raises nothing.
    int changes;
};

// The number cases show two rules. A minus anywhere moves to the front, so "12a-3" becomes "-123",
// and with negatives refused the same input gives "123". The currency cases read the last period
// as the decimal sign when no comma is present: "1.234.567" is taken as 1234.567 and rounded to
// "R$ 1.234,57".
const std::vector<PipeCase>& pipeCases()
{
    // FormatType 2 is the currency format and 1 the whole-number format. They also bring their own
    // MaxLength, 29 and 9, where an unformatted box has 255.
    const auto currency = [](USTextBox& b) { b.setFormatType(2); };
    const auto number = [](USTextBox& b) { b.setFormatType(1); };
    // The format is set first and negatives are refused afterwards, so the case also covers a flag
    // that arrives once the format is in force.
    const auto positiveOnly = [](int type) {
        return [type](USTextBox& b) {
            b.setFormatType(type);
            b.setAllowNegativeNumber(false);
        };
    };
    // The lambda keeps the pointer and not a copy of the mask, which works because the callers
    // pass string literals.
    const auto masked = [](const char* mask, int type) {
        return [mask, type](USTextBox& b) {
            b.setMask(QString::fromLatin1(mask));
            b.setMaskType(type);
        };
    };
    // Mask places fill from the right: "1205" lands in the year and shows "  /  /1205", while the
    // eight digits "12052020" fill the whole mask. The fixed slashes may be typed or left out.
    const auto date = masked("##/##/####", 2);
    // Input is cut to the mask's length before it is filtered. For "@@-@@" the text "a1b2cd" is
    // first cut to "a1b2c", then loses its digits, and the remaining "abc" fills from the right as
    // " a-bc". In the currency case with MaxLength 5, the limit grows to 15, the length of "R$
    // 1.234.567,00", so the formatted amount is not truncated. Switching to multi-line drops the
    // mask or format but leaves the limit it had set, 10 or 29.
    static const std::vector<PipeCase> cases = {
        {"currency_new", currency, std::nullopt, "R$ 0,00", 0, 29, 0},
        {"currency_comma_decimal", currency, "1234,5", "R$ 1.234,50", 0, 29, 1},
        {"currency_last_period_is_the_decimal", currency, "1.234.567", "R$ 1.234,57", 0, 29, 1},
        {"currency_no_digits", currency, "abc", "R$ 0,00", 0, 29, 0},
        {"currency_negative", currency, "-12", "-R$ 12,00", 0, 29, 1},
        {"currency_negative_refused", positiveOnly(2), "-12", "R$ 12,00", 0, 29, 1},
        {"currency_grows_MaxLength", [](USTextBox& b) { b.setFormatType(2); b.setMaxLength(5); }, "1234567",
         "R$ 1.234.567,00", 0, 15, 1},
        {"currency_Decimals_0_ignored", [](USTextBox& b) { b.setFormatType(2); b.setDecimals(QStringLiteral("0")); }, "7",
         "R$ 7,00", 0, 29, 1},
        {"currency_Decimals_3", [](USTextBox& b) { b.setFormatType(2); b.setDecimals(QStringLiteral("3")); }, std::nullopt,
         "0,000", 0, 29, 0},
        {"currency_Decimals_3_assigned", [](USTextBox& b) { b.setFormatType(2); b.setDecimals(QStringLiteral("3")); }, "1,5",
         "R$ 1,500", 0, 29, 1},
        {"currency_DecimalSimbol_semicolon_ignored", [](USTextBox& b) { b.setFormatType(2); b.setDecimalSimbol(QStringLiteral(";")); },
         std::nullopt, "R$ 0,00", 0, 29, 0},
        {"currency_DecimalSimbol_period", [](USTextBox& b) { b.setFormatType(2); b.setDecimalSimbol(QStringLiteral(".")); },
         std::nullopt, "0.00", 0, 29, 0},
        {"number_new", number, std::nullopt, "0", 0, 9, 0},
        {"number_minus_anywhere", number, "12a-3", "-123", 0, 9, 1},
        {"number_minus_refused", positiveOnly(1), "12a-3", "123", 0, 9, 1},
        {"number_empty", number, "", "0", 0, 9, 0},
        {"date_mask_blank", date, std::nullopt, "  /  /    ", 0, 10, 0},
        {"date_mask_with_slashes", date, "12/05/2020", "12/05/2020", 0, 10, 1},
        {"date_mask_digits", date, "12052020", "12/05/2020", 0, 10, 1},
        {"date_mask_fills_from_the_right", date, "1205", "  /  /1205", 0, 10, 1},
        {"date_mask_empty", date, "", "  /  /    ", 0, 10, 0},
        {"letters_mask_drops_digits", masked("@@-@@", 0), "ab1cd", "ab-cd", 0, 5, 1},
        {"mask_cuts_before_it_filters", masked("@@-@@", 0), "a1b2cd", " a-bc", 0, 5, 1},
        {"digits_mask_drops_letters", masked("###", 1), "12a", " 12", 0, 3, 1},
        {"date_pattern", [](USTextBox& b) { b.setFormatDate(QStringLiteral("dd/mm/yyyy")); }, "2024-12-25", "25/12/2024", 0, 255, 1},
        {"date_pattern_skips_blank", [](USTextBox& b) { b.setFormatDate(QStringLiteral("dd/mm/yyyy")); }, "   ", "   ", 0, 255, 1},
        {"upper_case", [](USTextBox& b) { b.setTextCase(1); }, "Ação", "AÇÃO", 0, 255, 1},
        {"lower_case_of_a_number", [](USTextBox& b) { b.setFormatType(1); b.setTextCase(2); }, "12", "12", 0, 9, 1},
        {"multiline_clears_mask", [](USTextBox& b) { b.setMask(QStringLiteral("##/##/####")); b.setMultiline(true); }, "12345",
         "12345", 0, 10, 1},
        {"multiline_clears_FormatType_keeps_MaxLength", [](USTextBox& b) { b.setFormatType(2); b.setMultiline(true); }, "1a", "1a", 0, 29, 1},
        {"multiline_ignores_FormatType", [](USTextBox& b) { b.setMultiline(true); b.setFormatType(1); }, "a-1", "a-1", 0, 255, 1},
    };
    return cases;
}

// GoogleTest finds this through the namespace of PipeCase. Without it a failing case would be
// printed as raw bytes.
void PrintTo(const PipeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextBoxPipeline : public TextBox, public ::testing::WithParamInterface<PipeCase> {};

// One body serves the whole table: settings, counter reset, optional assignment, then the
// comparison.
TEST_P(TextBoxPipeline, AssignedTextIsShaped)
{
    const PipeCase& c = GetParam();
    c.setup(*box);
    // The settings can raise Change themselves, for instance when a format puts "R$ 0,00" into an
    // empty box.
    changes = 0;
    if (c.input)
        box->setText(*c.input);
    EXPECT_EQ(box->Text(), c.shown);
    EXPECT_EQ(box->SelStart(), c.caret);
    EXPECT_EQ(box->MaxLength(), c.maxLength);
    EXPECT_EQ(changes, c.changes);
    // The stored copy has to follow the shaped text, not the raw input. Were they to differ, a
    // later layout from the stored copy could bring back unformatted text.
    EXPECT_EQ(box->StoredText(), box->Text());
}

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique,
// which also limits what a new case may be called.
INSTANTIATE_TEST_SUITE_P(Table, TextBoxPipeline, ::testing::ValuesIn(pipeCases()), [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBox, CaretAfterAnAssignmentWithFocus)
{
    // With AutoSelect on, an assignment to a focused box selects the text, and that would hide the
    // plain caret rule checked first.
    box->setAutoSelect(false);
    focus();
    box->setText(QStringLiteral("abc"));
    // A focused box puts the caret behind the assigned text, while the unfocused boxes of the
    // pipeline table stay at 0.
    EXPECT_EQ(box->SelStart(), 3);
    EXPECT_EQ(box->SelLength(), 0);
    box->setMask(QStringLiteral("##/##"));
    box->setText(QString());
    EXPECT_EQ(box->SelStart(), 0) << "a blank mask puts the caret first";
    box->setAutoSelect(true);
    // Four digits in "##/##" show as "12/34", so the selection is 5 long and includes the slash.
    box->setText(QStringLiteral("1234"));
    EXPECT_EQ(box->SelLength(), 5) << "the whole text selected";
    changes = 0;
    // Assigning the shown text again must be silent, or a host that writes the text back from its
    // Change handler would go round in circles.
    box->setText(box->Text());
    EXPECT_EQ(changes, 0) << "the text the box shows changes nothing";
}

// ---- Events ----

TEST_F(TextBox, OneTypedCharacterRaisesItsEventsInOrder)
{
    // One shared log for all four events, because their order is what is being checked and
    // separate counters would lose it.
    QStringList log;
    box->KeyDown.connect([&](int16_t& code, int16_t&) { log << QStringLiteral("KeyDown %1").arg(code); });
    // The code is logged before it is changed, so the log shows what arrived. Setting it to 0
    // cancels the character.
    box->KeyPress.connect([&](int16_t& ascii) {
        log << QStringLiteral("KeyPress %1").arg(ascii);
        if (ascii == 'x')
            ascii = 0;
    });
    // Reading the text inside the handler proves that Change comes after the box has taken the
    // character.
    box->Change.connect([&] { log << QStringLiteral("Change ") + box->Text(); });
    box->KeyUp.connect([&](int16_t& code, int16_t&) { log << QStringLiteral("KeyUp %1").arg(code); });
    box->setAutoSelect(false);
    focus();
    keyscript::run(*display, QStringLiteral("a"));
    // KeyDown and KeyUp carry the key code, 65 for the A key, while KeyPress carries the
    // character, 97 for a small a.
    EXPECT_EQ(log, (QStringList{QStringLiteral("KeyDown 65"), QStringLiteral("KeyPress 97"), QStringLiteral("Change a"), QStringLiteral("KeyUp 65")}));
    log.clear();
    keyscript::run(*display, QStringLiteral("x"));
    EXPECT_EQ(box->Text(), QStringLiteral("a")) << "the host's KeyAscii 0 keeps the character out";
    EXPECT_FALSE(log.contains(QStringLiteral("Change ax")));
    // The numbers are pinned because they do not follow the order in which the events occur: KeyUp
    // has the lower one. Sorting the enumeration would break code that relies on the values.
    EXPECT_EQ(static_cast<int>(USTextBoxEvent::KeyUp), 5);
    EXPECT_EQ(static_cast<int>(USTextBoxEvent::KeyDown), 6);
}

TEST_F(TextBox, InnerButtonRaisesButtonClickOnly)
{
    int buttonClicks = 0, clicks = 0;
    box->ButtonClick.connect([&] { ++buttonClicks; });
    box->Click.connect([&] { ++clicks; });
    // The button exists from the start and is merely hidden, so its pointer can be used before
    // ButtonVisible is set.
    ASSERT_TRUE(box->Botao());
    EXPECT_FALSE(box->Botao()->Visible());
    box->setButtonVisible(true);
    ASSERT_TRUE(box->Botao()->Visible());
    // The point is relative to the button, which is 15 pixels square, so (5, 5) is well inside it.
    display->click(static_cast<plat::HWND>(box->Botao()->hWnd()), {5, 5});
    plat::DoEvents();
    EXPECT_EQ(buttonClicks, 1);
    // A click on the button must not also count as a click on the text box around it.
    EXPECT_EQ(clicks, 0);

    box->setMultiline(true);
    EXPECT_TRUE(box->ButtonVisible()) << "a multi-line switch keeps the button";
    // The same call that showed the button earlier now ends with it hidden, although it was
    // visible just before.
    box->setButtonVisible(true);
    EXPECT_FALSE(box->ButtonVisible()) << "a multi-line box takes no new button";
}

// Drags twice with opposite roles. First the control is the target and its host handles the drop,
// then the control is the source and the other box takes the text by itself. The log is cleared in
// between, so each half compares a complete event list.
TEST_F(TextBox, TextDraggedInAndOutThroughTheInnerBoxes)
{
    QStringList log;
    // State 0 is the entry into the target. The log keeps the position as well, to show which
    // coordinates the host receives.
    box->OLEDragOver.connect([&](plat::forms::DataObject& data, int32_t&, int16_t&, int16_t&, float& x, float&, int16_t& state) {
        log << QStringLiteral("DragOver %1 %2 at %3").arg(state).arg(data.GetData()).arg(x);
    });
    box->OLEDragDrop.connect([&](plat::forms::DataObject& data, int32_t& effect, int16_t&, int16_t&, float& x, float&) {
        log << QStringLiteral("DragDrop %1 at %2").arg(data.GetData()).arg(x);
        // Effect 1 reports a copy, which tells the source to keep its text.
        effect = 1;
    });
    box->OLEStartDrag.connect([&](plat::forms::DataObject& data, int32_t&) { log << QStringLiteral("StartDrag ") + data.GetData(); });
    box->OLECompleteDrag.connect([&](int32_t& effect) { log << QStringLiteral("CompleteDrag %1").arg(effect); });
    // Points are given relative to a window and turned into screen positions, which the mouse
    // calls expect. The short move of 8 pixels comes before the long one so that the source sees a
    // drag begin while the pointer is still near the pressed text. The messages are pumped after
    // the press, so the selection is hit before the pointer moves.
    const auto drag = [&](plat::HWND from, plat::POINT fromAt, plat::HWND to, plat::POINT toAt) {
        plat::ClientToScreen(from, &fromAt);
        plat::ClientToScreen(to, &toAt);
        display->mouseButton(plat::MouseButton::Left, true, fromAt);
        plat::DoEvents();
        display->mouseMove({fromAt.x + 8, fromAt.y});
        plat::DoEvents();
        display->mouseMove(toAt);
        display->mouseButton(plat::MouseButton::Left, false, toAt);
        plat::DoEvents();
    };
    // Into a manual-drop box: its events with the text, the box unchanged.
    other->setOLEDragMode(1);
    other->setText(QStringLiteral("arrastado"));
    other->SelectAll();
    // Mode 1 leaves the drop to the host: the events arrive but the control inserts nothing.
    box->setOLEDropMode(1);
    drag(static_cast<plat::HWND>(other->hWnd()), {10, 8}, static_cast<plat::HWND>(box->TextN()->hWnd()), {30, 8});
    // The position is measured from the inner box: the pointer is released at 30 there and 30 is
    // reported, although that box starts a few pixels inside the control.
    EXPECT_EQ(log, (QStringList{QStringLiteral("DragOver 0 arrastado at 30"), QStringLiteral("DragDrop arrastado at 30")}));
    EXPECT_EQ(box->Text(), QString());
    EXPECT_EQ(other->Text(), QStringLiteral("arrastado")) << "the host's copy leaves the source as it was";

    // Out of the box, which drags what it selected.
    log.clear();
    box->setOLEDragMode(1);
    // With dropping switched off, the drag-over and drop events cannot come from the control
    // itself and disturb the second log.
    box->setOLEDropMode(0);
    box->setText(QStringLiteral("fora"));
    // The inner box drags its selection, so the four letters of "fora" must be selected before the
    // press.
    box->setSelStart(0);
    box->setSelLength(4);
    // Mode 2 lets the other box insert the dropped text without any handler.
    other->setOLEDropMode(2);
    other->setText(QString());
    drag(static_cast<plat::HWND>(box->TextN()->hWnd()), {6, 8}, static_cast<plat::HWND>(other->hWnd()), {10, 8});
    // Effect 2 is a move, so the source gives up its text and ends empty. In the first half the
    // effect was 1 and the source kept it.
    EXPECT_EQ(log, (QStringList{QStringLiteral("StartDrag fora"), QStringLiteral("CompleteDrag 2")}));
    EXPECT_EQ(other->Text(), QStringLiteral("fora"));
    EXPECT_EQ(box->Text(), QString());

    // The modes belong to the active box: the multi-line one keeps its own.
    box->setMultiline(true);
    // The single-line box was set to drag mode 1 just above, so a 0 here shows that the setting
    // was not carried over to the other inner box.
    EXPECT_EQ(box->OLEDropMode(), 0);
    EXPECT_EQ(box->OLEDragMode(), 0);
}

// ---- Derived values ----

struct ReadCase {
    const char* name;
    std::function<void(USTextBox&)> setup;
    // Takes the box as const, so a reading goes through members that promise not to change the
    // control.
    std::function<QString(const USTextBox&)> read;
    QString expected;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Readings start from what the box shows, not from what was assigned. The amount "1234,56" is
// shown as "R$ 1.234,56", from which ReturnNumbersOnly takes "123456", NumbersOf counts 6 digits,
// and TextCdbl and Value return 1234.56.
const std::vector<ReadCase>& readCases()
{
    // Read as UTF-8 because some cases contain accented letters. The date helper below gets plain
    // digits and slashes, where Latin-1 is enough.
    const auto text = [](const char* t) { return [t](USTextBox& b) { b.setText(QString::fromUtf8(t)); }; };
    const auto amount = [](USTextBox& b) {
        b.setFormatType(2);
        b.setText(QStringLiteral("1234,56"));
    };
    const auto date = [](const char* t) {
        return [t](USTextBox& b) {
            b.setMask(QStringLiteral("##/##/####"));
            b.setText(QString::fromLatin1(t));
        };
    };
    // Turns numeric results into text so that one expected type serves the whole table. Yes-or-no
    // answers appear as 1 or 0. A double is written with six significant digits, which is just
    // enough for 1234.56; a longer amount would be rounded here.
    const auto number = [](auto f) { return [f](const USTextBox& b) { return QString::number(f(b)); }; };
    // Some edges are easy to get wrong. TextField counts from 1, so 0 and 4 on "a;b;c" both give
    // an empty text. An empty box has one line but splits into no pieces. Lines are counted by
    // carriage return plus line feed: "a\r\nb\r\n" has two breaks and therefore three lines, while
    // "a\nb" counts as one. "  a b  " has length 7, and 3 once the outer blanks are gone.
    static const std::vector<ReadCase> cases = {
        {"empty_TextCdbl", text(""), number([](const USTextBox& b) { return b.TextCdbl(); }), "0"},
        {"empty_LinesOf", text(""), number([](const USTextBox& b) { return b.LinesOf(); }), "1"},
        {"empty_TextSplit", text(""), number([](const USTextBox& b) { return b.TextSplit(QStringLiteral(";")).size(); }), "0"},
        {"empty_TextNoMask", text(""), [](const USTextBox& b) { return b.TextNoMask(); }, ""},
        {"TextTrim", text("  a b  "), [](const USTextBox& b) { return b.TextTrim(); }, "a b"},
        {"TextLen", text("  a b  "), number([](const USTextBox& b) { return b.TextLen(); }), "7"},
        {"TextLenEx", text("  a b  "), number([](const USTextBox& b) { return b.TextLenEx(); }), "3"},
        {"TextUCase", text("ação"), [](const USTextBox& b) { return b.TextUCase(); }, "AÇÃO"},
        {"TextLCase", text("AÇÃO"), [](const USTextBox& b) { return b.TextLCase(); }, "ação"},
        {"TextSplit_keeps_empty_pieces", text("a;;b"), number([](const USTextBox& b) { return b.TextSplit(QStringLiteral(";")).size(); }), "3"},
        {"TextSplit_without_delimiter", text("a;b"), number([](const USTextBox& b) { return b.TextSplit(QString()).size(); }), "1"},
        {"TextField_2", text("a;b;c"), [](const USTextBox& b) { return b.TextField(2, QStringLiteral(";")); }, "b"},
        {"TextField_0", text("a;b;c"), [](const USTextBox& b) { return b.TextField(0, QStringLiteral(";")); }, ""},
        {"TextField_4", text("a;b;c"), [](const USTextBox& b) { return b.TextField(4, QStringLiteral(";")); }, ""},
        {"TextCdbl_of_an_amount", amount, number([](const USTextBox& b) { return b.TextCdbl(); }), "1234.56"},
        {"Value_of_an_amount", amount, number([](const USTextBox& b) { return b.Value(); }), "1234.56"},
        {"ReturnNumbersOnly", amount, [](const USTextBox& b) { return b.ReturnNumbersOnly(); }, "123456"},
        {"NumbersOf", amount, number([](const USTextBox& b) { return b.NumbersOf(); }), "6"},
        {"NumberUncoded_of_an_amount", amount, [](const USTextBox& b) { return b.NumberUncoded(); },
         "Um mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {"NumberUncoded_of_a_number", [](USTextBox& b) { b.setFormatType(1); b.setText(QStringLiteral("12")); },
         [](const USTextBox& b) { return b.NumberUncoded(); }, ""},
        {"TextNoMask_of_a_date", date("12/05/2020"), [](const USTextBox& b) { return b.TextNoMask(); }, "12052020"},
        {"TextNoMask_of_a_part_date", date("1205"), [](const USTextBox& b) { return b.TextNoMask(); }, "1205"},
        {"TextNoMask_of_the_blank_mask", date(""), [](const USTextBox& b) { return b.TextNoMask(true); }, ""},
        {"TextDate_default", text("25/12/2024"), [](const USTextBox& b) { return b.TextDate(); }, "2024-12-25"},
        {"LinesOf_three", text("a\r\nb\r\nc"), number([](const USTextBox& b) { return b.LinesOf(); }), "3"},
        {"LinesOf_final_break", [](USTextBox& b) { b.setMultiline(true); b.setText(QStringLiteral("a\r\nb\r\n")); },
         number([](const USTextBox& b) { return b.LinesOf(); }), "3"},
        {"LinesOf_line_feed_alone", text("a\nb"), number([](const USTextBox& b) { return b.LinesOf(); }), "1"},
        {"IsValidDate_leap_day", text("29/02/2024"), number([](const USTextBox& b) { return b.IsValidDate(); }), "1"},
        {"IsValidDate_no_leap_day", text("29/02/2023"), number([](const USTextBox& b) { return b.IsValidDate(); }), "0"},
        {"IsValidEmail_tagged", text("a+b@c.com"), number([](const USTextBox& b) { return b.IsValidEmail(); }), "1"},
        {"IsValidEmail_plus_in_domain", text("a@b+c.com"), number([](const USTextBox& b) { return b.IsValidEmail(); }), "0"},
        {"IsValidEmail_new_domain", text("ana@exemplo.dev"), number([](const USTextBox& b) { return b.IsValidEmail(); }), "1"},
        {"IsValidEmail_empty", text(""), number([](const USTextBox& b) { return b.IsValidEmail(); }), "0"},
    };
    return cases;
}

class TextBoxReadings : public TextBox, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TextBoxReadings, DerivedFromTheShownText)
{
    const ReadCase& c = GetParam();
    c.setup(*box);
    // Compared as standard strings so that a failure prints readable text, with the shown text
    // added because the reading depends on it.
    EXPECT_EQ(c.read(*box).toStdString(), c.expected.toStdString()) << box->Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, TextBoxReadings, ::testing::ValuesIn(readCases()), [](const auto& info) { return std::string(info.param.name); });

// ---- The face ----

// Saves the form's window as a PNG where VIDLARK_KEEP_SCREENSHOTS points.
void keepShot(plat::HeadlessDisplay& display, plat::forms::Form& form, const char* name)
{
    // Lets pending paint messages finish, so the picture shows the final state.
    plat::DoEvents();
    // The directory is deleted when this function returns, so a picture that should be kept has to
    // be copied out before then.
    QTemporaryDir dir;
    const QString png = dir.filePath(QString::fromLatin1(name));
    // A failed assertion leaves this helper but not the calling test, which goes on with its
    // remaining checks.
    ASSERT_TRUE(display.saveWindowPng(form.hWnd(), png));
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS")) {
        const QString kept = qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + QString::fromLatin1(name);
        // QFile::copy does not overwrite, so a picture from an earlier run has to be removed
        // first.
        QFile::remove(kept);
        QFile::copy(png, kept);
    }
}

TEST_F(TextBox, BorderRequiredMarkAndLooks)
{
    const int w = static_cast<int>(box->ScaleWidth()), h = static_cast<int>(box->ScaleHeight());
    // The pixel positions below rely on this size, so a different layout stops the test here and
    // not in a long list of wrong colours.
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 19);
    // Normal, over (focused) and disabled borders, all four sides.
    const auto border = [&](uint32_t rgb) {
        // The corners touch all four sides, and the two midpoints catch a border that is drawn
        // near the corners alone.
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}, {0, h / 2}})
            EXPECT_EQ(at(x, y), rgb) << x << "," << y;
        // One pixel further in, the inner box's back colour must begin, which proves that the
        // border is one pixel thick. The mask drops the top byte, leaving the colour itself.
        EXPECT_EQ(at(1, 1), box->TextN()->BackColor() & 0xFFFFFF);
    };
    border(0xBAC9DB);
    focus();
    border(0x7EB4EA);
    // Focus changes the fill as well as the border: this is slightly darker than the white of the
    // resting box.
    EXPECT_EQ(box->TextN()->BackColor(), 0xFCFCFCu);
    leave();
    border(0xBAC9DB);

    box->setRequired(true);
    // The 6 x 6 frame at the corner in the border colour, the strokes in RequiredColor.
    for (auto [x, y] : {std::pair{0, 0}, {6, 0}, {0, 6}, {6, 6}, {3, 6}, {6, 3}})
        EXPECT_EQ(at(x, y), 0xBAC9DBu) << x << "," << y;
    // The strokes run along row 4 and column 4 and meet at (4, 4). The white pixel at (2, 2),
    // checked next, shows that the mark is not a filled square.
    for (auto [x, y] : {std::pair{2, 4}, {3, 4}, {4, 4}, {4, 2}, {4, 3}})
        EXPECT_EQ(at(x, y), 0xFF6100u) << x << "," << y;
    EXPECT_EQ(at(2, 2), 0xFFFFFFu);
    focus();
    // Typed text and a focused inner box are the state in which something could be drawn over the
    // mark.
    keyscript::run(*display, QStringLiteral("Título"));
    EXPECT_EQ(at(4, 4), 0xFF6100u) << "the mark stays over a filled, focused box";
    keepShot(*display, *form, "textbox-required.png");
    leave();

    box->setEnabled(false);
    // Required is still on, so this also shows that the frame of the mark follows the disabled
    // border colour.
    border(0xD9D9D9);
    EXPECT_EQ(at(0, 0), 0xD9D9D9u);
    // Disabling the control has to reach the inner box, or it would look grey and still accept
    // typing.
    EXPECT_FALSE(box->TextN()->Enabled());
}

TEST_F(TextBox, ThemesSetBordersAndWhiteTextOnWhite)
{
    // Border, border over, fore colour; the back colour stays white.
    const uint32_t themes[7][3] = {{0x81A9E2, 0xC1A878, 0}, {0x808080, 0xC1A878, 0}, {0xBAC9DB, 0x7EB4EA, 0},
                                   {0x62B04B, 0x00C000, 0xFFFFFF}, {0xC75050, 0xE04343, 0xFFFFFF},
                                   {0xF39C11, 0xFFC080, 0xFFFFFF}, {0x000000, 0x808080, 0xFFFFFF}};
    // Leaving at the end of each round matters: the next theme is first checked with its resting
    // border, which a focused box would not show.
    for (int theme = 0; theme < 7; ++theme) {
        box->setTheme(theme);
        EXPECT_EQ(at(0, 0), themes[theme][0]) << theme;
        EXPECT_EQ(box->TextN()->ForeColor(), themes[theme][2]) << theme;
        // Four of the themes use white as fore colour, and the back colour does not change to
        // match.
        EXPECT_EQ(box->BackColor(), 0xFFFFFFu);
        focus();
        EXPECT_EQ(at(0, 0), themes[theme][1]) << theme;
        leave();
    }
    // The seven assignments above have filled the list, and the next check is about one
    // notification.
    notified.clear();
    // Valid themes end at 6, so the black border of theme 6 must stay. The property is still
    // announced as changed.
    box->setTheme(7);
    EXPECT_EQ(at(0, 0), 0x000000u) << "an unknown theme keeps the colours";
    EXPECT_EQ(notified, QStringList{QStringLiteral("Theme")});
}

// Positions are in twips, 15 to a pixel. With a 200 pixel wide control the button starts at 183
// and ends at 198, two pixels from the right edge. The inner box runs from 4 to 181, which leaves
// two pixels before the button. The required mark moves its left edge to 10 and takes the same 6
// pixels off the width, so the right edge stays at 181.
TEST_F(TextBox, InnerButtonAndBoxWidths)
{
    const int sw = static_cast<int>(box->ScaleWidth());
    EXPECT_EQ(box->TextN()->Left(), 4 * 15);
    EXPECT_EQ(box->TextN()->Width(), (sw - 6) * 15);
    box->setButtonVisible(true);
    USButton* b = box->Botao();
    EXPECT_EQ(b->Left(), (sw - 17) * 15);
    EXPECT_EQ(b->Top(), 2 * 15);
    EXPECT_EQ(b->Width(), 15 * 15);
    EXPECT_EQ(b->Height(), 15 * 15);
    EXPECT_EQ(box->TextN()->Width(), (sw - 23) * 15);
    box->setRequired(true);
    EXPECT_EQ(box->TextN()->Left(), 10 * 15);
    EXPECT_EQ(box->TextN()->Width(), (sw - 29) * 15);
    EXPECT_EQ(b->BorderColor(), box->BorderColor());
    // A new caption reaches the width at the next pass, from the caption shown before.
    box->setButtonCaption(QString(40, QLatin1Char('W')));
    EXPECT_EQ(b->Caption(), QString(40, QLatin1Char('W')));
    EXPECT_EQ(b->Width(), 15 * 15);
    box->setEnabled(false);
    // Both button borders take the disabled colour, so the pointer passing over the button does
    // not light up a disabled control.
    EXPECT_EQ(b->BorderColor(), box->BorderColorDisabled());
    EXPECT_EQ(b->BorderColorOver(), box->BorderColorDisabled());
    EXPECT_TRUE(b->Enabled()) << "the button keeps ButtonEnabled";
    // The control is enabled again and given a short caption and a text, so the saved picture
    // shows an ordinary box.
    box->setEnabled(true);
    box->setButtonCaption(QStringLiteral("..."));
    box->setText(QStringLiteral("http://exemplo.com/video"));
    keepShot(*display, *form, "textbox-button.png");
}

TEST_F(TextBox, ResizeKeepsOneLineOrTheButtonsHeight)
{
    // Taken from the laid-out inner box and not written as a number, because the height of a line
    // depends on the font.
    const int line = static_cast<int>(box->TextN()->Height() / 15);
    // 60 twips are 4 pixels, too low for a line. The control corrects itself to the line plus one
    // border pixel above and below.
    box->Extender().setHeight(60);
    plat::DoEvents();
    EXPECT_EQ(static_cast<int>(box->ScaleHeight()), line + 2);
    box->setButtonVisible(true);
    box->Extender().setHeight(60);
    plat::DoEvents();
    // 285 twips are 19 pixels: the 15 pixel button with 2 pixels above and below it.
    EXPECT_EQ(box->Extender().Height(), 285);
    box->setButtonVisible(false);
    box->setMultiline(true);
    box->Extender().setHeight(900);
    plat::DoEvents();
    // Read back after the layout pass, since the height that results need not be the 900 that was
    // asked for. The next request, 10 pixels high, has to end at this value again.
    const int tall = static_cast<int>(box->ScaleHeight());
    box->Extender().setHeight(150);
    plat::DoEvents();
    EXPECT_EQ(static_cast<int>(box->ScaleHeight()), tall) << "a multi-line box returns to its laid-out height";
}

// ---- Tool tips ----

TEST_F(TextBox, TipBuiltOnShowAndRebuiltOnRequest)
{
    // The tip settings go in through a property bag because the tip is built when the form is
    // shown; setters called after that would be too late for the first one.
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("ToolTipDescription"), QStringLiteral("Endereço do vídeo"));
    bag.WriteProperty(QStringLiteral("ToolTipTitle"), QStringLiteral("URL"));
    bag.WriteProperty(QStringLiteral("ToolTipIcon"), int32_t(1));
    bag.WriteProperty(QStringLiteral("ToolTipStyle"), int32_t(0));
    load(&bag);
    CTooltip* tip = box->tooltip();
    ASSERT_TRUE(tip);
    EXPECT_NE(tip->tipWindow(), 0u) << "built on Show";
    EXPECT_EQ(tip->TipText(), QStringLiteral("Endereço do vídeo"));
    EXPECT_EQ(tip->Title(), QStringLiteral("URL"));
    EXPECT_EQ(tip->Style(), 0);
    // While the control's own tip window exists the standard tip is empty, otherwise two tips
    // could appear over the same box.
    EXPECT_EQ(box->TextN()->ToolTipText(), QString());

    box->setToolTipDescription(QStringLiteral("Novo"));
    EXPECT_EQ(tip->TipText(), QStringLiteral("Endereço do vídeo")) << "the shown tip keeps its text";
    EXPECT_EQ(box->TextN()->ToolTipText(), QStringLiteral("Novo")) << "the layout pass puts the standard tip back";
    // This is the step that carries a new description into the tip. It also clears the standard
    // text that stood in for it.
    box->CreateToolTip();
    EXPECT_EQ(tip->TipText(), QStringLiteral("Novo"));
    EXPECT_EQ(box->TextN()->ToolTipText(), QString());
    box->DestroyToolTip();
    // The window is gone but the tip object stays, so the same pointer is used for the next two
    // steps.
    EXPECT_EQ(tip->tipWindow(), 0u);
    box->CreateToolTip();
    EXPECT_NE(tip->tipWindow(), 0u);

    // Set before loading, since the first chance to build the tip comes while the form is shown.
    designMode = true;
    load(&bag);
    ASSERT_TRUE(box->tooltip());
    EXPECT_EQ(box->tooltip()->tipWindow(), 0u) << "never in a designer";
    // An explicit request is refused in a designer too. The standard tip carries the description
    // there.
    box->CreateToolTip();
    EXPECT_EQ(box->tooltip()->tipWindow(), 0u);
    EXPECT_EQ(box->TextN()->ToolTipText(), QStringLiteral("Endereço do vídeo"));
}

// ---- Saved properties ----

TEST_F(TextBox, NewControlAndMissingKeys)
{
    box = dynamic_cast<USTextBox*>(form->ControlsAdd(QString::fromLatin1(USTextBox::ClassName), QStringLiteral("txtNew")));
    ASSERT_TRUE(box);
    const PropertyBag bag = saved();
    EXPECT_EQ(bag.keys(), (QStringList{QStringLiteral("MaxLength"), QStringLiteral("ButtonPictureSize")}));
    // The fallback passed to readLong is deliberately not the expected value, so a missing key
    // would fail the check.
    EXPECT_EQ(bag.readLong(QStringLiteral("MaxLength"), 255), 0);
    EXPECT_EQ(bag.readLong(QStringLiteral("ButtonPictureSize"), 0), 1);
    EXPECT_EQ(box->ButtonGradientColors(), 0);

    PropertyBag empty;
    // With no keys at all, the loading defaults apply. Nothing then differs from them, so saving
    // again gives an empty bag.
    load(&empty);
    EXPECT_EQ(box->MaxLength(), 255);
    EXPECT_EQ(box->TextM()->MaxLength(), 255);
    EXPECT_EQ(box->ButtonPictureSize(), 0);
    EXPECT_TRUE(saved().isEmpty());
}

// Saves, loads and saves again, then compares the two bags. Since default values are left out of a
// bag, the test sets unusual ones to bring many keys into play. A new property belongs in this
// list with a value that is not its default.
TEST_F(TextBox, EveryKeyRoundTrips)
{
    box->setOLEDragMode(1);
    box->setOLEDropMode(2);
    // Set ahead of the colours, because a theme assigns border and fore colours and would
    // overwrite them if it came later.
    box->setTheme(5);
    box->setAllowNegativeNumber(false);
    box->setToolTipBackColor(0x112233);
    box->setToolTipForeColor(0x445566);
    box->setToolTipIcon(2);
    box->setToolTipCentered(true);
    box->setToolTipVisibleTime(900);
    box->setToolDelayTime(50);
    box->setToolTipStyle(0);
    box->setToolTipTitle(QStringLiteral("t"));
    box->setToolTipDescription(QStringLiteral("d"));
    box->setButtonVisible(true);
    box->setButtonHandPointer(false);
    box->setButtonEnabled(false);
    box->setButtonCaption(QStringLiteral("+"));
    box->setButtonForeColor(0x0B0B0B);
    box->setButtonPictureAlignment(2);
    box->setButtonFont(plat::forms::StdFont::create(QStringLiteral("Verdana"), 10));
    box->setButtonPictureSize(3);
    box->setButtonPictureSizeX(20);
    box->setButtonPictureSizeY(21);
    box->setButtonGradientColors(1);
    box->setTextCase(1);
    box->setNumberOnly(true);
    box->setCoinIntSingularText(QStringLiteral("dólar"));
    box->setCoinIntPluralText(QStringLiteral("dólares"));
    box->setCoinDecSingularText(QStringLiteral("cent"));
    box->setCoinDecPluralText(QStringLiteral("cents"));
    box->setAditionalTag1(QStringLiteral("1"));
    box->setAditionalTag2(QStringLiteral("2"));
    box->setAditionalTag3(QStringLiteral("3"));
    box->setAditionalTag4(QStringLiteral("4"));
    box->setAlignment(2);
    box->setAutoFormatCurrency(true);
    box->setAutoFormatDate(false);
    box->setAutoSelect(false);
    box->setBackColor(0x010101);
    box->setBackColorDisabled(0x020202);
    box->setBackColorOver(0x030303);
    box->setBorderColor(0x040404);
    box->setBorderColorDisabled(0x050505);
    box->setBorderColorOver(0x060606);
    box->setDataField(QStringLiteral("titulo"));
    box->setDecimals(QStringLiteral("3"));
    box->setDecimalSimbol(QStringLiteral("."));
    box->setFontDisabled(plat::forms::StdFont::create(QStringLiteral("Arial"), 9));
    box->setFontOver(plat::forms::StdFont::create(QStringLiteral("Arial"), 11));
    box->setForeColor(0x070707);
    box->setForeColorDisabled(0x080808);
    box->setForeColorOver(0x090909);
    box->setFormatDate(QStringLiteral("dd/mm/yyyy"));
    // Six places for letters, so the six letters assigned further down fit the mask without
    // padding or loss.
    box->setMask(QStringLiteral("@@@@@@"));
    box->setMaskType(0);
    box->setLocked(true);
    box->setPasswordChar(QString());
    box->setRequired(true);
    box->setRequiredColor(0x0A0A0A);
    box->setText(QStringLiteral("abcdef"));
    box->setCurrencyChar(QStringLiteral("US$"));
    box->setEnabled(false);
    const PropertyBag first = saved();
    EXPECT_TRUE(first.contains(QStringLiteral("ButtonVisible")));
    load(&first);
    const PropertyBag second = saved();
    // The key lists are compared first and in order, so a lost or extra key is reported by name
    // before single values are looked at.
    EXPECT_EQ(second.keys().join(QLatin1Char(' ')).toStdString(), first.keys().join(QLatin1Char(' ')).toStdString());
    for (const QString& key : first.keys())
        EXPECT_TRUE(second.value(key) == first.value(key)) << key.toStdString();
    // Guards against a comparison that passes because hardly anything was saved.
    EXPECT_GE(first.count(), 60);
    EXPECT_EQ(box->BorderColor(), 0x040404u) << "saved colours win over the theme's";

    // A saved currency box keeps its alignment and limit as stored.
    PropertyBag currency;
    // Setting FormatType 2 through its setter raises the limit to 29, as the pipeline table shows.
    // Loading must not repeat that side effect, so the stored 12 has to survive both the load and
    // the next save.
    currency.WriteProperty(QStringLiteral("FormatType"), int32_t(2));
    currency.WriteProperty(QStringLiteral("Alignment"), int16_t(2));
    currency.WriteProperty(QStringLiteral("MaxLength"), int32_t(12));
    currency.WriteProperty(QStringLiteral("Text"), QStringLiteral("R$ 5,00"));
    load(&currency);
    EXPECT_EQ(box->Alignment(), 2);
    EXPECT_EQ(box->MaxLength(), 12);
    EXPECT_EQ(box->Text(), QStringLiteral("R$ 5,00"));
    const PropertyBag again = saved();
    EXPECT_EQ(again.readLong(QStringLiteral("Alignment"), 0), 2);
    EXPECT_EQ(again.readLong(QStringLiteral("MaxLength"), 255), 12);
}

// ---- Files, completion, locale ----

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // The marker text sets an unreadable file apart from an empty one and makes the failed
    // comparison easy to understand.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

TEST_F(TextBox, TextFilesOfTheActiveBox)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("lista.txt"));
    box->setText(QStringLiteral("a"));
    ASSERT_TRUE(box->AppendTextFile(file));
    box->setText(QStringLiteral("b"));
    ASSERT_TRUE(box->AppendTextFile(file));
    // The exact bytes matter: each append ends with carriage return and line feed, so the second
    // text starts on a line of its own.
    EXPECT_EQ(fileBytes(file), QByteArray("a\r\nb\r\n"));

    // The multi-line box reads and writes its own text.
    box->setMultiline(true);
    box->setText(QStringLiteral("Łódź"));
    ASSERT_TRUE(box->SaveTextFile(file));
    // The saved file starts with the UTF-8 byte order mark, which shows how the Polish letters
    // were encoded.
    EXPECT_TRUE(fileBytes(file).startsWith("\xEF\xBB\xBF"));
    box->setText(QString());
    ASSERT_TRUE(box->LoadTextFile(file));
    // A trip through the file adds one line break at the end, so loaded text is not identical to
    // what was saved.
    EXPECT_EQ(box->TextM()->Text(), QStringLiteral("Łódź\r\n"));
    EXPECT_EQ(box->TextN()->Text(), QStringLiteral("b")) << "the single-line box keeps its own";

    // A path that cannot be written reports it and leaves the disk alone.
    const QString blocked = file + QStringLiteral("/x.txt");
    // The blocked path treats an existing file as a folder, so it cannot be created. The bytes are
    // kept to prove that the failed attempts did not touch that file.
    const QByteArray before = fileBytes(file);
    EXPECT_FALSE(box->SaveTextFile(blocked));
    EXPECT_FALSE(box->AppendTextFile(blocked));
    // A folder is not a file either, so this covers a target that exists but cannot be opened for
    // writing.
    EXPECT_FALSE(box->SaveTextFile(dir.path()));
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_FALSE(box->LoadTextFile(blocked));
    // The text of the last successful load is still there, so a failed load does not empty the
    // box.
    EXPECT_EQ(box->Text(), QStringLiteral("Łódź\r\n"));
}

TEST_F(TextBox, CompletionFromATablePausesOnBackspace)
{
    // Declared before the connection and therefore destroyed after it, so the database is closed
    // by the time its folder is deleted.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto db = plat::data::SqliteConnection::open(dir.filePath(QStringLiteral("titulos.db")));
    ASSERT_TRUE(db);
    auto connection = std::move(db).value();
    ASSERT_TRUE(connection->execute(QStringLiteral("CREATE TABLE titulos (nome TEXT)")));
    // Just one title begins with "Co", so the expected completion does not depend on the order of
    // the rows.
    for (const char* name : {"Aula de violão", "Aula de piano", "Concerto"})
        ASSERT_TRUE(connection->execute(QStringLiteral("INSERT INTO titulos VALUES (?)"), {QString::fromUtf8(name)}));
    box->setAutoSelect(false);
    box->InitializeAutoComplete(connection.get(), QStringLiteral("titulos"), QStringLiteral("nome"));
    focus();
    keyscript::run(*display, QStringLiteral("Co"));
    EXPECT_EQ(box->Text(), QStringLiteral("Concerto"));
    // The caret stays behind the two typed letters and the six added ones, "ncerto", are selected,
    // so the next key replaces them.
    EXPECT_EQ(box->SelStart(), 2);
    EXPECT_EQ(box->SelLength(), 6);
    // The first Backspace removes the selected part, the second one a typed letter. If completion
    // ran after either, the title would come straight back and could not be deleted.
    keyscript::run(*display, QStringLiteral("{BS}"));
    EXPECT_EQ(box->Text(), QStringLiteral("Co"));
    keyscript::run(*display, QStringLiteral("{BS}"));
    EXPECT_EQ(box->Text(), QStringLiteral("C")) << "completion waits for a key other than Backspace";
    keyscript::run(*display, QStringLiteral("o"));
    EXPECT_EQ(box->Text(), QStringLiteral("Concerto"));

    // Put unchanged into the column list of a query, this text would still select the titles. That
    // "Co" stays as typed shows that it is not used that way.
    box->InitializeAutoComplete(connection.get(), QStringLiteral("titulos"), QStringLiteral("nome FROM titulos --"));
    box->setText(QString());
    keyscript::run(*display, QStringLiteral("Co"));
    EXPECT_EQ(box->Text(), QStringLiteral("Co")) << "a name that is no identifier finds nothing";
    // The box was given a plain pointer to a connection that ends with this test, before the form
    // is torn down, so completion is ended first. The second call shows that ending it twice is
    // allowed.
    box->FinalizeAutoComplete();
    box->FinalizeAutoComplete();
}

// Under a locale with "." for decimals a box set to DecimalSimbol "." shows
// its amounts with that locale's separators.
TEST_F(TextBox, PeriodLocaleAmount)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    box->setFormatType(2);
    box->setDecimalSimbol(QStringLiteral("."));
    box->setCurrencyChar(QStringLiteral("US$"));
    box->setAutoSelect(false);
    focus();
    // Typed without a thousands separator. The grouping, the two decimals and the currency text
    // are in place once the box has lost the focus.
    keyscript::run(*display, QStringLiteral("1234.5"));
    leave();
    EXPECT_EQ(box->Text(), QStringLiteral("US$ 1,234.50"));
    // Reading the amount back has to use the same separators: with Brazilian ones the comma in
    // "1,234.50" would be taken for the decimal sign.
    EXPECT_DOUBLE_EQ(box->TextCdbl(), 1234.5);
}

TEST_F(TextBox, ShellCompletionOfAPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both a folder and a file begin with "mu", and the file sorts first, so the two completion
    // modes give different answers for the same keys.
    for (const char* folder : {"musicas", "filmes"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(folder)));
    QFile file(dir.filePath(QStringLiteral("mudanca.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString base = dir.path() + QLatin1Char('/');
    box->setAutoSelect(false);
    box->AutoCompleteEx(SHACF_FILESYSTEM);
    focus();
    // The folder path is assigned and the rest typed, because completion follows keystrokes.
    box->setText(base);
    keyscript::run(*display, QStringLiteral("mu"));
    EXPECT_EQ(box->Text(), base + QStringLiteral("mudanca.txt")) << "the first entry in name order";
    EXPECT_EQ(box->SelText(), QStringLiteral("danca.txt"));
    // The letter replaces the selected "danca.txt", which leaves "mus", and the folder is now the
    // one match.
    keyscript::run(*display, QStringLiteral("s"));
    EXPECT_EQ(box->Text(), base + QStringLiteral("musicas"));
    EXPECT_EQ(box->SelText(), QStringLiteral("icas"));

    box->AutoCompleteEx(SHACF_FILESYS_DIRS);
    box->setText(base);
    // In the earlier mode this letter would have led to the file, which comes first by name. With
    // folders alone, "musicas" is the first match.
    keyscript::run(*display, QStringLiteral("m"));
    EXPECT_EQ(box->Text(), base + QStringLiteral("musicas")) << "folders only";
    // Backspace removes the selected "usicas" and leaves the typed letter.
    keyscript::run(*display, QStringLiteral("{BS}"));
    EXPECT_EQ(box->Text(), base + QStringLiteral("m")) << "deleting completes nothing";

    // The multi-line box did not get the completion.
    box->setMultiline(true);
    // The inner box is focused directly, so the keys go to the multi-line box after the switch and
    // not to the one that had the focus before.
    box->TextM()->SetFocus();
    plat::DoEvents();
    box->setText(base);
    keyscript::run(*display, QStringLiteral("mu"));
    EXPECT_EQ(box->Text(), base + QStringLiteral("mu"));
}

} // namespace ustextboxtest
