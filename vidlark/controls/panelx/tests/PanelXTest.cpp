// The hint panel: its layout as the text and the width change, its saved
// properties, the hand and the click. The windows that place it are tested
// with the media windows.

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Image.h"
#include "platform/forms/PropertyBag.h"
#include "platform/win/MessageLoop.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/label/USLabel.h"
#include "vidlark/controls/panelx/PanelX.h"

namespace {

using vidlark::PanelX;

const QString kDicaLonga = QStringLiteral(
    "<b>Dica</b>: Arraste os arquivos e solte na lista, ou clique no botão <b>+</b> para adicionar. Quando tudo estiver pronto, "
    "clique no botão <b>Converter</b>. Os arquivos convertidos ficam na pasta de destino escolhida abaixo.");

class PanelXTest : public testing_support::WindowLayerFixture {
protected:
    PanelXTest() : WindowLayerFixture({.qtApplication = true, .manualClock = true}) {}
    void TearDown() override
    {
        form.reset();
        WindowLayerFixture::TearDown();
    }

public:
    // A form holding one panel `w` x `h` pixels (its saved properties given).
    PanelX* place(int w, int h, const plat::forms::PropertyBag& bag = {})
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmDica");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(900 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(400 * 15));
        plat::forms::ControlDefinition c = plat::forms::placedControl(QString::fromLatin1(PanelX::ClassName), QStringLiteral("PanelX1"), 300,
                                                                      300, w * 15, h * 15);
        c.properties = bag;
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        if (!form->Load())
            return nullptr;
        form->Show();
        return form->control<PanelX>(QStringLiteral("PanelX1"));
    }
    // Pixels of the label's bottom edge and of the panel's inner height.
    static int labelBottom(const PanelX& p) { return (p.lblM()->Top() + p.lblM()->Height()) / 15; }
    static int height(const PanelX& p) { return int(p.ScaleHeight()); }

    std::unique_ptr<plat::forms::Form> form;
};

TEST_F(PanelXTest, TheTextWrapsAndThePanelOnlyGrows)
{
    PanelX* panel = place(600, 54); // 810 twips
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->lblM() && panel->imgBackEx() && panel->Icone());
    const int lineHeight = panel->lblM()->Height() / 15;
    panel->setTexto(kDicaLonga);
    EXPECT_GE(panel->lblM()->Height() / 15, 3 * 12) << "three lines at least";
    EXPECT_EQ(height(*panel), labelBottom(*panel) + PanelX::kMargem) << "grown to 14 pixels below the text";
    const int grown = height(*panel);
    EXPECT_GT(grown, 54);
    // The label's right edge 14 pixels from the panel's; the icon 14 from
    // the left and centred; the background inside a one-pixel frame.
    EXPECT_EQ((panel->lblM()->Left() + panel->lblM()->Width()) / 15, 600 - PanelX::kMargem);
    EXPECT_EQ(panel->Icone()->Left() / 15, PanelX::kMargem);
    EXPECT_EQ(panel->Icone()->Top() / 15, (grown - 32) / 2);
    EXPECT_EQ(panel->imgBackEx()->Left() / 15, 1);
    EXPECT_EQ(panel->imgBackEx()->Top() / 15, 1);
    EXPECT_EQ(panel->imgBackEx()->Width() / 15, 598);
    EXPECT_EQ(panel->imgBackEx()->Height() / 15, grown - 2);
    EXPECT_EQ(panel->BackColor(), PanelX::kCorFundo);

    // A shorter text leaves the height as it is.
    panel->setTexto(QStringLiteral("<b>Dica</b>: curta."));
    EXPECT_LE(panel->lblM()->Height() / 15, lineHeight + 4);
    EXPECT_EQ(height(*panel), grown);

    // Narrower: the label follows and, needing more lines, the panel grows.
    panel->setTexto(kDicaLonga);
    panel->setWidth(300 * 15);
    plat::DoEvents();
    EXPECT_EQ((panel->lblM()->Left() + panel->lblM()->Width()) / 15, 300 - PanelX::kMargem);
    EXPECT_GT(height(*panel), grown);
    EXPECT_EQ(height(*panel), labelBottom(*panel) + PanelX::kMargem);
    EXPECT_EQ(panel->Icone()->Top() / 15, (height(*panel) - 32) / 2);
}

TEST_F(PanelXTest, SavedPropertiesAndTheTrimmedText)
{
    plat::forms::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Texto"), QStringLiteral("  <b>Dica</b>: com brancos  "));
    bag.WriteProperty(QStringLiteral("HandPoint"), true);
    PanelX* panel = place(500, 40, bag);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Texto(), QStringLiteral("  <b>Dica</b>: com brancos  ")) << "read as saved";
    EXPECT_TRUE(panel->HandPoint());
    EXPECT_EQ(panel->imgBackEx()->MousePointer(), 99);
    EXPECT_EQ(panel->lblM()->MousePointer(), 99);

    QStringList changed;
    panel->PropertyChangedEvent.connect([&](const QString& name) { changed << name; });
    panel->setTexto(QStringLiteral("  <b>Dica</b>: com brancos  "));
    EXPECT_EQ(panel->Texto(), QStringLiteral("<b>Dica</b>: com brancos")) << "written trimmed";
    panel->setHandPoint(false);
    EXPECT_EQ(panel->imgBackEx()->MousePointer(), 0);
    EXPECT_EQ(panel->lblM()->MousePointer(), 0);
    EXPECT_EQ(changed, (QStringList{QStringLiteral("Texto"), QStringLiteral("HandPoint")}));

    plat::forms::PropertyBag out;
    panel->WriteProperties(out);
    EXPECT_EQ(out.readString(QStringLiteral("Texto"), QString()), QStringLiteral("<b>Dica</b>: com brancos"));
    EXPECT_FALSE(out.contains(QStringLiteral("HandPoint"))) << "the default is not written";
    // A new panel: empty text, no hand.
    PanelX* fresh = place(500, 40);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->Texto().isEmpty());
    EXPECT_FALSE(fresh->HandPoint());
}

TEST_F(PanelXTest, OnlyTheBackgroundClicks)
{
    PanelX* panel = place(600, 60);
    ASSERT_TRUE(panel);
    panel->setTexto(QStringLiteral("<b>Dica</b>: texto"));
    int clicks = 0;
    panel->Click.connect([&] { ++clicks; });
    for (bool hand : {false, true}) {
        panel->setHandPoint(hand);
        clicks = 0;
        clock->advance(2000); // no double click
        display->click(panel->hWnd(), {300, height(*panel) - 4}); // the background, below the text
        plat::DoEvents();
        EXPECT_EQ(clicks, 1) << hand;
        clock->advance(2000);
        display->click(panel->Icone()->hWnd(), {16, 16});
        plat::DoEvents();
        EXPECT_EQ(clicks, 1) << "the icon raises nothing";
    }
}

} // namespace
