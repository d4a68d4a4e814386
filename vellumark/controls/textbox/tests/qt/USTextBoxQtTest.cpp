// Runs under Xvfb with the qt display: three USTextBoxes as real windows (an
// amount, a date in its mask, a required address with its inner button),
// the address's balloon tip shown when the pointer rests on it; text dragged
// in from another program and out through the display's drag.
// Screenshots go to TEXTBOX_SHOTS.

#include <gtest/gtest.h>

#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QLocale>
#include <QMimeData>
#include <QTimer>

#include "platform/forms/DataObject.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/controls/textbox/tests/qt/BalloonWait.h"
#include "vellumark/dialogs/CTooltip.h"

namespace {

plat::forms::ControlDefinition boxAt(const char* name, int top, std::initializer_list<std::pair<const char*, QVariant>> keys)
{
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(vellumark::USTextBox::ClassName);
    c.name = QString::fromLatin1(name);
    c.left = 600;
    c.top = top;
    c.width = 3000;
    c.height = 285;
    for (const auto& [key, value] : keys) {
        if (value.typeId() == QMetaType::Bool)
            c.properties.WriteProperty(QString::fromLatin1(key), value.toBool());
        else if (value.typeId() == QMetaType::Int)
            c.properties.WriteProperty(QString::fromLatin1(key), int32_t(value.toInt()));
        else
            c.properties.WriteProperty(QString::fromLatin1(key), value.toString());
    }
    return c;
}

} // namespace

TEST(TextBoxQt, FormatsRequiredFieldButtonAndBalloon)
{
    testing_support::QtScreen qt("vellumark_controls_textbox_qt_tests");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ASSERT_TRUE(qt.display()) << "no Qt display (run under xvfb-run)";
    const QDir shots(QStringLiteral(TEXTBOX_SHOTS));

    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmAdd");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3000));
    d.controls.push_back(boxAt("txtUrl", 450,
                               {{"Required", true},
                                {"ButtonVisible", true},
                                {"MaxLength", 0},
                                {"ToolTipDescription", QStringLiteral("O endereço do vídeo")},
                                {"ToolTipTitle", QStringLiteral("URL")},
                                {"ToolTipIcon", 1}}));
    d.controls.push_back(boxAt("txtValor", 900, {{"FormatType", 2}, {"Alignment", 1}, {"MaxLength", 29}}));
    d.controls.push_back(boxAt("txtData", 1350, {{"Mask", QStringLiteral("##/##/####")}, {"MaxLength", 10}}));
    auto owned = std::make_unique<plat::forms::Form>(d);
    // The form's controls go with a posted task: run it before the window
    // layer ends with the program.
    struct Unload {
        std::unique_ptr<plat::forms::Form>& form;
        ~Unload()
        {
            form.reset();
            plat::DoEvents();
        }
    } unload{owned};
    plat::forms::Form& form = *owned;
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    auto* url = form.control<vellumark::USTextBox>(QStringLiteral("txtUrl"));
    auto* amount = form.control<vellumark::USTextBox>(QStringLiteral("txtValor"));
    auto* date = form.control<vellumark::USTextBox>(QStringLiteral("txtData"));
    ASSERT_TRUE(url && amount && date && url->tooltip() && url->Botao());
    url->setText(QStringLiteral("https://video.exemplo.com/v/42"));
    amount->setText(QStringLiteral("1234,5"));
    date->setText(QStringLiteral("12052020"));
    EXPECT_EQ(amount->Text(), QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(date->Text(), QStringLiteral("12/05/2020"));
    EXPECT_TRUE(url->Botao()->Visible());
    ASSERT_NE(url->tooltip()->tipWindow(), 0u) << "the tip is built on Show";

    // The pointer rests on the address until the balloon shows.
    plat::QtSurfaceWindow* window = qt.window(form.hWnd());
    ASSERT_NE(window, nullptr);
    plat::RECT boxRect{}, formRect{};
    plat::GetWindowRect(static_cast<plat::HWND>(url->TextN()->hWnd()), &boxRect);
    plat::GetWindowRect(form.hWnd(), &formRect);
    const QPoint inside((boxRect.left + boxRect.right) / 2 - formRect.left, (boxRect.top + boxRect.bottom) / 2 - formRect.top);
    const QImage screen = balloonwait::screenWithBalloon(window, inside, *url->tooltip());
    ASSERT_FALSE(screen.isNull()) << "the balloon came up over the box";
    const QPoint face = balloonwait::balloonFace(*url->tooltip());
    EXPECT_EQ(screen.pixel(face) & 0xFFFFFF, 0xFEFCD7u);
    // On the screen: the box's border, the required mark, and the button's
    // place at the right edge.
    // The address box holds the form's first focus: its focused border.
    plat::RECT own{}, button{};
    plat::GetWindowRect(url->hWnd(), &own);
    plat::GetWindowRect(static_cast<plat::HWND>(url->Botao()->hWnd()), &button);
    EXPECT_TRUE(plat::IsChild(static_cast<plat::HWND>(url->hWnd()), plat::GetFocus()));
    EXPECT_EQ(screen.pixel(own.right - 1, own.bottom - 1) & 0xFFFFFF, 0x7EB4EAu);
    EXPECT_EQ(screen.pixel(own.left + 4, own.top + 4) & 0xFFFFFF, 0xFF6100u);
    EXPECT_EQ(button.right, own.right - 2);
    plat::RECT tipRect{};
    plat::GetWindowRect(url->tooltip()->tipWindow(), &tipRect);
    const QRect area(formRect.left, formRect.top, 420, 160);
    screen.copy(area.united(QRect(tipRect.left, tipRect.top, tipRect.right - tipRect.left, tipRect.bottom - tipRect.top)))
        .save(shots.filePath(QStringLiteral("qt-textbox-balloon.png")));

    // Text dragged in from another program: a manual-drop box hears it, an
    // automatic one takes it.
    QStringList heard;
    url->OLEDragDrop.connect([&](plat::forms::DataObject& data, int32_t&, int16_t&, int16_t&, float&, float&) { heard << data.GetData(); });
    url->OLECompleteDrag.connect([&](int32_t& effect) { heard << QStringLiteral("complete %1").arg(effect); });
    QMimeData mime;
    mime.setText(QStringLiteral("https://outro.exemplo/v/7"));
    const auto dropFromOutside = [&] {
        QDragEnterEvent enter(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDropEvent drop(QPointF(inside), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        plat::DoEvents();
        return drop.isAccepted();
    };
    url->setOLEDropMode(1);
    EXPECT_TRUE(dropFromOutside());
    EXPECT_EQ(heard, QStringList{mime.text()});
    EXPECT_EQ(url->Text(), QStringLiteral("https://video.exemplo.com/v/42"));
    url->setOLEDropMode(2);
    url->setText(QString());
    EXPECT_TRUE(dropFromOutside());
    EXPECT_EQ(url->Text(), mime.text());

    // Out through the display's own drag, given up on the way.
    heard.clear();
    url->setSelStart(0);
    url->setSelLength(5);
    QTimer::singleShot(300, [] { QDrag::cancel(); });
    url->TextN()->OLEDrag();
    EXPECT_EQ(heard, QStringList{QStringLiteral("complete 0")});
    EXPECT_EQ(url->Text(), mime.text());
}
