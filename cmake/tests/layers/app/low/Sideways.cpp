// Found beside the includer: the folder of a layer it may not include.
#include "deep/Deep.h"
int sideways() { return deep(); }
