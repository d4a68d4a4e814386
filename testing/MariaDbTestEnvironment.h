#pragma once
// One private MariaDB server for all tests of a test executable: register it
// with VIDLARK_MARIADB_TEST_ENVIRONMENT() in one test file, then reach it
// through MariaDbTestEnvironment::server().

#include <memory>

#include <gtest/gtest.h>

#include "testing/MariaDbServer.h"

namespace testing_support {

class MariaDbTestEnvironment : public ::testing::Environment {
public:
    static MariaDbServer& server()
    {
        static MariaDbServer instance;
        return instance;
    }

    void SetUp() override
    {
        if (!server().start())
            FAIL() << "MariaDB test server: " << server().error().toStdString();
    }
    void TearDown() override { server().stop(); }
};

} // namespace testing_support

#define VIDLARK_MARIADB_TEST_ENVIRONMENT()                                                                   \
    [[maybe_unused]] static ::testing::Environment* const vidlarkMariaDbEnvironment =                         \
        ::testing::AddGlobalTestEnvironment(new ::testing_support::MariaDbTestEnvironment)
