#pragma once
// Starting a comparison by fragments: both files loaded into the comparison's windows, refused
// when binary, matched in four stages with progress and Esc, and the first page laid out.
#include <string>

#include "compare/CompareState.h"
#include "compare/FragmentView.h"

// What the comparison dialog's page "По фрагментам" hands over.
struct TFragStart {
  std::string Window = "5";     // the window of lines; empty: all of F2
  bool OneBlank = false;        // "Один пробел-разделитель слов"
  bool IgnoreLeading = false;   // "Игнорировать пробелы в начале строки"
  bool IgnoreTrailing = false;  // "Игнорировать пробелы в конце строки"
  bool IgnoreEmpty = false;     // "Игнорировать пустые строки"
  bool SameLevels = false;      // "Одинаковые разноуровневые строки"
  int MinLineSize = 0;          // the line sizes of the pieces (the editor's options)
  int MaxLineSize = DefaultMaxLineSize;
};

// Compares Cmp1.Name with Cmp2.Name by fragments into fr (the names set by the caller). True
// when it failed or was stopped (reported through the UI port).
bool CompareFilesByFragments(TCompareState& st, TFragState& fr, const TFragStart& opt);
// Frees the grid, the keys and both files.
void FreeFragmentData(TCompareState& st, TFragState& fr);
