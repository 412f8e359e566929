// Whether the tests are built under the address sanitizer (./scripts/test's second run), where
// every allocation and memory access is slower: a test's bound on elapsed time is wider there.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_TEST_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TARVO_TEST_ADDRESS_SANITIZER)
#define TARVO_TEST_ADDRESS_SANITIZER
#endif

// Factor on a bound of elapsed time. A bound that checks speed holds in the plain run; the
// sanitized run checks that the same work is done right.
#ifdef TARVO_TEST_ADDRESS_SANITIZER
constexpr int kSanitizerSlowdown = 10;
#else
constexpr int kSanitizerSlowdown = 1;
#endif
