/*
 * Drives user controls through a form the way a running program would: a logging control, Probe,
 * sits on a form read from JSON, and simulated mouse, keys, file drops, docking, masks and
 * unloading act on it. Probe's handlers append to one global log, which the tests clear just
 * before the stage they check, so an expected list holds that stage alone. Input goes in through
 * the fixture's display or the platform calls, and DoEvents must run before a result that travels
 * through the message queue is read. Form measures are in twips, 15 to a pixel, so a point given
 * in pixels comes back in a handler multiplied by 15.
 */
#include "FormFixture.h"

#include <QFile>

#include "platform/forms/DataObject.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UserControl.h"
#include "platform/runtime/FastPaths.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

// Entries read "name:event", where the name of an array element carries its index, as in
// "Botao(0):Click". Being global, the log outlives forms and tests, so SetUp empties it.
QStringList g_userControlLog;
// Counts destructor runs, which is not the same as Terminate: a control can be terminated by
// Unload and its object freed later. The test that reads it sets it to zero first.
int g_probesDestroyed = 0;

// A control of the library's kind, logging what the runtime does to it.
class Probe : public UserControl {
public:
    QString caption;
    OleColor border = 0xDBC9BA;

    ~Probe() override { ++g_probesDestroyed; }

    // The '&' in a caption marks its access key: "Confirmar e &baixar" gives "b". The notification
    // comes last, so a listener that reads the control back finds the caption and the access keys
    // already in step.
    void setCaption(const QString& c)
    {
        caption = c;
        const QChar key = accessKeyOf(c);
        // A null QChar has to become an empty string here, because QString(QChar()) is a string of
        // length one holding a zero character.
        setAccessKeys(key.isNull() ? QString() : QString(key));
        PropertyChanged(QStringLiteral("Caption"));
    }

protected:
    void note(const QString& what) { g_userControlLog << QStringLiteral("%1:%2").arg(displayName(), what); }
    void UserControl_Initialize() override { note(QStringLiteral("Initialize")); }
    // Runs in place of ReadProperties for a control that has no saved state, such as one made by
    // ControlsAdd, so the caption starts as the control's own name.
    void UserControl_InitProperties() override
    {
        note(QStringLiteral("InitProperties"));
        caption = Ambient().DisplayName;
    }
    // Runs for controls that come from a form file. The entry is logged before anything can throw,
    // and a property absent from the bag takes the default given here, so an element saved without
    // a caption is called by its display name.
    void UserControl_ReadProperties(const PropertyBag& bag) override
    {
        note(QStringLiteral("ReadProperties"));
        // A saved count the control trusts, as a faulty control would: the memory runs out.
        if (bag.readLong(QStringLiteral("Count"), 0) > 1000000)
            throw std::bad_alloc();
        bag.ReadProperty(QStringLiteral("Caption"), caption, Ambient().DisplayName);
        bag.ReadProperty(QStringLiteral("BorderColor"), border, OleColor(0xDBC9BAu));
        setAccessKeys(QString(accessKeyOf(caption)));
    }
    // The defaults must be the same as in ReadProperties. A value equal to its default is left out
    // of the saved form and has to come back as that default on the next load; a border of 0
    // differs from 0xDBC9BA and is therefore written.
    void UserControl_WriteProperties(PropertyBag& bag) const override
    {
        bag.WriteProperty(QStringLiteral("Caption"), caption, Ambient().DisplayName);
        bag.WriteProperty(QStringLiteral("BorderColor"), border, OleColor(0xDBC9BAu));
    }
    void UserControl_Resize() override { note(QStringLiteral("Resize")); }
    void UserControl_Show() override { note(QStringLiteral("Show")); }
    void UserControl_Hide() override { note(QStringLiteral("Hide")); }
    void UserControl_Terminate() override { note(QStringLiteral("Terminate")); }
    void UserControl_AmbientChanged(const QString& name) override { note(QStringLiteral("AmbientChanged ") + name); }
    void UserControl_GotFocus() override { note(QStringLiteral("GotFocus")); }
    void UserControl_LostFocus() override { note(QStringLiteral("LostFocus")); }
    void UserControl_Click() override { note(QStringLiteral("Click")); }
    void UserControl_DblClick() override { note(QStringLiteral("DblClick")); }
    void UserControl_MouseDown(int16_t& b, int16_t&, float& x, float&) override
    {
        note(QStringLiteral("MouseDown %1 %2").arg(b).arg(x));
    }
    void UserControl_MouseUp(int16_t& b, int16_t&, float&, float&) override { note(QStringLiteral("MouseUp %1").arg(b)); }
    // The code is passed by reference, so setting it to 0 swallows the key. The note is taken
    // first and still shows the real code, 81 for Q.
    void UserControl_KeyDown(int16_t& code, int16_t&) override
    {
        note(QStringLiteral("KeyDown %1").arg(code));
        if (code == 'Q')
            code = 0;
    }
    void UserControl_KeyPress(int16_t& ascii) override { note(QStringLiteral("KeyPress %1").arg(ascii)); }
    void UserControl_KeyUp(int16_t& code, int16_t&) override { note(QStringLiteral("KeyUp %1").arg(code)); }
    void UserControl_AccessKeyPress(int16_t& ascii) override { note(QStringLiteral("AccessKeyPress %1").arg(ascii)); }
    // Logs the state, the number of files and the position. In these tests state 0 is the drag
    // entering and 2 is a further move over the control. The effect is changed only beyond x = 600
    // twips, that is 40 pixels, so one drag can show both the effect given beforehand and the
    // handler's own.
    void UserControl_OLEDragOver(DataObject& data, int32_t& effect, int16_t&, int16_t&, float& x, float& y, int16_t& state) override
    {
        note(QStringLiteral("OLEDragOver %1 %2 at %3,%4").arg(state).arg(data.Files().Count()).arg(x).arg(y));
        if (x > 600)
            effect = 2; // move, as the handler asks
    }
    // Files().Item counts from 1, so Item(1) is the first dropped file.
    void UserControl_OLEDragDrop(DataObject& data, int32_t&, int16_t& button, int16_t&, float& x, float& y) override
    {
        note(QStringLiteral("OLEDragDrop %1 at %2,%3 button %4").arg(data.Files().Item(1)).arg(x).arg(y).arg(button));
    }
};

// Element 0 saves a caption and a black border, while element 1 saves neither and so shows the
// defaults. Each Botao is 80 by 30 pixels, the first at (10, 10). The tests rely on these numbers,
// on the order of the controls and on there being exactly two Probes per load.
const char* const ProbeForm = R"({
  "name": "FrmProbe",
  "properties": { "Caption": "Probe", "Width": 4500, "Height": 3000 },
  "controls": [
    { "class": "Test.Probe", "name": "Botao", "index": 0, "left": 150, "top": 150, "width": 1200, "height": 450,
      "extender": { "TabIndex": 0 }, "properties": { "Caption": "&Enviar", "BorderColor": 0 } },
    { "class": "Test.Probe", "name": "Botao", "index": 1, "left": 1500, "top": 150, "width": 1200, "height": 450,
      "extender": { "TabIndex": 1 } },
    { "class": "VB.TextBox", "name": "txtSenha", "left": 150, "top": 900, "width": 2000, "height": 300,
      "extender": { "TabIndex": 2 }, "properties": { "PasswordChar": "*", "MaxLength": 4, "Text": "" } }
  ] })";

class UserControls : public formtest::FormTest {
protected:
    // The base set-up goes first because the folder used below belongs to the fixture. A failed
    // ASSERT here makes GoogleTest skip the test body, so no test runs without its form file.
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        registry.add(QStringLiteral("Test.Probe"), [] { return std::make_unique<Probe>(); });
        registry.add(QStringLiteral("VB.TextBox"), [] { return std::make_unique<TextBox>(); });
        QFile file(dir.filePath(QStringLiteral("FrmProbe.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text is sure to be on disk only when the local QFile is closed by its destructor at
        // the end of SetUp, which is before a test body opens the form.
        file.write(ProbeForm);
        g_userControlLog.clear();
    }
    // Types a key while a modifier is held. Pumping after each step lets the press, the key and
    // the release be handled one by one, so the key is seen while the modifier is still down.
    void withKey(int modifier, int vk, const QString& text = QString())
    {
        display->key(modifier, true);
        plat::DoEvents();
        display->typeKey(vk, text);
        plat::DoEvents();
        display->key(modifier, false);
        plat::DoEvents();
    }

    // Maps class names to factories. The lookup ignores case ("test.probe" finds "Test.Probe"),
    // and ControlsAdd returns null for a class that is not registered.
    ControlRegistry registry;
};

} // namespace

// One form is carried through all the stages, so their order matters: the key stage types into the
// control that the mouse stage left with the focus, and the saved form at the end reflects the
// caption set before it.
TEST_F(UserControls, LifecycleMouseKeysAccessKeysAndDefaultButtons)
{
    Form form(dir.filePath(QStringLiteral("FrmProbe.json")), registry);
    ASSERT_TRUE(form.Load());
    auto* first = form.control<Probe>(QStringLiteral("Botao"), 0);
    auto* second = form.control<Probe>(QStringLiteral("Botao"), 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->caption, QStringLiteral("&Enviar"));
    EXPECT_EQ(second->caption, QStringLiteral("Botao(1)")); // the ambient display name of an element
    EXPECT_EQ(first->border, 0u);                         // black survives the defaults
    // Loading finishes one control's Initialize, ReadProperties and Resize in that order; Show
    // comes only once the form is shown.
    EXPECT_EQ(g_userControlLog.mid(0, 3), (QStringList{QStringLiteral("Botao(0):Initialize"), QStringLiteral("Botao(0):ReadProperties"),
                                            QStringLiteral("Botao(0):Resize")}));
    form.Show();
    plat::DoEvents();
    EXPECT_TRUE(g_userControlLog.contains(QStringLiteral("Botao(0):Show")));
    EXPECT_TRUE(g_userControlLog.contains(QStringLiteral("Botao(0):GotFocus")));

    // Mouse: down, up, click; a double click adds DblClick and a second up.
    g_userControlLog.clear();
    // Both clicks hit the same point with no pump between them, so the second counts as a double
    // click. The x of 10 pixels is logged as 10 * 15 = 150.
    display->click(first->hWnd(), {10, 5});
    display->click(first->hWnd(), {10, 5});
    plat::DoEvents();
    // Five entries, not six: DblClick stands in for the second MouseDown, and the second release
    // brings no further Click.
    EXPECT_EQ(g_userControlLog, (QStringList{QStringLiteral("Botao(0):MouseDown 1 150"), QStringLiteral("Botao(0):MouseUp 1"),
                                  QStringLiteral("Botao(0):Click"), QStringLiteral("Botao(0):DblClick"),
                                  QStringLiteral("Botao(0):MouseUp 1")}));
    // The right button has no double click: its second press is a press
    // (a list's menu opens again on a quick second right click).
    g_userControlLog.clear();
    display->click(first->hWnd(), {10, 5}, plat::MouseButton::Right);
    display->click(first->hWnd(), {10, 5}, plat::MouseButton::Right);
    plat::DoEvents();
    EXPECT_EQ(g_userControlLog, (QStringList{QStringLiteral("Botao(0):MouseDown 2 150"), QStringLiteral("Botao(0):MouseUp 2"),
                                  QStringLiteral("Botao(0):MouseDown 2 150"), QStringLiteral("Botao(0):MouseUp 2")}));

    // Keys: KeyCode 0 stops the key, not its character.
    g_userControlLog.clear();
    display->typeKey('Q', QStringLiteral("q"));
    plat::DoEvents();
    EXPECT_EQ(g_userControlLog, (QStringList{QStringLiteral("Botao(0):KeyDown 81"), QStringLiteral("Botao(0):KeyPress 113"),
                                  QStringLiteral("Botao(0):KeyUp 81")}));

    // Access key, then Enter and Esc reach the default and cancel controls.
    g_userControlLog.clear();
    // The focus is moved away first; otherwise the check on ActiveControl would hold even if the
    // access key had done nothing.
    second->SetFocus();
    withKey(plat::VK_MENU, 'E', QStringLiteral("e"));
    EXPECT_EQ(form.ActiveControl(), first);
    // The handler gets the typed character, 101 for a small e, although the caption marks a
    // capital E.
    EXPECT_TRUE(g_userControlLog.contains(QStringLiteral("Botao(0):AccessKeyPress 101")));
    first->setDefault(true);
    second->setCancel(true);
    EXPECT_TRUE(first->Ambient().DisplayAsDefault);
    auto* senha = form.control<TextBox>(QStringLiteral("txtSenha"));
    senha->SetFocus();
    // Cleared after the focus has moved to the text box, so that the LostFocus this may cause
    // stays out of the list compared below.
    g_userControlLog.clear();
    display->typeKey(plat::VK_RETURN, QStringLiteral("\r"));
    display->typeKey(plat::VK_ESCAPE, QStringLiteral("\x1b"));
    plat::DoEvents();
    // Comparing the whole list also shows that Enter and Esc leave the focus where it is: neither
    // Probe logs a GotFocus.
    EXPECT_EQ(g_userControlLog, (QStringList{QStringLiteral("Botao(0):AccessKeyPress 13"), QStringLiteral("Botao(1):AccessKeyPress 27")}));

    // The password box: its maximum length holds for typing, and its text is not copied.
    for (QChar c : QStringLiteral("123456"))
        display->typeKey(c.unicode(), QString(c));
    plat::DoEvents();
    // The box starts empty and takes at most 4 characters, so 5 and 6 are dropped.
    EXPECT_EQ(senha->Text(), QStringLiteral("1234"));
    // A known text is put on the clipboard first, so that a Copy that does nothing can be told
    // from one that empties or replaces it.
    plat::setClipboardText(QStringLiteral("antes"));
    senha->SelectAll();
    senha->Copy();
    EXPECT_EQ(plat::clipboardText(), QStringLiteral("antes"));

    // PropertyChanged and the saved form.
    QStringList changed;
    first->PropertyChangedEvent.connect([&](const QString& name) { changed << name; });
    first->setCaption(QStringLiteral("Confirmar e &baixar"));
    EXPECT_EQ(changed, QStringList{QStringLiteral("Caption")});
    EXPECT_EQ(first->AccessKeys(), QStringLiteral("b"));
    const FormDefinition saved = form.describe();
    // describe() lists the controls in the order of the form file: the two Botao elements, then
    // the text box.
    ASSERT_EQ(saved.controls.size(), 3u);
    EXPECT_EQ(saved.controls[0].properties.readString(QStringLiteral("Caption"), QString()), QStringLiteral("Confirmar e &baixar"));
    // Element 1's caption equals its ambient name "Botao(1)", which is the default, so it is not
    // saved.
    EXPECT_FALSE(saved.controls[1].properties.contains(QStringLiteral("Caption")));
    EXPECT_TRUE(saved.controls[0].properties.contains(QStringLiteral("BorderColor")));

    g_userControlLog.clear();
    EXPECT_TRUE(form.Unload());
    // No pump comes between Unload and these checks: Hide and Terminate have run by the time
    // Unload returns.
    EXPECT_TRUE(g_userControlLog.contains(QStringLiteral("Botao(0):Hide")));
    EXPECT_TRUE(g_userControlLog.contains(QStringLiteral("Botao(1):Terminate")));
}

TEST_F(UserControls, ControlsAddAndControlArrays)
{
    Form form(dir.filePath(QStringLiteral("FrmProbe.json")), registry);
    ASSERT_TRUE(form.Load());
    // Assigning TabIndex moves the control in the order and renumbers the rest.
    form.control(QStringLiteral("txtSenha"))->setTabIndex(0);
    // The text box goes from 2 to 0 and pushes the two elements from 0 and 1 to 1 and 2.
    EXPECT_EQ(form.control(QStringLiteral("txtSenha"))->TabIndex(), 0);
    EXPECT_EQ(form.control(QStringLiteral("Botao"), 0)->TabIndex(), 1);
    EXPECT_EQ(form.control(QStringLiteral("Botao"), 1)->TabIndex(), 2);
    // An index past the end is cut to the last place: of three controls 99 means 2, and element 1
    // closes the gap by moving from 2 to 1.
    form.control(QStringLiteral("Botao"), 0)->setTabIndex(99);
    EXPECT_EQ(form.control(QStringLiteral("Botao"), 0)->TabIndex(), 2);
    EXPECT_EQ(form.control(QStringLiteral("Botao"), 1)->TabIndex(), 1);
    g_userControlLog.clear();
    // A control added at run time starts hidden and goes through InitProperties, since it has
    // nothing saved to read.
    auto* added = dynamic_cast<Probe*>(form.ControlsAdd(QStringLiteral("test.probe"), QStringLiteral("Novo")));
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->Visible());
    EXPECT_EQ(g_userControlLog.filter(QStringLiteral("InitProperties")), QStringList{QStringLiteral("Novo:InitProperties")});
    EXPECT_EQ(added->caption, QStringLiteral("Novo"));
    // Control names are compared without case, so "novo" clashes with "Novo" and the call returns
    // null.
    EXPECT_EQ(form.ControlsAdd(QStringLiteral("Test.Probe"), QStringLiteral("novo")), nullptr); // name in use
    EXPECT_EQ(form.ControlsAdd(QStringLiteral("No.Such"), QStringLiteral("x")), nullptr);

    // A new element takes its properties and size from element 0 but starts hidden. Asking for an
    // index already in use returns null, as the call for index 1 below shows.
    auto* third = dynamic_cast<Probe*>(form.LoadElement(QStringLiteral("Botao"), 2));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->caption, QStringLiteral("&Enviar")); // copied from element 0
    EXPECT_FALSE(third->Visible());
    EXPECT_EQ(third->Width(), 1200);
    EXPECT_EQ(form.LoadElement(QStringLiteral("Botao"), 1), nullptr);
    EXPECT_FALSE(form.UnloadElement(QStringLiteral("Botao"), 0)); // from the form file
    EXPECT_TRUE(form.UnloadElement(QStringLiteral("Botao"), 2));
    EXPECT_EQ(form.control(QStringLiteral("Botao"), 2), nullptr);
    // Three controls from the form file and Novo make four; element 2 was already unloaded above.
    EXPECT_EQ(form.describe().controls.size(), 4u); // the added control is saved, the element not
    form.Unload();
}

// Docked controls are laid out again at once when an alignment, a height or the z-order changes,
// so those checks need no pump. Only the resize of the form is followed by one.
TEST_F(UserControls, DockingAndAmbientChanges)
{
    Form form(dir.filePath(QStringLiteral("FrmProbe.json")), registry);
    ASSERT_TRUE(form.Load());
    form.Show();
    auto* top = form.control<Probe>(QStringLiteral("Botao"), 0);
    auto* bottom = form.control<Probe>(QStringLiteral("Botao"), 1);
    top->setAlign(AlignMode::Top);
    bottom->setAlign(AlignMode::Bottom);
    EXPECT_EQ(top->Left(), 0);
    EXPECT_EQ(top->Top(), 0);
    EXPECT_EQ(top->Width(), 4500);
    // A docked control is stretched along its edge and keeps its depth: the bottom one begins at
    // 3000 - 450 = 2550, and after the form grows to 4500 at 4050.
    EXPECT_EQ(bottom->Top(), 3000 - 450);
    top->setHeight(600); // a docked control keeps its own height
    EXPECT_EQ(top->Height(), 600);
    EXPECT_EQ(top->Width(), 4500);
    form.Move(0, 0, 6000, 4500);
    plat::DoEvents();
    EXPECT_EQ(top->Width(), 6000);
    EXPECT_EQ(bottom->Top(), 4500 - 450);

    // Two docked on one edge: the one in front takes the edge, and moving
    // one to the front docks it again.
    bottom->setAlign(AlignMode::Top); // loaded after the other: in front
    EXPECT_EQ(bottom->Top(), 0);
    // The control at the edge pushes the next one in by its own height: 450 here, and 600 once the
    // taller control has been brought to the front.
    EXPECT_EQ(top->Top(), 450);
    top->ZOrder(0);
    EXPECT_EQ(top->Top(), 0);
    EXPECT_EQ(bottom->Top(), 600);
    bottom->setAlign(AlignMode::Bottom);

    g_userControlLog.clear();
    // The font belongs to the form; its controls hear of the change by the ambient property's name
    // and read the new value from Ambient().
    form.setFont(StdFont::create(QStringLiteral("Verdana"), 10));
    EXPECT_TRUE(g_userControlLog.contains(QStringLiteral("Botao(0):AmbientChanged Font")));
    EXPECT_EQ(top->Ambient().Font->Name(), QStringLiteral("Verdana"));
    form.Unload();
}

TEST_F(UserControls, MaskPictureMakesTheControlSeeThrough)
{
    Form form(dir.filePath(QStringLiteral("FrmProbe.json")), registry);
    ASSERT_TRUE(form.Load());
    form.Show();
    auto* probe = form.control<Probe>(QStringLiteral("Botao"), 0); // 80 x 30 pixels at (10, 10)
    // The left half of the mask holds the mask colour: see-through there.
    plat::Surface mask(80, 30, 0xFF000000u);
    // Columns 0 to 39 get the mask colour and columns 40 to 79 stay black, so the control should
    // keep only its right half.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            mask.setPixel(x, y, 0xFFFF00FFu);
    // An OLE colour holds blue in its high byte and a surface pixel holds red there. Magenta reads
    // the same both ways, so the two constants match without swapping; another colour would need
    // its bytes exchanged.
    probe->setMaskColor(0xFF00FF);
    probe->setMaskPicture(StdPicture::fromSurface(mask));
    probe->setBackStyle(0);
    // Column 60 lies in the kept half and column 20 in the cut one. Both points are turned into
    // screen coordinates in place, as WindowFromPoint needs.
    plat::POINT inside{60, 15}, through{20, 15};
    plat::ClientToScreen(probe->hWnd(), &inside);
    plat::ClientToScreen(probe->hWnd(), &through);
    EXPECT_EQ(plat::WindowFromPoint(inside), probe->hWnd());
    EXPECT_EQ(plat::WindowFromPoint(through), form.hWnd());
    // The mask picture is still set, but it shapes the control only while BackStyle is 0; with 1
    // the whole box takes the mouse again.
    probe->setBackStyle(1);
    EXPECT_EQ(plat::WindowFromPoint(through), probe->hWnd());
    form.Unload();
}

// The shape holds every mask pixel whose colour (alpha aside) is not the mask
// colour: runs across the words of 64 pixels and a row's tail of 1 to 3, on
// the vector path and on the plain loop.
TEST_F(UserControls, MaskShapeHoldsEveryPixelNotOfTheMaskColour)
{
    Form form(dir.filePath(QStringLiteral("FrmProbe.json")), registry);
    ASSERT_TRUE(form.Load());
    form.Show();
    auto* probe = form.control<Probe>(QStringLiteral("Botao"), 0);
    probe->setMaskColor(0xFF00FF);
    probe->setBackStyle(0);
    // The fixed start value makes every run draw the same masks. The sequence is not restarted
    // between the passes, so the vector path and the plain loop are each checked against their own
    // masks and not against each other.
    uint32_t seed = 9;
    for (bool fast : {true, false}) {
        plat::setFastPaths(fast);
        // With words of 64 pixels, 64 fills one word exactly, 130 and 131 are two words and a tail
        // of 2 or 3, and 1 is a tail alone.
        for (int width : {1, 64, 130, 131}) {
            plat::Surface mask(width, 6, 0xFF000000u);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < width; ++x) {
                    // Unsigned overflow wraps, which this generator relies on. The top four bits
                    // choose the mask colour in 9 cases of 16, but only in two of every three
                    // bands 7 pixels wide, which shift from row to row. Some other pixels get
                    // 0xFF00FE, one step away from the mask colour, to catch a comparison that is
                    // not exact; the rest stay black.
                    seed = seed * 1664525u + 1013904223u;
                    // Long runs of either kind, and the mask colour under other alphas.
                    if ((seed >> 28) < 9 && (x / 7 + y) % 3)
                        mask.setPixel(x, y, (seed & 0x100) ? 0xFFFF00FFu : 0x20FF00FFu);
                    else if (seed & 0x200)
                        mask.setPixel(x, y, 0xFFFF00FEu);
                }
            probe->setMaskPicture(StdPicture::fromSurface(mask));
            plat::Region shape;
            // The region follows the mask and not the control's box: a mask of 131 pixels on a
            // control 80 pixels wide is checked up to column 130.
            ASSERT_TRUE(plat::GetWindowRgn(probe->hWnd(), &shape));
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(shape.contains(x, y), (mask.pixel(x, y) & 0xFFFFFF) != 0xFF00FF) << fast << ", " << width << ": " << x << ", " << y;
        }
    }
    // The switch is global, so it is turned back on for the tests that follow.
    plat::setFastPaths(true);
    form.Unload();
}

TEST_F(UserControls, DragsAndDropsInTheControlsScaleWhenItTakesThem)
{
    Form form(dir.filePath(QStringLiteral("FrmProbe.json")), registry);
    ASSERT_TRUE(form.Load());
    form.Show();
    auto* probe = form.control<Probe>(QStringLiteral("Botao"), 0); // 80 x 30 pixels at (10, 10), scale twips
    const QStringList files{QStringLiteral("/tmp/clip one.mp4")};
    // Turns a pixel inside the control into the screen point that the drag and drop calls take.
    auto at = [&](int x, int y) {
        plat::POINT p{x, y};
        plat::ClientToScreen(probe->hWnd(), &p);
        return p;
    };
    // OLEDropMode 0: no drops, nothing heard.
    EXPECT_EQ(plat::DeliverFileDragOver(at(5, 5), files), 0);
    EXPECT_FALSE(plat::DeliverFileDrop(at(5, 5), files));
    probe->setOLEDropMode(1);
    g_userControlLog.clear();
    EXPECT_EQ(plat::DeliverFileDragOver(at(4, 2), files), 1); // copy unless the handler says otherwise
    // Column 50 is 750 twips, past the handler's limit of 600, so the answer is 2. Column 4 is 60
    // twips and keeps the 1 given beforehand.
    EXPECT_EQ(plat::DeliverFileDragOver(at(50, 2), files), 2);
    EXPECT_TRUE(plat::DeliverFileDrop(at(50, 2), files));
    plat::DoEvents();
    // The first drag heard has state 0, since the one made in drop mode 0 never entered the
    // control, and the drop follows the last move with no leave between them.
    EXPECT_EQ(g_userControlLog, (QStringList{QStringLiteral("Botao(0):OLEDragOver 0 1 at 60,30"), QStringLiteral("Botao(0):OLEDragOver 2 1 at 750,30"),
                                  QStringLiteral("Botao(0):OLEDragDrop /tmp/clip one.mp4 at 750,30 button 1")}));
    // Disabled, it takes none.
    probe->setEnabled(false);
    g_userControlLog.clear();
    EXPECT_EQ(plat::DeliverFileDragOver(at(4, 2), files), 0);
    EXPECT_TRUE(g_userControlLog.isEmpty());
    // Ends the drag before the form under it is unloaded.
    plat::DeliverFileDragLeave();
    form.Unload();
}

TEST_F(UserControls, AControlThatFailsToLoadIsLeftOutAndTheFormLoads)
{
    // The text is parsed directly, not loaded from the file, so that one property can be added
    // before the form is built.
    FormDefinition d = FormFile::parse(ProbeForm, dir.path()).value();
    // Far above the 1000000 at which Probe throws std::bad_alloc, so element 0 fails while it
    // reads its properties.
    d.controls[0].properties.WriteProperty(QStringLiteral("Count"), int32_t(2000000000));
    Form form(d, registry);
    ASSERT_TRUE(form.Load());
    EXPECT_EQ(form.control(QStringLiteral("Botao"), 0), nullptr);
    EXPECT_TRUE(form.control(QStringLiteral("Botao"), 1));
    EXPECT_TRUE(form.control(QStringLiteral("txtSenha")));
    // The exception does not leave Load: it is kept as error 7, with a text naming the element by
    // its index because both elements share one name.
    EXPECT_EQ(form.loadError().number, 7);
    EXPECT_TRUE(form.loadError().description.contains(QStringLiteral("Botao(0)")));
    form.Show();
    plat::DoEvents();
    form.Unload();
}

// Each load creates two Probes, so the counter rises in steps of two. Unload ends the controls but
// keeps the objects; they are freed by the message loop or with the form, whichever comes first.
TEST_F(UserControls, TheControlsOfAnUnloadedFormGoWithTheFormWithoutTheLoop)
{
    g_probesDestroyed = 0;
    {
        Form form(dir.filePath(QStringLiteral("FrmProbe.json")), registry);
        ASSERT_TRUE(form.Load());
        form.Show();
        ASSERT_TRUE(form.Unload());
        EXPECT_EQ(g_probesDestroyed, 0) << "a handler of theirs may still be running";
        ASSERT_TRUE(form.Load());
        ASSERT_TRUE(form.Unload());
    }
    // Two loads of two Probes each: the form's destructor frees the controls of both unloads.
    EXPECT_EQ(g_probesDestroyed, 4) << "gone before the queue is pumped again";
    plat::DoEvents();
    // The pump finds nothing left over from the destroyed form, so nothing is freed twice.
    EXPECT_EQ(g_probesDestroyed, 4);

    // Pumped, they go at the top of the loop, and a later unload frees its own.
    Form form(dir.filePath(QStringLiteral("FrmProbe.json")), registry);
    ASSERT_TRUE(form.Load());
    ASSERT_TRUE(form.Unload());
    plat::DoEvents();
    // The form is still alive here, so these two were freed by the pump: 4 + 2 = 6, and 8 after
    // the next round.
    EXPECT_EQ(g_probesDestroyed, 6);
    ASSERT_TRUE(form.Load());
    ASSERT_TRUE(form.Unload());
    plat::DoEvents();
    EXPECT_EQ(g_probesDestroyed, 8);
}

// A program whose last act unloads a form and ends without the loop: the
// unloaded controls release their cursors while the layer is still there.
TEST_F(UserControls, AProgramEndingRightAfterAnUnloadEndsCleanly)
{
    // In this style GoogleTest starts the test program again for the child, which runs the
    // fixture's set-up anew instead of continuing from a fork. It must be set before the
    // EXPECT_EXIT it is meant for.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in the child process. std::exit still destroys static objects, and that is the
    // stage under test: a crash there ends the child with something other than code 0. Code 3
    // marks a form that did not load, so that it is not taken for a failure at the end.
    EXPECT_EXIT(
        {
            // Never freed, as a form living to the end of the program; held
            // here so that the leak checker sees it still reachable.
            static Form* form = nullptr;
            form = new Form(dir.filePath(QStringLiteral("FrmProbe.json")), registry);
            const bool loaded = form->Load();
            // The child's own fixture folder: std::exit runs no destructor.
            dir.remove();
            if (!loaded)
                std::exit(3);
            form->Show();
            for (int i = 0; i < 2; ++i)
                form->control<Probe>(QStringLiteral("Botao"), i)->setMouseIcon(StdPicture::fromSurface(plat::Surface(16, 16, 0xFF0000FFu)));
            form->Unload();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
