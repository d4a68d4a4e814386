// Runs under Xvfb with the qt display: the main window's ribbon on a real
// window, read back from the X server's screen, and a button clicked with
// the mouse events Qt delivers to that window.

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/ribbon/USRibbon.h"

using namespace testing_support;

namespace {

void sendMouse(QWindow* window, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &event);
    pumpQt(2);
}

} // namespace

TEST(RibbonQt, TheMainWindowsRibbonShowsAndTakesAClick)
{
    QtScreen screen("vellumark_controls_ribbon_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmPrincipal");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(14310));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3000));
        d.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
        plat::forms::ControlDefinition r;
        r.className = QString::fromLatin1(vellumark::USRibbon::ClassName);
        r.name = QStringLiteral("USRibbonEx");
        r.width = 14310;
        r.height = 1740;
        r.extender.WriteProperty(QStringLiteral("Align"), int16_t(1));
        r.properties.WriteProperty(QStringLiteral("ButtonCenter"), true, false);
        d.controls.push_back(r);
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        auto* ribbon = form.control<vellumark::USRibbon>(QStringLiteral("USRibbonEx"));
        ASSERT_TRUE(ribbon);
        ribbon->AddTab(0, QStringLiteral("Principal"));
        ribbon->AddCat(0, 0, QStringLiteral("Arquivos"));
        ribbon->AddCat(1, 0, QStringLiteral("Download"));
        ribbon->AddButton(0, 0, QStringLiteral("Adicionar"));
        ribbon->AddButton(2, 0, QStringLiteral("Remover"));
        ribbon->AddButton(3, 1, QStringLiteral("Baixar"));
        ribbon->Refresh();
        std::vector<int16_t> clicked;
        ribbon->ButtonClick.connect([&](int16_t index, int32_t, int32_t) { clicked.push_back(index); });
        form.Show();
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        // The flat skin's white tab row and its body colour, once the X server shows the window.
        auto shown = [](const QImage& shot) {
            return (shot.pixel(600, 10) & 0xFFFFFF) == 0xFFFFFFu && (shot.pixel(940, 60) & 0xFFFFFF) == 0xF5F6F7u;
        };
        const QImage shot = grabWindowWhen(window, shown);
        ASSERT_TRUE(!shot.isNull() && shown(shot));
        keepScreenshot(shot, QStringLiteral("ribbon-qt.png"));

        // "Baixar", the third button: move onto it twice (the first move arms the leave notice), then click.
        const auto& P = ribbon->pieces();
        const QPointF at((P.left(vellumark::Sprite::ButMouse, 3) + P.width(vellumark::Sprite::ButMouse, 3) / 2) / 15,
                         (P.top(vellumark::Sprite::ButMouse, 3) + 400) / 15);
        sendMouse(window, QEvent::MouseMove, at);
        sendMouse(window, QEvent::MouseMove, at + QPointF(1, 0));
        EXPECT_TRUE(P.visible(vellumark::Sprite::Button_center, 3)) << "the hover frame";
        sendMouse(window, QEvent::MouseButtonPress, at + QPointF(1, 0));
        sendMouse(window, QEvent::MouseButtonRelease, at + QPointF(1, 0));
        EXPECT_EQ(clicked, std::vector<int16_t>{3});
        EXPECT_TRUE(form.Unload());
        pumpQt();
    }
}
