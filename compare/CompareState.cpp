/*
 * Holds the comparison's global state and the operations that place its two windows, offer to save
 * changed files and keep the edit history. Positioning works on the TCompareState passed in, and
 * binary files are placed by arithmetic on their size where text is walked through its pieces. The
 * history is a plain list plus an index owned by the caller. Saving and replaying edits go through
 * two global callbacks, and an unset callback counts as failure.
 */
#include "compare/CompareState.h"

#include <algorithm>

#include "foundation/FileUtils.h"
#include "foundation/StartState.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

TCompareState CompareRec;
int ActiveCompareFile = 0;
std::string CompareFileName1, CompareFileName2;
std::function<bool(int file)> SaveComparedFileAs;
std::function<bool(const Trestcomp& point, bool forward)> ApplyReturnPointEdit;
const TKeptStartState kKeptForTests(SaveComparedFileAs, ApplyReturnPointEdit);

// Only the row positions change; CanPageUp and CanPageDown keep their old values.
void ResetCompareState(TCompareState& st) {
  for (int n : {1, 2}) ResetCompareRowPos(st.Cmp(n).Pieces, st.Cmp(n).Pos);
}

void RecalcCompareWindows(TCompareState& st, bool binary) {
  const int w = st.MaxLineSize;
  if (binary) {
    for (int n : {1, 2}) {
      TCompareFile& f = st.Cmp(n);
      // The last row begins (size mod width) bytes before the end, a whole row when that is 0.
      f.Pos = TCompareRowPos{};
      // Starts one past the end: 100 bytes at width 16 then retreat by 4, the length of the short
      // last row.
      f.Pos.Column = f.FileSize + 1;
      f.Pos.Row = BinaryRowCount(f.FileSize, w) + 1;
      const TPos rest = f.FileSize % w;
      RetreatWrappedPosition(w, f.Pos, rest == 0 ? std::min<TPos>(w, f.FileSize) : rest);
    }
    // Both windows take the larger row number to stay level: files of 7 and 3 rows both get Row 7.
    const std::int64_t row = std::max(st.Cmp1.RowCount, st.Cmp2.RowCount);
    for (int n : {1, 2}) {
      TCompareFile& f = st.Cmp(n);
      f.Pos.Row = row;
      f.CanPageUp = 1;
      f.CanPageDown = 0;
    }
    return;
  }
  for (int n : {1, 2}) {
    TCompareFile& f = st.Cmp(n);
    MapWrappedColumn(f.Pieces, w, f.Pos);
    f.Pos.Row = f.RowCount;
    f.CanPageUp = f.CanPageDown = f.Pos.Row >= st.RowCount ? 1 : 0;
  }
}

void GotoByteNumber(TCompareState& st, std::int64_t byteNumber) {
  const int w = std::max(st.MaxLineSize, 1);
  // Byte numbers count from 1. At width 16, byte 16 gives n = 0 (row 1) and byte 17 gives n = 1
  // (row 2); 0 is clamped to row 1.
  std::int64_t n = byteNumber / w;
  if (byteNumber % w == 0) --n;
  n = std::max<std::int64_t>(n, 0);
  const std::int64_t target = n + 1;
  for (int k : {1, 2}) {
    TCompareFile& f = st.Cmp(k);
    if (f.RowCount < target) {
      // The file ends above the target, so only its row number follows the other window.
      f.Pos.Row = target;
    } else {
      ResetCompareRowPos(f.Pieces, f.Pos);
      if (st.Binary()) {
        AdvanceWrappedPosition(f.FileSize, w, f.Pos, n);
      } else {
        for (std::int64_t i = 0; i < n && StepDisplayPosition(f.Pieces, w, f.Pos); ++i) {
        }
      }
    }
    f.CanPageUp = f.Pos.Row != 1 ? 1 : 0;
    f.CanPageDown = f.Pos.Row < f.RowCount ? 1 : 0;
  }
}

bool QuerySaveComparedFiles(TCompareState& st) {
  for (int n : {1, 2}) {
    if (!st.Cmp(n).Modified) continue;
    const std::string& name = n == 1 ? CompareFileName1 : CompareFileName2;
    const std::string text = TranslateStr("Файл ") + (n == 1 ? "1 " : "2 ") + ShortenPath(name, 30) + " " +
                             TranslateStr("был изменен.") + "\r\n" + TranslateStr("Сохранить изменения?");
    const UiAnswer a = Ui().Ask(text, "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (a == UiAnswer::Cancel) return false;
    // Cancel or a failed save ends the questions at once, but a file 1 already saved stays saved.
    // No moves on to the next file.
    if (a == UiAnswer::Yes && !(SaveComparedFileAs && SaveComparedFileAs(n))) return false;
  }
  return true;
}

namespace {

std::int64_t HistorySize(const Tarcomp& history) {
  std::int64_t size = 0;
  // The 20 is a fixed charge per point, added for the new point below as well.
  for (const Trestcomp& e : history) size += static_cast<std::int64_t>(e.OldText.size() + e.NewText.size()) + 20;
  return size;
}

}  // namespace

void SaveMatchEditPoint(Tarcomp& history, int& index, const Trestcomp& point, int budget) {
  // A new edit after undo drops the points beyond index; index -1 empties the list.
  if (index + 1 < static_cast<int>(history.size())) history.resize(static_cast<size_t>(index + 1));
  const std::int64_t l = static_cast<std::int64_t>(point.OldText.size() + point.NewText.size());
  // An empty history has no older half: the first point is kept whatever its size.
  if (!history.empty() && HistorySize(history) + l + 20 > budget) {
    // The older half goes at once, again while what is left still reaches the budget.
    do {
      const size_t h = history.size() - 1;
      // Removes at least one point, so the loop ends: 5 points leave 2, and 1 leaves none.
      history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(h / 2 + 1));
    } while (!history.empty() && HistorySize(history) + l + 20 >= budget);
  }
  history.push_back(point);
  index = static_cast<int>(history.size()) - 1;
}

bool ShowReturnPoint(const Tarcomp& history, int index, bool forward) {
  if (index < 0 || index >= static_cast<int>(history.size()) || !ApplyReturnPointEdit) return false;
  return ApplyReturnPointEdit(history[static_cast<size_t>(index)], forward);
}
