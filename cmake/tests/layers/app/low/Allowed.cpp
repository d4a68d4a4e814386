// Its own layer by the includer's folder and by the project's root, and a
// header of the system.
#include <vector>
#include "Low.h"
#include "app/low/Low.h"
int allowed() { return low() + int(std::vector<int>{}.size()); }
