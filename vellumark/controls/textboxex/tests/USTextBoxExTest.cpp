/*
 * Puts a USTextBoxEx on a form and checks it from outside: its property setters, simulated keys
 * and clicks, saved property bags, file and database helpers, and pixels. The shared fixture holds
 * the form, the box and the display, and records change events and property notifications that
 * tests reset before the step they measure. Typed input goes through keyscript to the display, so
 * the control must have the focus first. Within a test the steps build on each other, and moving
 * one changes what the later expectations see.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/data/SqliteConnection.h"
#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/Painter.h"
#include "platform/forms/TextBox.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "testing/GuiApp.h"
#include "vellumark/controls/textbox/tests/FormattedBoxForm.h"
#include "vellumark/controls/textboxex/USTextBoxEx.h"
#include "vellumark/dialogs/CTooltip.h"

using namespace vellumark;
using plat::forms::ControlDefinition;
using plat::forms::PropertyBag;

namespace ustextboxextest {

// TEST_F pastes the fixture's name into identifiers, which a template name with angle brackets
// does not allow, so this empty class gives the instantiated template a plain name.
class TextBoxEx : public formattedboxform::FormattedBoxForm<USTextBoxEx> {};

// ---- The typing table, through the control's own properties ----

class TextBoxExKeys : public TextBoxEx, public ::testing::WithParamInterface<enginekeytable::KeyCase> {};

// Runs once per row of the key table, so a new typing case is added in the table and not here.
TEST_P(TextBoxExKeys, TypingGivesTextCaretAndChanges)
{
    typeCase(GetParam());
}

// The name generator labels each case by its row instead of a bare number. GoogleTest needs these
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TextBoxExKeys, ::testing::ValuesIn(enginekeytable::keyCases()),
                         [](const auto& info) { return enginekeytable::caseName(info.param); });

// ---- Properties ----

TEST_F(TextBoxEx, FormatSettersRewriteTheBox)
{
    // Both inner boxes are dereferenced further down, so a missing one must stop the test here.
    ASSERT_TRUE(box->TextN() && box->TextM());
    // One assignment rewrites four things at once: the empty text becomes a zero amount, and
    // alignment, length limit and the digits-only flag follow the format.
    box->setFormatType(2);
    EXPECT_EQ(box->Text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(box->Alignment(), 1);
    EXPECT_EQ(box->MaxLength(), 29);
    EXPECT_TRUE(box->NumberOnly());
    box->setNumberOnly(false);
    EXPECT_TRUE(box->NumberOnly()) << "a currency box takes digits only";
    // The rewrite after a change of decimals gives the bare number: three places make 0,000,
    // without the currency prefix seen above.
    box->setDecimals(QStringLiteral("3"));
    EXPECT_EQ(box->Text(), QStringLiteral("0,000"));
    // Zero places are refused, and the earlier 3 stays in force.
    box->setDecimals(QStringLiteral("0"));
    EXPECT_EQ(box->Decimals(), QStringLiteral("3"));
    box->setDecimals(QStringLiteral("2"));
    // Cleared here so that the check below sees only what the semicolon causes, not the
    // notifications of the earlier setters.
    notified.clear();
    box->setDecimalSimbol(QStringLiteral(";"));
    EXPECT_TRUE(notified.isEmpty());
    // Blanks around the symbol are trimmed before it is stored, and the amount is rewritten with
    // the new symbol at once.
    box->setDecimalSimbol(QStringLiteral(" . "));
    EXPECT_EQ(box->DecimalSimbol(), QStringLiteral("."));
    EXPECT_EQ(box->Text(), QStringLiteral("0.00"));
    box->setDecimalSimbol(QStringLiteral(","));
    // With two decimals 1234,5 is padded to 1.234,50. The grouping dot appears because the comma
    // is the decimal symbol again. The currency text is trimmed and put in front with one blank.
    box->setText(QStringLiteral("1234,5"));
    box->setCurrencyChar(QStringLiteral(" US$ "));
    EXPECT_EQ(box->Text(), QStringLiteral("US$ 1.234,50"));

    // Leaving the currency format drops the amount: the text restarts at 0, not at 1234.
    box->setFormatType(1);
    EXPECT_EQ(box->Text(), QStringLiteral("0"));
    EXPECT_EQ(box->Alignment(), 0);
    EXPECT_EQ(box->MaxLength(), 9);
    box->setMask(QStringLiteral("##"));
    EXPECT_TRUE(box->Mask().isEmpty()) << "only a text box takes a mask";
    // Back to plain text, the zero is cleared and the digits-only flag that the currency format
    // forced is lifted.
    box->setFormatType(0);
    EXPECT_EQ(box->Text(), QString());
    EXPECT_EQ(box->MaxLength(), 255);
    EXPECT_FALSE(box->NumberOnly());

    // The length limit is taken from the mask: ##/##/#### has 10 characters. Each # shows as a
    // blank until it is filled, while the slashes stand in the text from the start.
    box->setMask(QStringLiteral("##/##/####"));
    EXPECT_EQ(box->MaxLength(), 10);
    EXPECT_EQ(box->Text(), QStringLiteral("  /  /    "));
    box->setMask(QString());
    EXPECT_EQ(box->MaxLength(), 255);
    EXPECT_EQ(box->Text(), QString());

    // The mask is set again so that the switch to multi-line has something to clear. That switch
    // also swaps the inner boxes, showing TextM and hiding TextN.
    box->setMask(QStringLiteral("###"));
    box->setText(QStringLiteral("abc"));
    box->setMultiline(true);
    EXPECT_TRUE(box->Mask().isEmpty());
    EXPECT_TRUE(box->TextM()->Visible());
    EXPECT_FALSE(box->TextN()->Visible());
    box->setFormatType(2);
    EXPECT_EQ(box->FormatType(), 0) << "a multi-line box formats as plain text";

    // The coin texts are trimmed on assignment, but the tags keep their blanks, since they hold
    // the caller's own data unchanged.
    box->setCoinIntPluralText(QStringLiteral("  reais  "));
    EXPECT_EQ(box->CoinIntPluralText(), QStringLiteral("reais"));
    box->setAditionalTag1(QStringLiteral(" x "));
    EXPECT_EQ(box->AditionalTag1(), QStringLiteral(" x "));
}

// The handlers take their arguments by reference, so a value they write back replaces the one the
// control goes on with.
TEST_F(TextBoxEx, EventsCarryTheirArgumentsBothWays)
{
    QStringList log;
    box->KeyDown.connect([&](int16_t& code, int16_t& shift) {
        log << QStringLiteral("KeyDown %1 %2").arg(code).arg(shift);
        if (code == 'B')
            code = 0;
    });
    // The log line comes before the change, so the log shows the typed 97 while the box receives
    // the z.
    box->KeyPress.connect([&](int16_t& ascii) {
        log << QStringLiteral("KeyPress %1").arg(ascii);
        if (ascii == 'a')
            ascii = 'z';
    });
    box->KeyUp.connect([&](int16_t& code, int16_t&) { log << QStringLiteral("KeyUp %1").arg(code); });
    box->Click.connect([&] { log << QStringLiteral("Click"); });
    box->MouseDown.connect([&](int16_t& b, int16_t&, float& x, float& y) { log << QStringLiteral("MouseDown %1 %2 %3").arg(b).arg(x).arg(y); });
    box->setAutoSelect(false);
    focus();
    // Reset after the focus change, so that the count covers the one keystroke only.
    changes = 0;
    keyscript::run(*display, QStringLiteral("a"));
    EXPECT_EQ(box->Text(), QStringLiteral("z"));
    EXPECT_EQ(changes, 1);
    // Comparing the whole list also fixes the order. The key codes are those of the capital
    // letter, 65, and only KeyPress carries the character, 97.
    EXPECT_EQ(log, (QStringList{QStringLiteral("KeyDown 65 0"), QStringLiteral("KeyPress 97"), QStringLiteral("KeyUp 65")}));
    // The click is aimed at the inner box's window, and DoEvents lets the queued messages run
    // before the log is read. The log still holds the key lines, hence contains and not equality.
    display->click(static_cast<plat::HWND>(box->TextN()->hWnd()), {5, 5});
    plat::DoEvents();
    EXPECT_TRUE(log.contains(QStringLiteral("MouseDown 1 5 5"))) << "pixels of the inner box";
    EXPECT_TRUE(log.contains(QStringLiteral("Click")));
    EXPECT_EQ(static_cast<int>(USTextBoxExEvent::KeyPress), 6);
}

// ---- Saved properties ----

TEST_F(TextBoxEx, NewControlSavesOnlyWhatDiffersFromTheReader)
{
    // A control loaded from an empty bag saves nothing; a new one saves
    // the two values its reader would not give back.
    EXPECT_TRUE(saved().isEmpty());
    // From here on box means the freshly added control, so that the bag below is that of a new
    // control and not of the loaded one.
    box = dynamic_cast<USTextBoxEx*>(form->ControlsAdd(QString::fromLatin1(USTextBoxEx::ClassName), QStringLiteral("txtNew")));
    ASSERT_TRUE(box);
    const PropertyBag bag = saved();
    EXPECT_EQ(bag.keys(), (QStringList{QStringLiteral("MaxLength"), QStringLiteral("ButtonPictureSize")}));
    // The default passed to each read differs from the expected value, so a missing key could not
    // pass for a saved one.
    EXPECT_EQ(bag.readLong(QStringLiteral("MaxLength"), 255), 0);
    EXPECT_EQ(bag.readLong(QStringLiteral("ButtonPictureSize"), 0), 1);
}

// The control saves its keys in mixed case, as in MaxLength, yet a form that spells them in lower
// case must load the same.
TEST_F(TextBoxEx, ErrorReportKeysInLowerCase)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("maxlength"), int32_t(100));
    bag.WriteProperty(QStringLiteral("tooltipicon"), int32_t(1));
    bag.WriteProperty(QStringLiteral("tooltiptitle"), QStringLiteral("E-mail"));
    bag.WriteProperty(QStringLiteral("tooltipdescription"), QStringLiteral("Seu endereço de e-mail"));
    bag.WriteProperty(QStringLiteral("autoformatdate"), false);
    bag.WriteProperty(QStringLiteral("forecolor"), plat::forms::OleColor(0x333333));
    bag.WriteProperty(QStringLiteral("required"), true);
    bag.WriteProperty(QStringLiteral("textcase"), int32_t(2));
    bag.WriteProperty(QStringLiteral("tooltipbackcolor"), plat::forms::OleColor(0x80000018)); // the system's tip colour
    load(&bag);
    EXPECT_EQ(box->MaxLength(), 100);
    EXPECT_EQ(box->ToolTipIcon(), 1);
    EXPECT_EQ(box->ToolTipTitle(), QStringLiteral("E-mail"));
    EXPECT_FALSE(box->AutoFormatDate());
    EXPECT_EQ(box->ForeColor(), 0x333333u);
    EXPECT_TRUE(box->Required());
    EXPECT_EQ(box->TextCase(), 2);
    EXPECT_EQ(box->TextN()->ToolTipText(), QString()) << "the rich tip replaced the plain one at Show";
    ASSERT_TRUE(box->tooltip());
    EXPECT_EQ(box->tooltip()->TipText(), QStringLiteral("Seu endereço de e-mail"));
    EXPECT_EQ(box->tooltip()->Icon(), 1);
    // The tip window takes RGB: a system colour reaches it resolved, not as its index.
    EXPECT_EQ(static_cast<uint32_t>(box->tooltip()->BackColor()), plat::forms::paint::rgb(0x80000018));
    EXPECT_NE(box->tooltip()->BackColor(), 0x18);
    focus();
    keyscript::run(*display, QStringLiteral("Ana@X.org"));
    EXPECT_EQ(box->Text(), QStringLiteral("ana@x.org"));
    EXPECT_TRUE(box->IsValidEmail());

    // A form without the keys loads the reader's defaults.
    PropertyBag empty;
    // The reader falls back to 255 and 0 where a new control starts with 0 and 1. That gap is why
    // a new control has to save MaxLength and ButtonPictureSize.
    load(&empty);
    EXPECT_EQ(box->MaxLength(), 255);
    EXPECT_TRUE(box->AutoFormatDate());
    EXPECT_EQ(box->ButtonPictureSize(), 0);
}

TEST_F(TextBoxEx, EveryKeyRoundTrips)
{
    // The theme comes first because it sets colours itself and would overwrite those assigned
    // below. The colours all differ, so that two fields crossed on one side only, in reading or in
    // writing, show up as a difference.
    box->setTheme(4);
    box->setAllowNegativeNumber(false);
    box->setToolTipBackColor(0x112233);
    box->setToolTipForeColor(0x445566);
    box->setToolTipIcon(3);
    box->setToolTipCentered(true);
    box->setToolTipVisibleTime(900);
    box->setToolDelayTime(50);
    box->setToolTipStyle(0);
    box->setToolTipTitle(QStringLiteral("t"));
    box->setToolTipDescription(QStringLiteral("d"));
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
    box->setDataField(QStringLiteral("email"));
    box->setDecimals(QStringLiteral("3"));
    box->setDecimalSimbol(QStringLiteral("."));
    box->setForeColor(0x070707);
    box->setForeColorDisabled(0x080808);
    box->setForeColorOver(0x090909);
    box->setFormatDate(QStringLiteral("dd/mm/yyyy"));
    // The mask is set before the text, so the six letters below are taken through its six places.
    box->setMask(QStringLiteral("@@@@@@"));
    box->setMaskType(0);
    box->setLocked(true);
    box->setOLEDragMode(1);
    box->setOLEDropMode(2);
    box->setRequired(true);
    box->setRequiredColor(0x0A0A0A);
    box->setText(QStringLiteral("abcdef"));
    box->setTextCase(1);
    box->setAditionalTag1(QStringLiteral("1"));
    box->setAditionalTag2(QStringLiteral("2"));
    box->setAditionalTag3(QStringLiteral("3"));
    box->setAditionalTag4(QStringLiteral("4"));
    box->setCoinIntSingularText(QStringLiteral("a"));
    box->setCoinIntPluralText(QStringLiteral("b"));
    box->setCoinDecSingularText(QStringLiteral("c"));
    box->setCoinDecPluralText(QStringLiteral("d"));
    box->setNumberOnly(true);
    box->setCurrencyChar(QStringLiteral("US$"));
    box->setButtonEnabled(false);
    box->setButtonCaption(QStringLiteral("+"));
    box->setButtonForeColor(0x0B0B0B);
    box->setButtonPictureAlignment(3);
    box->setButtonPictureSize(4);
    box->setButtonPictureSizeX(20);
    box->setButtonPictureSizeY(21);
    box->setButtonGradientColors(0);
    box->setButtonHandPointer(false);
    box->setEnabled(false);
    // Saving, loading and saving again must give the same bag. A value lost or altered on the way
    // shows as a difference between the two.
    const PropertyBag first = saved();
    load(&first);
    const PropertyBag second = saved();
    EXPECT_EQ(second.keys(), first.keys());
    for (const QString& key : first.keys())
        EXPECT_TRUE(second.value(key) == first.value(key)) << key.toStdString();
    // A key that is never written is missing from both bags and would go unnoticed by the
    // comparison, so the number of keys is checked too.
    EXPECT_GE(first.count(), 55);
    EXPECT_EQ(box->BorderColor(), 0x040404u) << "saved colours win over the theme's";
    EXPECT_EQ(box->Text(), QStringLiteral("abcdef")) << "TextCase applies to the next assignment";
}

TEST_F(TextBoxEx, PasswordBoxSavesNoText)
{
    // Text and selection are filled first, so that both keys would be due for saving and only the
    // password character can explain their absence.
    box->setText(QStringLiteral("segredo"));
    box->setSelStart(0);
    box->setSelLength(3);
    box->setPasswordChar(QStringLiteral("*"));
    const PropertyBag bag = saved();
    EXPECT_FALSE(bag.contains(QStringLiteral("Text")));
    EXPECT_FALSE(bag.contains(QStringLiteral("SelText")));
    EXPECT_EQ(bag.readString(QStringLiteral("PasswordChar"), QString()), QStringLiteral("*"));
}

// ---- Readings, files and completion ----

TEST_F(TextBoxEx, ReadingsOfTheText)
{
    // The text is 17 characters long, with two blanks at each end; trimmed, 13 remain. Splitting
    // at the semicolons gives four parts, because the empty one between the double semicolons
    // counts.
    box->setText(QStringLiteral("  um;dois;;tres  "));
    EXPECT_EQ(box->TextTrim(), QStringLiteral("um;dois;;tres"));
    EXPECT_EQ(box->TextLen(), 17);
    EXPECT_EQ(box->TextLenEx(), 13);
    EXPECT_EQ(box->TextSplit(QStringLiteral(";")).size(), 4);
    // Fields are numbered from 1, so 2 is the second part. A number past the end gives an empty
    // string.
    EXPECT_EQ(box->TextField(2, QStringLiteral(";")), QStringLiteral("dois"));
    EXPECT_EQ(box->TextField(9, QStringLiteral(";")), QString());
    // An empty separator leaves the text whole, as a single part, whereas an empty text has no
    // parts at all.
    EXPECT_EQ(box->TextSplit(QString()).size(), 1);
    EXPECT_EQ(box->LinesOf(), 1);
    box->setText(QString());
    EXPECT_TRUE(box->TextSplit(QStringLiteral(";")).isEmpty());

    box->setMask(QStringLiteral("##/##/####"));
    // A half-filled mask reads back without its slash and without the places still blank.
    box->setText(QStringLiteral("12/3"));
    EXPECT_EQ(box->TextNoMask(), QStringLiteral("123"));
    // Digits may be given without the slashes. The eight digits count as a date, which TextDate
    // then reorders to 2024-12-25.
    box->setText(QStringLiteral("25122024"));
    EXPECT_EQ(box->ReturnNumbersOnly(), QStringLiteral("25122024"));
    EXPECT_EQ(box->NumbersOf(), 8);
    EXPECT_TRUE(box->IsValidDate(1));
    EXPECT_EQ(box->TextDate(QStringLiteral("yyyy-mm-dd")), QStringLiteral("2024-12-25"));
    EXPECT_EQ(box->NumberUncoded(), QString()) << "only a currency box reads an amount";

    // A mask belongs to a plain text box only, so it is removed before the currency format is
    // chosen.
    box->setMask(QString());
    box->setFormatType(2);
    box->setText(QStringLiteral("1234,56"));
    EXPECT_EQ(box->Text(), QStringLiteral("R$ 1.234,56"));
    EXPECT_DOUBLE_EQ(box->TextCdbl(), 1234.56);
    EXPECT_DOUBLE_EQ(box->Value(), 1234.56);
    EXPECT_FALSE(box->NumberUncoded().isEmpty());
}

TEST_F(TextBoxEx, FilesAndCompletion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("nota.txt"));
    box->setText(QStringLiteral("São Paulo"));
    ASSERT_TRUE(box->SaveTextFile(file));
    // Overwritten, so that the text found after loading can only come from the file.
    box->setText(QStringLiteral("x"));
    changes = 0;
    ASSERT_TRUE(box->LoadTextFile(file));
    // The accented letter survives the trip, and the text comes back with a line end that was not
    // in the box before. Loading counts as a single change.
    EXPECT_EQ(box->Text(), QStringLiteral("São Paulo\r\n"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(box->LoadTextFile(dir.filePath(QStringLiteral("missing.txt"))));

    auto db = plat::data::SqliteConnection::open(dir.filePath(QStringLiteral("cidades.db")));
    ASSERT_TRUE(db);
    // Declared after the temporary directory, the connection is destroyed before it, so the
    // database is closed when its file is deleted.
    auto connection = std::move(db).value();
    ASSERT_TRUE(connection->execute(QStringLiteral("CREATE TABLE cidades (nome TEXT)")));
    for (const char* name : {"Recife", "Rio de Janeiro", "Salvador"})
        ASSERT_TRUE(connection->execute(QStringLiteral("INSERT INTO cidades VALUES (?)"), {QString::fromUtf8(name)}));
    box->setText(QString());
    box->setAutoSelect(false);
    // The box is handed a bare pointer while the test keeps ownership, so the connection has to
    // live until FinalizeAutoComplete.
    box->InitializeAutoComplete(connection.get(), QStringLiteral("cidades"), QStringLiteral("nome"));
    focus();
    // Only Salvador begins with Sa. The box fills in the rest and selects it: 2 letters typed, 6
    // of the 8 added.
    keyscript::run(*display, QStringLiteral("Sa"));
    EXPECT_EQ(box->Text(), QStringLiteral("Salvador"));
    EXPECT_EQ(box->SelStart(), 2);
    EXPECT_EQ(box->SelLength(), 6);
    box->FinalizeAutoComplete();
    box->setText(QString());
    keyscript::run(*display, QStringLiteral("Sa"));
    EXPECT_EQ(box->Text(), QStringLiteral("Sa"));
}

// ---- The face ----

TEST_F(TextBoxEx, LooksBorderRequiredMarkAndThemes)
{
    const int w = static_cast<int>(box->ScaleWidth()), h = static_cast<int>(box->ScaleHeight());
    // The pixel positions and widths below are worked out from this size.
    ASSERT_EQ(w, 200);
    EXPECT_EQ(at(0, 0), 0xBAC9DBu) << "theme 2's border";
    EXPECT_EQ(at(w - 1, h - 1), 0xBAC9DBu);
    EXPECT_EQ(at(w / 2, h / 2 - 8), 0xFFFFFFu);
    focus();
    EXPECT_EQ(at(0, 0), 0x7EB4EAu) << "the focused border";
    // The focus is given up first, since the mark is drawn in the border colour and the
    // expectation names the unfocused one.
    leave();
    box->setRequired(true);
    // The mark: a 6-pixel square in the border colour with the red mark in it.
    EXPECT_EQ(at(6, 3), 0xBAC9DBu);
    EXPECT_EQ(at(4, 4), 0xFF6100u);
    // Positions are in twips, 15 to a pixel: 150 is 10 pixels. The width of 200 loses 12 pixels,
    // 10 on the left and 2 on the right, which leaves 188.
    EXPECT_EQ(box->TextN()->Left(), 150) << "10 pixels in";
    EXPECT_EQ(box->TextN()->Width(), (w - 12) * 15);
    focus();
    keyscript::run(*display, QStringLiteral("ana@exemplo.com"));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("textboxex.png"));
    ASSERT_TRUE(display->saveWindowPng(form->hWnd(), png));
    // The temporary directory goes away with the test, so the picture is copied out on request.
    // QFile::copy does not replace a file that already exists.
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QFile::copy(png, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/textboxex.png"));
    leave();
    // The loop ends on theme 6, and the checks after it read the colours that theme left behind.
    for (int theme = 0; theme <= 6; ++theme) {
        box->setTheme(theme);
        EXPECT_EQ(box->BackColor(), 0xFFFFFFu);
    }
    EXPECT_EQ(box->ForeColor(), 0xFFFFFFu) << "themes 3 to 6: white text on the white back colour";
    EXPECT_EQ(at(w - 1, 0), 0x000000u) << "theme 6's border";
    box->setTheme(9);
    EXPECT_EQ(at(w - 1, 0), 0x000000u) << "an unknown theme keeps the colours";
    box->setEnabled(false);
    EXPECT_EQ(at(w - 1, 0), 0xD4D0C8u) << "disabled";

    // A box lower than a line springs back to a line and 2 pixels.
    box->Extender().setHeight(60);
    plat::DoEvents();
    const int line = static_cast<int>(box->TextN()->Height() / 15);
    EXPECT_EQ(static_cast<int>(box->ScaleHeight()), line + 2);
}

} // namespace ustextboxextest
