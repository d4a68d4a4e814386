/*
 * Holds the scripted key sessions, with the helpers that build their settings and turn their names
 * into test names. A runner starts from its own settings, lets the row's setup edit them, puts the
 * text, selection and clipboard in place, plays the keys, and compares what is left with the last
 * three fields. EngineKeys plays the rows straight on the engine's host, and
 * FormattedBoxForm::typeCase plays a row through the properties of a whole box, so a changed
 * expectation has to hold on both paths.
 */
#pragma once
// The typing table of the input engine, run on every formatted box.

#include <functional>
#include <vector>

#include <QString>

#include "vellumark/controls/textbox/ITextInputHost.h"

namespace enginekeytable {

using vellumark::TextInputSettings;

// One scripted typing session on a focused box: its settings, the text and
// selection it starts with, the clipboard, the keys, and what the box shows
// afterwards with the number of Change events the host got.
struct KeyCase {
    // Also becomes the test's name through caseName, so it must stay unique once punctuation and
    // spaces have turned into underscores.
    const char* name;
    // May be null, and the runners check that before the call. They switch AllowNegativeNumber on
    // beforehand, but a setup that assigns masked(...) replaces the whole object and brings that
    // field back to its default.
    std::function<void(TextInputSettings&)> setup;
    QString text;
    // Caret and selection count characters from 0, literals included: caret 1 with 3 selected on
    // "12/05/2024" covers "2/0", and deleting it blanks the two digits but keeps the slash, giving
    // "1 / 5/2024".
    int caret;
    int selected;
    // When this is empty the runners put the word "unchanged" on the clipboard, so a paste or cut
    // never works against leftovers of an earlier row.
    QString clip;
    QString keys;
    QString shown;
    int caretAfter;
    // Counted from the first key on, not from the preparation. One key can cost two: the first
    // digit in an empty phone box raises a Change for the blank mask and another for the digit, so
    // typing "12" gives 3.
    int changes;
};

// Returns a complete new settings object, so assigning it discards fields set earlier. Set other
// fields after it, not before.
inline TextInputSettings masked(const char* mask, int32_t type = 2)
{
    TextInputSettings s;
    s.Mask = QString::fromLatin1(mask);
    s.MaskType = type;
    return s;
}

inline const std::vector<KeyCase>& keyCases()
{
    const auto phone = [](TextInputSettings& s) { s = masked("(##) ####-####"); };
    const auto date = [](TextInputSettings& s) { s = masked("##/##/####"); };
    // Builds a setup for one value of the flag. The flag is captured by value because the returned
    // function is stored in the table and runs long after this call has ended.
    const auto digitsOnly = [](bool negative) {
        return [negative](TextInputSettings& s) {
            s.NumberOnly = true;
            s.AllowNegativeNumber = negative;
        };
    };
    // Changes a single field, so the AllowNegativeNumber that the runner switched on stays in
    // force for the rows using it.
    const auto number = [](TextInputSettings& s) { s.FormatType = 1; };
    // With live on, the amount is rewritten at each digit; with live off, the typed text stays
    // plain while the box has the focus. The flag is captured by value for the same reason as in
    // digitsOnly.
    const auto currency = [](bool live) {
        return [live](TextInputSettings& s) {
            s.FormatType = 2;
            s.AutoFormatCurrency = live;
        };
    };
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid; the rows hold copies of the setups, not references to the locals above. The
    // amount rows pin a limit of fifteen digits: "1.234.567.890.123,45" already has fifteen and
    // refuses a 6 at its end, yet takes a 9 over the selected 5, because the count does not grow.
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
             // Overrides the runner's AllowNegativeNumber, which is on. The minus is then
             // swallowed without a Change and the caret stays at 3.
             s.FormatType = 1;
             s.AllowNegativeNumber = false;
         },
         "123", 3, 0, "", "-", "123", 3, 0},
        {"letters refused in a number box", number, "12", 2, 0, "", "a.3", "123", 3, 1},
        {"an emptied number shows a selected 0", number, "123", 0, 3, "", "{BS}", "0", 0, 2},
        {"the next digit replaces the 0", number, "123", 0, 3, "", "{BS}7", "7", 1, 3},
        {"live currency 1", currency(true), "0,00", 4, 0, "", "1", "0,01", 4, 2},
        {"live currency 12345", currency(true), "0,00", 4, 0, "", "12345", "123,45", 6, 10},
        {"live currency 12", currency(true), "0,00", 4, 0, "", "12", "0,12", 4, 4},
        {"live currency 1234567", currency(true), "0,00", 4, 0, "", "1234567", "12.345,67", 9, 14},
        {"live currency fifteen digits", currency(true), "0,00", 4, 0, "", "123456789012345", "1.234.567.890.123,45", 20, 30},
        {"live currency sixteenth digit refused", currency(true), "1.234.567.890.123,45", 20, 0, "", "6", "1.234.567.890.123,45", 20, 0},
        {"live currency digit over a selection", currency(true), "1.234.567.890.123,45", 19, 1, "", "9", "1.234.567.890.123,49", 20, 1},
        {"currency sixteenth digit refused", currency(false), "123456789012345", 15, 0, "", "6", "123456789012345", 15, 0},
        {"live currency backspace", currency(true), "1,23", 4, 0, "", "{BS}", "0,12", 4, 2},
        {"live currency emptied", currency(true), "123,45", 0, 6, "", "{BS}", "0,00", 4, 2},
        {"live currency minus", [](TextInputSettings& s) {
             // The sign does not shift the digits as a typed digit would: "1,23" becomes "-1,23",
             // the caret moves from 4 to 5, and there is one Change instead of the two that a
             // digit raises.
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
             // Must come before TextCase, which it would otherwise reset. The letters arrive as
             // capitals typed with Shift and are stored in lower case; the three Changes are the
             // blank mask, "a" and "b", so Enter adds none.
             s = masked("@@-@@");
             s.TextCase = 2;
         },
         "", 0, 0, "", "AB{ENTER}", "ab-  ", 3, 3},
    };
    return cases;
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterized test, so
// "shift+insert pastes" becomes "shift_insert_pastes".
inline std::string caseName(const KeyCase& c)
{
    std::string n = c.name;
    // The cast to unsigned char matters because isalnum is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

} // namespace enginekeytable
