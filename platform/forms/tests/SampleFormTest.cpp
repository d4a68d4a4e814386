#include "FormFixture.h"

#include <QDir>
#include <QImage>

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Interaction.h"
#include "platform/forms/Label.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/EndSignals.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

class FrmExemplo : public Form {
public:
    using Form::Form;

    TextBox* txtNome = nullptr;
    TextBox* txtObs = nullptr;
    int changes = 0;
    QStringList chosen;
    bool refuseUnload = false;
    std::vector<int16_t> unloadModes;
    QStringList log;

protected:
    void connectEvents() override
    {
        txtNome = control<TextBox>(QStringLiteral("txtNome"));
        txtObs = control<TextBox>(QStringLiteral("txtObs"));
        txtNome->Change.connect([this] { ++changes; });
        control<Menu>(QStringLiteral("mnuAbrir"))->Click.connect([this] { chosen << QStringLiteral("mnuAbrir"); });
        control<Menu>(QStringLiteral("mnuSair"))->Click.connect([this] { chosen << QStringLiteral("mnuSair"); });
    }
    void Form_Load() override { log << QStringLiteral("Load"); }
    void Form_Activate() override { log << QStringLiteral("Activate"); }
    void Form_KeyDown(int16_t& KeyCode, int16_t&) override
    {
        // Key preview: F2 never reaches the text box.
        if (KeyCode == 0x71)
            KeyCode = 0;
    }
    void Form_QueryUnload(int16_t& Cancel, int16_t& UnloadMode) override
    {
        unloadModes.push_back(UnloadMode);
        if (refuseUnload)
            Cancel = -1;
    }
    void Form_Unload(int16_t&) override { log << QStringLiteral("Unload"); }
};

// A child shown modally, closed by its own timer.
class FrmAguarde : public Form {
public:
    bool ownerWasDisabled = false;
    plat::HWND ownerWindow = 0;
    plat::HWND ownedBy = 0; // the window's owner while it was shown
    int ticks = 0;

protected:
    void Form_Load() override
    {
        auto* timer = dynamic_cast<Timer*>(ControlsAdd(QStringLiteral("VB.Timer"), QStringLiteral("tmrFechar")));
        ASSERT_TRUE(timer);
        timer->Timer_.connect([this] {
            ++ticks;
            ownerWasDisabled = !plat::IsWindowEnabled(ownerWindow);
            ownedBy = plat::GetWindow(hWnd(), plat::GW_OWNER);
            Unload();
        });
        timer->setInterval(30);
        timer->setEnabled(true);
    }
};

} // namespace

class SampleForm : public formtest::FormTest {
protected:
    void press(int vk, const QString& text = QString())
    {
        display->typeKey(vk, text);
        plat::DoEvents();
    }
    void withKey(int modifier, int vk, const QString& text = QString())
    {
        // The key state is read as the messages are handled: one step at a time.
        display->key(modifier, true);
        plat::DoEvents();
        display->typeKey(vk, text);
        plat::DoEvents();
        display->key(modifier, false);
        plat::DoEvents();
    }
    void type(const QString& text)
    {
        for (QChar c : text)
            press(c.toUpper().unicode(), QString(c));
    }
};

TEST_F(SampleForm, TabOrderAccessKeysEditingMenusModalChildAndUnload)
{
    FrmExemplo frm(sampleForm());
    frm.Show();
    ASSERT_TRUE(frm.isLoaded()) << frm.loadError().description.toStdString();
    plat::DoEvents();
    EXPECT_EQ(frm.log.mid(0, 2), (QStringList{QStringLiteral("Load"), QStringLiteral("Activate")}));
    EXPECT_EQ(Forms(), std::vector<Form*>{&frm});
    EXPECT_EQ(Screen().ActiveForm(), &frm);
    EXPECT_EQ(frm.Width(), 6300);

    // The first control in tab order has the focus; Tab and Shift+Tab walk the order.
    auto* pic = frm.control<PictureBox>(QStringLiteral("picFundo"));
    ASSERT_TRUE(pic);
    EXPECT_EQ(frm.ActiveControl(), frm.txtNome);
    press(plat::VK_TAB, QStringLiteral("\t"));
    EXPECT_EQ(frm.ActiveControl(), frm.txtObs);
    EXPECT_EQ(frm.txtObs->Text(), QStringLiteral("Primeira linha\r\nSegunda linha")); // no tab typed
    press(plat::VK_TAB, QStringLiteral("\t"));
    EXPECT_EQ(frm.ActiveControl(), pic);
    press(plat::VK_TAB, QStringLiteral("\t"));
    EXPECT_EQ(frm.ActiveControl(), frm.txtNome);
    withKey(plat::VK_SHIFT, plat::VK_TAB, QStringLiteral("\t"));
    EXPECT_EQ(frm.ActiveControl(), pic);
    EXPECT_TRUE(SendKeys(QStringLiteral("+{TAB}"))); // typed as the loop runs
    EXPECT_EQ(frm.ActiveControl(), pic);
    for (int pass = 0; pass < 3; ++pass)
        plat::DoEvents();
    EXPECT_EQ(frm.ActiveControl(), frm.txtObs);

    // Access keys: a label hands the focus on to the next control.
    withKey(plat::VK_MENU, 'N', QStringLiteral("n"));
    EXPECT_EQ(frm.ActiveControl(), frm.txtNome);
    withKey(plat::VK_MENU, 'O', QStringLiteral("o"));
    EXPECT_EQ(frm.ActiveControl(), frm.txtObs);
    withKey(plat::VK_MENU, 'N', QStringLiteral("n"));

    // Typing, selection, clipboard and undo in the text box.
    type(QStringLiteral("Vidlark"));
    EXPECT_EQ(frm.txtNome->Text(), QStringLiteral("Vidlark"));
    EXPECT_EQ(frm.changes, 7);
    press(0x71); // F2, eaten by the form's key preview
    withKey(plat::VK_SHIFT, plat::VK_HOME);
    EXPECT_EQ(frm.txtNome->SelText(), QStringLiteral("Vidlark"));
    withKey(plat::VK_CONTROL, 'C');
    EXPECT_EQ(plat::clipboardText(), QStringLiteral("Vidlark"));
    press(plat::VK_END);
    for (int i = 0; i < 4; ++i)
        withKey(plat::VK_SHIFT, plat::VK_LEFT);
    EXPECT_EQ(frm.txtNome->SelStart(), 3);
    EXPECT_EQ(frm.txtNome->SelText(), QStringLiteral("lark"));
    withKey(plat::VK_CONTROL, 'X');
    EXPECT_EQ(frm.txtNome->Text(), QStringLiteral("Vid"));
    EXPECT_EQ(plat::clipboardText(), QStringLiteral("lark"));
    press(plat::VK_HOME);
    withKey(plat::VK_CONTROL, 'V');
    EXPECT_EQ(frm.txtNome->Text(), QStringLiteral("larkVid"));
    withKey(plat::VK_CONTROL, 'Z');
    EXPECT_EQ(frm.txtNome->Text(), QStringLiteral("Vid"));
    withKey(plat::VK_CONTROL, 'Z'); // undo of the undo
    EXPECT_EQ(frm.txtNome->Text(), QStringLiteral("larkVid"));
    const int before = frm.changes;
    frm.txtNome->setText(QStringLiteral("larkVid")); // no real change, no event
    EXPECT_EQ(frm.changes, before);

    // A popup menu answered in advance: the item's Click comes before PopupMenu returns.
    clearPopupMenuRequests();
    queuePopupMenuAnswer(QStringLiteral("mnuSair"));
    frm.PopupMenu(frm.control<Menu>(QStringLiteral("mnuArquivo")));
    EXPECT_EQ(frm.chosen, QStringList{QStringLiteral("mnuSair")});
    EXPECT_EQ(popupMenuRequests(), std::vector<QString>{QStringLiteral("mnuArquivo")});
    frm.PopupMenu(frm.control<Menu>(QStringLiteral("mnuArquivo"))); // no answer: nothing chosen
    EXPECT_EQ(frm.chosen.size(), 1);

    // A modal child closed from its timer; the owner waits, disabled.
    plat::DoEvents();
    QImage shot = display->windowImage(frm.hWnd());
    FrmAguarde child;
    child.ownerWindow = frm.hWnd();
    child.Show(vbModal, &frm);
    EXPECT_FALSE(child.isLoaded());
    EXPECT_EQ(child.ticks, 1);
    EXPECT_TRUE(child.ownerWasDisabled);
    EXPECT_EQ(child.ownedBy, frm.hWnd());
    EXPECT_TRUE(plat::IsWindowEnabled(frm.hWnd()));

    // Query-unload refuses, from code and from the window's close.
    frm.refuseUnload = true;
    EXPECT_FALSE(frm.Unload());
    plat::SendMessage(frm.hWnd(), plat::WM_CLOSE, 0, 0);
    EXPECT_TRUE(frm.isLoaded());
    EXPECT_EQ(frm.unloadModes, (std::vector<int16_t>{vbFormCode, vbFormControlMenu}));
    EXPECT_FALSE(frm.log.contains(QStringLiteral("Unload")));

    // The form as it looks, saved as a picture.
    const QString png = dir.filePath(QStringLiteral("FrmExemplo.png"));
    ASSERT_TRUE(display->saveWindowPng(frm.hWnd(), png));
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        shot.save(qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/forms-sample.png"));
    const QImage image(png);
    EXPECT_EQ(image.size(), QSize(420, 280));
    EXPECT_EQ(image.pixel(300, 270), qRgb(0xF0, 0xF0, 0xF0)); // the form's back colour

    // Written back from the controls and loaded again.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("copia")));
    const QString copy = dir.filePath(QStringLiteral("copia/FrmExemplo.json"));
    ASSERT_TRUE(FormFile::write(copy, frm.describe()));
    Form again(copy);
    ASSERT_TRUE(again.Load()) << again.loadError().description.toStdString();
    EXPECT_EQ(again.control<TextBox>(QStringLiteral("txtNome"))->Text(), QStringLiteral("larkVid"));
    EXPECT_TRUE(again.control<TextBox>(QStringLiteral("txtObs"))->MultiLine());
    auto* picAgain = again.control<PictureBox>(QStringLiteral("picFundo"));
    ASSERT_TRUE(picAgain->Picture());
    EXPECT_EQ(picAgain->Picture()->pixels().pixel(5, 5), pic->Picture()->pixels().pixel(5, 5));
    EXPECT_EQ(again.control<Label>(QStringLiteral("lblObs"))->Caption(), QStringLiteral("&Observação:"));
    EXPECT_EQ(again.control(QStringLiteral("mnuSair"))->Container(), again.control(QStringLiteral("mnuArquivo")));
    again.Unload();

    frm.refuseUnload = false;
    const plat::HWND window = frm.hWnd();
    EXPECT_TRUE(frm.Unload());
    EXPECT_TRUE(Forms().empty());
    EXPECT_FALSE(plat::IsWindow(window));
}

// A form shown over another takes the keys at its first control: the focus
// does not stay in the window below.
TEST_F(SampleForm, AFormShownOverAnotherFocusesItsFirstControl)
{
    FrmExemplo below(sampleForm());
    below.Show();
    ASSERT_TRUE(below.isLoaded());
    plat::DoEvents();
    ASSERT_EQ(below.ActiveControl(), below.txtNome);

    FrmExemplo above(sampleForm());
    above.Show(vbModeless, &below);
    ASSERT_TRUE(above.isLoaded());
    plat::DoEvents();
    EXPECT_EQ(Screen().ActiveForm(), &above);
    EXPECT_EQ(above.ActiveControl(), above.txtNome);
    type(QStringLiteral("ok"));
    EXPECT_EQ(above.txtNome->Text(), QStringLiteral("ok"));
    EXPECT_NE(below.txtNome->Text(), QStringLiteral("ok"));
    above.Unload();
    below.Unload();
}

// At the session's end a modal form's wait ends and the form closes as if
// cancelled; one shown from then on closes at once.
TEST_F(SampleForm, AModalFormClosesAtTheSessionsEnd)
{
    FrmExemplo below(sampleForm());
    below.Show();
    ASSERT_TRUE(below.isLoaded());
    for (const char* when : {"while it is shown", "before it is shown"}) {
        SCOPED_TRACE(when);
        FrmExemplo box(sampleForm());
        plat::PostTask([] { plat::endSession(); });
        box.Show(vbModal, &below);
        EXPECT_FALSE(box.isLoaded());
        EXPECT_TRUE(box.log.contains(QStringLiteral("Unload")));
    }
    EXPECT_TRUE(below.isLoaded()) << "a form nobody waits for stays for the close";
    below.Unload();
}

// A form shown with an owner belongs to it on the desktop (and a modal form
// shown without one to the window it holds off); it goes when its owner goes.
TEST_F(SampleForm, OwnedFormsBelongToTheirOwner)
{
    FrmExemplo below(sampleForm());
    below.Show();
    ASSERT_TRUE(below.isLoaded());
    FrmAguarde box;
    box.ownerWindow = below.hWnd();
    box.Show(vbModal);
    EXPECT_EQ(box.ownedBy, below.hWnd());

    FrmExemplo above(sampleForm());
    above.Show(vbModeless, &below);
    ASSERT_TRUE(above.isLoaded());
    EXPECT_EQ(plat::GetWindow(above.hWnd(), plat::GW_OWNER), below.hWnd());
    const plat::HWND aboveWindow = above.hWnd();
    EXPECT_TRUE(below.Unload());
    EXPECT_FALSE(plat::IsWindow(aboveWindow));
    EXPECT_FALSE(above.isLoaded()) << "the owned form went with its window";
    EXPECT_TRUE(above.log.contains(QStringLiteral("Unload")));
    EXPECT_TRUE(Forms().empty());
}

// Closing an owned form that is not active leaves the active window as it
// is (the last of the dialogs a closing dialog opened); closing the active
// one activates its owner.
TEST_F(SampleForm, ClosingAFormActivatesItsOwnerOnlyWhenItWasActive)
{
    FrmExemplo owner(sampleForm());
    owner.Show();
    FrmExemplo opener(sampleForm());
    opener.Show(vbModeless, &owner);
    FrmExemplo opened(sampleForm());
    opened.Show(vbModeless, &owner);
    ASSERT_EQ(plat::GetActiveWindow(), opened.hWnd());
    EXPECT_TRUE(opener.Unload());
    EXPECT_EQ(plat::GetActiveWindow(), opened.hWnd());
    EXPECT_TRUE(opened.Unload());
    EXPECT_EQ(plat::GetActiveWindow(), owner.hWnd());
    EXPECT_TRUE(owner.Unload());
}
