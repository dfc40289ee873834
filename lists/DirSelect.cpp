/*
 * Turns the file menu's choices into a pane's selection by testing each listed file against a
 * criterion. The one-sided commands record their side in ArchRightSide, then rebuild or reduce the
 * selection through TDirManager, which holds the marks, the selection list and the byte total
 * together. Select commands with a criterion go through SelectMatching, deselect commands through
 * DeselectMatching. Two further commands compare the panes by name, size and stamp, and the last
 * function writes the selection out as text. Nothing here reads the disk, so results are as fresh
 * as the last read of the list.
 */
#include "lists/DirSelect.h"

#include <algorithm>
#include <map>
#include <set>

#include "foundation/FindMask.h"
#include "foundation/Translate.h"
#include "lists/DirListing.h"
#include "lists/DirManager.h"

namespace {

void ShowTotals(TDirManager& m, int side) { m.SetPanel(side, m.TotalsText(side)); }

std::int64_t SizeOf(const TDirPane& p, int item) { return p.Files[static_cast<size_t>(item)].Size; }

// Steps 2 and 3 of the select commands: without the side's flag the matching items become the
// selection; with it, only those of them that were selected already stay selected.
void SelectMatching(TDirManager& m, int side, const std::function<bool(int item)>& matches) {
  TDirPane& p = m.Pane[side];
  // The choice is complete before anything is cleared, because IsSelected reads the marks that
  // clearing wipes. With SelectedOnly set, clearing first would leave nothing to keep.
  std::vector<int> chosen;
  for (int i = 0; i < p.Count(); ++i)
    if (matches(i) && (!p.SelectedOnly || p.IsSelected(i))) chosen.push_back(i);
  if (p.SelectedOnly)
    m.ClearAll(side);
  else
    m.ClearSelection(side);
  // Items are added in list order, so the order of the user's earlier clicks is lost, even for
  // files that stay selected.
  for (int i : chosen) m.AddToSelection(side, i, SizeOf(p, i));
  ShowTotals(m, side);
}

void DeselectMatching(TDirManager& m, int side, const std::function<bool(int item)>& matches) {
  TDirPane& p = m.Pane[side];
  // The loop runs over the files rather than over the selection list, so removing an entry does
  // not shift what is still to be visited.
  for (int i = 0; i < p.Count(); ++i)
    if (p.IsSelected(i) && matches(i)) m.RemoveFromSelection(side, i, SizeOf(p, i));
  ShowTotals(m, side);
}

// The masks of a list, split at every ";" and not trimmed.
std::vector<std::string> SplitMasks(const std::string& list) {
  // The result holds at least one mask, and empty pieces are kept: "a;;b" gives "a", "" and "b",
  // and a trailing ";" adds an empty last mask.
  std::vector<std::string> masks;
  size_t start = 0;
  for (;;) {
    const size_t semi = list.find(';', start);
    masks.push_back(list.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) return masks;
    start = semi + 1;
  }
}

bool MatchesAny(const std::string& name, const std::vector<std::string>& masks) {
  return std::any_of(masks.begin(), masks.end(), [&](const std::string& k) { return MatchesFindMask(name, k); });
}

// The compare record of a file: name, size, time stamp. Names compare exactly: two names that
// differ only in letter case are two files here.
std::string CompareRecord(const TDirEntry& e) {
  // Size and stamp are plain numbers at the end, so a ";" inside a name cannot make two different
  // files give the same record.
  return e.Name + ";" + std::to_string(e.Size) + ";" + std::to_string(e.Stamp);
}

}  // namespace

// Unpacks the stamp and hands it to the QDateTime overload. For example 1483035594 has 44 above
// bit 25, month 3 and day 5, then 10, 30 and 10 in the time fields: 5 March 2024, 10:30:20.
bool MatchesDateCriterion(std::int64_t stamp, const TDateCriterion& c, const QDate& today) {
  // The packed fields: year - 1980, month, day, hour, minute, second / 2.
  const QDate day(static_cast<int>(stamp >> 25) + 1980, static_cast<int>((stamp >> 21) & 15),
                  static_cast<int>((stamp >> 16) & 31));
  const QTime time(static_cast<int>((stamp >> 11) & 31), static_cast<int>((stamp >> 5) & 63),
                   static_cast<int>(stamp & 31) * 2);
  // Field values that form no real date or time match no criterion; a seconds field of 30, for
  // instance, would give second 60.
  if (stamp == 0 || !day.isValid() || !time.isValid()) return false;
  return MatchesDateCriterion(QDateTime(day, time), c, today);
}

std::string SelectionMask(const std::string& answer) {
  if (answer.empty() || answer == "*.*") return "?*.?*";
  const size_t dotStar = answer.find(".*");
  // Only a ".*" that is both the first and at the very end is rewritten: "a.*" becomes "a.?*",
  // while "a.*;b.*" comes back unchanged because its first ".*" is followed by more text.
  if (dotStar != std::string::npos && dotStar + 2 == answer.size()) return answer.substr(0, dotStar) + ".?*";
  return answer;
}

void SelectAllFiles(TDirManager& m, int side) {
  ArchRightSide = side;
  TDirPane& p = m.Pane[side];
  m.ClearSelection(side);
  for (int i = 0; i < p.Count(); ++i) m.AddToSelection(side, i, SizeOf(p, i));
  ShowTotals(m, side);
}

void InvertSelection(TDirManager& m, int side) {
  ArchRightSide = side;
  TDirPane& p = m.Pane[side];
  p.MaskText = "*.*";
  // The unselected items are gathered before the clearing, which would otherwise make every file
  // look unselected.
  std::vector<int> chosen;
  for (int i = 0; i < p.Count(); ++i)
    if (!p.IsSelected(i)) chosen.push_back(i);
  m.ClearSelection(side);
  for (int i : chosen) m.AddToSelection(side, i, SizeOf(p, i));
  ShowTotals(m, side);
}

void SelectByMask(TDirManager& m, int side, const std::string& answer) {
  ArchRightSide = side;
  TDirPane& p = m.Pane[side];
  p.MaskText = answer;
  // The answer is rewritten as a whole and split afterwards, so a "*.*" standing among several
  // masks is matched as typed.
  const std::vector<std::string> masks = SplitMasks(SelectionMask(answer));
  SelectMatching(m, side, [&](int i) { return MatchesAny(p.Files[static_cast<size_t>(i)].Name, masks); });
}

void DeselectByMask(TDirManager& m, int side, const std::string& answer) {
  ArchRightSide = side;
  TDirPane& p = m.Pane[side];
  p.MaskText = answer;
  const std::string mask = SelectionMask(answer);
  DeselectMatching(m, side, [&](int i) { return MatchesFindMask(p.Files[static_cast<size_t>(i)].Name, mask); });
}

void SelectByDate(TDirManager& m, int side, const TDateCriterion& c, const QDate& today) {
  ArchRightSide = side;
  TDirPane& p = m.Pane[side];
  p.MaskText = "*.*";
  SelectMatching(m, side,
                 [&](int i) { return MatchesDateCriterion(p.Files[static_cast<size_t>(i)].Stamp, c, today); });
}

void DeselectByDate(TDirManager& m, int side, const TDateCriterion& c, const QDate& today) {
  ArchRightSide = side;
  TDirPane& p = m.Pane[side];
  p.MaskText = "*.*";
  DeselectMatching(m, side,
                   [&](int i) { return MatchesDateCriterion(p.Files[static_cast<size_t>(i)].Stamp, c, today); });
}

void SelectBySize(TDirManager& m, int side, const TSizeCriterion& c) {
  ArchRightSide = side;
  TDirPane& p = m.Pane[side];
  p.MaskText = "*.*";
  SelectMatching(m, side, [&](int i) { return MatchesSizeCriterion(SizeOf(p, i), c); });
}

void DeselectBySize(TDirManager& m, int side, const TSizeCriterion& c) {
  ArchRightSide = side;
  TDirPane& p = m.Pane[side];
  p.MaskText = "*.*";
  DeselectMatching(m, side, [&](int i) { return MatchesSizeCriterion(SizeOf(p, i), c); });
}

// Works by looking up each file's compare record in a set built from the other pane. Both
// selections are cleared first, and with a null maskAnswer the mask edit keeps its text and every
// file is a candidate.
void SelectDifferingFiles(TDirManager& m, int side, const std::string* maskAnswer) {
  ArchRightSide = side;
  m.ClearBothSelections();
  TDirPane& p = m.Pane[side];
  const TDirPane& other = m.Pane[1 - side];
  std::vector<std::string> masks;
  if (maskAnswer) {
    p.MaskText = *maskAnswer;
    masks = SplitMasks(SelectionMask(*maskAnswer));
  }
  std::set<std::string> theirs;  // the compare records of the other pane
  for (const TDirEntry& e : other.Files) theirs.insert(CompareRecord(e));
  for (int i = 0; i < p.Count(); ++i) {
    const TDirEntry& e = p.Files[static_cast<size_t>(i)];
    if (maskAnswer && !MatchesAny(e.Name, masks)) continue;
    if (theirs.count(CompareRecord(e)) == 0) m.AddToSelection(side, i, e.Size);
  }
  ShowTotals(m, side);
}

// One pass over pane b settles both sides: a file with an equal partner is struck from a's
// differences, any other joins b's. If a holds x (10 bytes) and y (20), and b holds the same x, y
// with 25 and z with 5, then a ends with y and 20 bytes, b with y and z and 30 bytes.
void CompareDirectories(TDirManager& m) {
  m.ClearBothSelections();
  // Pane a, the one with fewer files (the right one on a tie), starts with every name different.
  const int a = m.Pane[DirLeft].Count() < m.Pane[DirRight].Count() ? DirLeft : DirRight;
  const int b = 1 - a;
  const TDirPane& pa = m.Pane[a];
  const TDirPane& pb = m.Pane[b];
  std::set<std::string> diff[2];
  std::int64_t total[2] = {0, 0};
  std::map<std::string, const TDirEntry*> inA;
  for (const TDirEntry& e : pa.Files) {
    diff[a].insert(e.Name);
    total[a] += e.Size;
    inA.emplace(e.Name, &e);
  }
  for (const TDirEntry& e : pb.Files) {
    const auto partner = inA.find(e.Name);
    // The check against diff[a] lets each name in a be paired once; a repeated name in b finds its
    // partner already struck out and counts as different.
    if (partner != inA.end() && diff[a].count(e.Name) && partner->second->Stamp == e.Stamp &&
        partner->second->Size == e.Size) {
      diff[a].erase(e.Name);
      total[a] -= e.Size;
    } else {
      diff[b].insert(e.Name);
      total[b] += e.Size;
    }
  }
  for (int side : {DirLeft, DirRight}) {
    const TDirPane& p = m.Pane[side];
    // Items are added with size 0 because the totals were already summed above; the real total
    // replaces the zero sum before the panel text is built from it.
    for (int i = 0; i < p.Count(); ++i)
      if (diff[side].count(p.Files[static_cast<size_t>(i)].Name)) m.AddToSelection(side, i, 0);
    // A side without differences gets no totals text.
    if (p.Selection.Empty()) continue;
    m.Pane[side].SelectedBytes = total[side];
    ShowTotals(m, side);
  }
}

std::vector<std::string> ControlListLines(const TDirManager& m, int side, int shownSelected) {
  const TDirPane& p = m.Pane[side];
  std::vector<std::string> lines;
  lines.push_back(TranslateStr("Имя директории: ") + p.Dir);
  lines.push_back(TranslateStr("Число файлов выборки:   ") + std::to_string(shownSelected));
  lines.push_back(TranslateStr("Число файлов выделения: ") + std::to_string(p.Selection.Count()));
  lines.push_back(TranslateStr("Число байтов выделения: ") + std::to_string(p.SelectedBytes));
  lines.push_back("");
  lines.push_back(TranslateStr("<Индекс> <Имя файла>"));
  lines.push_back("");
  // The longest index sets the column width, so the numbers line up on the right: with "3" and
  // "12" selected, the 3 gets one extra space in front.
  size_t width = 0;
  for (int i = 0; i < p.Selection.Count(); ++i) width = std::max(width, p.Selection[i].size());
  for (int i = 0; i < p.Selection.Count(); ++i) {
    const std::string& index = p.Selection[i];
    const int item = std::stoi(index);
    // An index outside the file list still gets its line, with an empty name, instead of reading
    // past the end of Files.
    const std::string name = item >= 0 && item < p.Count() ? p.ShownName(item) : std::string();
    lines.push_back("  " + std::string(width - index.size(), ' ') + index + "    " + name);
  }
  // The caller's count comes from the list on screen, so a difference means that the display and
  // the pane's own selection have drifted apart.
  if (shownSelected != p.Selection.Count()) {
    lines.push_back("");
    lines.push_back("");
    lines.push_back(TranslateStr("Ошибка: число выбранных и выделенных файлов не совпадает"));
  }
  return lines;
}
