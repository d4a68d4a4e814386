// The tray icon and the window's state: minimised to the tray and back,
// the tray's menu (greyed exit while a file is copied), a desktop without a
// tray (the window is never hidden without a way back), and the caption
// bar's menu.

#include "CommandsFixture.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/systray/USSysTray.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/TextHelpers.h"

namespace commandstest {
namespace {

class Tray : public CommandsTest {
public:
    void tick(bool on)
    {
        form->chkMinimizar()->setValue(on ? 1 : 0);
        commands->chkMinimizar_Click();
    }
    void minimise()
    {
        form->setWindowState(1);
        plat::DoEvents();
    }
    void hostClick(plat::HeadlessTray::Click kind, plat::POINT at = {})
    {
        const auto icons = plat::HeadlessTray::icons();
        ASSERT_EQ(icons.size(), 1u);
        plat::HeadlessTray::click(icons[0].hwnd, icons[0].id, kind, at);
        plat::DoEvents();
    }
};

TEST_F(Tray, MinimisedToTheTrayAndBack)
{
    // Unticked: minimised on the taskbar, no icon.
    tick(false);
    minimise();
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(plat::HeadlessTray::icons().empty());
    form->setWindowState(0);

    // Ticked (and kept for the next start): the window leaves the screen
    // for the icon, with the program's title and the hint balloon.
    tick(true);
    EXPECT_EQ(vidlark::CarregarPropriedade(14).toInt(), 1);
    minimise();
    EXPECT_FALSE(form->Visible());
    ASSERT_EQ(plat::HeadlessTray::icons().size(), 1u);
    EXPECT_EQ(plat::HeadlessTray::icons()[0].tip, vidlark::TituloJanela(false));
    ASSERT_FALSE(plat::HeadlessTray::balloons().empty());
    EXPECT_TRUE(plat::HeadlessTray::balloons().back().message.startsWith(QStringLiteral("Utilize o botão direito do mouse")));
    EXPECT_EQ(plat::HeadlessTray::balloons().back().expireTimeout, 5000);

    // A double click brings it back and the icon goes.
    hostClick(plat::HeadlessTray::Click::Activate);
    hostClick(plat::HeadlessTray::Click::Activate);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->WindowState(), 0);
    EXPECT_TRUE(plat::HeadlessTray::icons().empty());
    // A balloon clicked while the window shows does nothing.
    commands->USSysTrayEx_BalloonClicked();
    EXPECT_EQ(form->WindowState(), 0);

    // The caption bar's menu: minimise goes to the tray again.
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Minimizar"));
    int16_t button = 2, shift = 0;
    float x = 5, y = 5;
    form->USForm1()->MouseUp.raise(button, shift, x, y);
    plat::DoEvents();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(plat::HeadlessTray::icons().size(), 1u);
}

TEST_F(Tray, TheTraysMenu)
{
    tick(true);
    minimise();
    // While a file is copied "Encerrar o Vidlark" is greyed. The pointer
    // was last over the window's caption; the menu opens where the icon
    // was clicked.
    display->mouseMove({40, 10});
    core->Copiando = true;
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Encerrar o Vidlark"));
    hostClick(plat::HeadlessTray::Click::ContextMenu, {1010, 760});
    EXPECT_EQ(plat::forms::popupMenuListRequests().back().x, 1010);
    EXPECT_EQ(plat::forms::popupMenuListRequests().back().y, 760);
    const auto menu = plat::forms::popupMenuListRequests().back().items;
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].text, QStringLiteral("Adicionar download"));
    EXPECT_TRUE(menu[1].separator);
    EXPECT_EQ(menu[2].text, QStringLiteral("Retornar ao Vidlark"));
    EXPECT_TRUE(menu[3].grayed);
    EXPECT_TRUE(form->isLoaded());
    core->Copiando = false;

    // "Adicionar download": an add dialog, the window stays in the tray.
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Adicionar download"));
    hostClick(plat::HeadlessTray::Click::ContextMenu);
    EXPECT_EQ(form->dialogosAdicionar().size(), 1u);
    EXPECT_FALSE(form->Visible());

    // "Encerrar o Vidlark" with the audio converter open: the closing
    // check's warning, and the program goes on in the tray.
    vidlark::ToolWindows::registrar(vidlark::janela::ConversorAudio, {[] { return true; }, [] { return false; }, {}, {}, {}});
    answer(1);
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Encerrar o Vidlark"));
    hostClick(plat::HeadlessTray::Click::ContextMenu);
    EXPECT_TRUE(form->isLoaded());
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(shown(QStringLiteral("O extrator de aúdio está aberto")));
    vidlark::ToolWindows::remover(vidlark::janela::ConversorAudio);

    // "Retornar ao Vidlark".
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Retornar ao Vidlark"));
    hostClick(plat::HeadlessTray::Click::ContextMenu);
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(plat::HeadlessTray::icons().empty());
}

TEST_F(Tray, WithoutATrayTheWindowStaysOnTheTaskbar)
{
    plat::HeadlessTray::setHost(0);
    tick(true);
    minimise();
    EXPECT_TRUE(form->Visible()) << "never hidden without a way back";
    EXPECT_EQ(form->WindowState(), 1);
    EXPECT_FALSE(form->USSysTrayEx()->IconShown());
    form->setWindowState(0);
    EXPECT_TRUE(form->Visible());
}

} // namespace
} // namespace commandstest
