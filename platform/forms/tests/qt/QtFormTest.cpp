// Runs under Xvfb with the qt display: the sample form appears as a real
// window, Qt key presses reach its text box and Qt's close asks the form.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/forms/Menu.h"
#include "platform/forms/PopupMenuList.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "testing/QtScreen.h"

using namespace plat::forms;

namespace {

// A form whose closing can be refused from the test. It starts out refusing, so the first close
// request must leave it loaded; the test clears the flag before it unloads the form.
class FrmExemplo : public Form {
public:
    using Form::Form;
    bool refuse = true;
    int asked = 0;

protected:
    void Form_QueryUnload(int16_t& Cancel, int16_t&) override
    {
        // Counted before the decision, so refused requests count too. Cancel is a reference, and a
        // non-zero value written to it is the refusal.
        ++asked;
        if (refuse)
            Cancel = -1;
    }
};

} // namespace

TEST(QtForm, SampleFormOnTheQtDisplay)
{
    testing_support::QtScreen screen("platform_forms_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";

    QTemporaryDir dir;
    // The description is copied into a temporary directory so that the generated picture can be
    // written beside it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(FORMS_TEST_DATA "/FrmExemplo.json"), dir.filePath(QStringLiteral("FrmExemplo.json"))));
    QFile png(dir.filePath(QStringLiteral("FrmExemplo.picFundo.png")));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(StdPicture::fromSurface(plat::Surface(160, 120, 0xFF3366CCu))->toPng());
    // Closing flushes the picture to disk before the form is loaded.
    png.close();

    {
        // Declared after screen and dir and in an inner block, so the form is gone before the
        // display and its files are.
        FrmExemplo frm(dir.filePath(QStringLiteral("FrmExemplo.json")));
        frm.Show();
        ASSERT_TRUE(frm.isLoaded()) << frm.loadError().description.toStdString();
        testing_support::pumpQt(5);
        plat::QtSurfaceWindow* window = screen.window(frm.hWnd());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->title(), QStringLiteral("Exemplo de formulário"));
        EXPECT_EQ(window->size(), QSize(420, 280));

        auto* txtNome = frm.control<TextBox>(QStringLiteral("txtNome"));
        ASSERT_TRUE(txtNome);
        // The keys below are sent to the window, not to the text box, so they arrive in txtNome
        // only while it is the active control.
        EXPECT_EQ(frm.ActiveControl(), txtNome);
        for (char c : {'O', 'l', 'a'})
            QTest::keyClick(window, c);
        testing_support::pumpQt(5);
        EXPECT_EQ(txtNome->Text(), QStringLiteral("Ola"));

        // A real popup menu: its entry is chosen by its access key while the menu runs.
        int opened = 0;
        frm.control<Menu>(QStringLiteral("mnuAbrir"))->Click.connect([&] { ++opened; });
        // PopupMenu does not return until the menu ends, so its key must be arranged beforehand.
        // The timer fires while the menu runs, removes itself so that it acts once, and posts to
        // whichever window holds the capture then.
        plat::SetTimer(0, 0, 50, [](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            plat::KillTimer(0, id);
            plat::PostMessage(plat::GetCapture(), plat::WM_CHAR, 'a', 0);
        });
        frm.PopupMenu(frm.control<Menu>(QStringLiteral("mnuArquivo")), 0, 600, 600);
        EXPECT_EQ(opened, 1);
        // The capture must be released once the menu has returned.
        EXPECT_EQ(plat::GetCapture(), 0u);

        // A menu made in code on the same window: a greyed entry's key chooses
        // nothing, an enabled one's returns its number.
        const std::vector<PopupMenuItem> items{{1, QStringLiteral("&Abrir")}, {2, QString(), false, true},
                                               {3, QStringLiteral("&Gravar"), true}, {4, QStringLiteral("&Url")}};
        // The 'g' belongs to greyed entry 3, so the menu stays open and needs the extra Escape to
        // end, giving 0. The 'u' picks entry 4 and ends the menu by itself.
        for (const char key : {'g', 'u'}) {
            plat::SetTimer(0, 0, 50, [key](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
                plat::KillTimer(0, id);
                plat::PostMessage(plat::GetCapture(), plat::WM_CHAR, key, 0);
                if (key == 'g')
                    plat::PostMessage(plat::GetCapture(), plat::WM_KEYDOWN, plat::VK_ESCAPE, 0);
            });
            EXPECT_EQ(showPopupMenu(items, frm.hWnd(), 600, 600), key == 'g' ? 0 : 4);
        }
        EXPECT_EQ(plat::GetCapture(), 0u);

        window->close(); // refused by QueryUnload
        testing_support::pumpQt(5);
        EXPECT_EQ(frm.asked, 1);
        EXPECT_TRUE(frm.isLoaded());
        // With the refusal lifted, Unload can succeed, and the form's handle must then no longer
        // lead to a window.
        frm.refuse = false;
        EXPECT_TRUE(frm.Unload());
        testing_support::pumpQt(5);
        EXPECT_EQ(screen.window(frm.hWnd()), nullptr);
    }
}
