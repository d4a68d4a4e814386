/*
 * Gives the constant 3, which allowedHelper() adds to low().
 */
#pragma once
inline int helper() { return 3; }
