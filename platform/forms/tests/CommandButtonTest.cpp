/*
 * Drives command buttons and two probe user controls with simulated mouse and keyboard input, and
 * checks which events fire, in which order, and where the focus and the default look end up. Event
 * handlers and probes append text lines to one shared log; a test clears it, sends input, lets
 * DoEvents deliver it and compares the lines. The fixture shows one form with a default, a cancel
 * and a plain button, and can build a second whose controls share an access key. One test reads
 * pixels of a saved window picture instead of the log.
 */
#include "FormFixture.h"

#include <functional>

#include <QImage>
#include <QVariant>

#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/StandardControls.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UserControl.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

// Entries have the form name:Event value. The tests compare them as text and also filter on
// "Click" and on a trailing " 32", so changing the wording of an entry changes what those filters
// keep.
QStringList g_buttonLog;

// A user control that can be the default button, logging its DisplayAsDefault.
class DefaultProbe : public UserControl {
public:
    DefaultProbe() { setDefaultCancel(true); }

protected:
    void UserControl_AmbientChanged(const QString& name) override
    {
        // Whichever ambient property changed is logged by name, always with the current
        // DisplayAsDefault value, so a change of another property would show up as an extra entry.
        g_buttonLog << QStringLiteral("%1:%2=%3").arg(displayName(), name, Ambient().DisplayAsDefault ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void UserControl_AccessKeyPress(int16_t& KeyAscii) override { g_buttonLog << QStringLiteral("%1:Key %2").arg(displayName()).arg(KeyAscii); }
};

// A user control with a list of its own that drops down.
class DropDownProbe : public UserControl {
public:
    // Set directly by the test; dropDownOpen only reports it, and the probe has no real list
    // window.
    bool open = false;
    bool dropDownOpen() const override { return open; }

protected:
    void UserControl_KeyDown(int16_t& KeyCode, int16_t&) override
    {
        g_buttonLog << QStringLiteral("%1:KeyDown %2").arg(displayName()).arg(KeyCode);
        // KeyCode is left as it is, not set to 0, so when Esc fails to reach the cancel button it
        // is the open list that held it back, not a key cancelled here.
        if (KeyCode == plat::VK_ESCAPE)
            open = false;
    }
};

// Builds a control of fixed size, 1125 by 375 twips, which is 75 by 25 pixels. The extender list
// holds what the form manages for the control, such as Default, Cancel and TabIndex; the
// properties list holds the control's own, such as Caption.
ControlDefinition control(const char* className, const char* name, int left, int top, int tabIndex,
                          std::initializer_list<std::pair<const char*, QVariant>> extender = {},
                          std::initializer_list<std::pair<const char*, QVariant>> properties = {})
{
    ControlDefinition d;
    d.className = QString::fromLatin1(className);
    d.name = QString::fromLatin1(name);
    d.left = left;
    d.top = top;
    d.width = 1125;
    d.height = 375;
    d.extender.WriteProperty(QStringLiteral("TabIndex"), int32_t(tabIndex));
    // Booleans and integers keep their kind; a QVariant of another type is stored as its text. A
    // bool must not fall through to the last case, where true would become the string "true".
    auto toValue = [](const QVariant& v) {
        return v.typeId() == QMetaType::Bool ? PropertyValue(v.toBool())
               : v.typeId() == QMetaType::Int ? PropertyValue(int64_t(v.toInt()))
                                              : PropertyValue(v.toString());
    };
    // Applied after TabIndex is written, so an extender entry of that name would replace the
    // tabIndex argument.
    for (const auto& [key, value] : extender)
        d.extender.setValue(QString::fromLatin1(key), toValue(value));
    for (const auto& [key, value] : properties)
        d.properties.setValue(QString::fromLatin1(key), toValue(value));
    return d;
}

class ButtonForm : public Form {
public:
    explicit ButtonForm(FormDefinition d, const ControlRegistry& r) : Form(std::move(d), r) {}

protected:
    // Both forms built by the fixture use these handlers. A form that lacks one of the three
    // buttons just gets no handlers for it.
    void connectEvents() override
    {
        for (const char* name : {"cmdOK", "cmdCancel", "cmdOther"}) {
            auto* b = control<CommandButton>(QString::fromLatin1(name));
            if (!b)
                continue;
            // The handlers capture this copy by value, because they run long after the loop has
            // ended.
            const QString n = QString::fromLatin1(name);
            b->Click.connect([n] { g_buttonLog << n + QStringLiteral(":Click"); });
            b->MouseDown.connect([n](int16_t button, int16_t, float, float) { g_buttonLog << n + QStringLiteral(":MouseDown %1").arg(button); });
            b->MouseUp.connect([n](int16_t button, int16_t, float, float) { g_buttonLog << n + QStringLiteral(":MouseUp %1").arg(button); });
            // The code comes by reference: setting it to 0 cancels the key for the button. The
            // entry is logged first, so a cancelled key still shows its KeyDown.
            b->KeyDown.connect([n, this](int16_t& code, int16_t) {
                g_buttonLog << n + QStringLiteral(":KeyDown %1").arg(code);
                if (code == cancelKeyCode)
                    code = 0;
            });
            b->KeyUp.connect([n](int16_t& code, int16_t) { g_buttonLog << n + QStringLiteral(":KeyUp %1").arg(code); });
        }
    }

public:
    // The key code the buttons cancel in KeyDown; -1 matches no key, so by default nothing is
    // cancelled.
    int16_t cancelKeyCode = -1;

protected:
    // Logs only when the form previews keys. The fixture's main form does not set KeyPreview, so
    // its tests expect no "form:" entries.
    void Form_KeyDown(int16_t& KeyCode, int16_t&) override { g_buttonLog << QStringLiteral("form:KeyDown %1").arg(KeyCode); }
};

// The helpers and members are public because the case table's lambdas reach them through a
// CommandButtons reference, and C++ does not let a derived test class use protected members
// through its base type.
class CommandButtons : public formtest::FormTest {
public:
    using FormTest::display;
    void SetUp() override
    {
        FormTest::SetUp();
        // The classes must be registered before the form is loaded, since the definition names its
        // controls only by class string.
        registerStandardControls(registry);
        registry.add(QStringLiteral("Test.DefaultProbe"), [] { return std::make_unique<DefaultProbe>(); });
        registry.add(QStringLiteral("Test.DropDownProbe"), [] { return std::make_unique<DropDownProbe>(); });
        FormDefinition d;
        d.name = QStringLiteral("frmButtons");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3000));
        d.controls.push_back(control("VB.TextBox", "txt", 120, 120, 0));
        // The ampersand marks the access key: O for this button, T for "O&ther". This button is
        // the form's default and the next one its cancel button.
        d.controls.push_back(control("VB.CommandButton", "cmdOK", 120, 600, 1, {{"Default", true}}, {{"Caption", QStringLiteral("&OK")}}));
        d.controls.push_back(control("VB.CommandButton", "cmdCancel", 1400, 600, 2, {{"Cancel", true}}, {{"Caption", QStringLiteral("Cancel")}}));
        d.controls.push_back(control("VB.CommandButton", "cmdOther", 2680, 600, 3, {}, {{"Caption", QStringLiteral("O&ther")}}));
        d.controls.push_back(control("Test.DefaultProbe", "probe", 3960, 600, 4));
        form = std::make_unique<ButtonForm>(d, registry);
        ASSERT_TRUE(form->Load());
        form->Show();
        plat::DoEvents();
        ok = form->control<CommandButton>(QStringLiteral("cmdOK"));
        other = form->control<CommandButton>(QStringLiteral("cmdOther"));
        ASSERT_TRUE(ok && other);
        // Loading and showing the form may already have logged something, such as the probe's
        // ambient changes; the tests start from an empty log.
        g_buttonLog.clear();
    }
    void TearDown() override
    {
        form.reset();
        FormTest::TearDown();
    }
    // Holds the modifier down around the key. Events are delivered after each step, so the key is
    // handled while the modifier still counts as pressed.
    void withKey(int modifier, int vk, const QString& text = QString())
    {
        display->key(modifier, true);
        plat::DoEvents();
        display->typeKey(vk, text);
        plat::DoEvents();
        display->key(modifier, false);
        plat::DoEvents();
    }
    void type(int vk, const QString& text = QString())
    {
        display->typeKey(vk, text);
        plat::DoEvents();
    }

    // A form with key preview whose access key S names a label (before a
    // text box) and two buttons, with a cancel button and a drop-down.
    std::unique_ptr<ButtonForm> sharedKeyForm()
    {
        FormDefinition d;
        d.name = QStringLiteral("frmKeys");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(9000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3000));
        // With key preview the form's Form_KeyDown hears keys as well, which the drop-down test
        // uses to see whether the form got Esc.
        d.properties.WriteProperty(QStringLiteral("KeyPreview"), true);
        d.controls.push_back(control("VB.TextBox", "txtNome", 120, 120, 0));
        // The label takes no focus itself; its access key goes to the next control in tab order,
        // txtSenha, so the label's tab index must come just before that box.
        d.controls.push_back(control("VB.Label", "lblSenha", 1400, 120, 1, {}, {{"Caption", QStringLiteral("&Senha")}}));
        d.controls.push_back(control("VB.TextBox", "txtSenha", 2680, 120, 2));
        d.controls.push_back(control("VB.CommandButton", "cmdOK", 120, 600, 3, {}, {{"Caption", QStringLiteral("&Sair")}}));
        d.controls.push_back(control("VB.CommandButton", "cmdOther", 1400, 600, 4, {}, {{"Caption", QStringLiteral("&Selecionar tudo")}}));
        d.controls.push_back(control("VB.CommandButton", "cmdCancel", 2680, 600, 5, {{"Cancel", true}}, {{"Caption", QStringLiteral("Cancelar")}}));
        d.controls.push_back(control("Test.DropDownProbe", "drop", 3960, 600, 6));
        auto keys = std::make_unique<ButtonForm>(d, registry);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(keys->Load());
        keys->Show();
        plat::DoEvents();
        return keys;
    }

    // Declared before the form, so it is destroyed after it.
    ControlRegistry registry;
    std::unique_ptr<ButtonForm> form;
    CommandButton* ok = nullptr;
    CommandButton* other = nullptr;
};

} // namespace

TEST_F(CommandButtons, MouseKeysAndAccessKeysInOrder)
{
    // Each row starts with the focus on cmdOther and an empty log, acts, and lists the entries it
    // must leave.
    const struct {
        const char* what;
        std::function<void(CommandButtons&)> act;
        QStringList log;
    } cases[] = {
        {"click", [](CommandButtons& t) { t.display->click(t.other->hWnd(), {10, 5}); plat::DoEvents(); },
         {"cmdOther:MouseDown 1", "cmdOther:MouseUp 1", "cmdOther:Click"}},
        {"right click", [](CommandButtons& t) { t.display->click(t.other->hWnd(), {10, 5}, plat::MouseButton::Right); plat::DoEvents(); },
         {"cmdOther:MouseDown 2", "cmdOther:MouseUp 2"}},
        {"double click: two clicks", [](CommandButtons& t) {
             // The second press follows before any events are delivered. It must log a full
             // MouseDown, MouseUp and Click of its own and not be swallowed as a double click.
             t.display->click(t.other->hWnd(), {10, 5});
             t.display->click(t.other->hWnd(), {10, 5});
             plat::DoEvents();
         },
         {"cmdOther:MouseDown 1", "cmdOther:MouseUp 1", "cmdOther:Click", "cmdOther:MouseDown 1", "cmdOther:MouseUp 1", "cmdOther:Click"}},
        {"released outside", [](CommandButtons& t) {
             // The display takes screen positions here, so the client point is converted first.
             // The button is 75 pixels wide, so 300 to the right is well outside: it stops looking
             // pressed, and the release there still gives MouseUp but no Click.
             plat::POINT p{10, 5};
             plat::ClientToScreen(t.other->hWnd(), &p);
             t.display->mouseButton(plat::MouseButton::Left, true, p);
             plat::DoEvents();
             EXPECT_TRUE(t.other->isPressed());
             t.display->mouseMove(plat::POINT{p.x + 300, p.y});
             plat::DoEvents();
             EXPECT_FALSE(t.other->isPressed());
             t.display->mouseButton(plat::MouseButton::Left, false, plat::POINT{p.x + 300, p.y});
             plat::DoEvents();
         },
         {"cmdOther:MouseDown 1", "cmdOther:MouseUp 1"}},
        {"space", [](CommandButtons& t) { t.type(plat::VK_SPACE, QStringLiteral(" ")); },
         {"cmdOther:KeyDown 32", "cmdOther:KeyUp 32", "cmdOther:Click"}},
        {"space stopped in KeyDown", [](CommandButtons& t) {
             t.form->cancelKeyCode = plat::VK_SPACE;
             t.type(plat::VK_SPACE, QStringLiteral(" "));
             // The form is shared by the rows, so the setting has to be undone before the next
             // one.
             t.form->cancelKeyCode = -1;
         },
         {"cmdOther:KeyDown 32", "cmdOther:KeyUp 32"}},
        {"Enter on the focused button", [](CommandButtons& t) { t.type(plat::VK_RETURN, QStringLiteral("\r")); }, {"cmdOther:Click"}},
        {"Esc on the cancel button", [](CommandButtons& t) { t.type(plat::VK_ESCAPE, QStringLiteral("\x1b")); }, {"cmdCancel:Click"}},
        {"access key", [](CommandButtons& t) {
             t.withKey(plat::VK_MENU, 'O', QStringLiteral("o"));
             EXPECT_EQ(t.form->ActiveControl(), t.ok) << "the access key moves the focus";
         },
         {"cmdOK:Click"}},
        {"Value from code", [](CommandButtons& t) { t.other->setValue(true); }, {"cmdOther:Click"}},
    };
    for (const auto& c : cases) {
        // A row may leave the focus elsewhere, as the access key row leaves it on cmdOK.
        other->SetFocus();
        plat::DoEvents();
        g_buttonLog.clear();
        c.act(*this);
        const QStringList& want = c.log;
        // Key events of the focused button before a key reaches the form's defaults.
        QStringList got = g_buttonLog;
        // cmdOther has the focus and also hears Enter, Esc and Alt, which the rows do not list.
        // Its key entries are dropped unless they are for the space bar: "cmdOther:KeyDown 13"
        // goes, "cmdOther:KeyDown 32" stays.
        got.removeIf([](const QString& s) { return s.startsWith(QLatin1String("cmdOther:Key")) && !s.endsWith(QLatin1String(" 32")); });
        EXPECT_EQ(got, want) << c.what;
    }
}

TEST_F(CommandButtons, DefaultLookFollowsTheFocus)
{
    auto* text = form->control(QStringLiteral("txt"));
    auto* probe = form->control<DefaultProbe>(QStringLiteral("probe"));
    ASSERT_TRUE(text && probe);
    text->SetFocus();
    plat::DoEvents();
    // With the focus on a text box the look belongs to the button whose Default is set; a focused
    // button takes it over.
    EXPECT_TRUE(ok->showsDefault());
    other->SetFocus();
    plat::DoEvents();
    EXPECT_FALSE(ok->showsDefault());
    EXPECT_TRUE(other->showsDefault());
    // Enter goes to the button with the look.
    g_buttonLog.clear();
    type(plat::VK_RETURN, QStringLiteral("\r"));
    EXPECT_EQ(g_buttonLog.filter(QStringLiteral("Click")), QStringList{QStringLiteral("cmdOther:Click")});

    // A user control that can be a default button hears the change.
    g_buttonLog.clear();
    probe->SetFocus();
    plat::DoEvents();
    text->SetFocus();
    plat::DoEvents();
    // Exactly two entries: the probe gains the look with the focus, and loses it when the text box
    // takes the focus and cmdOK has the look again.
    EXPECT_EQ(g_buttonLog, (QStringList{QStringLiteral("probe:DisplayAsDefault=true"), QStringLiteral("probe:DisplayAsDefault=false")}));
    // It hears Enter and Esc as access keys 13 and 27.
    probe->SetFocus();
    plat::DoEvents();
    g_buttonLog.clear();
    type(plat::VK_RETURN, QStringLiteral("\r"));
    EXPECT_EQ(g_buttonLog, QStringList{QStringLiteral("probe:Key 13")});

    // Making another the default takes it from the first.
    text->SetFocus();
    plat::DoEvents();
    probe->setDefault(true);
    // No events are delivered in between, so the change must take effect inside setDefault. The
    // text box has the focus, so the look follows Default straight to the probe.
    EXPECT_FALSE(ok->Default());
    EXPECT_TRUE(probe->Ambient().DisplayAsDefault);
    EXPECT_FALSE(ok->showsDefault());
}

TEST_F(CommandButtons, LooksOnTheHeadlessDisplay)
{
    plat::Surface star(16, 16);
    // Draws a filled disc around (8, 8): 6 pixels along an axis give 36 and are in, 7 give 49 and
    // are out.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x - 8) * (x - 8) + (y - 8) * (y - 8) < 40)
                star.setPixel(x, y, 0xFF2060C0u);
    auto* cancel = form->control<CommandButton>(QStringLiteral("cmdCancel"));
    cancel->setStyle(vbButtonGraphical);
    // OLE colours hold blue in the high byte and red in the low one, so 0xC0E0FF is red FF, green
    // E0, blue C0 and reads as 0xFFE0C0 in the picture below.
    cancel->setBackColor(0xC0E0FF);
    cancel->setPicture(StdPicture::fromSurface(star));
    cancel->Move(cancel->Left(), cancel->Top(), 1125, 750);
    form->control(QStringLiteral("probe"))->setVisible(false);
    other->setEnabled(false);
    // With the focus on the text box, cmdOK shows the default look that the pixel checks need.
    form->control(QStringLiteral("txt"))->SetFocus();
    plat::DoEvents();
    const QString path = dir.filePath(QStringLiteral("buttons.png"));
    ASSERT_TRUE(display->saveWindowPng(form->hWnd(), path));
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QImage(path).save(qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/command-buttons.png"));
    const QImage shot(path);
    const plat::forms::paint::Box okBox = ok->pixelBox();
    // The default look: a dark frame around the raised edge.
    EXPECT_LT(qGray(shot.pixel(okBox.left, okBox.top + 10)), 110);
    // One column further in the frame has ended and the light raised edge begins, so the frame is
    // one pixel wide.
    EXPECT_GT(qGray(shot.pixel(okBox.left + 1, okBox.top + 10)), 200);
    // The graphical button's face is its back colour.
    const plat::forms::paint::Box c = cancel->pixelBox();
    EXPECT_EQ(shot.pixel(c.left + 6, c.top + 6) & 0xFFFFFF, 0xFFE0C0u);
}

// Alt with a key that several controls share moves the focus to the next of
// them in tab order, round (a label hands it to its box), and presses none;
// with one of them left, the key presses it.
TEST_F(CommandButtons, SharedAccessKeyMovesTheFocusAndPressesNothing)
{
    const std::unique_ptr<ButtonForm> keys = sharedKeyForm();
    ASSERT_TRUE(keys->control(QStringLiteral("txtNome"))->SetFocus());
    plat::DoEvents();
    g_buttonLog.clear();
    // From txtNome at tab index 0 the key reaches txtSenha (2, through its label at 1), cmdOK (3)
    // and cmdOther (4), then wraps round to txtSenha.
    for (const char* next : {"txtSenha", "cmdOK", "cmdOther", "txtSenha", "cmdOK"}) {
        withKey(plat::VK_MENU, 'S', QStringLiteral("s"));
        ASSERT_TRUE(keys->ActiveControl());
        EXPECT_EQ(keys->ActiveControl()->Name(), QString::fromLatin1(next));
    }
    EXPECT_EQ(g_buttonLog.filter(QStringLiteral("Click")), QStringList());

    // A hidden label and a disabled button no longer count for the key, which leaves cmdOK as its
    // only owner. The log needs no clearing, as it holds no Click so far.
    keys->control(QStringLiteral("lblSenha"))->setVisible(false);
    keys->control(QStringLiteral("cmdOther"))->setEnabled(false);
    withKey(plat::VK_MENU, 'S', QStringLiteral("s"));
    EXPECT_EQ(g_buttonLog.filter(QStringLiteral("Click")), QStringList{QStringLiteral("cmdOK:Click")});
}

// Esc on a control whose list is dropped down closes the list and nothing
// else: the form's key preview and its cancel button hear it only while the
// list is closed.
TEST_F(CommandButtons, EscOnAnOpenDropDownOnlyClosesIt)
{
    const std::unique_ptr<ButtonForm> keys = sharedKeyForm();
    auto* drop = keys->control<DropDownProbe>(QStringLiteral("drop"));
    ASSERT_TRUE(drop && drop->SetFocus());
    plat::DoEvents();
    // While open, only the probe hears Esc. While closed, the form's preview comes first and the
    // cancel button's Click second, and the probe gets no KeyDown at all.
    const struct {
        bool open;
        QStringList log;
    } cases[] = {
        {true, {QStringLiteral("drop:KeyDown 27")}},
        {false, {QStringLiteral("form:KeyDown 27"), QStringLiteral("cmdCancel:Click")}},
    };
    for (const auto& c : cases) {
        drop->open = c.open;
        g_buttonLog.clear();
        type(plat::VK_ESCAPE, QStringLiteral("\x1b"));
        EXPECT_EQ(g_buttonLog, c.log) << "open: " << c.open;
        EXPECT_FALSE(drop->open);
        // Esc presses the cancel button without moving the focus to it.
        EXPECT_EQ(keys->ActiveControl(), drop);
    }
}
