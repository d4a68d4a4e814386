// The standard controls that pages place for lists and values: the
// drop-down list combo box, the check box, the horizontal scroll bar, the
// frame that groups them, and the text box's Validate as the focus moves on.

#include "FormFixture.h"

#include <QImage>

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/Menu.h"
#include "platform/forms/TextBox.h"
#include "platform/shell/CommonDialogs.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

// Position and size are in twips, 15 to a pixel: a left of 120 is pixel 8.
ControlDefinition placed(const char* className, const char* name, int left, int top, int width, int height)
{
    return placedControl(QString::fromLatin1(className), QString::fromLatin1(name), left, top, width, height);
}

FormDefinition controlsForm()
{
    FormDefinition d;
    d.name = QStringLiteral("frmValues");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(4800));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(2400));
    ControlDefinition combo = placed("VB.ComboBox", "cboKey", 120, 120, 2400, 315);
    combo.properties.WriteProperty(QStringLiteral("Style"), int16_t(2));
    combo.properties.WriteProperty(QStringLiteral("Sorted"), true);
    d.controls.push_back(combo);
    ControlDefinition check = placed("VB.CheckBox", "chkDelay", 120, 600, 2400, 300);
    check.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("&Delay Loaded"));
    check.properties.WriteProperty(QStringLiteral("Value"), int16_t(1));
    d.controls.push_back(check);
    ControlDefinition bar = placed("VB.HScrollBar", "picScroll", 120, 1020, 4000, 270);
    bar.properties.WriteProperty(QStringLiteral("Min"), int16_t(1));
    bar.properties.WriteProperty(QStringLiteral("Max"), int16_t(100));
    bar.properties.WriteProperty(QStringLiteral("LargeChange"), int16_t(8));
    bar.properties.WriteProperty(QStringLiteral("Value"), int16_t(1));
    d.controls.push_back(bar);
    d.controls.push_back(placed("VB.TextBox", "txtKey", 120, 1440, 1500, 300));
    ControlDefinition quiet = placed("VB.TextBox", "txtQuiet", 1800, 1440, 1500, 300);
    // CausesValidation goes into the extender, not into the control's own properties. The combo
    // box leaves it unset and still brings on Validate, so asking for it is the default.
    quiet.extender.WriteProperty(QStringLiteral("CausesValidation"), false);
    d.controls.push_back(quiet);
    return d;
}

using ListAndValueControls = formtest::FormTest;

} // namespace

TEST_F(ListAndValueControls, DropDownListSortsInsertsAndChooses)
{
    Form form(controlsForm());
    ASSERT_TRUE(form.Load());
    form.Show();
    auto* combo = form.control<ComboBox>(QStringLiteral("cboKey"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->Style(), 2);
    int clicks = 0;
    combo->Click.connect([&] { ++clicks; });

    // Sorted without regard to case; an index puts the entry exactly there.
    for (const char* key : {"pear", "Apple", "banana"})
        ASSERT_TRUE(combo->AddItem(QString::fromLatin1(key)));
    // NewIndex is the place of the entry added last: pear goes to 0, Apple before it at 0, and
    // banana between the two at 1.
    EXPECT_EQ(combo->NewIndex(), 1);
    // An index equal to ListCount, here 3, appends, whatever the sort order says. With four
    // entries held, 9 lies past the end and is refused.
    ASSERT_TRUE(combo->AddItem(QStringLiteral("[New Image List]"), combo->ListCount()));
    EXPECT_FALSE(combo->AddItem(QStringLiteral("x"), 9));
    ASSERT_EQ(combo->ListCount(), 4);
    EXPECT_EQ(combo->List(0), QStringLiteral("Apple"));
    EXPECT_EQ(combo->List(2), QStringLiteral("pear"));
    EXPECT_EQ(combo->List(3), QStringLiteral("[New Image List]"));
    combo->setItemData(2, 77);
    EXPECT_EQ(combo->ItemData(2), 77);
    EXPECT_EQ(combo->ItemData(7), 0);

    // Click on a new ListIndex only; a quiet choice raises none.
    EXPECT_EQ(combo->ListIndex(), -1);
    ASSERT_TRUE(combo->setListIndex(2));
    ASSERT_TRUE(combo->setListIndex(2));
    EXPECT_FALSE(combo->setListIndex(4));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("pear"));
    ASSERT_TRUE(combo->selectQuietly(0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("Apple"));
    // The chosen entry follows inserts and removals before it.
    combo->AddItem(QStringLiteral("aardvark"));
    // aardvark sorts in at 0 and pushes Apple, the chosen entry, from 0 to 1. Removing entry 1
    // then takes away the choice itself, which falls back to -1 and does not pass to a neighbour.
    EXPECT_EQ(combo->ListIndex(), 1);
    ASSERT_TRUE(combo->RemoveItem(1));
    EXPECT_EQ(combo->ListIndex(), -1);

    // The list dropped by a click: the user's choice, also the chosen one, clicks.
    combo->setListIndex(1);
    // Choosing banana in code raised a Click of its own, so the count restarts. The user then
    // picks the same entry, and it still clicks, unlike a repeated setListIndex.
    clicks = 0;
    queuePopupMenuAnswer(QStringLiteral("banana"));
    display->click(combo->hWnd(), {10, 8});
    plat::DoEvents();
    EXPECT_EQ(combo->Text(), QStringLiteral("banana"));
    EXPECT_EQ(clicks, 1);
    // Keys move the choice.
    display->typeKey(plat::VK_DOWN);
    plat::DoEvents();
    EXPECT_EQ(combo->Text(), QStringLiteral("pear"));
    display->typeKey(plat::VK_HOME);
    plat::DoEvents();
    EXPECT_EQ(combo->ListIndex(), 0);
    // One Click from the list, one from Down (banana to pear) and one from Home (pear to
    // aardvark).
    EXPECT_EQ(clicks, 3);
    combo->Clear();
    EXPECT_EQ(combo->ListCount(), 0);
    EXPECT_EQ(combo->Text(), QString());
}

TEST_F(ListAndValueControls, CheckBoxAndScrollBarValues)
{
    Form form(controlsForm());
    ASSERT_TRUE(form.Load());
    form.Show();
    auto* check = form.control<CheckBox>(QStringLiteral("chkDelay"));
    auto* bar = form.control<HScrollBar>(QStringLiteral("picScroll"));
    ASSERT_TRUE(check && bar);

    QStringList log;
    check->Click.connect([&] { log << QStringLiteral("Click %1").arg(check->Value()); });
    EXPECT_EQ(check->Value(), vbChecked);
    display->click(check->hWnd(), {5, 8});
    plat::DoEvents();
    ASSERT_TRUE(check->setValue(vbGrayed));
    ASSERT_TRUE(check->setValue(vbGrayed)); // no change, no Click
    EXPECT_FALSE(check->setValue(3));
    display->typeKey(plat::VK_SPACE); // grayed goes to unchecked
    plat::DoEvents();
    check->setEnabled(false);
    // Does nothing on a disabled box, so the log ends with the space key's Click 0. The first
    // Click 0 is the mouse click on a box that loaded checked.
    check->toggle();
    EXPECT_EQ(log, (QStringList{"Click 0", "Click 2", "Click 0"}));

    // The bar: steps, pages, clamps, the thumb's Scroll and its Change.
    log.clear();
    bar->Change.connect([&] { log << QStringLiteral("Change %1").arg(bar->Value()); });
    bar->Scroll.connect([&] { log << QStringLiteral("Scroll %1").arg(bar->Value()); });
    EXPECT_EQ(std::make_tuple(bar->Min(), bar->Max(), bar->Value(), bar->LargeChange()), std::make_tuple(1, 100, 1, 8));
    // From 1, a line step gives 2, a page of 8 gives 10 and a line back gives 9. The form sets no
    // small step, so 1 is the default.
    plat::SendMessage(bar->hWnd(), plat::WM_HSCROLL, plat::SB_LINERIGHT, 0);
    plat::SendMessage(bar->hWnd(), plat::WM_HSCROLL, plat::SB_PAGERIGHT, 0);
    plat::SendMessage(bar->hWnd(), plat::WM_HSCROLL, plat::SB_LINELEFT, 0);
    // Thumb positions count from 0 and values from Min, so position 50 reads as 1 + 50 = 51.
    // Tracking raises Scroll without Change; one Change follows when the thumb is put down at 60.
    bar->scroll(plat::SB_THUMBTRACK, 50);
    bar->scroll(plat::SB_THUMBTRACK, 60);
    bar->scroll(plat::SB_THUMBPOSITION, 60);
    bar->scroll(plat::SB_RIGHT);
    bar->scroll(plat::SB_PAGERIGHT); // at the end: no change
    EXPECT_FALSE(bar->setValue(101));
    EXPECT_FALSE(bar->setLargeChange(0));
    ASSERT_TRUE(bar->setValue(1));
    EXPECT_EQ(log, (QStringList{"Change 2", "Change 10", "Change 9", "Scroll 51", "Scroll 61", "Change 61", "Change 100", "Change 1"}));
    // The window bar shows the same place: positions 0..99 with a page of 8.
    bar->setValue(40);
    plat::SCROLLINFO info;
    info.fMask = plat::SIF_ALL;
    ASSERT_TRUE(plat::GetScrollInfo(bar->hWnd(), plat::SB_HORZ, &info));
    // The range is widened by the page less one: 99 + 8 - 1 = 106. A thumb 8 wide then stops at
    // 106 - 8 + 1 = 99, the place of value 100. Value 40 stands at 40 - 1 = 39.
    EXPECT_EQ(std::make_tuple(info.nMin, info.nMax, int(info.nPage), info.nPos), std::make_tuple(0, 106, 8, 39));
    // Lowering Max below the value pulls the value in, with Change.
    bar->setMax(30);
    EXPECT_EQ(bar->Value(), 30);
    // Min above Max: the values run backwards, left to right.
    bar->setMin(40);
    bar->setValue(35);
    // Right still means towards Max, here 30, so 35 becomes 34. The far left is Min, 40.
    bar->scroll(plat::SB_LINERIGHT);
    EXPECT_EQ(bar->Value(), 34);
    bar->scroll(plat::SB_LEFT);
    EXPECT_EQ(bar->Value(), 40);

    const QString png = dir.filePath(QStringLiteral("list-value-controls.png"));
    plat::UpdateWindow(form.hWnd());
    ASSERT_TRUE(display->saveWindowPng(form.hWnd(), png));
    // The fixture's folder is removed with it, so the picture is copied out on request.
    // QFile::copy does not overwrite: a file of that name already there stays as it is.
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QFile::copy(png, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/list-value-controls.png"));
}

TEST_F(ListAndValueControls, TextBoxValidatesWhenTheFocusMovesToAControlThatAsksForIt)
{
    Form form(controlsForm());
    ASSERT_TRUE(form.Load());
    form.Show();
    auto* key = form.control<TextBox>(QStringLiteral("txtKey"));
    auto* quiet = form.control<TextBox>(QStringLiteral("txtQuiet"));
    auto* combo = form.control<ComboBox>(QStringLiteral("cboKey"));
    ASSERT_TRUE(key && quiet && combo);
    int validations = 0;
    bool refuse = false;
    key->Validate.connect([&](bool& cancel) {
        ++validations;
        cancel = refuse;
    });
    ASSERT_TRUE(key->SetFocus());
    ASSERT_TRUE(quiet->SetFocus()); // causes no validation
    // The receiving control decides whether Validate runs, not the one that is left. The same text
    // box validates below when the combo box takes the focus.
    EXPECT_EQ(validations, 0);
    ASSERT_TRUE(key->SetFocus());
    ASSERT_TRUE(combo->SetFocus());
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(plat::GetFocus(), combo->hWnd());
    refuse = true;
    ASSERT_TRUE(key->SetFocus());
    combo->SetFocus();
    EXPECT_EQ(validations, 2);
    EXPECT_EQ(plat::GetFocus(), key->hWnd()); // sent back
    EXPECT_EQ(form.ActiveControl(), key);
}

TEST_F(ListAndValueControls, ColourDialogHandsBackItsCustomColours)
{
    std::array<uint32_t, 16> custom{};
    custom.fill(0xFFFFFF);
    plat::ModalAnswer answer = plat::ModalAnswer::chosenColour(0x00FF00FF);
    std::array<uint32_t, 16> left{};
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = uint32_t(i) * 0x0A0A0A;
    // Sixteen different greys, from 0 up to 15 * 0x0A = 0x96 in each channel, so a colour in the
    // wrong slot would show. The array handed to the dialog starts all white and is overwritten
    // with these.
    answer.customColours = left;
    plat::queueModalAnswer(answer);
    plat::ColourDialogOptions o;
    o.customColours = &custom;
    const auto chosen = plat::showColourDialog(o);
    EXPECT_TRUE(chosen.accepted);
    EXPECT_EQ(chosen.value, 0x00FF00FFu);
    EXPECT_EQ(custom, left);
}

// A frame holds its controls: they move, hide and disable with it; its
// access key hands the focus to the first control inside it.
TEST_F(ListAndValueControls, FrameGroupsItsControls)
{
    FormDefinition d;
    d.name = QStringLiteral("frmFrame");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(4800));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(2400));
    ControlDefinition frame = placed("VB.Frame", "fraColumns", 120, 120, 3000, 1500);
    frame.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("&Columns"));
    d.controls.push_back(frame);
    ControlDefinition inside = placed("VB.TextBox", "txtInside", 240, 360, 1500, 300);
    inside.container = QStringLiteral("fraColumns");
    d.controls.push_back(inside);
    ControlDefinition bare = placed("VB.Frame", "fraBare", 3300, 120, 1200, 1500);
    bare.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    // An OLE colour has red in its low byte and blue in the third, so 0x00FFFF00 is blue and green
    // without red.
    bare.properties.WriteProperty(QStringLiteral("BackColor"), OleColor(0x00FFFF00u));
    d.controls.push_back(bare);
    d.controls.push_back(placed("VB.TextBox", "txtOutside", 120, 1800, 1500, 300));
    // Numbers the controls in list order: the frame 0, txtInside 1, fraBare 2 and txtOutside 3, so
    // the text box comes right after its frame.
    for (size_t i = 0; i < d.controls.size(); ++i)
        d.controls[i].extender.WriteProperty(QStringLiteral("TabIndex"), int32_t(i));
    Form form(d);
    ASSERT_TRUE(form.Load());
    form.Show();
    auto* fra = form.control<Frame>(QStringLiteral("fraColumns"));
    auto* txt = form.control<TextBox>(QStringLiteral("txtInside"));
    auto* outside = form.control<TextBox>(QStringLiteral("txtOutside"));
    ASSERT_TRUE(fra && txt && outside && form.control<Frame>(QStringLiteral("fraBare")));
    EXPECT_EQ(txt->Container(), fra);
    EXPECT_EQ(form.control<Frame>(QStringLiteral("fraBare"))->BorderStyle(), 0);

    outside->SetFocus();
    fra->accessKeyPressed(QLatin1Char('c'));
    EXPECT_EQ(form.ActiveControl(), txt);

    const QString png = dir.filePath(QStringLiteral("frame.png"));
    plat::UpdateWindow(form.hWnd());
    ASSERT_TRUE(display->saveWindowPng(form.hWnd(), png));
    const QImage shot(png);
    // The point is (230, 18), ten pixels inside the bare frame both ways. The picture has red in
    // the high byte, so the colour reads 0x00FFFF here; the mask drops alpha.
    EXPECT_EQ(shot.pixel(3300 / 15 + 10, 120 / 15 + 10) & 0xFFFFFF, 0x00FFFFu); // its cyan back colour
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QFile::copy(png, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/frame.png"));

    // The text box's own settings are not touched. Switching the frame back on is enough to make
    // the box usable again.
    fra->setEnabled(false);
    EXPECT_FALSE(txt->isEffectivelyEnabled());
    fra->setVisible(false);
    EXPECT_FALSE(txt->isEffectivelyVisible());
    fra->setVisible(true);
    fra->setEnabled(true);
    EXPECT_TRUE(txt->isEffectivelyEnabled());
    // The box is measured from its container, so its left stays the same while the frame moves
    // from 120 to 600 twips.
    const paint::Box before = txt->pixelBox();
    fra->Move(600, 120, 3000, 1500);
    EXPECT_EQ(txt->pixelBox().left, before.left);
    EXPECT_NE(plat::GetParent(txt->hWnd()), form.hWnd()); // inside the frame's window
}
