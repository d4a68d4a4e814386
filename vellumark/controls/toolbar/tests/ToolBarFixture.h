#pragma once
// A headless form holding one toolbar (and an image list), with helpers to
// read the strips' pixels as OLE colours and to save them as PNG files.

#include <gtest/gtest.h>

#include <memory>

#include <QDir>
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
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/toolbar/USToolBar.h"

namespace toolbartest {

using vellumark::ButtonOptions;
using vellumark::USToolBar;

template <typename Set>
ButtonOptions opt(Set set)
{
    ButtonOptions o;
    set(o);
    return o;
}

// A picture of w x h filled with `bgra`.
inline plat::forms::PictureRef solidPicture(int w, int h, uint32_t bgra)
{
    return plat::forms::StdPicture::fromSurface(plat::Surface(w, h, bgra));
}

class ToolBars : public testing_support::WindowLayerFixture {
protected:
    ToolBars() : WindowLayerFixture({.qtApplication = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::clearModalAnswers();
        plat::clearModalRequests();
    }
    void TearDown() override
    {
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // A 600 x 200 px form with the toolbar at its top left (not docked, so that
    // its width is its own), restored from
    // the saved properties given (a JSON object text).
    void open(const QString& properties = QStringLiteral("{}"), int formWidth = 600, bool designMode = false)
    {
        const QString json = QStringLiteral(R"({ "name": "FrmTools",
  "properties": { "Width": %1, "Height": 3000, "BorderStyle": 0, "Font": { "font": { "Name": "Tahoma", "Size": 8.25 } } },
  "controls": [ { "class": "Vellumark2013.USToolBar", "name": "USToolBar1", "width": 6000, "height": 435,
                  "properties": %2 },
                { "class": "Vellumark2013.USImageList", "name": "USImageList1", "left": 150, "top": 1500, "width": 480, "height": 480 } ] })")
                                 .arg(formWidth * 15)
                                 .arg(properties);
        auto def = plat::forms::FormFile::parse(json.toUtf8(), dir.path());
        ASSERT_TRUE(def);
        form = std::make_unique<plat::forms::Form>(def.value());
        form->setDesignMode(designMode);
        form->Show();
        pump();
        bar = form->control<USToolBar>(QStringLiteral("USToolBar1"));
        ASSERT_TRUE(bar);
    }
    static void pump()
    {
        for (int i = 0; i < 5; ++i)
            plat::DoEvents();
    }
    static uint32_t ole(uint32_t p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }
    // The pixel of a strip's drawing (what shows now) as an OLE colour.
    static uint32_t at(plat::forms::PictureBox* box, int x, int y) { return ole(box->surface().Image().pixel(x, y)); }
    uint32_t strip(int x, int y) const { return at(bar->PicCenter(), x, y); }
    plat::POINT screenOf(plat::forms::PictureBox* box, int x, int y) const
    {
        plat::POINT p{x, y};
        plat::ClientToScreen(box->hWnd(), &p);
        return p;
    }
    // The whole toolbar as its window shows it, three times its size.
    void shot(const QString& name) const
    {
        const QImage window = display->windowImage(form->hWnd());
        const plat::forms::paint::Box b = bar->pixelBox();
        window.copy(b.left, b.top, b.width(), b.height())
            .scaled(b.width() * 3, b.height() * 3)
            .save(QDir(QStringLiteral(BAR_SHOTS)).filePath(name + QStringLiteral(".png")));
    }

    QTemporaryDir dir;
    std::unique_ptr<plat::forms::Form> form;
    USToolBar* bar = nullptr;
};

} // namespace toolbartest
