#pragma once
// A record holding a text from memory, fully indexed, on a 19 x 10 grid with the caret on the
// first cell and the view at the file's start: the engine tests' usual record.
#include <string>

#include "editor/StrucRec.h"
#include "editor/ViewText.h"

inline void HoldText(TStrucRec& rec, const std::string& text, int viewRows, int maxLine = DefaultMaxLineSize) {
  rec = TStrucRec{};
  rec.Pieces.SetText(text, 0, maxLine);
  rec.MaxLineSize = maxLine;
  rec.Pieces.IndexAll();
  SyncTotals(rec);
  rec.RowHeight = 19;
  rec.CharWidth = 10;
  rec.ViewRows = viewRows;
  rec.ViewShiftX = 0;
  rec.CaretX = rec.CaretY = 0;
  ResetViewToFileStart(rec);
}
