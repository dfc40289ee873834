/*
 * Keeps the state of a typesetting run in two function-local objects, which the passes reach
 * through SpecRun and SpecLayout, and gives them the helpers they share. Bookmarks pass through
 * three steps in order: pass 1 records each with its laid-out line, a drawing pass indexes them by
 * line, then rewrites their y as it draws each line. The stop check polls for Esc between lines,
 * and its abort flag lives in the run state, so ResetSpecRun clears it with the rest.
 */
#include "typeset/SpecRunState.h"

#include <algorithm>

#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "typeset/MarkupNames.h"
#include "typeset/SpecValues.h"

int SpecEventIntervalMs = 50;

std::function<bool(int, std::string&)> SpecAskPageRange;
std::function<void(int, int)> SpecChooseHeaderFont;
std::function<void(int&, int&)> SpecFontChoiceInForce;
std::function<void(const std::string&)> SpecEditorFontPanel;
std::function<void(const std::string&)> SpecEditorStatusText;
std::function<void(int, int, int)> SpecEditorGauge;
const TKeptStartState kKeptForTests(SpecAskPageRange, SpecChooseHeaderFont, SpecFontChoiceInForce, SpecEditorFontPanel,
                                    SpecEditorStatusText, SpecEditorGauge, SpecEventIntervalMs);

// The interval limits only the polling and the gauge; the abort flag is tested on every call, so a
// stop already noted takes effect at the next line. first_ forces a poll on the first call, before
// since_ has been started.
bool SpecStopCheck::Stop(int position, int max) {
  SpecRunState& r = SpecRun();
  if (first_ || since_.elapsed() >= SpecEventIntervalMs) {
    first_ = false;
    since_.start();
    // Esc here, or in a window of the run (the parameters window sets the shared flag).
    if (Ui().EscPressed() || ::SpecSetAbort) r.SpecSetAbort = true;
    // A max of 0 would hide the gauge, so an empty pass reports 1.
    if (SpecEditorGauge) SpecEditorGauge(gauge_, position, std::max(max, 1));
  }
  if (!r.SpecSetAbort) return false;
  Ui().ResetEsc();  // this Esc is used up here
  r.StoppedByEsc = true;
  if (tellNow_) TellSpecStop(note_);
  return true;
}

void TellSpecStop(const std::string& note) {
  ShowMsg(TranslateStr("Процесс генерации прерван по Esc") + (note.empty() ? std::string() : "\r\n" + note), 4);
}

void AddSpecBookmark(const std::string& name, int y, int page, int line) {
  SpecRunState& r = SpecRun();
  // Entries added without a line (a page anchor) stand after those of pass 1.
  r.SpecBookmarkLines.resize(static_cast<size_t>(r.SpecBookmarks.Count()), -1);
  // The resize above keeps both lists parallel: with 3 entries but 2 lines, a -1 is filled in, and
  // this bookmark gets index 3 in both.
  r.SpecBookmarks.Add(name + "%" + std::to_string(y) + "%" + std::to_string(page));
  r.SpecBookmarkLines.push_back(line);
}

void IndexSpecBookmarkLines() {
  SpecRunState& r = SpecRun();
  r.SpecBookmarksByLine.clear();
  const size_t count = std::min(r.SpecBookmarkLines.size(), static_cast<size_t>(r.SpecBookmarks.Count()));
  for (size_t i = 0; i < count; ++i)
    if (r.SpecBookmarkLines[i] >= 0) r.SpecBookmarksByLine.emplace_back(r.SpecBookmarkLines[i], static_cast<int>(i));
  // Sorting the (line, entry) pairs is what lets SpecPlaceBookmarksOfLine use a binary search;
  // bookmarks added later stay unindexed until this runs again.
  std::sort(r.SpecBookmarksByLine.begin(), r.SpecBookmarksByLine.end());
}

void SpecPlaceBookmarksOfLine(int line, int y) {
  SpecRunState& r = SpecRun();
  const auto& at = r.SpecBookmarksByLine;
  // Entry indexes start at 0, so (line, -1) sorts before every pair of that line and the loop
  // meets all its bookmarks.
  for (auto it = std::lower_bound(at.begin(), at.end(), std::make_pair(line, -1)); it != at.end() && it->first == line;
       ++it) {
    if (it->second >= r.SpecBookmarks.Count()) continue;
    std::string& entry = r.SpecBookmarks[it->second];
    // The fields are sought from the right because a name may itself contain '%': with y 450,
    // "a%b%120%3" becomes "a%b%450%3".
    const size_t pageField = entry.rfind('%');
    const size_t yField = pageField == std::string::npos || pageField == 0 ? std::string::npos : entry.rfind('%', pageField - 1);
    if (yField == std::string::npos) continue;
    entry.replace(yField + 1, pageField - yField - 1, std::to_string(y));
  }
}

// Assigning a fresh object returns every member to its initialiser, so a new field needs no line
// here.
void SpecRunState::Reset() { *this = SpecRunState(); }

void LayoutState::Reset() { *this = LayoutState(); }

SpecRunState& SpecRun() {
  static SpecRunState run;
  return run;
}

LayoutState& SpecLayout() {
  static LayoutState layout;
  return layout;
}

void ResetSpecRun() {
  // What outlives a run (the page values the printer pass reads) is overwritten by the next one.
  SpecRun().Reset();
  SpecLayout().Reset();
  for (TStringList* list : {&SpecLinkTargets, &SpecLinkRectLeft, &SpecLinkRectRight, &SpecLinkRectTop,
                            &SpecLinkRectBottom, &SpecLinkInfo})
    list->Clear();
  SpecSizeDelta = 0;
  SpecCurrentSourceLine.clear();
  SetCurrentColour("");
}

namespace {

void DumpList(std::string& out, const char* name, const TStringList& list) {
  out += name;
  out += ':';
  for (int i = 0; i < list.Count(); ++i) out += ' ' + list[i];
  out += '\n';
}

}  // namespace

std::string DumpSpecRunState(bool heights) {
  const SpecRunState& run = SpecRun();
  std::string out = "pages: " + std::to_string(run.SpecPageStarts.Count()) + '\n';
  DumpList(out, "page starts", run.SpecPageStarts);
  DumpList(out, "page sizes", run.SpecPageSizeDeltas);
  DumpList(out, "list ranges", run.SpecListPageRanges);
  out += "bookmarks:\n";
  for (int i = 0; i < run.SpecBookmarks.Count(); ++i) out += "  " + run.SpecBookmarks[i] + '\n';
  out += "links:\n";
  for (int i = 0; i < SpecLinkTargets.Count(); ++i) out += "  " + std::to_string(i) + ' ' + SpecLinkTargets[i] + '\n';
  int line = 0;
  for (int page = 0; page < run.SpecPageStarts.Count(); ++page) {
    out += "page " + std::to_string(page + 1) + ":\n";
    const int end = std::stoi(run.SpecPageStarts[page]);
    for (; line < end && line < run.SpecOutputLines.Count(); ++line) {
      out += "  ";
      if (heights) {
        const size_t index = static_cast<size_t>(line);
        out += std::to_string(index < run.SpecLineHeights.size() ? run.SpecLineHeights[index] : 0) + ' ';
      }
      out += '|' + run.SpecOutputLines[line] + "|\n";
    }
  }
  return out;
}
