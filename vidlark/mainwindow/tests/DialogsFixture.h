#pragma once
// The main window's dialogs on the real main window, on the headless
// display: the window opened as the program opens it, its dialogs
// registered, and every form unloaded again at the end (the dialogs'
// objects live for the whole test program).

#include <QDir>

#include "platform/forms/Form.h"
#include "platform/forms/ToolTipWindow.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "vidlark/core/tests/CoreFixture.h"
#include "vidlark/mainwindow/DialogosPrincipal.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/ToolWindows.h"

namespace mainwindowtest {

// The text of the balloon tip `tip` shows (empty when none shows).
inline QString textoDaDica(const vellumark::VL_TOOLTIP& tip)
{
    if (!tip.tipWindow() || !tip.ToolhWnd())
        return QString();
    plat::TOOLINFO tool;
    tool.hwnd = static_cast<plat::HWND>(tip.ToolhWnd());
    tool.uId = static_cast<plat::UINT_PTR>(tip.ToolhWnd());
    plat::SendMessage(tip.tipWindow(), plat::TTM_GETTEXT, 0, reinterpret_cast<plat::LPARAM>(&tool));
    return tool.text;
}

class DialogsTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        plat::clearRecordedDesktopOpens();
        vidlark::RegistrarDialogos([this] { return main.get(); });
        main = std::make_unique<vidlark::FrmPrincipal>();
        // No service is configured here: the window opens without a word.
        main->Abrir(QString());
        ASSERT_TRUE(main->isLoaded());
        plat::clearModalRequests();
    }
    void TearDown() override
    {
        for (plat::forms::Form* f : plat::forms::Forms())
            if (f != main.get())
                f->Unload();
        if (main && main->isLoaded())
            main->Unload();
        main.reset();
        for (const QString& nome : {vidlark::janela::AdicionarVarios, vidlark::janela::SitesSuportados, vidlark::janela::HistoricoDownloads,
                                    vidlark::janela::Sobre})
            vidlark::ToolWindows::remover(nome);
        CoreTest::TearDown();
    }

public:
    // The loaded form of that name (null when none is).
    template <typename F>
    F* aberto(const QString& nome) const
    {
        for (plat::forms::Form* f : plat::forms::Forms())
            if (f->Name() == nome && f->isLoaded())
                return dynamic_cast<F*>(f);
        return nullptr;
    }
    // The prompts of the message boxes shown since the last call.
    QStringList caixas()
    {
        QStringList out;
        for (const plat::ModalRequest& r : plat::modalRequests())
            out << r.text;
        plat::clearModalRequests();
        return out;
    }

    testing_support::ScopedEnv forms{"VIDLARK_FORMS_FOLDER", QStringLiteral(MAINWINDOW_FORMS)};
    // Nothing on line to ask about the banners.
    testing_support::ScopedEnv online{"VIDLARK_ONLINE_TEST_URL", QStringLiteral("http://127.0.0.1:9/")};
    std::unique_ptr<vidlark::FrmPrincipal> main;
};

} // namespace mainwindowtest
