#pragma once
// PLAT_ADDRESS_SANITIZER is 1 when AddressSanitizer instruments this build,
// whichever compiler asks for it: g++ says so by a macro of its own, clang
// through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define PLAT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef PLAT_ADDRESS_SANITIZER
#define PLAT_ADDRESS_SANITIZER 0
#endif
