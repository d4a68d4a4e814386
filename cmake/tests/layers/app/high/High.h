/*
 * Adds 1 to low(), so high() gives 2.
 */
#pragma once
#include "app/low/Low.h"
inline int high() { return low() + 1; }
