// Find masks of directory walks: the system's find rules.
#include "foundation/FindMask.h"

#include <gtest/gtest.h>

// Runs a table of name and mask pairs through MatchesFindMask, covering case folding in Latin and
// Cyrillic, dotless names and the empty name, which even * must not match.
TEST(FindMask, SystemFindRules) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  // Masks with a dot can accept dotless names: README fits even ?*.?*, yet a fails a?.
  const Case cases[] = {
      {"a.txt", "*.txt", true},         {"a.TXT", "*.txt", true},        {"a.txt.bak", "*.txt", false},
      {"README", "*.*", true},          {"README", "?*.?*", true},       {"a.b.c", "*", true},
      {"Отчёт.ДОК", "отчёт.док", true}, {"ЁЖ.txt", "ёж.*", true},        {"ab", "a?", true},
      {"a", "a?", false},               {"name", "name.*", true},        {"name.x", "name.*", true},
      {"noext", "*.", true},            {"has.ext", "*.", false},        {"x.htm", "*.htm*", true},
      {"a.txt", "b*", false},           {"abcabd", "*abd", true},        {"", "*", false},
  };
  // EXPECT_EQ lets later rows run after a mismatch; the streamed pair identifies the failing row.
  for (const Case& c : cases) EXPECT_EQ(MatchesFindMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}
