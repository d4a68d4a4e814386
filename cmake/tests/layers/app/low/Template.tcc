// A template's definitions, in a file of its own extension.
#include "app/high/High.h"
