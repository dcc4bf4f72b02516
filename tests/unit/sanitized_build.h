// CHOICE_TEST_SANITIZED is defined in a build with AddressSanitizer, whose
// runtime reserves far more address space than the limits some tests set.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define CHOICE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHOICE_TEST_SANITIZED 1
#endif
#endif
