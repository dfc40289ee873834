#include "context/LineSpan.h"

#include <algorithm>
#include <cstring>

#include "foundation/CodeTables.h"

TLineSpan RunLineSpan;

namespace {

// The length of the line-break escape at i ("\0d\0a" as one), 0 when none stands there.
size_t LineBreakAt(const std::string& s, size_t i) {
  auto escape = [&](size_t at) { return s.compare(at, 3, "\\0d") == 0 || s.compare(at, 3, "\\0a") == 0; };
  if (!escape(i)) return 0;
  return s.compare(i, 6, "\\0d\\0a") == 0 ? 6 : 3;
}

}  // namespace

int LineBreaksWithin(const std::string& context) {
  const std::string s = LowerCaseRu(context);
  int within = 0, pending = 0;
  for (size_t i = 0; i < s.size();) {
    if (const size_t n = LineBreakAt(s, i)) {
      ++pending;
      i += n;
      continue;
    }
    // Closing marks, repetitions, the line-end mark and blanks match nothing of a further line.
    if (std::strchr("]})$*+| ", s[i]) == nullptr) {
      within += pending;
      pending = 0;
    }
    i += s[i] == '@' ? 2 : 1;  // "@" takes the next character literally
  }
  return within;
}

int TableLineBreaksWithin(const ContextTable& table) {
  int most = 0;
  for (const ContextRow& row : table.Rows) most = std::max(most, LineBreaksWithin(row.Search));
  return most;
}

int SpanFirstLineLength() {
  return RunLineSpan.Lines > 0 && !RunLineSpan.Lengths.empty() ? RunLineSpan.Lengths.front() : 0;
}

void NoteSpanEnd(int lastCol) {
  int line = 0;
  for (size_t k = 0; k + 1 < RunLineSpan.Lengths.size() && lastCol > RunLineSpan.Lengths[k]; ++k) {
    lastCol -= RunLineSpan.Lengths[k];
    ++line;
  }
  RunLineSpan.FoundLastLine = line;
  RunLineSpan.FoundLastCol = lastCol;
}
