/*
 * Adds 2 to low(), so deep() gives 3.
 */
#pragma once
#include "app/low/Low.h"
inline int deep() { return low() + 2; }
