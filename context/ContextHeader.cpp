// The cell header "|N.label[condition]|" of a search cell, and the per-header tables of the run
// record that the compiled table fills.
#include <string_view>

#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/RowConditions.h"
#include "foundation/EditRec.h"
#include "foundation/TextHelpers.h"

// Takes the cell apart in one pass. "|3.find[x]|body" gives Label "3.find", Header "|3|",
// Condition "x" and Body "body". A cell that does not begin with "|" is all body.
ContextHeaderParts SplitContextHeader(const std::string& cell) {
  ContextHeaderParts p;
  if (cell.empty() || cell[0] != '|') {
    p.Body = cell;
    return p;
  }
  size_t stop = cell.find_first_of("|[", 1);
  const std::string headText = Trim(cell.substr(1, stop == std::string::npos ? std::string::npos : stop - 1));
  p.Label = headText;
  if (!headText.empty()) p.Header = "|" + headText.substr(0, headText.find('.')) + "|";
  size_t bodyFrom = std::string::npos;
  if (stop != std::string::npos && cell[stop] == '[') {
    size_t close = std::string::npos;
    // Only "]" directly followed by "|" closes the condition, so other brackets may stand inside
    // it, and "@" before the bracket keeps even "]|" as condition text.
    for (size_t j = stop + 1; j + 1 < cell.size(); ++j)
      if (cell[j] == ']' && cell[j + 1] == '|' && cell[j - 1] != '@') {
        close = j;
        break;
      }
    // An unclosed condition swallows the rest of the cell and the body stays empty.
    if (close == std::string::npos) {
      p.Condition = cell.substr(stop + 1);
    } else {
      p.Condition = cell.substr(stop + 1, close - stop - 1);
      bodyFrom = close + 2;
    }
  } else if (stop != std::string::npos) {
    bodyFrom = stop + 1;
  }
  if (bodyFrom != std::string::npos && bodyFrom <= cell.size()) p.Body = cell.substr(bodyFrom);
  return p;
}

std::string GetContextBody(const std::string& cell) { return SplitContextHeader(cell).Body; }
std::string GetContextHeader(const std::string& cell) { return SplitContextHeader(cell).Header; }
std::string GetContextLabel(const std::string& cell) { return SplitContextHeader(cell).Label; }
std::string GetContextCondition(const std::string& cell) { return SplitContextHeader(cell).Condition; }

std::string GetContextHeaderKey(const std::string& cell) {
  const std::string label = GetContextLabel(cell);
  return label.empty() ? std::string() : "|" + label.substr(0, label.find('.')) + "|";
}

// The size limit leaves at most six digits between the bars, so the sum cannot overflow an int.
// The two outer characters are skipped without being checked.
int GetHeaderNumber(const std::string& header) {
  // Asked at every line of a run (the row the scan restarts with): no copies.
  if (header.size() < 3 || header.size() > 8) return 0;
  int number = 0;
  for (size_t i = 1; i + 1 < header.size(); ++i) {
    const char c = header[i];
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

// A label is compared part by part between its dots: "3.find" is selected by "|3|" and by
// "|find|", but not by "|fin|". "|*|" selects before the record is looked at, so it holds even for
// a row without one.
bool IsContextSelected(int k) {
  const Tsrchleg* rec = RowCondition(k);
  if (CurrentGroupHeader.size() < 2) return false;
  // Asked for every row at every position a scan takes while a group is open: no copies.
  const std::string_view want(CurrentGroupHeader.data() + 1, CurrentGroupHeader.size() - 2);
  if (want == "*") return true;
  if (!rec) return false;
  const std::string_view label = rec->Label;
  size_t from = 0;
  while (true) {
    const size_t dot = label.find('.', from);
    if (label.substr(from, dot == std::string::npos ? std::string::npos : dot - from) == want) return true;
    if (dot == std::string::npos) return false;
    from = dot + 1;
  }
}

// The table only grows, and counters already there keep their values. A header that is no number
// falls to slot 0.
void RegisterContextCounter(const std::string& header) {
  if (header == "|*|" || !EDR) return;
  const size_t n = static_cast<size_t>(GetHeaderNumber(header));
  if (EDR->ContextCounters.size() < n + 1) EDR->ContextCounters.resize(n + 1, 0);
}

// Slots hold the row index plus one, so 0 can mean "no row yet", and the first row registered for
// a header stays its start. Slot 0 is filled with 1 only after the header's own slot was set, so a
// row with header number 0 records its own index first.
void RegisterContextGroup(const std::string& header, int index) {
  if (header == "|*|" || !EDR) return;
  const size_t n = static_cast<size_t>(GetHeaderNumber(header));
  auto& starts = EDR->GroupFlags;
  if (starts.size() < n + 1) starts.resize(n + 1, 0);
  if (starts[n] == 0) starts[n] = index + 1;
  if (starts[0] == 0) starts[0] = 1;
}
