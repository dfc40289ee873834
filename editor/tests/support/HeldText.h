#pragma once
// Records holding a text from memory, fully indexed, on a 19 x 10 grid with the view at the
// file's start: the engine tests' usual records (the keys, typing, the mouse and the views).
#include <string>

#include "editor/StrucRec.h"
#include "editor/ViewText.h"

// viewRows rows in view, the caret on the first cell.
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

// Five rows in view in the view mode given, the caret on window cell (cell, row); WTX rows hold
// maxLine characters.
inline void Hold(TStrucRec& rec, const std::string& text, int mode, int cell, int row, int maxLine = 70,
                 const std::string& codePage = "WIN") {
  HoldText(rec, text, 5, maxLine);
  rec.CodePage = codePage;
  rec.ViewMode = mode;
  rec.CaretX = cell * rec.CharWidth;
  rec.CaretY = row * rec.RowHeight;
}

inline std::string Text(const TStrucRec& rec) { return rec.Pieces.Read(0, rec.Pieces.Size()); }
