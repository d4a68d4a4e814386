/*
 * Brings in the MariaDB test environment whose server the tests use.
 */
#include "testing/MariaDbTestEnvironment.h"

VIDLARK_MARIADB_TEST_ENVIRONMENT();
