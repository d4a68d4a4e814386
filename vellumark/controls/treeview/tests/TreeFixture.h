/*
 * Gives the tree view tests a form to work on, along with input, screenshots and an event log. A
 * test first calls place() or placeNew(), which build and show the form, find the tree and connect
 * the log handlers; the other helpers use the tree and form set there. Input helpers translate
 * client points to the screen, deliver press and release, and pump the waiting messages, so the
 * effects are complete when they return. The form owns the tree, and the tree pointer is valid
 * only as long as that form.
 */
#pragma once
// A form with one tree view, restored from saved properties (run mode, so
// with its scroll bars) or added new, on the headless display; input is
// injected at the tree's pixels and its events are logged in order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/treeview/IAPP_ScrollBars.h"
#include "vellumark/controls/treeview/USTreeView.h"

namespace treetest {

// Where the tree sits on its form, in pixels.
constexpr int TreeLeft = 10;
constexpr int TreeTop = 10;

class TreeFixture : public testing_support::WindowLayerFixture {
protected:
    using NodeRef = vellumark::USTreeView::NodeRef;

    // With a manual clock, time moves only when a helper advances it, so double clicks don't
    // depend on how fast the test runs.
    TreeFixture() : WindowLayerFixture({.qtApplication = true, .manualClock = true}) {}
    void TearDown() override
    {
        // The form goes first, while the log that its handlers write to still exists; the pump
        // then handles messages left in the queue, and the clock is unset before the base class
        // tears down.
        form.reset();
        plat::DoEvents();
        plat::SetClock(nullptr);
        WindowLayerFixture::TearDown();
    }

    // Positions and sizes are in twips, 15 to the pixel: a tree 240 pixels wide is 3600 twips. The
    // form's 8000 x 7000 twips are about 533 x 466 pixels, room enough for the trees used here.
    plat::forms::FormDefinition formWith(const plat::forms::PropertyBag& bag, int widthPx, int heightPx) const
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmTree");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(8000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(7000));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::USTreeView::ClassName);
        c.name = QStringLiteral("tree");
        c.left = TreeLeft * 15;
        c.top = TreeTop * 15;
        c.width = widthPx * 15;
        c.height = heightPx * 15;
        c.properties = bag;
        d.controls.push_back(c);
        return d;
    }
    // The tree restored from `bag` (run mode unless `design`).
    vellumark::USTreeView* place(const plat::forms::PropertyBag& bag = {}, int widthPx = 240, int heightPx = 160, bool design = false)
    {
        form = std::make_unique<plat::forms::Form>(formWith(bag, widthPx, heightPx));
        // Set before Show(), so the control is already in the right mode when the form appears.
        form->setDesignMode(design);
        form->Show();
        plat::DoEvents();
        tree = form->control<vellumark::USTreeView>(QStringLiteral("tree"));
        // Connected after the form is shown and its messages are handled, so events raised while
        // loading don't reach the log.
        connectLog();
        return tree;
    }
    // A tree added to an empty form at run time: a new control (InitProperties).
    vellumark::USTreeView* placeNew()
    {
        plat::forms::FormDefinition d = formWith({}, 240, 160);
        // The definition serves for the form alone; the control is added after Show() and so gets
        // no saved properties.
        d.controls.clear();
        form = std::make_unique<plat::forms::Form>(d);
        form->Show();
        plat::DoEvents();
        // Null when the added control is not a tree view; connectLog() accepts that, and the
        // caller has to check the result.
        tree = dynamic_cast<vellumark::USTreeView*>(form->ControlsAdd(QString::fromLatin1(vellumark::USTreeView::ClassName), QStringLiteral("tree")));
        connectLog();
        return tree;
    }
    void connectLog()
    {
        if (!tree)
            return;
        // A null node is logged as "Nothing", so a handler never reads through it.
        auto name = [](const vellumark::USTreeView::NodeRef& n) { return n ? n->Key.toStdString() : std::string("Nothing"); };
        tree->BeforeExpand.connect([this, name](vellumark::USTreeView::NodeRef& n, bool& e) {
            log.push_back("BeforeExpand " + name(n) + (e ? " True" : " False"));
        });
        tree->NodeSelected.connect([this, name](vellumark::USTreeView::NodeRef& n) { log.push_back("NodeSelected " + name(n)); });
        tree->BeforeNodeChange.connect([this, name](vellumark::USTreeView::NodeRef& n) { log.push_back("BeforeNodeChange " + name(n)); });
        tree->Cleared.connect([this] { log.push_back("Cleared"); });
        // Property changes have their own list, which take() does not empty.
        tree->PropertyChangedEvent.connect([this](const QString& p) { changes.push_back(p.toStdString()); });
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    // A point of the tree's client area, on the screen.
    plat::POINT screen(int x, int y) const
    {
        plat::POINT p{x, y};
        plat::ClientToScreen(tree->hWnd(), &p);
        return p;
    }
    void click(int x, int y)
    {
        plat::DeliverMouseButton(plat::MouseButton::Left, true, screen(x, y));
        plat::DeliverMouseButton(plat::MouseButton::Left, false, screen(x, y));
        plat::DoEvents();
        clock->advance(1000); // no double click with the next one
    }
    void doubleClick(int x, int y)
    {
        // The clock stands still between the two presses, so they count as one double click; the
        // advance afterwards keeps a later click from joining them.
        for (int i = 0; i < 2; ++i) {
            plat::DeliverMouseButton(plat::MouseButton::Left, true, screen(x, y));
            plat::DeliverMouseButton(plat::MouseButton::Left, false, screen(x, y));
        }
        plat::DoEvents();
        clock->advance(1000);
    }
    void key(int virtualKey)
    {
        // Focus is set for each key, so it reaches the tree even if something else took the focus
        // in between.
        plat::SetFocus(tree->hWnd());
        plat::DeliverKey(virtualKey, true);
        plat::DeliverKey(virtualKey, false);
        plat::DoEvents();
    }
    QImage shot() const
    {
        // Paints what is still waiting, so the image shows the current state.
        plat::UpdateWindow(form->hWnd());
        return display->windowImage(form->hWnd());
    }
    // The tree's pixel at (x, y) of its client area, 0xRRGGBB.
    uint32_t pixel(const QImage& image, int x, int y) const { return image.pixel(TreeLeft + x, TreeTop + y) & 0xFFFFFF; }
    void keep(const QString& name) const
    {
        // The variable names the folder for the pictures; without it nothing is written.
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            display->saveWindowPng(form->hWnd(), qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + name);
    }

    std::unique_ptr<plat::forms::Form> form;
    // Not owned: replaced by the next place() and left dangling once the form is destroyed.
    vellumark::USTreeView* tree = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> changes;
};

using Log = std::vector<std::string>;

} // namespace treetest
