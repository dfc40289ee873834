#pragma once
// std::source_location for the fuzz build's compiler: clang before 15 lacks the built-in that this
// C++ library's own class is made of, and the library then leaves the class out. The door's
// entries take the place of their call by it (foundation/FileDoor.h), so here it is made of the
// built-ins such a compiler has: the call's file, line and function (its bare name). Included
// before every source of the fuzz build (fuzz/CMakeLists.txt); with the library's own class it
// adds nothing.
#include <version>

#ifndef __cpp_lib_source_location
#include <cstdint>

namespace std {
struct source_location {
  static constexpr source_location current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                           const char* function = __builtin_FUNCTION()) noexcept {
    source_location place;
    place.file_ = file;
    place.line_ = line;
    place.function_ = function;
    return place;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return 0; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  std::uint_least32_t line_ = 0;
};
}  // namespace std
#endif
