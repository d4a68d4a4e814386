// Runs under Xvfb with the qt display: the e-mail box of the error report
// as a real window, its balloon tip shown when the pointer rests on it.
// Screenshots go to TEXTBOXEX_SHOTS.

#include <gtest/gtest.h>

#include <QDir>

#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/textboxex/USTextBoxEx.h"
#include "vellumark/controls/textbox/tests/qt/BalloonWait.h"
#include "vellumark/dialogs/CTooltip.h"

TEST(TextBoxExQt, TheBoxAndItsBalloonOnTheScreen)
{
    testing_support::QtScreen qt("vellumark_controls_textboxex_qt_tests");
    ASSERT_TRUE(qt.display()) << "no Qt display (run under xvfb-run)";
    const QDir shots(QStringLiteral(TEXTBOXEX_SHOTS));

    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmReport");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3000));
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(vellumark::USTextBoxEx::ClassName);
    c.name = QStringLiteral("txtEmail");
    c.left = 600;
    c.top = 600;
    c.width = 3000;
    c.height = 285;
    c.properties.WriteProperty(QStringLiteral("tooltipdescription"), QStringLiteral("O endereço para a resposta"));
    c.properties.WriteProperty(QStringLiteral("tooltiptitle"), QStringLiteral("E-mail"));
    c.properties.WriteProperty(QStringLiteral("tooltipicon"), int32_t(1));
    c.properties.WriteProperty(QStringLiteral("required"), true);
    c.properties.WriteProperty(QStringLiteral("text"), QStringLiteral("ana@exemplo.com"));
    d.controls.push_back(c);
    plat::forms::Form form(d);
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    auto* box = form.control<vellumark::USTextBoxEx>(QStringLiteral("txtEmail"));
    ASSERT_TRUE(box && box->tooltip());
    ASSERT_NE(box->tooltip()->tipWindow(), 0u) << "the tip is built on Show";

    // The pointer rests on the box until the balloon shows.
    plat::QtSurfaceWindow* window = qt.window(form.hWnd());
    ASSERT_NE(window, nullptr);
    plat::RECT boxRect{}, formRect{};
    plat::GetWindowRect(static_cast<plat::HWND>(box->TextN()->hWnd()), &boxRect);
    plat::GetWindowRect(form.hWnd(), &formRect);
    const QPoint inside((boxRect.left + boxRect.right) / 2 - formRect.left, (boxRect.top + boxRect.bottom) / 2 - formRect.top);
    const QImage screen = balloonwait::screenWithBalloon(window, inside, *box->tooltip());
    ASSERT_FALSE(screen.isNull()) << "the balloon came up over the box";
    const QPoint face = balloonwait::balloonFace(*box->tooltip());
    EXPECT_EQ(screen.pixel(face) & 0xFFFFFF, 0xFEFCD7u);
    // The box is the form's first control and so holds the focus in its
    // text box: its border in theme 2's focused colour, on the screen.
    EXPECT_TRUE(plat::IsChild(static_cast<plat::HWND>(box->hWnd()), plat::GetFocus()));
    plat::RECT own{};
    plat::GetWindowRect(box->hWnd(), &own);
    EXPECT_EQ(screen.pixel(own.right - 1, own.bottom - 1) & 0xFFFFFF, 0x7EB4EAu);
    const QRect area(own.left - 40, own.top - 40, own.right - own.left + 260, own.bottom - own.top + 140);
    screen.copy(area).save(shots.filePath(QStringLiteral("qt-textboxex-balloon.png")));
}
