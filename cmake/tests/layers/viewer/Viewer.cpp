// Another program: the one folder of app/ it may include, and a header of
// app/ above it.
#include "app/high/High.h"
#include "app/low/Low.h"
#include "viewer/Allowed.h"
int viewer() { return high() + low(); }
