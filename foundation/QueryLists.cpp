/*
 * Collects bookmark names from the editor's text and keeps the pattern history in an ini file. The
 * names travel from the hook through a work file to a line scan that gives a plain list; the
 * history is read and written whole, with the same keys and entry count on both sides.
 */
#include "foundation/QueryLists.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "foundation/FileDoor.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/StartState.h"
#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

std::function<bool(const std::string& path)> SaveEditorTextHook;
const TKeptStartState kKeptForTests(SaveEditorTextHook);

namespace {
const char* const kSection = "QueryInfo";
const std::string kTag = "[mr](";

// Pads the number to two digits: 7 gives "Patt07", 12 gives "Patt12".
std::string PattKey(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "Patt%.2d", i);
  return key;
}
}  // namespace

std::vector<std::string> BookmarkNamesOfLines(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    size_t at = line.find(kTag);
    while (at != std::string::npos) {
      const size_t start = at + kTag.size();
      const size_t blank = line.find(' ', start);
      const std::string name = blank == std::string::npos ? std::string() : line.substr(start, blank - start);
      if (IsIdentChars(name) && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      // Resumes right after the tag, not after the name: in "[mr](a[mr](b " the first candidate
      // "a[mr](b" is rejected, yet the second tag still yields "b".
      at = line.find(kTag, start);
    }
  }
  return names;
}

std::vector<std::string> EditorBookmarkNames() {
  // The scan has a work file of its own: the clipboard and list file may be a run's input.
  const std::string file = ProgramFile(kBookmarkScanFile);
  if (!SaveEditorTextHook || !SaveEditorTextHook(file)) return {};
  TStringList lines;
  const bool read = lines.LoadFromFile(file);
  // Removed before the result is tested, so a failed read doesn't skip the removal.
  RemoveOwnFile(file);
  if (!read) return {};
  std::vector<std::string> v;
  for (const auto& item : lines.Items()) v.push_back(item.Str);
  return BookmarkNamesOfLines(v);
}

int PlaceProposedBookmark(std::vector<std::string>& names, const std::string& proposed, bool& existed) {
  existed = false;
  if (proposed.empty()) return 0;
  auto it = std::find(names.begin(), names.end(), proposed);
  if (it != names.end()) {
    existed = true;
    return static_cast<int>(it - names.begin());
  }
  // Moves every existing entry down by one, so an index taken before the call no longer fits.
  names.insert(names.begin(), proposed);
  return 0;
}

THistoryBox LoadQueryPatterns() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  THistoryBox box;
  const int last = HistoryLastEntry();
  for (int i = 0; i <= last; ++i) box.Items.push_back(ini.ReadString(kSection, PattKey(i), ""));
  // -1 stands for no selection; with a last entry of 9, a stored 25 becomes 9 and -7 becomes -1.
  box.Index = std::clamp(ini.ReadInteger(kSection, "PattInd", 0), -1, last);
  box.Text = ini.ReadString(kSection, "PattTxt", "");
  return box;
}

bool SaveQueryPatterns(THistoryBox box) {
  const int last = HistoryLastEntry();
  // Pads or cuts the copy so that every index up to last is valid below; the caller's box stays
  // unchanged.
  box.Items.resize(static_cast<size_t>(last) + 1);
  // The range tests must come first, since -1 cast to size_t would index far outside the list.
  if (box.Index < 0 || box.Index > last || box.Items[static_cast<size_t>(box.Index)].empty()) {
    box.Index = 0;
    box.Text = box.Items[0];
  }
  TIniFile ini(ProgramFile("Korvix.ini"));
  // Empty entries are written too, replacing older patterns under their keys.
  for (int i = 0; i <= last; ++i) ini.WriteString(kSection, PattKey(i), box.Items[static_cast<size_t>(i)]);
  ini.WriteInteger(kSection, "PattInd", box.Index);
  ini.WriteString(kSection, "PattTxt", box.Text);
  return ini.UpdateFile();
}
