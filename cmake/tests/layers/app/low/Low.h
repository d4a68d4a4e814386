/*
 * Gives the constant 1 that high() and deep() build on.
 */
#pragma once
inline int low() { return 1; }
