// Runs under Xvfb with the qt display: a form with a list and a combo whose
// drop list opens as a real top-level window under the combo, takes a click
// and closes on a click elsewhere.

#include <gtest/gtest.h>

#include <algorithm>

#include <QTest>

#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/listbox/USListBox.h"

using namespace testing_support;

TEST(ListComboQt, TheDropListIsARealWindowUnderTheCombo)
{
    QtScreen screen("vellumark_controls_listbox_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::FormDefinition d = formInPixels("FrmQt", 420, 300);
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
        pumpQt();
        auto* combo = form.control<vellumark::USComboBox>(QStringLiteral("cbo"));
        auto* list = form.control<vellumark::USListBox>(QStringLiteral("lst"));
        ASSERT_TRUE(combo && list);
        for (const char* t : {"MP3 128 kbps", "MP3 192 kbps", "OGG Vorbis"}) {
            combo->AddItem(QString::fromLatin1(t));
            list->AddItem(QString::fromLatin1(t));
        }
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(settleQt([&] { return window->isExposed(); }));

        // Open with a click on the drop button.
        plat::RECT c{};
        plat::GetWindowRect(combo->hWnd(), &c);
        plat::RECT f{};
        plat::GetWindowRect(form.hWnd(), &f);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(c.right - f.left - 8, c.top - f.top + 8));
        ASSERT_TRUE(settleQt([&] { return combo->isListOpen(); }));
        const plat::HWND listWindow = combo->dropList()->hWnd();
        plat::QtSurfaceWindow* drop = screen.window(listWindow);
        ASSERT_NE(drop, nullptr) << "the drop list is a top-level window of its own";
        ASSERT_TRUE(settleQt([&] { return drop->isExposed(); }));
        EXPECT_TRUE(drop->flags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(drop->flags().testFlag(Qt::FramelessWindowHint));
        plat::RECT l{};
        plat::GetWindowRect(listWindow, &l);
        EXPECT_EQ(l.top, c.bottom + 1);
        EXPECT_EQ(l.left, c.left);

        // A click on the second item chooses it and closes the list.
        QTest::mouseClick(drop, Qt::LeftButton, {}, QPoint(20, 24 + 10));
        ASSERT_TRUE(settleQt([&] { return !combo->isListOpen(); }));
        EXPECT_EQ(combo->Text(), QStringLiteral("MP3 192 kbps"));
        EXPECT_EQ(plat::GetActiveWindow(), form.hWnd());

        // Open again; a click elsewhere on the form (the list box) closes it.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(c.right - f.left - 8, c.top - f.top + 8));
        ASSERT_TRUE(settleQt([&] { return combo->isListOpen(); }));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(240, 40));
        EXPECT_TRUE(settleQt([&] { return !combo->isListOpen(); }));
        EXPECT_TRUE(settleQt([&] { return list->ListIndex() == 1; })) << "the press went on to the list box";
        EXPECT_TRUE(form.Unload());
    }
}

// A combo added to the running form (Controls.Add), near the right of a wide
// window: its list opens as a window of its own right under it, by a click
// on the arrow and by F4, and shows its items.
TEST(ListComboQt, AComboAddedAtRunTimeOpensUnderItself)
{
    QtScreen screen("vellumark_controls_listbox_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::Form form(formInPixels("FrmQt", 1200, 200, 0xFFFFFF));
        ASSERT_TRUE(form.Load());
        form.Move(20 * 15, 30 * 15);
        form.Show();
        auto* combo = placeOn<vellumark::USComboBox>(form, "cboFormato", 1000, 40, 160, 21);
        ASSERT_TRUE(combo);
        for (const char* t : {"MP4 720p", "MP4 1080p", "MP3 128 kbps"})
            combo->AddItem(QString::fromLatin1(t));
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(settleQt([&] { return window->isExposed(); }));
        plat::RECT c{};
        plat::GetWindowRect(combo->hWnd(), &c);
        plat::RECT f{};
        plat::GetWindowRect(form.hWnd(), &f);

        const std::function<void()> openers[] = {
            [&] { QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(c.right - f.left - 8, c.top - f.top + 8)); },
            [&] {
                combo->SetFocus();
                pumpQt(2);
                QTest::keyClick(window, Qt::Key_F4);
            },
        };
        for (size_t i = 0; i < std::size(openers); ++i) {
            SCOPED_TRACE(i == 0 ? "click on the arrow" : "F4");
            openers[i]();
            ASSERT_TRUE(settleQt([&] { return combo->isListOpen(); }));
            const plat::HWND listWindow = combo->dropList()->hWnd();
            plat::QtSurfaceWindow* drop = screen.window(listWindow);
            ASSERT_NE(drop, nullptr) << "the drop list is a top-level window of its own";
            plat::RECT l{};
            plat::GetWindowRect(listWindow, &l);
            EXPECT_EQ(l.left, c.left);
            EXPECT_EQ(l.top, c.bottom + 1);
            // Each row shows ink on the list's face once the server shows the
            // list (a window manager takes its time to map it; until then the
            // screen there may still hold the list shown before).
            ASSERT_TRUE(settleQt([&] { return drop->isExposed(); }));
            auto inkOfRow = [](const QImage& s, int row) {
                int ink = 0;
                for (int y = row * 24 + 4; y < std::min(row * 24 + 20, s.height()); ++y)
                    for (int x = 4; x < std::min(80, s.width()); ++x)
                        ink += qGray(s.pixel(x, y)) < 128;
                return ink;
            };
            const QImage shot = grabWindowWhen(drop, [&](const QImage& s) { return inkOfRow(s, 2) > 10; });
            keepScreenshot(shot, QStringLiteral("combo-added-at-run-time.png"));
            ASSERT_EQ(shot.width(), l.right - l.left);
            for (int row = 0; row < 3; ++row)
                EXPECT_GT(inkOfRow(shot, row), 10) << "row " << row;
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(40, 150));
            ASSERT_TRUE(settleQt([&] { return !combo->isListOpen(); }));
        }
        EXPECT_TRUE(form.Unload());
    }
}
