// Popup menus, window icons, keyboard navigation and shell-and-wait, on the
// headless display.
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/modIcon.h"
#include "vidlark/core/modMenu.h"
#include "vidlark/core/modShell.h"

#include <cerrno>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "CoreFixture.h"
#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/PopupMenuList.h"
#include "platform/forms/StandardControls.h"
#include "platform/forms/TextBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "vellumark/controls/checkbox/ICheckBox.h"
#include "vellumark/controls/combobox/IComboBox.h"
#include "vellumark/controls/textbox/ITextBox.h"

using namespace vidlark;
using plat::forms::PopupMenuItem;

namespace {

using FormHelpersTest = coretest::CoreTest;

// Stand-ins for the library's input controls: runtime text boxes that
// answer to the library's interfaces.
class TestTextBox : public plat::forms::TextBox, public vellumark::ITextBox {
public:
    // The flag lives in this class and changes nothing in the runtime text box; it is there for
    // the keyboard navigation to read through the library's interface.
    bool Multiline() const override { return m_multi; }
    void setMultiline(bool value) override { m_multi = value; }

private:
    bool m_multi = false;
};
class TestCheckBox : public plat::forms::TextBox, public vellumark::ICheckBox {};
// The list methods do nothing because the navigation test needs only a focusable control that
// answers to the combo box interface.
class TestComboBox : public plat::forms::TextBox, public vellumark::IComboBox {
public:
    void Clear() override {}
    void AddItem(const QString&) override {}
    void Order() override {}
    int32_t FindFirst(const QString&, int32_t, bool) const override { return -1; }
    void setListIndex(int32_t) override {}
    QString Name() const override { return plat::forms::TextBox::Name(); }
};

// Built on the first call and kept for the rest of the program, so a form may go on using the
// reference. The class names added here must match those in the control definitions, or the form
// cannot create its controls.
const plat::forms::ControlRegistry& registry()
{
    static plat::forms::ControlRegistry r = [] {
        plat::forms::ControlRegistry made;
        plat::forms::registerStandardControls(made);
        made.add(QStringLiteral("Teste.USTextBox"), [] { return std::make_unique<TestTextBox>(); });
        made.add(QStringLiteral("Teste.USCheckBox"), [] { return std::make_unique<TestCheckBox>(); });
        made.add(QStringLiteral("Teste.USComboBox"), [] { return std::make_unique<TestComboBox>(); });
        return made;
    }();
    return r;
}

plat::forms::ControlDefinition control(const char* className, const char* name, int tabIndex)
{
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(className);
    c.name = QString::fromLatin1(name);
    c.left = 120;
    // Controls are stacked by tab index: index 2 starts at 120 + 2 * 400 = 920, and with a height
    // of 315 the controls do not overlap.
    c.top = 120 + tabIndex * 400;
    c.width = 2000;
    c.height = 315;
    // The default passed is -1, which no control here uses, so index 0 also counts as a value set
    // on purpose.
    c.extender.WriteProperty(QStringLiteral("TabIndex"), int32_t(tabIndex), int32_t(-1));
    return c;
}

// An item is its text, a "|" and its kind. Separators and greyed items take a number too, which
// makes "Url Compactada" number 4.
const QStringList kMenu{QStringLiteral("Importar lista|TEXTO"), QStringLiteral("|SEPARADOR"),
                        QStringLiteral("Exportar lista|DESABILITADO"), QStringLiteral("Url Compactada|TEXTO")};

// The size of an icon's colour bitmap.
QSize iconSize(plat::HICON icon)
{
    plat::ICONINFO info;
    if (!plat::GetIconInfo(icon, &info))
        return {};
    const auto surface = plat::GetBitmapSurface(info.hbmColor);
    plat::DeleteObject(info.hbmColor);
    plat::DeleteObject(info.hbmMask);
    return surface ? QSize(surface->width(), surface->height()) : QSize();
}

} // namespace

TEST_F(FormHelpersTest, AMenuFromAnItemListAnsweredByItsText)
{
    struct Case {
        QStringList items;
        const char* answer; // null: nobody answers (dismissed)
        int expected;
    } cases[] = {
        {kMenu, "Url Compactada", 4},
        {kMenu, "Importar lista", 1},
        {kMenu, "Exportar lista", 0}, // greyed: cannot be chosen
        {kMenu, "", 0},               // Esc or a click elsewhere
        {kMenu, nullptr, 0},
        {{"Importar lista|texto", "|separador", "Exportar lista|desabilitado", "Url Compactada|Texto"}, "Url Compactada", 4},
        {{"Outro|QUALQUER", "Abrir|TEXTO"}, "Abrir", 2}, // an unknown kind keeps its number
    };
    for (const Case& c : cases) {
        // Clearing first lets the check below prove that this case alone showed exactly one menu,
        // also where the answer is 0.
        plat::forms::clearPopupMenuListRequests();
        // A null answer queues nothing, while an empty one is queued as an answer that matches no
        // item. Both count as dismissed.
        if (c.answer)
            plat::forms::queuePopupMenuAnswer(QString::fromLatin1(c.answer));
        EXPECT_EQ(MostrarMenuEm(0x42, 300, 200, c.items), c.expected) << (c.answer ? c.answer : "(none)");
        ASSERT_EQ(plat::forms::popupMenuListRequests().size(), 1u);
    }

    // The menu shown: two items, a separator and a greyed item, numbered by place.
    plat::forms::clearPopupMenuListRequests();
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Url Compactada"));
    // MostrarMenu is given no position and opens at the cursor, so the cursor is put at a known
    // point that the request must then report.
    plat::SetCursorPos(150, 160);
    EXPECT_EQ(MostrarMenu(0x42, kMenu), 4);
    const auto shown = plat::forms::popupMenuListRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, 0x42u);
    EXPECT_EQ(shown[0].x, 150);
    EXPECT_EQ(shown[0].y, 160);
    ASSERT_EQ(shown[0].items.size(), 4u);
    EXPECT_EQ(shown[0].items[0].text, QStringLiteral("Importar lista"));
    EXPECT_TRUE(shown[0].items[1].separator);
    EXPECT_TRUE(shown[0].items[2].grayed);
    EXPECT_EQ(shown[0].items[3].number, 4);

    // An element without "|": no menu at all.
    plat::forms::clearPopupMenuListRequests();
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Abrir"));
    // One malformed item rejects the whole list before anything is shown, although the queued
    // answer names a good item.
    EXPECT_EQ(MostrarMenu(0x42, {QStringLiteral("Abrir|TEXTO"), QStringLiteral("Fechar")}), 0);
    EXPECT_TRUE(plat::forms::popupMenuListRequests().empty());
}

TEST_F(FormHelpersTest, TheWindowAndItsOwnerGetALargeAndASmallIcon)
{
    plat::CreateWindowOptions o;
    o.className = QStringLiteral("IconTest");
    // A window class is registered once for the whole process, so a repeated run must not register
    // it again.
    if (!plat::IsClassRegistered(o.className)) {
        plat::WindowClass c;
        c.name = o.className;
        plat::RegisterClass(c);
    }
    o.style = plat::WS_POPUP;
    o.width = 200;
    o.height = 100;
    const plat::HWND owner = plat::CreateWindowEx(o);
    // For a popup window the parent given at creation becomes its owner. The assertion below
    // confirms this, since the icon checks on the owner depend on it.
    o.parent = owner;
    const plat::HWND window = plat::CreateWindowEx(o);
    ASSERT_TRUE(owner && window);
    ASSERT_EQ(plat::GetWindow(window, plat::GW_OWNER), owner);

    DefinirIcone(window, QStringLiteral("EXEICON"), true);
    for (const plat::HWND h : {window, owner}) {
        const auto big = static_cast<plat::HICON>(plat::SendMessage(h, plat::WM_GETICON, plat::ICON_BIG, 0));
        const auto small = static_cast<plat::HICON>(plat::SendMessage(h, plat::WM_GETICON, plat::ICON_SMALL, 0));
        EXPECT_EQ(iconSize(big), QSize(32, 32));
        EXPECT_EQ(iconSize(small), QSize(16, 16));
    }
    // The desktop shows the large one; look at it.
    const plat::Surface shown = plat::GetWindowIcon(window);
    ASSERT_EQ(shown.width(), 32);
    // Pixels are 32-bit with alpha in the top byte: the shift reads the opacity, and the mask
    // keeps only the colour.
    EXPECT_EQ(shown.pixel(0, 0) >> 24, 0u);         // a see-through corner
    EXPECT_EQ(shown.pixel(16, 8) & 0xFFFFFF, 0xFFFFFFu); // the white arrow
    EXPECT_EQ(shown.pixel(4, 16) >> 24, 255u);       // the blue square
    // This image borrows the surface's pixels without copying them, so "shown" has to outlive it.
    // The scaled picture is a copy, saved for a person to look at, and no check depends on the
    // file.
    QImage png(reinterpret_cast<const uchar*>(shown.bits()), 32, 32, QImage::Format_ARGB32_Premultiplied);
    png.scaled(128, 128).save(QDir::temp().filePath(QStringLiteral("vidlark-exeicon.png")));

    // Without an owner the window is its own top owner; an unknown resource changes nothing.
    const plat::HWND alone = plat::CreateWindowEx([&] { auto a = o; a.parent = 0; return a; }());
    DefinirIcone(alone, QStringLiteral("EXEICON"), true);
    EXPECT_NE(plat::SendMessage(alone, plat::WM_GETICON, plat::ICON_BIG, 0), 0);
    const auto before = plat::SendMessage(alone, plat::WM_GETICON, plat::ICON_SMALL, 0);
    DefinirIcone(alone, QStringLiteral("NADA"), true);
    EXPECT_EQ(plat::SendMessage(alone, plat::WM_GETICON, plat::ICON_SMALL, 0), before);
    // The icon is shared: asked again, the same one.
    EXPECT_EQ(carregarIconeRecurso(QStringLiteral("EXEICON"), 16, 16), static_cast<uint64_t>(before));
}

TEST_F(FormHelpersTest, EnterAndEscMoveTheFocusBetweenInputControls)
{
    plat::forms::FormDefinition definition;
    definition.name = QStringLiteral("FrmDialogo");
    definition.properties.WriteProperty(QStringLiteral("KeyPreview"), true, false);
    // The tab order runs from 0 to 4 and mixes the three library kinds with a plain text box,
    // which is there to show that the navigation leaves other controls alone.
    definition.controls = {control("Teste.USTextBox", "txtNome", 0), control("Teste.USCheckBox", "chkOpcao", 1),
                           control("Teste.USComboBox", "cboFormato", 2), control("Teste.USTextBox", "txtObs", 3),
                           control("VB.TextBox", "txtSimples", 4)};
    plat::forms::Form form(definition, registry());
    form.Show();
    auto* nome = form.control<TestTextBox>(QStringLiteral("txtNome"));
    auto* opcao = form.control(QStringLiteral("chkOpcao"));
    auto* formato = form.control(QStringLiteral("cboFormato"));
    auto* obs = form.control<TestTextBox>(QStringLiteral("txtObs"));
    auto* simples = form.control(QStringLiteral("txtSimples"));
    ASSERT_TRUE(nome && opcao && formato && obs && simples);
    obs->setMultiline(true);

    // Focuses a control, passes the key to the navigation and returns what is left of it: 0 means
    // the key was eaten, the same code means the control may have it.
    auto press = [&](plat::forms::Control* at, int16_t key) {
        at->SetFocus();
        // Handles the messages of the focus change first, so that they cannot mix with the keys
        // the navigation sends.
        plat::DoEvents();
        int16_t code = key;
        NavegacaoTeclado(form, code);
        for (int pass = 0; pass < 3; ++pass) // the keys are typed as the loop runs
            plat::DoEvents();
        return code;
    };
    // 13 is Enter and moves forward, 27 is Esc and moves back. The focus goes from name to check
    // box to combo box and then the same way back.
    EXPECT_EQ(press(nome, 13), 0);
    EXPECT_EQ(form.ActiveControl(), opcao);
    EXPECT_EQ(press(opcao, 13), 0);
    EXPECT_EQ(form.ActiveControl(), formato);
    EXPECT_EQ(press(formato, 27), 0);
    EXPECT_EQ(form.ActiveControl(), opcao);
    EXPECT_EQ(press(opcao, 27), 0);
    EXPECT_EQ(form.ActiveControl(), nome);
    // The first control of the tab order: Esc is only eaten.
    EXPECT_EQ(press(nome, 27), 0);
    EXPECT_EQ(form.ActiveControl(), nome);
    // A multi-line box, or one tagged "Keep", keeps its keys; so do other controls.
    EXPECT_EQ(press(obs, 13), 13);
    EXPECT_EQ(form.ActiveControl(), obs);
    // The tag stays set from here on, so the Enter that moved this box's focus earlier is now left
    // to it.
    nome->setTag(QStringLiteral("Keep"));
    EXPECT_EQ(press(nome, 13), 13);
    EXPECT_EQ(form.ActiveControl(), nome);
    EXPECT_EQ(press(simples, 13), 13);
    EXPECT_EQ(form.ActiveControl(), simples);
    // Even in a control that takes part in the navigation, a key other than Enter and Esc passes
    // through untouched.
    EXPECT_EQ(press(opcao, 65), 65);
    EXPECT_EQ(form.ActiveControl(), opcao);
    form.Unload();
}

TEST_F(FormHelpersTest, ShellAndWaitRunsTheProgramToItsEnd)
{
    // A missing file fails with the system's file-not-found number: its
    // start failed, and nothing ran to be waited for.
    EXPECT_EQ(ExecutarEAguardar(0, QStringLiteral("OPEN"), home.filePath(QStringLiteral("setup.bin")), QStringLiteral("/SILENT"),
                                QString(), 1),
              ENOENT);

    // The parameters reach the program as arguments; the call returns when it has ended.
    const QString marker = home.filePath(QStringLiteral("feito com espaço.txt"));
    // Inside a quoted argument a doubled quote stands for one quote, so the shell gets the script
    // sleep 0.3; printf ok > "$0" and the marker's path as $0. The space and the accented letter
    // in that path show that it arrives whole. The sleep delays the file, so a call that did not
    // wait would return before the marker exists.
    EXPECT_EQ(ExecutarEAguardar(0, QStringLiteral("OPEN"), QStringLiteral("/bin/sh"),
                                QStringLiteral("-c \"sleep 0.3; printf ok > \"\"$0\"\"\" \"") + marker + QLatin1Char('"'),
                                home.path(), 1),
              42);
    EXPECT_TRUE(QFileInfo(marker).isFile());
    // Whatever the exit status, a program that ran gives 42.
    EXPECT_EQ(ExecutarEAguardar(0, QString(), QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 3\""), QString(), 1), 42);
    // A file that may not be run.
    const QString plain = home.filePath(QStringLiteral("texto.txt"));
    // The temporary QFile creates the file and closes it at the end of the statement. A new file
    // has no execute permission, so starting it fails with EACCES, unlike the ENOENT of a missing
    // one.
    QFile(plain).open(QIODevice::WriteOnly);
    EXPECT_EQ(ExecutarEAguardar(0, QStringLiteral("OPEN"), plain, QString(), QString(), 1), EACCES);
}
