// Keys in the main window's add dialog: the address box takes them at once,
// and Tab goes through the boxes and their buttons in the form's order.

#include "CommandsFixture.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"

namespace commandstest {
namespace {

TEST_F(CommandsTest, TheAddDialogTakesKeysAndTabsThroughItsBoxesAndButtons)
{
    form->AbrirAdicionar(QString(), 0);
    plat::DoEvents();
    ASSERT_EQ(form->dialogosAdicionar().size(), 1u);
    vidlark::FrmAdicionarArquivo* dialog = form->dialogosAdicionar().front();
    // Which of the dialog's controls holds the focus (a text box's own box counts as it).
    auto focused = [&]() -> QString {
        const plat::HWND focus = plat::GetFocus();
        for (plat::forms::Control* c : dialog->Controls()) {
            const auto own = static_cast<plat::HWND>(c->hWnd());
            if (own && (own == focus || (dynamic_cast<vellumark::USTextBox*>(c) && plat::IsChild(own, focus))))
                return c->Name() + (c->Index() >= 0 ? QString::number(c->Index()) : QString());
        }
        return QStringLiteral("none");
    };
    EXPECT_EQ(focused(), QStringLiteral("txtUrl"));
    display->typeKey('A', QStringLiteral("a"));
    plat::DoEvents();
    EXPECT_EQ(dialog->txtUrl()->Text(), QStringLiteral("a"));
    // The strip behind the dialog's buttons is no stop.
    for (const char* next : {"USBtn3", "txtTitulo", "USBtn4", "txtLocal", "USBtn5", "txtFormato"}) {
        display->typeKey(plat::VK_TAB, QStringLiteral("\t"));
        plat::DoEvents();
        EXPECT_EQ(focused(), QString::fromLatin1(next));
    }
    EXPECT_TRUE(dialog->Unload());
}

} // namespace
} // namespace commandstest
