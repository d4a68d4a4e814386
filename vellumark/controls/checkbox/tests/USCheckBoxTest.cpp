#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QFile>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::ControlDefinition;
using plat::forms::PropertyBag;

namespace {

ControlDefinition checkBox(const char* name, int top, int value, int theme = 2)
{
    ControlDefinition c;
    c.className = QString::fromLatin1(USCheckBox::ClassName);
    c.name = QString::fromLatin1(name);
    c.left = 150;
    c.top = top;
    c.width = 2250; // 150 x 17 pixels
    c.height = 255;
    c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(name));
    c.properties.WriteProperty(QStringLiteral("Value"), int16_t(value));
    c.properties.WriteProperty(QStringLiteral("Theme"), int32_t(theme));
    c.properties.WriteProperty(QStringLiteral("BackStyle"), int16_t(1));
    return c;
}

class CheckBoxes : public testing_support::WindowLayerFixture {
public:
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmChecks");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3600));
        d.controls.push_back(checkBox("chkA", 150, 0));
        d.controls.push_back(checkBox("chkB", 450, 2));
        form = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(form->Load());
        form->Show();
        plat::DoEvents();
        for (const char* name : {"chkA", "chkB"}) {
            auto* c = form->control<USCheckBox>(QString::fromLatin1(name));
            ASSERT_TRUE(c) << name;
            const QString n = QString::fromLatin1(name).mid(3);
            c->Click.connect([this, n, c] { log << n + QStringLiteral(":Click %1").arg(c->Value()); });
            c->MouseDown.connect([this, n](int16_t& b, int16_t&, float& x, float&) { log << n + QStringLiteral(":MouseDown %1 %2").arg(b).arg(x); });
            c->MouseUp.connect([this, n](int16_t& b, int16_t&, float&, float&) { log << n + QStringLiteral(":MouseUp %1").arg(b); });
            c->KeyDown.connect([this, n](int16_t& k, int16_t&) { log << n + QStringLiteral(":KeyDown %1").arg(k); });
            c->KeyUp.connect([this, n](int16_t& k, int16_t&) { log << n + QStringLiteral(":KeyUp %1").arg(k); });
            c->PropertyChangedEvent.connect([this, n](const QString& p) { log << n + QStringLiteral(":notify ") + p; });
            boxes[n] = c;
        }
        log.clear();
    }
    void TearDown() override
    {
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }

    std::unique_ptr<plat::forms::Form> form;
    std::map<QString, USCheckBox*> boxes;
    QStringList log;
};

} // namespace

TEST_F(CheckBoxes, CellsForValueStateThemeAndEnabled)
{
    USCheckBox* a = boxes["A"];
    const struct {
        int value;
        bool enabled;
        int theme;
        int row;
    } cases[] = {
        {0, true, 2, 0}, {1, true, 2, 4}, {-1, true, 2, 4}, {2, true, 2, 9}, {7, true, 2, 0},
        {0, false, 2, 12}, {1, false, 2, 13}, {2, false, 2, 14}, {1, true, 0, 4},
    };
    for (const auto& c : cases) {
        a->setEnabled(c.enabled);
        a->setTheme(c.theme);
        a->setValue(c.value);
        EXPECT_EQ(a->glyphRow(), 13 * c.row) << c.value << " " << c.enabled;
        EXPECT_EQ(a->glyphColumn(), c.theme <= 1 ? 13 : 0);
    }
    a->setEnabled(true);
    a->setTheme(2);
    // 150 x 17: glyph centred at the left, the caption from x 17.
    EXPECT_EQ(a->glyphRect().left, 0);
    EXPECT_EQ(a->glyphRect().top, 2);
    EXPECT_EQ(a->captionRect().left, 17);
    // Right-justified, the caption lies left of the glyph instead of over it.
    a->setAlignment(1);
    EXPECT_EQ(a->glyphRect().left, 136);
    EXPECT_EQ(a->captionRect().left, 0);
    EXPECT_LE(a->captionRect().right, a->glyphRect().left);

    // A value beyond 16 bits is not stored, but still told and painted.
    a->setValue(2);
    log.clear();
    a->setValue(40000);
    EXPECT_EQ(a->Value(), 2);
    EXPECT_EQ(log, QStringList{"A:notify Value"});
    // After DisableRefresh nothing is drawn until Refresh.
    a->DisableRefresh();
    a->setValue(1);
    EXPECT_EQ(a->glyphRow(), 13 * 9);
    a->Refresh();
    EXPECT_EQ(a->glyphRow(), 13 * 4);
}

TEST_F(CheckBoxes, ClicksSpaceAndAccessKeysInOrder)
{
    const struct {
        const char* what;
        std::function<void(CheckBoxes&)> act;
        QStringList log;
    } cases[] = {
        {"a grayed box unchecks", [](CheckBoxes& t) { t.display->click(t.boxes["B"]->hWnd(), {5, 8}); },
         {"B:MouseDown 1 5", "B:MouseUp 1", "B:Click 0"}},
        {"then checks", [](CheckBoxes& t) { t.display->click(t.boxes["B"]->hWnd(), {5, 8}); }, {"B:MouseDown 1 5", "B:MouseUp 1", "B:Click 1"}},
        {"double click toggles once", [](CheckBoxes& t) {
             t.display->click(t.boxes["A"]->hWnd(), {5, 8});
             t.display->click(t.boxes["A"]->hWnd(), {5, 8});
         },
         {"A:MouseDown 1 5", "A:MouseUp 1", "A:Click 1", "A:MouseDown 1 0", "A:MouseUp 1"}},
        {"space toggles on its release", [](CheckBoxes& t) {
             t.boxes["A"]->SetFocus();
             plat::DoEvents();
             t.display->typeKey(plat::VK_SPACE, QStringLiteral(" "));
         },
         {"A:KeyDown 32", "A:KeyUp 32", "A:Click 0"}},
        {"right click toggles nothing", [](CheckBoxes& t) { t.display->click(t.boxes["A"]->hWnd(), {5, 8}, plat::MouseButton::Right); },
         {"A:MouseDown 2 5", "A:MouseUp 2"}},
        {"access key: the first single ampersand", [](CheckBoxes& t) {
             t.boxes["A"]->setCaption(QStringLiteral("a&&b &Minimizar"));
             t.log.clear();
             t.display->key(plat::VK_MENU, true);
             t.display->typeKey('M', QStringLiteral("m"));
             t.display->key(plat::VK_MENU, false);
         },
         {"A:Click 1"}},
    };
    for (const auto& k : cases) {
        display->click(form->hWnd(), {390, 230});
        plat::DoEvents();
        log.clear();
        k.act(*this);
        plat::DoEvents();
        EXPECT_EQ(log, k.log) << k.what;
    }
    log.clear();
    boxes["A"]->setValue(0);
    EXPECT_EQ(log, QStringList{"A:notify Value"}) << "no Click from code";
}

TEST_F(CheckBoxes, SavesElevenKeysAlwaysAndThemeWhenNotTwo)
{
    USCheckBox* a = boxes["A"];
    PropertyBag bag;
    a->WriteProperties(bag);
    for (const char* key : {"Alignment", "Caption", "Enabled", "Font", "ShowFocusRect", "BackStyle", "BackColor", "ForeColor", "MousePointer",
                            "MouseIcon", "Value"})
        EXPECT_TRUE(bag.contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(bag.contains(QStringLiteral("Theme")));
    a->setTheme(0);
    a->setValue(-1);
    a->setCaption(QStringLiteral("Desligar"));
    PropertyBag again;
    a->WriteProperties(again);
    EXPECT_EQ(again.readLong(QStringLiteral("Theme"), 2), 0);
    EXPECT_EQ(again.readInteger(QStringLiteral("Value"), 0), -1);

    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmCopy");
    ControlDefinition c = checkBox("chkCopy", 150, 0);
    c.properties = again;
    d.controls.push_back(c);
    plat::forms::Form copyForm(d);
    ASSERT_TRUE(copyForm.Load());
    auto* copy = copyForm.control<USCheckBox>(QStringLiteral("chkCopy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Theme(), 0);
    EXPECT_EQ(copy->Value(), -1);
    EXPECT_EQ(copy->Caption(), QStringLiteral("Desligar"));
    copyForm.Unload();
}

TEST_F(CheckBoxes, EveryStateOnScreen)
{
    // Rows: the two families; columns: unchecked, checked, grayed, each enabled and disabled.
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmStates");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6 * 1500 + 300));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(2 * 450 + 300));
    for (int family = 0; family < 2; ++family)
        for (int i = 0; i < 6; ++i) {
            ControlDefinition c = checkBox(qPrintable(QStringLiteral("c%1%2").arg(family).arg(i)), 150 + family * 450, i % 3, family == 0 ? 2 : 0);
            c.left = 150 + i * 1500;
            c.width = 1425;
            c.properties.WriteProperty(QStringLiteral("Caption"), i % 3 == 0 ? QStringLiteral("Sim") : QStringLiteral("Baixar"));
            c.properties.WriteProperty(QStringLiteral("Enabled"), i < 3);
            d.controls.push_back(c);
        }
    plat::forms::Form states(d);
    ASSERT_TRUE(states.Load());
    states.Show();
    plat::DoEvents();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("check-boxes.png"));
    ASSERT_TRUE(display->saveWindowPng(states.hWnd(), png));
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS")) {
        const QString kept = qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/check-boxes.png");
        QFile::remove(kept);
        QFile::copy(png, kept);
    }
    states.Unload();
}

// A transparent box (the container shows through wherever it draws its
// back colour: inside the square, between the letters) still takes every
// press on its square and along its caption.
TEST_F(CheckBoxes, APressAnywhereOnATransparentBoxIsItsOwn)
{
    ControlDefinition c = checkBox("chkTransparente", 900, 0);
    c.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Gravar arquivo no histórico"));
    c.properties.WriteProperty(QStringLiteral("BackStyle"), int16_t(0));
    c.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xFFFFFF));
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmTransparente");
    d.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xFFFFFF));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3600));
    d.controls.push_back(c);
    plat::forms::Form white(d);
    ASSERT_TRUE(white.Load());
    white.Show();
    plat::DoEvents();
    USCheckBox* box = white.control<USCheckBox>(QStringLiteral("chkTransparente"));
    ASSERT_TRUE(box);
    // The middle of the square, then along the caption (letters and the gaps between them).
    QStringList missed;
    for (int x = 6; x < 120; x += 3) {
        const int16_t before = box->Value();
        display->click(box->hWnd(), {x, 8});
        plat::DoEvents();
        if (box->Value() == before)
            missed << QString::number(x);
    }
    EXPECT_TRUE(missed.isEmpty()) << "presses lost at x " << missed.join(u' ').toStdString();
    white.Unload();
}
