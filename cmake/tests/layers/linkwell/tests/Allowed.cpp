#include "testing/Helper.h"
