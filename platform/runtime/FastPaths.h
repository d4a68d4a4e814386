#pragma once
// The vector, carry-less-multiply and threaded fast paths of the hot loops
// (checksums, code pages, blending, scaling) give the same bytes as the
// plain loops beside them. Setting VIDLARK_SCALAR=1 in the environment, or
// calling setFastPaths(false), makes every one of them take its plain loop,
// to compare the two or to rule the fast ones out when hunting a fault.

namespace plat {

bool fastPaths();
void setFastPaths(bool on);

// What the processor offers (false on other architectures), asked once.
bool cpuHasSse41();
bool cpuHasAvx2();
bool cpuHasPclmul();

} // namespace plat
