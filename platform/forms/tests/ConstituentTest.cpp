// Constituent controls: private to their user control, named within it,
// living and showing with it, taking its ambient properties.

#include "FormFixture.h"

#include <QFile>

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UserControl.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

// Panels, inner controls and the tests' own handlers all append here in the order things happen. A
// test clears it just before the step it checks, so an exact comparison sees that step's events
// and nothing earlier.
QStringList g_constituentLog;

// A constituent user control that logs its lifecycle as "Host.Name:event".
class Inner : public UserControl {
protected:
    // Host and name are read when the event comes, so both must still be there even in Terminate,
    // where the test expects "ucA.ucInner:Terminate". Without a host the part before the dot is
    // empty.
    void note(const QString& what) { g_constituentLog << QStringLiteral("%1.%2:%3").arg(Host() ? Host()->Name() : QString(), Name(), what); }
    void UserControl_InitProperties() override { note(QStringLiteral("InitProperties")); }
    void UserControl_Show() override { note(QStringLiteral("Show")); }
    void UserControl_Hide() override { note(QStringLiteral("Hide")); }
    void UserControl_Terminate() override { note(QStringLiteral("Terminate")); }
    void UserControl_AmbientChanged(const QString& name) override { note(QStringLiteral("AmbientChanged ") + name); }
};

// A user control made of a caption label, a text box and an inner control.
class Panel : public UserControl {
protected:
    // Each panel builds its own three constituents as it is initialized, so the form file names
    // none of them and two panels can use the same names without a clash.
    void UserControl_Initialize() override
    {
        // White differs from the label's green and the form's grey, so a sampled pixel tells which
        // of the three was drawn.
        setBackColor(0xFFFFFF);
        ControlDefinition title;
        title.className = QStringLiteral("VB.Label");
        title.name = QStringLiteral("lblTitulo");
        title.width = 1500;
        title.height = 300;
        title.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Valor"));
        // OLE colours keep red in the lowest byte while the window image keeps blue there. This
        // green has only the middle byte set, so it reads 0x00C000 in both orders and can be
        // compared without swapping.
        title.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0x00C000));
        ControlsAdd(title);
        // The copy keeps the label's 1500 by 300 size. Name, class and top are replaced, and the
        // box starts at 450, below the label that ends at 300.
        ControlDefinition text = title;
        text.className = QStringLiteral("VB.TextBox");
        text.name = QStringLiteral("txtValor");
        text.top = 450;
        // A fresh bag, or the text box would be handed the label's Caption and BackColor.
        text.properties = PropertyBag();
        ControlsAdd(text);
        // ControlsAdd gives null when it refuses a control, so the result is checked before use.
        // The inner control is made visible here because the test counts on its Show and Hide
        // events.
        if (Control* inner = ControlsAdd(QStringLiteral("Test.Inner"), QStringLiteral("ucInner")))
            inner->setVisible(true);
    }
    void UserControl_Terminate() override { g_constituentLog << Name() + QStringLiteral(":Terminate"); }
    void UserControl_EnterFocus() override { g_constituentLog << Name() + QStringLiteral(":EnterFocus"); }
    void UserControl_ExitFocus() override { g_constituentLog << Name() + QStringLiteral(":ExitFocus"); }
    // The arguments are references, so a handler cancels a key by setting it to 0. The log line is
    // written first and keeps the code as it came: Q is logged as 81 and then zeroed, and the text
    // box never reports it.
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override
    {
        g_constituentLog << QStringLiteral("%1:KeyDown %2 %3").arg(Name()).arg(KeyCode).arg(Shift);
        if (KeyCode == 'Q')
            KeyCode = 0;
    }
    // This gets the character, not the key: typing Z arrives here as 122 ('z') and is zeroed, so
    // it never reaches the text, although its KeyDown with 90 went through.
    void UserControl_KeyPress(int16_t& KeyAscii) override
    {
        g_constituentLog << QStringLiteral("%1:KeyPress %2").arg(Name()).arg(KeyAscii);
        if (KeyAscii == 'z')
            KeyAscii = 0;
    }
};

// The panels span 150 to 2550 and 3000 to 5400, so they do not overlap and each can be sampled
// alone. The form's back colour is 0xE0E0E0, a grey that neither pixel check would accept.
const char* const PanelForm = R"({
  "name": "FrmPainel",
  "properties": { "Width": 6000, "Height": 2250, "BackColor": 14737632 },
  "controls": [
    { "class": "Test.Panel", "name": "ucA", "left": 150, "top": 150, "width": 2400, "height": 1500,
      "extender": { "TabIndex": 0 } },
    { "class": "Test.Panel", "name": "ucB", "left": 3000, "top": 150, "width": 2400, "height": 1500,
      "extender": { "TabIndex": 1 } }
  ] })";

class Constituents : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        // These names must match the classes in PanelForm and in Panel's Initialize, for
        // constituents are made by class name too.
        registry.add(QStringLiteral("VB.Label"), [] { return std::make_unique<Label>(); });
        registry.add(QStringLiteral("VB.TextBox"), [] { return std::make_unique<TextBox>(); });
        registry.add(QStringLiteral("Test.Panel"), [] { return std::make_unique<Panel>(); });
        registry.add(QStringLiteral("Test.Inner"), [] { return std::make_unique<Inner>(); });
        // The file is closed as this local goes out of scope, so its text is on disk before a test
        // opens the form by path.
        QFile file(dir.filePath(QStringLiteral("FrmPainel.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PanelForm);
        g_constituentLog.clear();
    }

    // A member of the fixture, so it outlives the form that each test keeps as a local and the
    // controls still added after loading.
    ControlRegistry registry;
};

} // namespace

TEST_F(Constituents, ArePrivateToTheirUserControlAndLiveWithIt)
{
    // The stages build on each other: names and ambient values are checked after Load alone, then
    // the form is shown, one panel hidden, a text box clicked and removed, and at last the form
    // unloaded. Moving a stage changes what the later ones find.
    Form form(dir.filePath(QStringLiteral("FrmPainel.json")), registry);
    ASSERT_TRUE(form.Load());
    auto* a = form.control<Panel>(QStringLiteral("ucA"));
    auto* b = form.control<Panel>(QStringLiteral("ucB"));
    ASSERT_TRUE(a && b);

    // Each panel has its own constituents under the same names; the form sees none of them.
    EXPECT_EQ(form.Controls().size(), 2u);
    EXPECT_EQ(form.control(QStringLiteral("lblTitulo")), nullptr);
    auto* titleA = a->control<Label>(QStringLiteral("lblTitulo"));
    // Asked for in capitals on purpose: the lookup ignores case.
    auto* titleB = b->control<Label>(QStringLiteral("LBLTITULO"));
    auto* innerA = a->control<Inner>(QStringLiteral("ucInner"));
    ASSERT_TRUE(titleA && titleB && innerA);
    EXPECT_NE(titleA, titleB);
    // Three different owners: the host and, with no other container given, the container are the
    // panel, while the parent is the form that holds the panel.
    EXPECT_EQ(titleA->Host(), a);
    EXPECT_EQ(titleA->Container(), a);
    EXPECT_EQ(titleA->Parent(), &form);
    EXPECT_EQ(a->Controls().size(), 3u);
    // The new name differs from lblTitulo in case alone, which is enough for a refusal.
    EXPECT_EQ(a->ControlsAdd(QStringLiteral("VB.Label"), QStringLiteral("lbltitulo")), nullptr) << "name in use";
    EXPECT_EQ(a->ControlsAdd(QStringLiteral("VB.Label"), QStringLiteral("lblOutro"), b->control(QStringLiteral("txtValor"))), nullptr)
        << "a container of another control";
    // Were they saved, loading would bring them a second time, since Initialize makes them anyway.
    EXPECT_EQ(form.describe().controls.size(), 2u) << "constituents are not saved with the form";

    // Ambient properties are the host's: run mode, font (and its changes).
    EXPECT_TRUE(innerA->Ambient().UserMode);
    EXPECT_EQ(innerA->Ambient().Font, a->Font());
    EXPECT_EQ(innerA->Font(), a->Font());
    g_constituentLog.clear();
    // Just one event is expected: ucA's inner control hears of the change once, and ucB's, whose
    // host kept its font, not at all.
    a->setFont(StdFont::create(QStringLiteral("Verdana"), 12));
    EXPECT_EQ(g_constituentLog, QStringList{QStringLiteral("ucA.ucInner:AmbientChanged Font")});

    // Shown and hidden with the host; drawn in the host's window.
    g_constituentLog.clear();
    form.Show();
    // Pending messages are handled before the log and the window's picture are read.
    plat::DoEvents();
    EXPECT_TRUE(g_constituentLog.contains(QStringLiteral("ucA.ucInner:Show")));
    EXPECT_TRUE(g_constituentLog.contains(QStringLiteral("ucB.ucInner:Show")));
    const QImage image = display->windowImage(form.hWnd());
    for (const Panel* p : {a, b}) {
        // At 15 twips to the pixel the label is 100 by 20 pixels, so (90, 5) lies near its right
        // end, away from the start of the caption. The text box ends 50 pixels down in a panel 100
        // high, so the point 5 above the bottom shows bare panel. The mask drops the alpha byte.
        const paint::Box box = p->pixelBox();
        EXPECT_EQ(image.pixel(box.left + 90, box.top + 5) & 0xFFFFFF, 0x00C000u) << "the title label";
        EXPECT_EQ(image.pixel(box.left + 5, box.bottom - 5) & 0xFFFFFF, 0xFFFFFFu) << "the panel's own back colour";
    }
    const QString png = dir.filePath(QStringLiteral("constituents.png"));
    ASSERT_TRUE(display->saveWindowPng(form.hWnd(), png));
    // The variable holds the folder to copy to. QFile::copy does not replace a file, so a picture
    // already there stays as it is.
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QFile::copy(png, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/constituents.png"));
    g_constituentLog.clear();
    b->setVisible(false);
    EXPECT_EQ(g_constituentLog, QStringList{QStringLiteral("ucB.ucInner:Hide")});

    // A click in a constituent text box focuses it; for the form the panel is the active control.
    auto* text = a->control<TextBox>(QStringLiteral("txtValor"));
    ASSERT_TRUE(text);
    // The box must be visible to take the click that follows.
    text->setVisible(true);
    display->click(text->hWnd(), {5, 5});
    plat::DoEvents();
    EXPECT_EQ(plat::GetFocus(), text->hWnd());
    EXPECT_EQ(form.ActiveControl(), a);

    // Removed one by one, or ended with the host after its Terminate.
    const plat::HWND textWindow = text->hWnd();
    EXPECT_TRUE(a->ControlsRemove(QStringLiteral("txtValor")));
    EXPECT_FALSE(a->ControlsRemove(QStringLiteral("txtValor")));
    EXPECT_EQ(a->control(QStringLiteral("txtValor")), nullptr);
    EXPECT_FALSE(plat::IsWindow(textWindow));
    const plat::HWND innerWindow = innerA->hWnd();
    g_constituentLog.clear();
    EXPECT_TRUE(form.Unload());
    EXPECT_FALSE(plat::IsWindow(innerWindow));
    // With this order a host can still reach its constituents in its own Terminate.
    EXPECT_LT(g_constituentLog.indexOf(QStringLiteral("ucA:Terminate")), g_constituentLog.indexOf(QStringLiteral("ucA.ucInner:Terminate")));
    EXPECT_TRUE(g_constituentLog.contains(QStringLiteral("ucB.ucInner:Terminate")));
}

TEST_F(Constituents, FocusEntersAndLeavesTheWholeUserControlAndKeysArePreviewed)
{
    Form form(dir.filePath(QStringLiteral("FrmPainel.json")), registry);
    form.Show();
    plat::DoEvents();
    auto* a = form.control<UserControl>(QStringLiteral("ucA"));
    auto* b = form.control<UserControl>(QStringLiteral("ucB"));
    ASSERT_TRUE(a && b);
    auto* textA = a->control<TextBox>(QStringLiteral("txtValor"));
    auto* textB = b->control<TextBox>(QStringLiteral("txtValor"));
    textA->LostFocus.connect([] { g_constituentLog << QStringLiteral("txtValor:LostFocus"); });
    textA->KeyDown.connect([](int16_t& code, int16_t) { g_constituentLog << QStringLiteral("txtValor:KeyDown %1").arg(code); });
    // Focus starts in ucB, so that the first step below crosses from one user control to the
    // other. Clearing afterwards drops the events of getting there.
    b->SetFocus();
    plat::DoEvents();
    g_constituentLog.clear();
    textA->SetFocus(); // from ucB into ucA's text box
    a->SetFocus();     // within ucA: no crossing
    textA->SetFocus();
    textB->SetFocus(); // out again
    // No DoEvents comes in between, so the events are raised within SetFocus itself. The first
    // step gives the two crossing events, the second only the text box's LostFocus, the third
    // nothing, and the last LostFocus, ExitFocus and then ucB's EnterFocus.
    EXPECT_EQ(g_constituentLog, (QStringList{QStringLiteral("ucB:ExitFocus"), QStringLiteral("ucA:EnterFocus"), QStringLiteral("txtValor:LostFocus"),
                                  QStringLiteral("txtValor:LostFocus"), QStringLiteral("ucA:ExitFocus"), QStringLiteral("ucB:EnterFocus")}));

    // KeyPreview: the user control sees the key first and may cancel it;
    // Alt with a key reaches it with Alt in Shift.
    a->setKeyPreview(true);
    // Emptied first, so the text compared below holds typed characters alone.
    textA->setText(QString());
    textA->SetFocus();
    g_constituentLog.clear();
    display->typeKey('A', QStringLiteral("a"));
    display->typeKey('Q', QStringLiteral("q"));
    display->typeKey('Z', QStringLiteral("z"));
    plat::DoEvents();
    // Alt is pressed by itself and released only after the arrow key was handled, so it is down
    // when the panel sees that key.
    display->key(plat::VK_MENU, true);
    display->typeKey(plat::VK_DOWN);
    plat::DoEvents();
    display->key(plat::VK_MENU, false);
    plat::DoEvents();
    EXPECT_EQ(textA->Text(), QStringLiteral("aq"));
    // A and Z appear twice, first in the panel and then in the text box. Q (81) stops at the
    // panel. The arrow comes as 40 with Shift 4 for Alt and is logged by the panel alone. Both
    // sides are joined to plain strings so that a mismatch prints readably.
    EXPECT_EQ(g_constituentLog.filter(QStringLiteral("KeyDown")).join(QLatin1Char('|')).toStdString(),
              (QStringList{QStringLiteral("ucA:KeyDown 65 0"), QStringLiteral("txtValor:KeyDown 65"), QStringLiteral("ucA:KeyDown 81 0"),
                           QStringLiteral("ucA:KeyDown 90 0"), QStringLiteral("txtValor:KeyDown 90"), QStringLiteral("ucA:KeyDown 40 4")}).join(QLatin1Char('|')).toStdString());
    // Character 113 is there although Q's KeyDown was cancelled: zeroing KeyCode does not hold
    // back the character, which is why the text reads "aq". The arrow key adds no entry.
    EXPECT_EQ(g_constituentLog.filter(QStringLiteral("KeyPress")),
              (QStringList{QStringLiteral("ucA:KeyPress 97"), QStringLiteral("ucA:KeyPress 113"), QStringLiteral("ucA:KeyPress 122")}));
}
