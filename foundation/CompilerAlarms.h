#pragma once
// Known false alarms of a compiler, silenced by name around the statement where they arise.
//
// GCC 12 at -O2, after inlining std::string's members, loses track of which of a string's two
// buffers (the small one inside the object, or the heap block) holds the text, and reports the
// copy inside `std::string(...) + "..."` (a moved temporary) or a memchr of find() as out of
// bounds, overflowing or overreading (-Warray-bounds, -Wstringop-overflow, -Wstringop-overread).
// clang (the fuzz tree) raises no such alarm and does not know the -Wstringop-* names: the marks
// are empty there.
//
//   KORVIX_STRING_ALARMS_OFF  // one line: why this statement
//   r += std::string(kRuler) + kCrLf;
//   KORVIX_STRING_ALARMS_ON
#if defined(__GNUC__) && !defined(__clang__)
// clang-format off
#define KORVIX_STRING_ALARMS_OFF                                \
  _Pragma("GCC diagnostic push")                                \
  _Pragma("GCC diagnostic ignored \"-Warray-bounds\"")          \
  _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"")     \
  _Pragma("GCC diagnostic ignored \"-Wstringop-overread\"")
#define KORVIX_STRING_ALARMS_ON _Pragma("GCC diagnostic pop")
// clang-format on
#else
#define KORVIX_STRING_ALARMS_OFF
#define KORVIX_STRING_ALARMS_ON
#endif
