#pragma once
// The base of the tests that run on the window layer (header only: tests
// that use it link GoogleTest): a fresh layer for each test, on the headless
// display, with the Qt application and a manual clock for the tests that
// need them. The layer is reset again after the test; a fixture ends its own
// forms and windows in its TearDown before calling this one's, and the
// display goes only with the fixture, after the layer.

#include <cstdint>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "testing/GuiApp.h"

namespace testing_support {

// What a test starts with besides the fresh window layer.
struct WindowLayerNeeds {
    bool qtApplication = false; // fonts, pictures and the clipboard want one
    bool headlessDisplay = true;
    bool manualClock = false; // from the clock's own start
};

class WindowLayerFixture : public ::testing::Test {
protected:
    explicit WindowLayerFixture(WindowLayerNeeds needs = {}) : m_needs(needs) {}

    void SetUp() override
    {
        if (m_needs.qtApplication)
            guiApplication();
        plat::testing::resetWindowLayer();
        if (m_needs.headlessDisplay) {
            display = std::dynamic_pointer_cast<plat::HeadlessDisplay>(plat::installDisplay(plat::DisplayKind::Headless));
            ASSERT_TRUE(display);
        }
        if (m_needs.manualClock)
            useManualClock();
    }
    void TearDown() override { plat::testing::resetWindowLayer(); }

    // Puts the layer on `clock`: time stands still until the test advances it.
    void useManualClock(std::optional<std::int64_t> start = std::nullopt)
    {
        clock = start ? std::make_shared<plat::ManualClock>(*start) : std::make_shared<plat::ManualClock>();
        plat::SetClock(clock);
    }

public:
    // Open to the helpers and tables of cases that drive a test from outside.
    std::shared_ptr<plat::HeadlessDisplay> display; // null without the headless display
    std::shared_ptr<plat::ManualClock> clock;       // null until useManualClock

private:
    WindowLayerNeeds m_needs;
};

} // namespace testing_support
