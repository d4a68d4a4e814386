#pragma once
// Shared set-up of the form tests: a Qt application (the clipboard needs
// one), a fresh window layer with the headless display, and the sample form
// copied with its picture into a private folder.

#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/StdPicture.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"

namespace formtest {

inline QGuiApplication& app()
{
    return testing_support::guiApplication();
}

class FormTest : public testing_support::WindowLayerFixture {
protected:
    FormTest() : WindowLayerFixture({.qtApplication = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        plat::clearModalAnswers();
    }
    void TearDown() override
    {
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }

    // The sample form and its background picture (a gradient made here).
    QString sampleForm()
    {
        const QString source = QStringLiteral(FORMS_TEST_DATA "/FrmExemplo.json");
        const QString target = dir.filePath(QStringLiteral("FrmExemplo.json"));
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
        plat::Surface gradient(160, 120);
        for (int y = 0; y < 160 && y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                gradient.setPixel(x, y, 0xFF000000u | (uint32_t(x * 255 / 159) << 16) | (uint32_t(y * 200 / 119) << 8) | 180u);
        QFile png(dir.filePath(QStringLiteral("FrmExemplo.picFundo.png")));
        EXPECT_TRUE(png.open(QIODevice::WriteOnly));
        png.write(plat::forms::StdPicture::fromSurface(gradient)->toPng());
        return target;
    }

    QTemporaryDir dir;
};

} // namespace formtest
