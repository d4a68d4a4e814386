// Product code that leans on a helper of the tests.
#include "testing/Helper.h"
