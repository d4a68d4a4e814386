// Its tests lean on the tests' helpers.
#include "testing/Helper.h"
#include "vellumark/Library.h"
