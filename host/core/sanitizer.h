// sanitizer.h: TRELVEX_ASAN is defined in builds checked by AddressSanitizer,
// whose allocations and leaks some code must treat apart.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TRELVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELVEX_ASAN 1
#endif
#endif
