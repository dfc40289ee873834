#pragma once
// The state a test starts from. Cells that a library keeps for the whole process (slots that a
// registration point or a test fills, options and lists the runs share, caches of a service) are
// put back before each test to what they held when the first test started, so that a test
// program passes run whole, file by file and in any order. A library names such cells once,
// beside their definitions:
//
//   const TKeptStartState kKept(FindNextByKey, SpellProtocolByKey);
//
// and the test entry calls RestoreStartState() before every test; the program never calls it.
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

// Adds cells: capture keeps their values, restore puts the kept values back.
void AddStartState(std::function<void()> capture, std::function<void()> restore);
// The first call keeps every cell's value; every later call puts them back (tests, before each
// test).
void RestoreStartState();

class TKeptStartState {
 public:
  template <class... T>
  explicit TKeptStartState(T&... cells) {
    auto kept = std::make_shared<std::optional<std::tuple<T...>>>();
    AddStartState([kept, &cells...] { kept->emplace(cells...); },
                  [kept, &cells...] { std::tie(cells...) = **kept; });
  }
};

// Cells put back by a function of their own (one that cannot be copied, a cache to empty):
//   const TStartStateRestore kRestore([] { FileLists.reset(); });
struct TStartStateRestore {
  explicit TStartStateRestore(std::function<void()> restore) { AddStartState({}, std::move(restore)); }
};
