// REDER_LEAK_CHECKED is defined in builds under the address sanitizer's leak check, with the
// check's interface included: memory the process keeps on purpose is shown to the check there.
#pragma once
#if defined(__SANITIZE_ADDRESS__)
#define REDER_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REDER_LEAK_CHECKED 1
#endif
#endif
#if defined(REDER_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif
