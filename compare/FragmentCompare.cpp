/*
 * Runs two kinds of fragment comparison over a pair of text files and prepares the grid view that
 * shows the result. Both entry points go the same way: load the files, copy the caller's options
 * into fr, run a matcher that can be interrupted, fill fr.Grid, install the callbacks that read
 * lines on demand, and draw the first page. One matches whole files against each other, the other
 * looks for a selected fragment and keeps its result in the global FragSearchRec. When either
 * returns false, fr.Active stays false. FreeFragmentData drops the view's data together with the
 * comparison's.
 */
#include "compare/FragmentCompare.h"

#include <algorithm>
#include <memory>

#include "compare/LineCompare.h"
#include "foundation/Messages.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace {

// Progress of the stages in the UI port, and Esc; checked every few units.
class TStageProgress {
 public:
  explicit TStageProgress(TCompareState& st) : st_(st) {}
  // False asks the matcher to stop. The first call of a new stage reports at once; after that only
  // every 4096th call does, and the calls between return true without looking at StopRequest or
  // Esc.
  bool operator()(int stage, std::int64_t done, std::int64_t total) {
    if (stage != stage_) {
      stage_ = stage;
      label_ = std::to_string(stage) + "(4)" + TranslateStr(" этап:");
      count_ = 0;
    } else if (++count_ % 4096 != 0) {
      return true;
    }
    // The gauge takes int, so totals above 2^30 are divided by 1024: 3000000000 becomes 2929687,
    // plus 1. The added 1 keeps the maximum above zero for an empty total.
    const int scale = total > (1 << 30) ? 1024 : 1;
    Ui().Progress(static_cast<int>(done / scale), static_cast<int>(total / scale) + 1, label_);
    // Events run before the flag is read, so a stop requested by a handler takes effect in this
    // same call.
    Ui().ProcessEvents();
    return !(st_.StopRequest || Ui().EscPressed());
  }

 private:
  TCompareState& st_;
  int stage_ = 0;
  std::int64_t count_ = 0;
  std::string label_;
};

}  // namespace

void FreeFragmentData(TCompareState& st, TFragState& fr) {
  fr.Grid.clear();
  fr.WordGrid.clear();
  fr.Page.clear();
  fr.LongLines.clear();
  // The callback made by the comparisons holds a reference to st, so it must not outlive that
  // state.
  fr.LineKey = nullptr;
  fr.LineMarks = nullptr;
  fr.Active = false;
  FreeComparisonData(st);
}

namespace {

// What both fragment views do first: the options read afresh, the view mode, the line sizes and
// both files loaded, a binary one refused. True when both text files are loaded; false when that
// failed (reported).
[[nodiscard]] bool LoadFragmentFiles(TCompareState& st, TFragState& fr, int viewMode, int minLineSize,
                                     int maxLineSize) {
  ReadFileEditOptions(StrucRec, 1);
  StrucRec.ViewMode = viewMode;
  fr.ViewMode = viewMode;
  fr.Active = false;
  if (!SetCompareLineSizes(st, minLineSize, maxLineSize)) return false;
  // Both chains are emptied before either file is loaded, so a failure on the first leaves no
  // pieces of an earlier run in the second.
  for (int n : {1, 2}) st.Cmp(n).Pieces = TPieceChain();
  for (int n : {1, 2}) {
    TCompareFile& f = st.Cmp(n);
    if (!LoadCompareFile(st, f, false, true)) return false;
    if (f.Binary) {
      ShowMsg(TranslateStr("Файл ") + f.Name + "\r\n" + TranslateStr("двоичный. Cравнение невозможно!"), 1);
      return false;
    }
  }
  return true;
}

// The caption, the status and the first page of a fragment view.
void ShowFirstFragmentPage(TCompareState& st, TFragState& fr, const std::string& status) {
  st.Caption = CompareCaption(st);
  st.StatusText = status;
  Ui().Status(st.StatusText);
  fr.Row = -1;
  fr.NextWord1 = fr.NextWord2 = 0;
  DrawFragmentCompare(fr, 0);
  // Set only after the first page is drawn; until then the view counts as inactive.
  fr.Active = true;
}

}  // namespace

bool CompareFilesByFragments(TCompareState& st, TFragState& fr, const TFragStart& opt) {
  if (!LoadFragmentFiles(st, fr, 4, opt.MinLineSize, opt.MaxLineSize)) return false;
  TFragOptions& o = fr.Options;
  // The window depends on the second file's line count, so this has to follow the load.
  o.Window = FragmentWindowOf(opt.Window, st.Cmp2.LineCount);
  o.OneBlank = opt.OneBlank;
  o.IgnoreLeading = opt.IgnoreLeading;
  o.IgnoreTrailing = opt.IgnoreTrailing;
  o.IgnoreEmpty = opt.IgnoreEmpty;
  o.SameLevels = opt.SameLevels;
  o.IgnoreCase = false;
  fr.WordDelimiter = " ";
  fr.FirstLong = true;
  fr.WordGrid.assign(1, TFragWordRow{});
  st.RowCount = std::max(st.Cmp1.RowCount, st.Cmp2.RowCount);
  st.LineCount = std::max(st.Cmp1.LineCount, st.Cmp2.LineCount);
  StrucRec.LineCount = st.LineCount;

  Ui().Status(TranslateStr("Идет процесс фрагментного сравнения файлов ..."));
  const TFragSide side1 = FragSideOfChain(st.Cmp1.Pieces, o, st.CodePage);
  const TFragSide side2 = FragSideOfChain(st.Cmp2.Pieces, o, st.CodePage);
  const bool matched = MatchFileFragments(side1, side2, o, fr.Grid, TStageProgress(st));
  Ui().Progress(0, 0, "");
  if (!matched) {
    fr.Grid.clear();
    // The dialog the box stands over no longer says that the comparison runs.
    Ui().Status("");
    ShowMsg(TranslateStr("Процесс сравнения файлов прерван"), 1);
    return false;
  }
  // The code page and options are captured by value, so line keys keep the settings of this run
  // even if st or fr.Options change later. st itself is captured by reference and must outlive the
  // callback.
  const std::string codePage = st.CodePage;
  const TFragOptions keyOptions = o;
  fr.LineKey = [&st, codePage, keyOptions](int side, std::int64_t line) {
    return GetFragmentLineText(st.Cmp(side).Pieces, line, keyOptions, codePage);
  };
  ShowFirstFragmentPage(st, fr, CompareStatusText(st));
  return true;
}

// Result of the last fragment search. The view's LineMarks callback reads it on each call, so it
// must stay unchanged while that view is shown.
TFragSearchResult FragSearchRec;

bool CompareFilesBySearchFragment(TCompareState& st, TFragState& fr, const TFragSelection& sel,
                                  const TFragSearchStart& opt) {
  // Cleared before loading, so a failed load does not leave the previous search's result behind.
  FragSearchRec = TFragSearchResult{};
  if (!LoadFragmentFiles(st, fr, 5, opt.MinLineSize, opt.MaxLineSize)) return false;
  Ui().Status(TranslateStr("Идет процесс сравнения файлов по фрагменту поиска ..."));
  TFragOptions& o = fr.Options;
  // Starts from defaults, so fields not copied below, such as Window and SameLevels, carry nothing
  // over from an earlier comparison.
  o = TFragOptions{};
  o.OneBlank = opt.Options.OneBlank;
  o.IgnoreLeading = opt.Options.IgnoreLeading;
  o.IgnoreTrailing = opt.Options.IgnoreTrailing;
  o.IgnoreEmpty = opt.Options.IgnoreEmpty;
  o.IgnoreCase = opt.Options.IgnoreCase;
  fr.WordDelimiter = " ";
  fr.FirstLong = true;
  fr.WordGrid.assign(1, TFragWordRow{});
  st.ProtocolOn = false;
  st.RowCount = std::max(st.Cmp1.RowCount, st.Cmp2.RowCount);
  st.LineCount = std::max(st.Cmp1.LineCount, st.Cmp2.LineCount);
  StrucRec.LineCount = st.LineCount;

  // The gauge moves when the percentage does; events and Esc are looked at every few hundred
  // start lines.
  int shown = -1;
  std::int64_t lines = 0;
  const bool searched = SearchFragmentInFile(st.Cmp1.Pieces, st.Cmp2.Pieces, sel, opt.Options, st.CodePage,
                                             FragSearchRec, [&](int percent) {
                                               if (percent != shown) {
                                                 shown = percent;
                                                 Ui().Progress(percent, 100, "");
                                               }
                                               // StopRequest is tested on every call, Esc only on
                                               // every 256th.
                                               if (++lines % 256 != 0) return !st.StopRequest;
                                               return !(st.StopRequest || Ui().EscPressed());
                                             });
  Ui().Progress(0, 0, "");
  if (!searched) {
    // Whatever an interrupted search had gathered is dropped.
    FragSearchRec = TFragSearchResult{};
    Ui().Status("");
    ShowMsg(TranslateStr("Процесс сравнения файлов прерван"), 1);
    return false;
  }
  if (opt.Protocol) {
    st.ProtocolOn = true;
    const TFragSearchNames names{st.Cmp1.Name, st.Cmp2.Name, st.Cmp1.LineCount, st.Cmp2.LineCount};
    // A protocol that could not be written is reported by its writer; the view is shown all the same.
    static_cast<void>(WriteFragmentSearchProtocol(FragSearchRec, opt.Options, names, StrucRec.ProtocolLineMax,
                                                  !StrucRec.ProtocolNew));
  }
  // One grid row per line number: the view shows line r + 1 of each file side by side.
  fr.Grid.assign(static_cast<size_t>(FragSearchRec.RowCount()), TFragRow{});
  for (size_t r = 0; r < fr.Grid.size(); ++r) {
    const auto line = static_cast<std::int64_t>(r + 1);
    // Zero marks a side that has no such line. With 3 and 5 lines, the row at r = 3 gets Line1 = 0
    // and Line2 = 4.
    fr.Grid[r].Line1 = line <= st.Cmp1.LineCount ? line : 0;
    fr.Grid[r].Line2 = line <= st.Cmp2.LineCount ? line : 0;
  }
  const std::string codePage = st.CodePage;
  const TFragSearchOptions keyOptions = opt.Options;
  fr.LineKey = [&st, codePage, keyOptions](int side, std::int64_t line) {
    return FragmentSearchLine(st.Cmp(side).Pieces, line, keyOptions, codePage);
  };
  fr.LineMarks = [](int side, std::int64_t line) {
    std::vector<std::pair<int, int>> spans;
    // Rows count from 0 and lines from 1, hence the shift. A line without a row yields no marks.
    const TFragReportRow* row = FragSearchRec.Row(line - 1);
    if (!row) return spans;
    for (const TFragSpan& s : side == 1 ? row->Marks1 : row->Marks2) spans.emplace_back(s.From, s.To);
    return spans;
  };
  ShowFirstFragmentPage(st, fr,
                        CompareStatusText(st) + ".  " + TranslateStr("Найдено фрагментов: ") + std::to_string(FragSearchRec.Found));
  return true;
}
