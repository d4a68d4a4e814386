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

} // namespace ustextboxtest
