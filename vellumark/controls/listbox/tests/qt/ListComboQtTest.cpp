// Runs under Xvfb with the qt display: a form with a list and a combo whose
// drop list opens as a real top-level window under the combo, takes a click
// and closes on a click elsewhere.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/forms/Form.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/listbox/USListBox.h"

namespace {

void pump(int times = 10)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
    }
}

// Waits (ten seconds at most) until the condition holds.
template <typename F>
bool settle(F&& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        pump(1);
    return done();
}

} // namespace

TEST(ListComboQt, TheDropListIsARealWindowUnderTheCombo)
{
    static int argc = 1;
    static char name[] = "vellumark_controls_listbox_qt_tests";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    plat::testing::resetWindowLayer();
    auto display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
    ASSERT_TRUE(display) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmQt");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(420 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(300 * 15));
        const auto add = [&d](const char* cls, const char* nm, int l, int t, int w, int h) {
            plat::forms::ControlDefinition c;
            c.className = QString::fromLatin1(cls);
            c.name = QString::fromLatin1(nm);
            c.left = l * 15;
            c.top = t * 15;
            c.width = w * 15;
            c.height = h * 15;
            d.controls.push_back(c);
        };
        add(vellumark::USComboBox::ClassName, "cbo", 10, 10, 160, 21);
        add(vellumark::USListBox::ClassName, "lst", 220, 10, 180, 8 * 21 + 1);
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        form.Show();
        pump();
        auto* combo = form.control<vellumark::USComboBox>(QStringLiteral("cbo"));
        auto* list = form.control<vellumark::USListBox>(QStringLiteral("lst"));
        ASSERT_TRUE(combo && list);
        for (const char* t : {"MP3 128 kbps", "MP3 192 kbps", "OGG Vorbis"}) {
            combo->AddItem(QString::fromLatin1(t));
            list->AddItem(QString::fromLatin1(t));
        }
        plat::QtSurfaceWindow* window = display->qtWindow(form.hWnd());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(settle([&] { return window->isExposed(); }));

        // Open with a click on the drop button.
        plat::RECT c{};
        plat::GetWindowRect(combo->hWnd(), &c);
        plat::RECT f{};
        plat::GetWindowRect(form.hWnd(), &f);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(c.right - f.left - 8, c.top - f.top + 8));
        ASSERT_TRUE(settle([&] { return combo->isListOpen(); }));
        const plat::HWND listWindow = combo->dropList()->hWnd();
        plat::QtSurfaceWindow* drop = display->qtWindow(listWindow);
        ASSERT_NE(drop, nullptr) << "the drop list is a top-level window of its own";
        ASSERT_TRUE(settle([&] { return drop->isExposed(); }));
        EXPECT_TRUE(drop->flags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(drop->flags().testFlag(Qt::FramelessWindowHint));
        plat::RECT l{};
        plat::GetWindowRect(listWindow, &l);
        EXPECT_EQ(l.top, c.bottom + 1);
        EXPECT_EQ(l.left, c.left);

        // A click on the second item chooses it and closes the list.
        QTest::mouseClick(drop, Qt::LeftButton, {}, QPoint(20, 24 + 10));
        ASSERT_TRUE(settle([&] { return !combo->isListOpen(); }));
        EXPECT_EQ(combo->Text(), QStringLiteral("MP3 192 kbps"));
        EXPECT_EQ(plat::GetActiveWindow(), form.hWnd());

        // Open again; a click elsewhere on the form (the list box) closes it.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(c.right - f.left - 8, c.top - f.top + 8));
        ASSERT_TRUE(settle([&] { return combo->isListOpen(); }));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(240, 40));
        EXPECT_TRUE(settle([&] { return !combo->isListOpen(); }));
        EXPECT_TRUE(settle([&] { return list->ListIndex() == 1; })) << "the press went on to the list box";
        EXPECT_TRUE(form.Unload());
    }
    plat::testing::resetWindowLayer();
}
