// The media windows' form files with the hint panel they place: each loads
// it with its hint, grown to hold the whole text.

#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/label/USLabel.h"
#include "vidlark/controls/panelx/PanelX.h"

namespace {

using vidlark::PanelX;

class PanelXFormsTest : public testing_support::WindowLayerFixture {
protected:
    PanelXFormsTest() : WindowLayerFixture({.qtApplication = true, .manualClock = true}) {}
};

TEST_F(PanelXFormsTest, TheWindowsThatPlaceItLoadIt)
{
    for (const char* file : {"/FrmConversorAudio.json", "/FrmConversorAudioVideo.json", "/burner/FrmGravadorCDDVD.json"}) {
        SCOPED_TRACE(file);
        plat::forms::Form host(QStringLiteral(MEDIA_FORMS) + QString::fromLatin1(file));
        ASSERT_TRUE(host.Load());
        EXPECT_EQ(host.loadError().number, 0) << host.loadError().description.toStdString();
        PanelX* panel = host.control<PanelX>(QStringLiteral("PanelX1"));
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->Texto().startsWith(QStringLiteral("<b>Dica</b>: Arraste os arquivos")));
        const int labelBottom = (panel->lblM()->Top() + panel->lblM()->Height()) / 15;
        EXPECT_GE(int(panel->ScaleHeight()), labelBottom + PanelX::kMargem);
        host.Unload();
    }
}

} // namespace
