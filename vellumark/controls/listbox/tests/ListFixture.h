/*
 * Builds a form in memory around one list box, shows it, and lets a test drive the list and look
 * at the result. place() comes first, since most helpers reach into the form and list it sets.
 * Tests then call the list directly or inject input at points from screen(), empty the event log
 * with take() to check which events came and in what order, and read painted pixels from shot().
 * Timed behaviour moves on through wait(), which advances the manual clock.
 */
#pragma once
// A form with one list box restored from its saved properties (run mode),
// 200 pixels wide and eight 21-pixel rows high, and a log of its events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/listbox/USListBox.h"

namespace listtest {

class ListFixture : public testing_support::WindowLayerFixture {
protected:
    ListFixture() : WindowLayerFixture({.qtApplication = true, .manualClock = true}) {}
    // The form goes first, while the clock is still in place; DoEvents then handles whatever its
    // destruction left queued, before the clock is unhooked and the base class tears down.
    void TearDown() override
    {
        form.reset();
        plat::DoEvents();
        plat::SetClock(nullptr);
        WindowLayerFixture::TearDown();
    }
    // `bag` holds the list's saved properties.
    vellumark::USListBox* place(const plat::forms::PropertyBag& bag = {}, int widthPx = 200, int innerHeightPx = 8 * 21 + 1)
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmList");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(5000));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::USListBox::ClassName);
        c.name = QStringLiteral("lst");
        c.left = c.top = 150;
        // Form units are twips, 15 to a pixel: 200 pixels become 3000, and the default height of
        // 169 becomes 2535.
        c.width = widthPx * 15;
        c.height = innerHeightPx * 15;
        c.properties = bag;
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->Show();
        plat::DoEvents();
        list = form->control<vellumark::USListBox>(QStringLiteral("lst"));
        // Connected after Show and DoEvents, so events raised while loading stay out of the log.
        if (list) {
            list->ListIndexChange.connect([this] { log.push_back("ListIndexChange"); });
            list->Scroll.connect([this] { log.push_back("Scroll"); });
            list->TopIndexChange.connect([this] { log.push_back("TopIndexChange"); });
            list->Click.connect([this] { log.push_back("Click"); });
            list->MouseDown.connect([this](int16_t&, int16_t&, float&, float&) { log.push_back("MouseDown"); });
        }
        return list;
    }
    void fill(int n, const QString& prefix = QStringLiteral("item "))
    {
        for (int i = 0; i < n; ++i)
            list->AddItem(prefix + QString::number(i));
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (int i = 0; i < list->ListCount(); ++i)
            out.push_back(list->Item(i).toString());
        return out;
    }
    plat::HWND rows() const { return list->surfaceBox()->hWnd(); }
    plat::POINT screen(int x, int y) const
    {
        plat::POINT p{x, y};
        plat::ClientToScreen(rows(), &p);
        return p;
    }
    void wait(int ms)
    {
        // Short steps with a pump after each let a repeating timer fire at its own times within a
        // long wait. A time that is not a multiple of 5 is rounded up to one.
        for (int t = 0; t < ms; t += 5) {
            clock->advance(5);
            plat::DoEvents();
        }
    }
    QImage shot() const { return display->windowImage(form->hWnd()); }

    std::unique_ptr<plat::forms::Form> form;
    // Points into form, so it is stale once form is reset.
    vellumark::USListBox* list = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace listtest
