#include "TextInputHostFixture.h"

#include <functional>

using vellumark::TextInputEngine;
using vellumark::TextInputSettings;

namespace textinputenginetest {

using textinputtest::EngineTest;

// One scripted typing session on a focused box: its settings, the text and
// selection it starts with, the clipboard, the keys, and what the box shows
// afterwards with the number of Change events the host got.
struct KeyCase {
    const char* name;
    std::function<void(TextInputSettings&)> setup;
    QString text;
    int caret;
    int selected;
    QString clip;
    QString keys;
    QString shown;
    int caretAfter;
    int changes;
};

TextInputSettings masked(const char* mask, int32_t type = 2)
{
    TextInputSettings s;
    s.Mask = QString::fromLatin1(mask);
    s.MaskType = type;
    return s;
}

const std::vector<KeyCase>& keyCases()
{
    const auto phone = [](TextInputSettings& s) { s = masked("(##) ####-####"); };
    const auto date = [](TextInputSettings& s) { s = masked("##/##/####"); };
    const auto digitsOnly = [](bool negative) {
        return [negative](TextInputSettings& s) {
            s.NumberOnly = true;
            s.AllowNegativeNumber = negative;
        };
    };
    const auto number = [](TextInputSettings& s) { s.FormatType = 1; };
    const auto currency = [](bool live) {
        return [live](TextInputSettings& s) {
            s.FormatType = 2;
            s.AutoFormatCurrency = live;
        };
    };
    static const std::vector<KeyCase> cases = {
        // Mask typing: the blank mask first, literals skipped, a space of the mask is a place.
        {"phone typed 1 2 3", phone, "", 0, 0, "", "1", "(1 )     -    ", 2, 2},
        {"phone typed 12", phone, "", 0, 0, "", "12", "(12)     -    ", 4, 3},
        {"phone typed 123", phone, "", 0, 0, "", "123", "(12)3    -    ", 5, 4},
        {"letter refused by a digit mask, blank mask shown", [](TextInputSettings& s) { s = masked("##/##", 1); }, "", 0, 0, "", "a", "  /  ", 0, 1},
        {"typing at the end of the mask refused", date, "12/05/2024", 10, 0, "", "7", "12/05/2024", 10, 0},
        {"backspace at the end left to the box", date, "12/05/2024", 10, 0, "", "{BS}", "12/05/202", 9, 1},
        {"backspace blanks and skips the literal", date, "12/05/2024", 4, 0, "", "{BS}", "12/ 5/2024", 2, 1},
        {"backspace after a literal only moves", date, "12/05/2024", 3, 0, "", "{BS}", "12/05/2024", 2, 0},
        {"backspace with the mask selected", date, "12/05/2024", 0, 10, "", "{BS}", "12/05/2024", 0, 0},
        {"a key resets the selected mask", date, "12/05/2024", 0, 10, "", "7", "7 /  /    ", 1, 2},
        {"shift with a letter keeps the rest", [](TextInputSettings& s) { s = masked("@@-@@"); }, "ab-cd", 0, 5, "", "X", "Xb-cd", 1, 1},
        {"delete over the selected mask", date, "12/05/2024", 0, 10, "", "{DEL}", "  /  /    ", 0, 1},
        {"delete blanks in place", date, "12/05/2024", 0, 0, "", "{DEL}", " 2/05/2024", 0, 1},
        {"delete over a selection keeps literals", date, "12/05/2024", 1, 3, "", "{DEL}", "1 / 5/2024", 1, 2},
        {"shift+delete without a mask does nothing", nullptr, "abc", 1, 1, "", "{+DEL}", "abc", 1, 0},
        {"ctrl+delete without a mask does nothing", nullptr, "abc", 1, 0, "", "{^DEL}", "abc", 1, 0},
        {"cut re-pours the mask", [](TextInputSettings& s) { s = masked("###-###"); }, "123-456", 2, 3, "", "{^X}", "125-6  ", 5, 2},
        // Paste: filtered by the settings, through the Text assignment.
        {"paste keeps digits", digitsOnly(false), "", 0, 0, "abc-12.5", "{^V}", "125", 3, 1},
        {"paste keeps the sign", digitsOnly(true), "", 0, 0, "abc-12.5", "{^V}", "-12.5", 5, 1},
        {"shift+insert pastes", nullptr, "ab", 2, 0, "cd", "{+INS}", "abcd", 4, 1},
        {"paste replaces a partial selection", nullptr, "abcdef", 1, 2, "XY", "{^V}", "aXYdef", 3, 1},
        {"paste replaces a selection at the start", nullptr, "abcdef", 0, 2, "XY", "{^V}", "XYcdef", 6, 1},
        {"paste into a digit mask", [](TextInputSettings& s) { s = masked("##/##/####", 1); }, "", 0, 0, "1a2b2024x", "{^V}", "  /12/2024", 10, 1},
        // Number and currency keys.
        {"minus makes a number negative", [](TextInputSettings& s) { s.FormatType = 1; }, "123", 3, 0, "", "-", "-123", 4, 1},
        {"a second minus changes nothing", [](TextInputSettings& s) { s.FormatType = 1; }, "-123", 4, 0, "", "-", "-123", 4, 0},
        {"minus over the whole number", [](TextInputSettings& s) { s.FormatType = 1; }, "-123", 0, 4, "", "-", "-0", 2, 1},
        {"minus refused without negatives", [](TextInputSettings& s) {
             s.FormatType = 1;
             s.AllowNegativeNumber = false;
         },
         "123", 3, 0, "", "-", "123", 3, 0},
        {"letters refused in a number box", number, "12", 2, 0, "", "a.3", "123", 3, 1},
        {"an emptied number shows a selected 0", number, "123", 0, 3, "", "{BS}", "0", 0, 2},
        {"the next digit replaces the 0", number, "123", 0, 3, "", "{BS}7", "7", 1, 3},
        {"live currency 1", currency(true), "", 0, 0, "", "1", "0,01", 4, 2},
        {"live currency 12345", currency(true), "", 0, 0, "", "12345", "123,45", 6, 10},
        {"live currency backspace", currency(true), "1,23", 4, 0, "", "{BS}", "0,12", 4, 2},
        {"live currency emptied", currency(true), "123,45", 0, 6, "", "{BS}", "0,00", 4, 2},
        {"live currency minus", [](TextInputSettings& s) {
             s.FormatType = 2;
             s.AutoFormatCurrency = true;
         },
         "1,23", 4, 0, "", "-", "-1,23", 5, 1},
        {"live currency negative typing", currency(true), "-1,23", 5, 0, "", "4", "-12,34", 6, 2},
        {"currency period types a comma", currency(false), "12", 2, 0, "", ".", "12,", 3, 1},
        {"currency decimals limited at the end", currency(false), "12,34", 5, 0, "", ",.5", "12,34", 5, 0},
        {"currency digit before the comma", currency(false), "12,34", 2, 0, "", "9", "129,34", 3, 1},
        {"currency emptied shows a selected 0", currency(false), "12", 0, 2, "", "{BS}", "0", 0, 2},
        // Letter case and Enter.
        {"upper case", [](TextInputSettings& s) { s.TextCase = 1; }, "", 0, 0, "", "ab", "AB", 2, 2},
        {"lower case in a mask", [](TextInputSettings& s) {
             s = masked("@@-@@");
             s.TextCase = 2;
         },
         "", 0, 0, "", "AB{ENTER}", "ab-  ", 3, 3},
    };
    return cases;
}

class EngineKeys : public EngineTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EngineKeys, TypingGivesTextCaretAndChanges)
{
    const KeyCase& c = GetParam();
    host->settings.AutoSelect = false;
    host->settings.AllowNegativeNumber = true;
    if (c.setup)
        c.setup(host->settings);
    host->settings.AutoSelect = false;
    focus();
    auto& box = host->activeBox();
    host->engine.EngineBusy = -1;
    box.setText(c.text);
    host->engine.EngineBusy = 0;
    host->stored = c.text;
    box.setSelStart(c.caret);
    box.setSelLength(c.selected);
    plat::setClipboardText(c.clip.isEmpty() ? QStringLiteral("unchanged") : c.clip);
    host->changes = 0;
    keys(c.keys);
    EXPECT_EQ(box.Text(), c.shown);
    EXPECT_EQ(box.SelStart(), c.caretAfter);
    EXPECT_EQ(host->changes, c.changes);
}

INSTANTIATE_TEST_SUITE_P(Table, EngineKeys, ::testing::ValuesIn(keyCases()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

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
    EXPECT_EQ(host->pressed.back(), 22);
    // A host that swaps the character changes what is typed; one that
    // clears the key code keeps the paste out.
    host->onKeyPress = [](int16_t& k) {
        if (k == 'q')
            k = 'w';
    };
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
    struct Case {
        const char* name;
        bool live;
        QString typed;     // what the focused box holds before leaving
        QString left;      // after losing the focus
        QString regained;  // after gaining it again
    };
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
        other->SetFocus();
        plat::DoEvents();
    }
    EXPECT_EQ(host->looks.back(), 1);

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
    keys(QStringLiteral("010524"));
    other->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(host->TextN.Text(), QStringLiteral("01/05/2024"));
}

TEST_F(EngineTest, LockedBoxIgnoresPasteAndKeepsItsTextOnFocus)
{
    host->settings.FormatType = 2;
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
        EXPECT_EQ(host->notified, std::vector<QString>{QStringLiteral("Text")});
    }
}

TEST_F(EngineTest, TextAssignmentCaretCaseAndMaxLength)
{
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
    host->settings.TextCase = 1;
    host->setText(QStringLiteral("abc"));
    EXPECT_EQ(host->Text(), QStringLiteral("ABC"));
    EXPECT_EQ(host->changes, 1);

    // A currency amount longer than MaxLength widens it; other texts are cut.
    host->settings = TextInputSettings();
    host->setMaxLength(4);
    host->setText(QStringLiteral("abcdef"));
    EXPECT_EQ(host->Text(), QStringLiteral("abcd"));
    host->settings.FormatType = 2;
    host->setText(QStringLiteral("1234567"));
    EXPECT_EQ(host->Text(), QStringLiteral("R$ 1.234.567,00"));
    EXPECT_EQ(host->MaxLength(), 15);

    // Value reads the number in the text.
    EXPECT_DOUBLE_EQ(host->engine.Value(), 1234567.0);
    host->settings = TextInputSettings();
    host->setText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(host->engine.Value(), 0.0);
}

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
    EXPECT_EQ(TextInputEngine::KeepDigits(QStringLiteral(" a1,2-3.4/5b "), false), QStringLiteral("12345"));
    EXPECT_EQ(TextInputEngine::KeepDigits(QStringLiteral(" a1,2-3.4/5b "), true), QStringLiteral("1,2-3.4/5"));
    EXPECT_EQ(TextInputEngine::KeepDigits(QStringLiteral("abc"), true), QString());
    EXPECT_EQ(TextInputEngine::RemoveDigits(QStringLiteral(" ab 1,2 c ")), QStringLiteral("ab  c"));
    EXPECT_EQ(TextInputEngine::BlankMask(QStringLiteral("(##) @@-#")), QStringLiteral("(  )   - "));
    EXPECT_EQ(TextInputEngine::CurrencyFormatString(2), QStringLiteral("#,##0.00"));
    EXPECT_EQ(TextInputEngine::CurrencyFormatString(0), QStringLiteral("#,0."));
    for (const auto& [digits, grouped] : std::vector<std::pair<QString, QString>>{
             {"1234567", "1.234.567"}, {"123", "123"}, {"", ""}, {"1000", "1.000"}})
        EXPECT_EQ(TextInputEngine::GroupThousands(digits), grouped) << digits.toStdString();
    EXPECT_EQ(TextInputEngine::StripMask(QStringLiteral("12/34/5678"), QStringLiteral("##/##/####")), QStringLiteral("12345678"));
    EXPECT_EQ(TextInputEngine::StripMask(QStringLiteral("12/3 /    "), QStringLiteral("##/##/####")), QStringLiteral("123"));
}

TEST(TextInputFilters, ValidateEmail)
{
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
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(TextInputEngine::ValidateEmail(QString::fromUtf8(text)), valid) << text;
}

} // namespace textinputenginetest
