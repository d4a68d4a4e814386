/*
 * Passes on high(), reached through the parent folder, and gives 2.
 */
#include "../high/High.h"
int climbing() { return high(); }
