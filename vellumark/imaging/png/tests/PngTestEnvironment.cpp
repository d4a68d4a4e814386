// The codecs' own paths are under test: the GDI+ stand-in stays off.
#include <gtest/gtest.h>

#include <QByteArray>

namespace {

class GdiPlusOff : public ::testing::Environment {
public:
    void SetUp() override { qputenv("VIDLARK_GDIPLUS", "off"); }
};

[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new GdiPlusOff);

} // namespace
