#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QFile>
#include <QTemporaryDir>

#include "platform/forms/Painter.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/controls/textbox/tests/FormattedBoxForm.h"
#include "vellumark/dialogs/CTooltip.h"

using namespace vellumark;
using plat::forms::PropertyBag;

namespace ustextboxtest {

class TextBox : public formattedboxform::FormattedBoxForm<USTextBox> {};

// ---- Typing: the engine's table on this box ----

class TextBoxKeys : public TextBox, public ::testing::WithParamInterface<enginekeytable::KeyCase> {};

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
    std::function<void(USTextBox&)> setup;
    std::optional<QString> input;
    QString shown;
    int caret;
    int maxLength;
    int changes;
};

const std::vector<PipeCase>& pipeCases()
{
    const auto currency = [](USTextBox& b) { b.setFormatType(2); };
    const auto number = [](USTextBox& b) { b.setFormatType(1); };
    const auto positiveOnly = [](int type) {
        return [type](USTextBox& b) {
            b.setFormatType(type);
            b.setAllowNegativeNumber(false);
        };
    };
    const auto masked = [](const char* mask, int type) {
        return [mask, type](USTextBox& b) {
            b.setMask(QString::fromLatin1(mask));
            b.setMaskType(type);
        };
    };
    const auto date = masked("##/##/####", 2);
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

void PrintTo(const PipeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextBoxPipeline : public TextBox, public ::testing::WithParamInterface<PipeCase> {};

TEST_P(TextBoxPipeline, AssignedTextIsShaped)
{
    const PipeCase& c = GetParam();
    c.setup(*box);
    changes = 0;
    if (c.input)
        box->setText(*c.input);
    EXPECT_EQ(box->Text(), c.shown);
    EXPECT_EQ(box->SelStart(), c.caret);
    EXPECT_EQ(box->MaxLength(), c.maxLength);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(box->StoredText(), box->Text());
}

INSTANTIATE_TEST_SUITE_P(Table, TextBoxPipeline, ::testing::ValuesIn(pipeCases()), [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBox, CaretAfterAnAssignmentWithFocus)
{
    box->setAutoSelect(false);
    focus();
    box->setText(QStringLiteral("abc"));
    EXPECT_EQ(box->SelStart(), 3);
    EXPECT_EQ(box->SelLength(), 0);
    box->setMask(QStringLiteral("##/##"));
    box->setText(QString());
    EXPECT_EQ(box->SelStart(), 0) << "a blank mask puts the caret first";
    box->setAutoSelect(true);
    box->setText(QStringLiteral("1234"));
    EXPECT_EQ(box->SelLength(), 5) << "the whole text selected";
    changes = 0;
    box->setText(box->Text());
    EXPECT_EQ(changes, 0) << "the text the box shows changes nothing";
}

// ---- Events ----

TEST_F(TextBox, OneTypedCharacterRaisesItsEventsInOrder)
{
    QStringList log;
    box->KeyDown.connect([&](int16_t& code, int16_t&) { log << QStringLiteral("KeyDown %1").arg(code); });
    box->KeyPress.connect([&](int16_t& ascii) {
        log << QStringLiteral("KeyPress %1").arg(ascii);
        if (ascii == 'x')
            ascii = 0;
    });
    box->Change.connect([&] { log << QStringLiteral("Change ") + box->Text(); });
    box->KeyUp.connect([&](int16_t& code, int16_t&) { log << QStringLiteral("KeyUp %1").arg(code); });
    box->setAutoSelect(false);
    focus();
    keyscript::run(*display, QStringLiteral("a"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("KeyDown 65"), QStringLiteral("KeyPress 97"), QStringLiteral("Change a"), QStringLiteral("KeyUp 65")}));
    log.clear();
    keyscript::run(*display, QStringLiteral("x"));
    EXPECT_EQ(box->Text(), QStringLiteral("a")) << "the host's KeyAscii 0 keeps the character out";
    EXPECT_FALSE(log.contains(QStringLiteral("Change ax")));
    EXPECT_EQ(static_cast<int>(USTextBoxEvent::KeyUp), 5);
    EXPECT_EQ(static_cast<int>(USTextBoxEvent::KeyDown), 6);
}

TEST_F(TextBox, InnerButtonRaisesButtonClickOnly)
{
    int buttonClicks = 0, clicks = 0;
    box->ButtonClick.connect([&] { ++buttonClicks; });
    box->Click.connect([&] { ++clicks; });
    ASSERT_TRUE(box->Botao());
    EXPECT_FALSE(box->Botao()->Visible());
    box->setButtonVisible(true);
    ASSERT_TRUE(box->Botao()->Visible());
    display->click(static_cast<plat::HWND>(box->Botao()->hWnd()), {5, 5});
    plat::DoEvents();
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(clicks, 0);

    box->setMultiline(true);
    EXPECT_TRUE(box->ButtonVisible()) << "a multi-line switch keeps the button";
    box->setButtonVisible(true);
    EXPECT_FALSE(box->ButtonVisible()) << "a multi-line box takes no new button";
}

// ---- Derived values ----

struct ReadCase {
    const char* name;
    std::function<void(USTextBox&)> setup;
    std::function<QString(const USTextBox&)> read;
    QString expected;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<ReadCase>& readCases()
{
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
    const auto number = [](auto f) { return [f](const USTextBox& b) { return QString::number(f(b)); }; };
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
    EXPECT_EQ(c.read(*box).toStdString(), c.expected.toStdString()) << box->Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, TextBoxReadings, ::testing::ValuesIn(readCases()), [](const auto& info) { return std::string(info.param.name); });

} // namespace ustextboxtest
