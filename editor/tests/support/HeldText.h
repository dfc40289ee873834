#pragma once
// A record holding a text in a view of five rows on a 19 x 10 grid, for the engine tests of the
// keys and of typing.
#include <string>

#include "editor/StrucRec.h"
#include "editor/ViewText.h"

// The caret stands on window cell (cell, row); WTX rows hold maxLine characters.
inline void Hold(TStrucRec& rec, const std::string& text, int mode, int cell, int row, int maxLine = 70,
                 const std::string& codePage = "WIN") {
  rec = TStrucRec{};
  rec.CodePage = codePage;
  rec.Pieces.SetText(text, 0, maxLine);
  rec.MaxLineSize = maxLine;
  rec.Pieces.IndexAll();
  SyncTotals(rec);
  rec.RowHeight = 19;
  rec.CharWidth = 10;
  rec.ViewRows = 5;
  rec.ViewShiftX = 0;
  ResetViewToFileStart(rec);
  rec.ViewMode = mode;
  rec.CaretX = cell * rec.CharWidth;
  rec.CaretY = row * rec.RowHeight;
}

inline std::string Text(const TStrucRec& rec) { return rec.Pieces.Read(0, rec.Pieces.Size()); }
