// Constituent controls: private to their user control, named within it,
// living and showing with it, taking its ambient properties.

#include "FormFixture.h"

#include <QFile>

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UserControl.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

QStringList g_constituentLog;

// A constituent user control that logs its lifecycle as "Host.Name:event".
class Inner : public UserControl {
protected:
    void note(const QString& what) { g_constituentLog << QStringLiteral("%1.%2:%3").arg(Host() ? Host()->Name() : QString(), Name(), what); }
    void UserControl_InitProperties() override { note(QStringLiteral("InitProperties")); }
    void UserControl_Show() override { note(QStringLiteral("Show")); }
    void UserControl_Hide() override { note(QStringLiteral("Hide")); }
    void UserControl_Terminate() override { note(QStringLiteral("Terminate")); }
    void UserControl_AmbientChanged(const QString& name) override { note(QStringLiteral("AmbientChanged ") + name); }
};

// A user control made of a caption label, a text box and an inner control.
class Panel : public UserControl {
protected:
    void UserControl_Initialize() override
    {
        setBackColor(0xFFFFFF);
        ControlDefinition title;
        title.className = QStringLiteral("VB.Label");
        title.name = QStringLiteral("lblTitulo");
        title.width = 1500;
        title.height = 300;
        title.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Valor"));
        title.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0x00C000));
        ControlsAdd(title);
        ControlDefinition text = title;
        text.className = QStringLiteral("VB.TextBox");
        text.name = QStringLiteral("txtValor");
        text.top = 450;
        text.properties = PropertyBag();
        ControlsAdd(text);
        if (Control* inner = ControlsAdd(QStringLiteral("Test.Inner"), QStringLiteral("ucInner")))
            inner->setVisible(true);
    }
    void UserControl_Terminate() override { g_constituentLog << Name() + QStringLiteral(":Terminate"); }
};

const char* const PanelForm = R"({
  "name": "FrmPainel",
  "properties": { "Width": 6000, "Height": 2250, "BackColor": 14737632 },
  "controls": [
    { "class": "Test.Panel", "name": "ucA", "left": 150, "top": 150, "width": 2400, "height": 1500,
      "extender": { "TabIndex": 0 } },
    { "class": "Test.Panel", "name": "ucB", "left": 3000, "top": 150, "width": 2400, "height": 1500,
      "extender": { "TabIndex": 1 } }
  ] })";

class Constituents : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        registry.add(QStringLiteral("VB.Label"), [] { return std::make_unique<Label>(); });
        registry.add(QStringLiteral("VB.TextBox"), [] { return std::make_unique<TextBox>(); });
        registry.add(QStringLiteral("Test.Panel"), [] { return std::make_unique<Panel>(); });
        registry.add(QStringLiteral("Test.Inner"), [] { return std::make_unique<Inner>(); });
        QFile file(dir.filePath(QStringLiteral("FrmPainel.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PanelForm);
        g_constituentLog.clear();
    }

    ControlRegistry registry;
};

} // namespace

TEST_F(Constituents, ArePrivateToTheirUserControlAndLiveWithIt)
{
    Form form(dir.filePath(QStringLiteral("FrmPainel.json")), registry);
    ASSERT_TRUE(form.Load());
    auto* a = form.control<Panel>(QStringLiteral("ucA"));
    auto* b = form.control<Panel>(QStringLiteral("ucB"));
    ASSERT_TRUE(a && b);

    // Each panel has its own constituents under the same names; the form sees none of them.
    EXPECT_EQ(form.Controls().size(), 2u);
    EXPECT_EQ(form.control(QStringLiteral("lblTitulo")), nullptr);
    auto* titleA = a->control<Label>(QStringLiteral("lblTitulo"));
    auto* titleB = b->control<Label>(QStringLiteral("LBLTITULO"));
    auto* innerA = a->control<Inner>(QStringLiteral("ucInner"));
    ASSERT_TRUE(titleA && titleB && innerA);
    EXPECT_NE(titleA, titleB);
    EXPECT_EQ(titleA->Host(), a);
    EXPECT_EQ(titleA->Container(), a);
    EXPECT_EQ(titleA->Parent(), &form);
    EXPECT_EQ(a->Controls().size(), 3u);
    EXPECT_EQ(a->ControlsAdd(QStringLiteral("VB.Label"), QStringLiteral("lbltitulo")), nullptr) << "name in use";
    EXPECT_EQ(a->ControlsAdd(QStringLiteral("VB.Label"), QStringLiteral("lblOutro"), b->control(QStringLiteral("txtValor"))), nullptr)
        << "a container of another control";
    EXPECT_EQ(form.describe().controls.size(), 2u) << "constituents are not saved with the form";

    // Ambient properties are the host's: run mode, font (and its changes).
    EXPECT_TRUE(innerA->Ambient().UserMode);
    EXPECT_EQ(innerA->Ambient().Font, a->Font());
    EXPECT_EQ(innerA->Font(), a->Font());
    g_constituentLog.clear();
    a->setFont(StdFont::create(QStringLiteral("Verdana"), 12));
    EXPECT_EQ(g_constituentLog, QStringList{QStringLiteral("ucA.ucInner:AmbientChanged Font")});

    // Shown and hidden with the host; drawn in the host's window.
    g_constituentLog.clear();
    form.Show();
    plat::DoEvents();
    EXPECT_TRUE(g_constituentLog.contains(QStringLiteral("ucA.ucInner:Show")));
    EXPECT_TRUE(g_constituentLog.contains(QStringLiteral("ucB.ucInner:Show")));
    const QImage image = display->windowImage(form.hWnd());
    for (const Panel* p : {a, b}) {
        const paint::Box box = p->pixelBox();
        EXPECT_EQ(image.pixel(box.left + 90, box.top + 5) & 0xFFFFFF, 0x00C000u) << "the title label";
        EXPECT_EQ(image.pixel(box.left + 5, box.bottom - 5) & 0xFFFFFF, 0xFFFFFFu) << "the panel's own back colour";
    }
    const QString png = dir.filePath(QStringLiteral("constituents.png"));
    ASSERT_TRUE(display->saveWindowPng(form.hWnd(), png));
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QFile::copy(png, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/constituents.png"));
    g_constituentLog.clear();
    b->setVisible(false);
    EXPECT_EQ(g_constituentLog, QStringList{QStringLiteral("ucB.ucInner:Hide")});

    // A click in a constituent text box focuses it; for the form the panel is the active control.
    auto* text = a->control<TextBox>(QStringLiteral("txtValor"));
    ASSERT_TRUE(text);
    text->setVisible(true);
    display->click(text->hWnd(), {5, 5});
    plat::DoEvents();
    EXPECT_EQ(plat::GetFocus(), text->hWnd());
    EXPECT_EQ(form.ActiveControl(), a);

    // Removed one by one, or ended with the host after its Terminate.
    const plat::HWND textWindow = text->hWnd();
    EXPECT_TRUE(a->ControlsRemove(QStringLiteral("txtValor")));
    EXPECT_FALSE(a->ControlsRemove(QStringLiteral("txtValor")));
    EXPECT_EQ(a->control(QStringLiteral("txtValor")), nullptr);
    EXPECT_FALSE(plat::IsWindow(textWindow));
    const plat::HWND innerWindow = innerA->hWnd();
    g_constituentLog.clear();
    EXPECT_TRUE(form.Unload());
    EXPECT_FALSE(plat::IsWindow(innerWindow));
    EXPECT_LT(g_constituentLog.indexOf(QStringLiteral("ucA:Terminate")), g_constituentLog.indexOf(QStringLiteral("ucA.ucInner:Terminate")));
    EXPECT_TRUE(g_constituentLog.contains(QStringLiteral("ucB.ucInner:Terminate")));
}
