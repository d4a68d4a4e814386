/*
 * Exercises the input engine through a fixture host that owns the settings, the text box and
 * records of what the engine reported. Tests edit host->settings directly, then either assign
 * through host->setText, which runs the formatting, or write into the box with EngineBusy at -1 to
 * plant a raw text, then send keys or move the focus. They compare the box's text and caret with
 * the host's stored text and Change count. The filter tests at the end call static functions and
 * need no host.
 */
#include "EngineKeyTable.h"
#include "TextInputHostFixture.h"

#include <functional>

using vellumark::TextInputEngine;
using vellumark::TextInputSettings;

namespace textinputenginetest {

using textinputtest::EngineTest;
using enginekeytable::KeyCase;
using enginekeytable::masked;

// GoogleTest makes a new fixture object for each row, so a row cannot lean on what another one
// left behind.
class EngineKeys : public EngineTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EngineKeys, TypingGivesTextCaretAndChanges)
{
    const KeyCase& c = GetParam();
    host->settings.AutoSelect = false;
    host->settings.AllowNegativeNumber = true;
    if (c.setup)
        c.setup(host->settings);
    // Needed a second time because setups built on masked() replace the whole settings object.
    // With selecting on, gaining the focus could disturb the caret and selection that the row
    // prescribes.
    host->settings.AutoSelect = false;
    focus();
    auto& box = host->activeBox();
    // The -1 keeps the engine from treating the planted text as an edit. It must be back at 0
    // before the keys, or they would run against a busy engine.
    host->engine.EngineBusy = -1;
    box.setText(c.text);
    host->engine.EngineBusy = 0;
    // Brought in line by hand, since the planted text did not pass through the Text assignment;
    // the host then starts with the same text as the box.
    host->stored = c.text;
    box.setSelStart(c.caret);
    box.setSelLength(c.selected);
    plat::setClipboardText(c.clip.isEmpty() ? QStringLiteral("unchanged") : c.clip);
    // Reset last, so that only the keys are counted.
    host->changes = 0;
    keys(c.keys);
    EXPECT_EQ(box.Text(), c.shown);
    EXPECT_EQ(box.SelStart(), c.caretAfter);
    EXPECT_EQ(host->changes, c.changes);
}

// The row's cleaned name ends the test's name, so a single row can be run with a filter such as
// *phone_typed_12.
INSTANTIATE_TEST_SUITE_P(Table, EngineKeys, ::testing::ValuesIn(enginekeytable::keyCases()),
                         [](const auto& info) { return enginekeytable::caseName(info.param); });

TEST_F(EngineTest, ClipboardKeysCopyAndCutExceptInPasswordBoxes)
{
    host->settings.AutoSelect = false;
    focus();
    auto& box = host->TextN;
    box.setText(QStringLiteral("secret"));
    box.setSelStart(0);
    box.setSelLength(3);
    keys(QStringLiteral("{^C}"));
    EXPECT_EQ(plat::clipboardText(), QStringLiteral("sec"));

    box.setPasswordChar(QLatin1Char('*'));
    // A marker on the clipboard: if either the copy or the cut went through, it would be replaced,
    // and a cut would also shorten the text.
    plat::setClipboardText(QStringLiteral("before"));
    box.setSelStart(0);
    box.setSelLength(6);
    keys(QStringLiteral("{^C}{^X}"));
    EXPECT_EQ(plat::clipboardText(), QStringLiteral("before"));
    EXPECT_EQ(box.Text(), QStringLiteral("secret"));
}

TEST_F(EngineTest, HostHandlersSeeAndChangeKeys)
{
    host->settings.AutoSelect = false;
    focus();
    // The character of Ctrl+V is shown to the host, whose change is ignored.
    host->onKeyPress = [](int16_t& k) {
        if (k == 22)
            k = 'z';
    };
    plat::setClipboardText(QStringLiteral("ab"));
    keys(QStringLiteral("{^V}"));
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("ab"));
    ASSERT_FALSE(host->pressed.empty());
    // Still 22 and not 'z', since the record holds the character as it was shown to the host,
    // before the handler altered it.
    EXPECT_EQ(host->pressed.back(), 22);
    // A host that swaps the character changes what is typed; one that
    // clears the key code keeps the paste out.
    host->onKeyPress = [](int16_t& k) {
        if (k == 'q')
            k = 'w';
    };
    // A shift value of 2 means Ctrl alone. Clearing the code here cancels the paste before it
    // happens, so the clipboard's "ab" is not added a second time: "ab" plus the swapped "w" gives
    // "abw".
    host->onKeyDown = [](int16_t& code, int16_t& shift) {
        if (code == 'V' && shift == 2)
            code = 0;
    };
    keys(QStringLiteral("q{^V}"));
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("abw"));
}

// The focus handlers: the plain form of an amount while editing, the
// completed form afterwards, the date rewrite of a mask.
TEST_F(EngineTest, FocusFormatsAmountsAndDates)
{
    // One round trip of the focus. A plain amount loses symbol, grouping and padding zeros when
    // the focus returns, so "R$ 1.234,50" is edited as "1234,5"; a live one loses only the symbol.
    struct Case {
        const char* name;
        bool live;
        QString typed;     // what the focused box holds before leaving
        QString left;      // after losing the focus
        QString regained;  // after gaining it again
    };
    // The sign's place differs between the two modes once the amount is completed: before the
    // symbol for a plain amount, after it for a live one.
    const Case cases[] = {
        {"plain", false, "1234,5", "R$ 1.234,50", "1234,5"},
        {"plain negative", false, "-1234,5", "-R$ 1.234,50", "-1234,5"},
        {"live", true, "1.234,56", "R$ 1.234,56", "1.234,56"},
        {"live negative", true, "-1.234,56", "R$ -1.234,56", "-1.234,56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->settings.FormatType = 2;
        host->settings.AutoFormatCurrency = c.live;
        host->settings.AutoSelect = false;
        focus();
        host->engine.EngineBusy = -1;
        host->TextN.setText(c.typed);
        host->engine.EngineBusy = 0;
        other->SetFocus();
        plat::DoEvents();
        EXPECT_EQ(host->TextN.Text(), c.left);
        EXPECT_EQ(host->stored, c.left);
        focus();
        EXPECT_EQ(host->TextN.Text(), c.regained);
        // Leaves the box unfocused, so that focus() in the next round is a real gain again.
        other->SetFocus();
        plat::DoEvents();
    }
    // The host notes 2 when the box gains the focus and 1 when it loses it, so the last entry
    // after leaving is 1.
    EXPECT_EQ(host->looks.back(), 1);

    // Replaces the currency settings of the loop altogether, so the box is now a plain masked one.
    host->settings = masked("##/##/####");
    host->settings.FormatDate = QStringLiteral("dd/mm/yyyy");
    host->settings.AutoSelect = true;
    host->setText(QString());
    focus();
    EXPECT_EQ(host->TextN.SelLength(), 10) << "AutoSelect selects the whole text";
    other->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("  /  /    ")) << "the blank mask stays";
    focus();
    // AutoSelect has the blank mask selected, so the first key starts it afresh. The six digits
    // fill the places from the left and leave the year as "24" with two blanks; losing the focus
    // rewrites it by FormatDate with four digits.
    keys(QStringLiteral("010524"));
    other->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("01/05/2024"));
}

// A live amount typed key by key, then completed when the focus leaves.
TEST_F(EngineTest, LiveAmountTypedThenCompleted)
{
    host->settings.FormatType = 2;
    host->settings.AutoFormatCurrency = true;
    host->settings.AutoSelect = false;
    focus();
    host->engine.EngineBusy = -1;
    host->TextN.setText(QStringLiteral("0,00"));
    host->engine.EngineBusy = 0;
    // Live typing works from the end of the text, where each digit pushes the amount one place to
    // the left: 0,01 then 0,12, 1,23, 12,34, 123,45, 1.234,56 and finally 12.345,67.
    host->TextN.setSelStart(4);
    keys(QStringLiteral("1234567"));
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("12.345,67"));
    other->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("R$ 12.345,67"));
}

// Under a locale with "." for decimals the box is set to DecimalSimbol ".":
// the typed "," decimal is written with "." once the focus leaves.
TEST_F(EngineTest, PeriodLocaleCompletesWithItsOwnSeparators)
{
    // Replaces the default locale for this test. Completing the amount takes the grouping and
    // decimal signs from it, so it has to agree with the DecimalSimbol set below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    host->settings.FormatType = 2;
    host->settings.DecimalSimbol = QStringLiteral(".");
    host->settings.CurrencyChar = QStringLiteral("US$");
    host->settings.AutoSelect = false;
    focus();
    keys(QStringLiteral("1234.5"));
    // While typing, the period key enters a comma whatever the locale; only the completed text and
    // the later plain form use the period.
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("1234,5"));
    other->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("US$ 1,234.50"));
    focus();
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("1234.5"));
}

TEST_F(EngineTest, LockedBoxIgnoresPasteAndKeepsItsTextOnFocus)
{
    host->settings.FormatType = 2;
    // Assigned before the box is locked, so the amount is already in its completed form when the
    // focus arrives.
    host->setText(QStringLiteral("12"));
    ASSERT_EQ(host->TextN.Text(), QStringLiteral("R$ 12,00"));
    host->TextN.setLocked(true);
    focus();
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("R$ 12,00"));
    plat::setClipboardText(QStringLiteral("99"));
    keys(QStringLiteral("{^V}"));
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("R$ 12,00"));
    other->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("R$ 12,00"));
    // Locking stops the text from changing but not the look: there is still one gain and one loss
    // of the focus.
    EXPECT_EQ(host->looks, (std::vector<int16_t>{2, 1}));
}

// The Text assignment's pipeline, with the caret and the Change count.
TEST_F(EngineTest, TextAssignmentFormats)
{
    struct Case {
        int32_t formatType;
        const char* mask;
        bool negative;
        QString value;
        QString shown;
        int changes;
    };
    // Short values fill a mask from its right end, so "1234" lands in the year. In a number a
    // misplaced minus moves to the front: "12-3" becomes "-123". In an amount the last period
    // counts as the decimal sign: "1.234" is 1.234 and rounds to 1,23, while "1.234.567" is read
    // as 1234.567 and shown as 1.234,57.
    const Case cases[] = {
        {0, "##/##/####", true, "12/34/5678", "12/34/5678", 1},
        {0, "##/##/####", true, "12345678", "12/34/5678", 1},
        {0, "##/##/####", true, "1234", "  /  /1234", 1},
        {0, "##/##/####", true, "", "  /  /    ", 1},
        {1, "", true, "abc", "0", 1},
        {1, "", true, "12-3", "-123", 1},
        {1, "", false, "12-3", "123", 1},
        {1, "", true, "-", "-", 1},
        {2, "", true, "1234,5", "R$ 1.234,50", 1},
        {2, "", true, "1234", "R$ 1.234,00", 1},
        {2, "", true, "1.234", "R$ 1,23", 1},
        {2, "", true, "1.234.567", "R$ 1.234,57", 1},
        {2, "", true, "-1234", "-R$ 1.234,00", 1},
        {2, "", false, "-1234", "R$ 1.234,00", 1},
        {2, "", true, "abc", "R$ 0,00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString() + " as " + std::to_string(c.formatType));
        host->settings = masked(c.mask);
        host->settings.FormatType = c.formatType;
        host->settings.AllowNegativeNumber = c.negative;
        host->settings.AutoSelect = false;
        // The box starts with "x", which differs from all values in the table. An assignment of
        // the text already there would skip the formatting, and the row with the empty value would
        // prove nothing.
        host->engine.EngineBusy = -1;
        host->TextN.setText(QStringLiteral("x"));
        host->engine.EngineBusy = 0;
        host->stored = QStringLiteral("x");
        host->changes = 0;
        host->notified.clear();
        host->setText(c.value);
        EXPECT_EQ(host->Text(), c.shown);
        EXPECT_EQ(host->stored, c.shown);
        EXPECT_EQ(host->changes, c.changes);
        // One assignment gives exactly one notification, however much the formatting altered the
        // value.
        EXPECT_EQ(host->notified, std::vector<QString>{QStringLiteral("Text")});
    }
}

TEST_F(EngineTest, TextAssignmentCaretCaseAndMaxLength)
{
    // Without the focus change below, the caret checks would not apply: they describe a focused
    // box.
    host->settings = masked("##-##");
    host->settings.AutoSelect = false;
    focus();
    host->setText(QStringLiteral("12"));
    EXPECT_EQ(host->Text(), QStringLiteral("  -12"));
    host->setText(QString());
    EXPECT_EQ(host->Text(), QStringLiteral("  -  "));
    EXPECT_EQ(host->SelStart(), 0) << "an empty mask puts the caret on its first place";
    host->setText(QStringLiteral("1234"));
    EXPECT_EQ(host->SelStart(), 5) << "the focused box gets the caret at the end";
    host->settings.AutoSelect = true;
    host->setText(QStringLiteral("56"));
    EXPECT_EQ(host->Text(), QStringLiteral("  -56"));
    EXPECT_EQ(host->SelLength(), 5);

    // The same text skips the formatting but not the case; no Change when
    // nothing changes.
    host->settings = TextInputSettings();
    host->setText(QStringLiteral("abc"));
    host->changes = 0;
    host->setText(QStringLiteral("abc"));
    EXPECT_EQ(host->changes, 0);
    // The text is the same again, but the letter case is applied all the same, and since "abc"
    // turns into "ABC" this counts as a Change.
    host->settings.TextCase = 1;
    host->setText(QStringLiteral("abc"));
    EXPECT_EQ(host->Text(), QStringLiteral("ABC"));
    EXPECT_EQ(host->changes, 1);

    // A currency amount longer than MaxLength widens it; other texts are cut.
    host->settings = TextInputSettings();
    // The limit lives in the host, not in the settings, so it survives the settings being
    // replaced.
    host->setMaxLength(4);
    host->setText(QStringLiteral("abcdef"));
    EXPECT_EQ(host->Text(), QStringLiteral("abcd"));
    host->settings.FormatType = 2;
    host->setText(QStringLiteral("1234567"));
    EXPECT_EQ(host->Text(), QStringLiteral("R$ 1.234.567,00"));
    // The length of the formatted amount: 3 for the symbol and its space, 9 for "1.234.567" and 3
    // for ",00".
    EXPECT_EQ(host->MaxLength(), 15);

    // Value reads the number in the text.
    EXPECT_DOUBLE_EQ(host->engine.Value(), 1234567.0);
    host->settings = TextInputSettings();
    host->setText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(host->engine.Value(), 0.0);
}

// Clearing does not leave an empty string where a format is set: a mask goes back to its blanks
// with the literals kept, and an amount goes to zero in its completed form.
TEST_F(EngineTest, ClearControlEmptiesByFormat)
{
    host->settings = masked("##/##");
    host->setText(QStringLiteral("1234"));
    host->engine.ClearControl();
    EXPECT_EQ(host->Text(), QStringLiteral("  /  "));
    host->settings = TextInputSettings();
    host->settings.FormatType = 2;
    host->setText(QStringLiteral("99"));
    host->engine.ClearControl();
    EXPECT_EQ(host->Text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(host->relayouts, 2);
}

TEST(TextInputFilters, DigitsMasksAndGroups)
{
    // The flag decides whether comma, minus, period and slash survive along with the digits;
    // letters and spaces are dropped either way.
    EXPECT_EQ(TextInputEngine::KeepDigits(QStringLiteral(" a1,2-3.4/5b "), false), QStringLiteral("12345"));
    EXPECT_EQ(TextInputEngine::KeepDigits(QStringLiteral(" a1,2-3.4/5b "), true), QStringLiteral("1,2-3.4/5"));
    EXPECT_EQ(TextInputEngine::KeepDigits(QStringLiteral("abc"), true), QString());
    // Digits and the comma go and the ends are trimmed, but inner spaces stay, so the two around
    // "1,2" end up side by side.
    EXPECT_EQ(TextInputEngine::RemoveDigits(QStringLiteral(" ab 1,2 c ")), QStringLiteral("ab  c"));
    EXPECT_EQ(TextInputEngine::BlankMask(QStringLiteral("(##) @@-#")), QStringLiteral("(  )   - "));
    EXPECT_EQ(TextInputEngine::CurrencyFormatString(2), QStringLiteral("#,##0.00"));
    EXPECT_EQ(TextInputEngine::CurrencyFormatString(0), QStringLiteral("#,0."));
    // Groups are counted from the right, so "1234567" gives 1, 234 and 567. Three digits or fewer
    // get no separator, and an empty text stays empty.
    for (const auto& [digits, grouped] : std::vector<std::pair<QString, QString>>{
             {"1234567", "1.234.567"}, {"123", "123"}, {"", ""}, {"1000", "1.000"}})
        EXPECT_EQ(TextInputEngine::GroupThousands(digits), grouped) << digits.toStdString();
    EXPECT_EQ(TextInputEngine::StripMask(QStringLiteral("12/34/5678"), QStringLiteral("##/##/####")), QStringLiteral("12345678"));
    // Blank places are dropped together with the literals, so a half-filled mask gives just the
    // characters typed.
    EXPECT_EQ(TextInputEngine::StripMask(QStringLiteral("12/3 /    "), QStringLiteral("##/##/####")), QStringLiteral("123"));
}

TEST(TextInputFilters, ValidateEmail)
{
    // The part before the @ takes plus and percent signs, the domain does not. The last label
    // needs at least two letters or the xn-- form, so "c" and "x1" fail. Dots may not stand first,
    // last or doubled in either part, and the text is not trimmed, so one trailing space is enough
    // to refuse it.
    const std::pair<const char*, bool> cases[] = {
        {"user@example.com", true},
        {"User.Name-1_x@Mail.Example.CO", true},
        {"a+b@c.com", true},
        {"a%tag@c.com", true},
        {"dev@example.dev", true},
        {"x@y.xn--p1ai", true},
        {"x@y.OM", true},
        {"a@b+c.com", false},
        {"user@example.x1", false},
        {"user@example.c", false},
        {"user@example.com ", false},
        {" ", false},
        {"a@b@c.com", false},
        {"a.@b.com", false},
        {"a@.b.com", false},
        {"a..b@c.com", false},
        {"a@bcom", false},
        {"@b.com", false},
        {"a@b.com.", false},
        {"ação@b.com", false},
        {"a b@c.com", false},
    };
    // Decoded as UTF-8, so the accented address reaches the check as real letters rather than as
    // separate bytes.
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(TextInputEngine::ValidateEmail(QString::fromUtf8(text)), valid) << text;
}

} // namespace textinputenginetest
