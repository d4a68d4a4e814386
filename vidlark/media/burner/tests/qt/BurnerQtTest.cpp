// The burner window on the qt display under Xvfb, with a DVD project being
// written (its engines are stand-ins): the screenshot goes to BURNER_SHOTS.

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/win/DropFiles.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "testing/TempHome.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/label/USLabel.h"
#include "vidlark/media/burner/FrmGravadorCDDVD.h"
#include "vidlark/media/burner/GravadorCDDVD.h"
#include "vidlark/media/burner/tests/BurnerFakes.h"

using namespace burner_test;

TEST(BurnerQt, AProjectBeingWritten)
{
    testing_support::QtScreen screen("vidlark_media_burner_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    testing_support::TempHome home;
    QTemporaryDir files;

    auto engine = std::make_unique<FakeEngine>();
    FakeEngine* fake = engine.get();
    FakeDevice& drive = fake->addDevice(QStringLiteral("/dev/sr0"));
    drive.model = QStringLiteral("HL-DT-ST DVDRAM GH24NSD1");
    drive.speeds = {1385 * 16, 1385 * 8, 1385 * 4};
    drive.media = {MediaType::DvdR, true, false, true, false, MediaStatus::Blank, QStringLiteral("DVD-R")};
    MessageBoxes boxes;
    vidlark::burner::BurnerServices services;
    services.engine = [&] { return std::unique_ptr<DiscEngine>(std::move(engine)); };
    services.converter = [](const plat::forms::Form&) { return std::make_unique<FakeConverter>(); };
    services.authoring = std::make_shared<FakeAuthoring>();
    services.messageBox = [&](const QString& p, int32_t b, int32_t w) { return boxes(p, b, w); };
    services.programFolder = QStringLiteral(VIDLARK_PROGRAM_FOLDER);
    services.watchDevices = false;
    vidlark::burner::FrmGravadorCDDVD form(services);
    ASSERT_TRUE(form.Load());
    form.Show();
    auto* g = form.gravador();
    ASSERT_NE(g, nullptr);
    form.control<vellumark::USComboBox>(QStringLiteral("txtProjeto"))->setListIndex(3);

    auto* grid = form.control<vellumark::USFlexGrid>(QStringLiteral("GridArquivos"));
    QStringList paths;
    for (const char* name : {"Férias na praia.mp4", "Aniversário da vovó.mp4", "Formatura 2013.mp4"}) {
        const QString path = files.filePath(QString::fromUtf8(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(700000, 'x'));
        paths << path;
    }
    plat::RECT r{};
    plat::GetWindowRect(grid->hWnd(), &r);
    ASSERT_TRUE(plat::DeliverFileDrop(plat::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, paths));
    ASSERT_TRUE(testing_support::settleQt([&] { return grid->ListCount() == 3; }));

    // The screenshot while the engine reports the write at half way.
    QImage shot;
    QString status;
    fake->data.outcome.onStage = [&](int32_t stage) {
        if (stage != BurnStage::Writing || !shot.isNull())
            return;
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        status = form.control<vellumark::USLabel>(QStringLiteral("lblLog"))->Caption();
        // Once the screen shows the bar at half way: its start filled, its last quarter not.
        shot = testing_support::grabWindowWhen(window, [](const QImage& image) { return image.pixel(100, 632) != image.pixel(430, 632); });
    };
    g->USBtn_Click(0);
    ASSERT_TRUE(testing_support::settleQt([&] { return !shot.isNull() && !g->Ocupado() && !fake->script.running(); }));

    EXPECT_EQ(status, QStringLiteral("Gravando disco... Faixa# <b>01</b>"));
    EXPECT_EQ(shot.width(), 807);
    EXPECT_EQ(shot.height(), 660);
    const QDir shots(QStringLiteral(BURNER_SHOTS));
    shot.save(shots.filePath(QStringLiteral("burner-writing.png")));
    testing_support::keepScreenshot(shot, QStringLiteral("burner-writing.png"));
    form.Unload();
}
