#pragma once
// A framed sample form for the frame tests: a Qt application, a fresh
// window layer with the headless display, and a form carrying a USForm.

#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/PictureBox.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/form/USForm.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"

namespace frametest {

inline QGuiApplication& app()
{
    return testing_support::guiApplication();
}

// The sample host: records what the frame does to it.
class FrmJanela : public plat::forms::Form {
public:
    using Form::Form;
    bool refuseUnload = false;
    int queryUnloads = 0;
    vellumark::USForm* frame() const { return control<vellumark::USForm>(QStringLiteral("USForm1")); }

protected:
    void Form_QueryUnload(int16_t& Cancel, int16_t&) override
    {
        ++queryUnloads;
        if (refuseUnload)
            Cancel = -1;
    }
};

class FrameTest : public testing_support::WindowLayerFixture {
protected:
    FrameTest() : WindowLayerFixture({.qtApplication = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::clearModalAnswers();
    }
    void TearDown() override
    {
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }

    // A form of width x height pixels (outer) with a USForm of the given
    // saved properties (a JSON object text) docked at its top.
    std::unique_ptr<FrmJanela> framedForm(int width, int height, const QString& properties = QStringLiteral("{}"),
                                          const QString& extra = QString(), const QString& formProperties = QStringLiteral(R"(, "BorderStyle": 0)"))
    {
        const QString json = QStringLiteral(R"({ "name": "FrmJanela",
  "properties": { "Caption": "Janela - Exemplo", "Width": %1, "Height": %2, "BackColor": 16777215,
                  "Font": { "font": { "Name": "Tahoma", "Size": 8.25 } } %5 },
  "controls": [ { "class": "Vellumark2013.USForm", "name": "USForm1", "height": 465, "extender": { "Align": 1 },
                  "properties": %3 } %4 ] })")
                                 .arg(width * 15)
                                 .arg(height * 15)
                                 .arg(properties, extra, formProperties);
        auto def = plat::forms::FormFile::parse(json.toUtf8(), dir.path());
        EXPECT_TRUE(def) << (def ? "" : def.error().description.toStdString());
        return std::make_unique<FrmJanela>(def.value());
    }

    // Shows the form and lets it paint (the frame is built on the first paint).
    void show(FrmJanela& form)
    {
        form.Show();
        ASSERT_TRUE(form.isLoaded()) << form.loadError().description.toStdString();
        for (int i = 0; i < 5; ++i)
            plat::DoEvents();
    }

    QImage shot(const FrmJanela& form, const QString& name)
    {
        const QString path = QDir(QStringLiteral(FRAME_SHOTS)).filePath(name + QStringLiteral(".png"));
        display->saveWindowPng(form.hWnd(), path);
        return display->windowImage(form.hWnd());
    }

    QTemporaryDir dir;
};

inline uint32_t rgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

} // namespace frametest
