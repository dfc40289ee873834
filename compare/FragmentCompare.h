#pragma once
// Starting a comparison by fragments: both files loaded into the comparison's windows, refused
// when binary, matched in four stages with progress and Esc, and the first page laid out.
#include <string>

#include "compare/CompareState.h"
#include "compare/FragmentSearch.h"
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
// when the comparison stands on its first page; false when it failed or was stopped (reported
// through the UI port).
[[nodiscard]] bool CompareFilesByFragments(TCompareState& st, TFragState& fr, const TFragStart& opt);
// Frees the grid, the keys and both files.
void FreeFragmentData(TCompareState& st, TFragState& fr);

// What the comparison dialog's page "По фрагменту поиска" hands over.
struct TFragSearchStart {
  bool Visual = true;           // rgShowRes "визуальный"; false "информационный"
  bool Protocol = false;        // "Создать протокол"
  TFragSearchOptions Options;   // the blanks, empty lines and case boxes
  std::u16string Fragment;      // the fragment's characters as the dialog shows them (the count's)
  int MinLineSize = 0;          // the line sizes of the pieces (the editor's options)
  int MaxLineSize = DefaultMaxLineSize;
};

// The search of the fragment (sel, a block of Cmp1) in Cmp2 shown in view mode 5: both files
// loaded (binary ones refused), the occurrences searched with the progress and Esc, the
// protocol written when asked, and the first page laid out with the fragment and the
// occurrences marked. True when the search stands on its first page; false when it failed or
// was stopped (reported through the UI port). A protocol that could not be written is reported
// and the search is shown all the same.
[[nodiscard]] bool CompareFilesBySearchFragment(TCompareState& st, TFragState& fr, const TFragSelection& sel,
                                                const TFragSearchStart& opt);
// The result of the last search, which the view draws.
extern TFragSearchResult FragSearchRec;
