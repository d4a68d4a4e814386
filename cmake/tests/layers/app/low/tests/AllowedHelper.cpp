// A test of the layer: it may use the tests' helpers.
#include "app/low/Low.h"
#include "testing/Helper.h"
int allowedHelper() { return low() + helper(); }
