/*
 * Defines the shared LangRun and looks up named lists by position.
 */
#include "foundation/RunState.h"

#include "foundation/StartState.h"

TLangRunState LangRun;
// Stands after LangRun, so that LangRun is constructed first.
const TKeptStartState kKeptForTests(LangRun);

int TSysListRegistry::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < lists_.size(); ++i)
    if (lists_[i].Name == name) return static_cast<int>(i);
  return -1;
}

// A repeated name returns its existing index.
int TSysListRegistry::Ensure(const std::string& name) {
  const int i = IndexOf(name);
  if (i >= 0) return i;
  lists_.push_back(Entry{name, {}});
  return Count() - 1;
}
