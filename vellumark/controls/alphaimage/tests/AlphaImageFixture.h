/*
 * Builds forms of alpha image controls from PNGs made in memory, and reads back the pixels that
 * the headless display holds for them. A test describes its controls as Placement records, hands
 * them to alphaForm, constructs a form from the definition, then loads and shows it before it
 * looks controls up by name or takes an image. Places are written in pixels and stored in twips,
 * 15 to the pixel. Screenshots go to a temporary directory that lives as long as the fixture.
 */
#pragma once
// Shared by the alpha image tests: a headless window layer, a form holding
// alpha image controls, and pictures made here.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"

namespace alphatest {

inline QGuiApplication& app()
{
    return testing_support::guiApplication();
}

// A PNG of the given size; `argb` gives each pixel (0xAARRGGBB, straight alpha 0 or 255).
inline QByteArray pngOf(int w, int h, const std::function<uint32_t(int, int)>& argb)
{
    plat::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.setPixel(x, y, argb(x, y));
    return plat::forms::StdPicture::fromSurface(s)->toPng();
}

// The top byte of `rgb` should be 0: the alpha is set by OR, so 0x3060C0 becomes the opaque
// 0xFF3060C0.
inline QByteArray solidPng(int w, int h, uint32_t rgb)
{
    return pngOf(w, h, [rgb](int, int) { return 0xFF000000u | rgb; });
}

struct Placement {
    QString name;
    int left, top, width, height; // pixels
    QByteArray image;
    // Runs after Image and Props are written, so a test can write Props again with flags of its
    // own.
    std::function<void(plat::forms::PropertyBag&)> more = {};
};

// Sizes go in as twips whatever `scaleMode` is; it only changes the form's own property.
inline plat::forms::FormDefinition alphaForm(const std::vector<Placement>& controls, int scaleMode = 3)
{
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmAlpha");
    d.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xFFFFFF));
    d.properties.WriteProperty(QStringLiteral("ScaleMode"), int32_t(scaleMode));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(400 * 15));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(300 * 15));
    for (const Placement& p : controls) {
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::ZIDurirIdodi::ClassName);
        c.name = p.name;
        c.left = p.left * 15;
        c.top = p.top * 15;
        c.width = p.width * 15;
        c.height = p.height * 15;
        c.properties.WriteProperty(QStringLiteral("Image"), p.image);
        c.properties.WriteProperty(QStringLiteral("Props"), int32_t(1)); // no AutoSize
        if (p.more)
            p.more(c.properties);
        d.controls.push_back(c);
    }
    return d;
}

class AlphaImageTest : public testing_support::WindowLayerFixture {
protected:
    AlphaImageTest() : WindowLayerFixture({.qtApplication = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    // Messages still queued run here, while the window layer is up.
    void TearDown() override
    {
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }

    vellumark::ZIDurirIdodi* image(const plat::forms::Form& form, const QString& name) const
    {
        return form.control<vellumark::ZIDurirIdodi>(name);
    }
    QImage shown(const plat::forms::Form& form, const QString& screenshot = {}) const
    {
        // Brings the window up to date first, so that the image shows properties set just before
        // the call.
        plat::UpdateWindow(form.hWnd());
        if (!screenshot.isEmpty()) {
            const QString path = dir.filePath(screenshot);
            EXPECT_TRUE(display->saveWindowPng(form.hWnd(), path));
            if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS")) {
                const QString kept = qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + screenshot;
                // QFile::copy does not overwrite, so a picture kept from an earlier run has to go
                // first.
                QFile::remove(kept);
                QFile::copy(path, kept);
            }
        }
        return display->windowImage(form.hWnd());
    }
    // The box of the pixels that differ from the form's white inside the rectangle.
    static QRect paintedBox(const QImage& img, const QRect& within)
    {
        // Starts as a null rectangle and stays null when nothing differs; white paint counts as
        // unpainted.
        QRect box;
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    plat::POINT screen(const plat::forms::Form& form, int x, int y) const
    {
        plat::POINT p{x, y};
        plat::ClientToScreen(form.hWnd(), &p);
        return p;
    }

    QTemporaryDir dir;
};

} // namespace alphatest
