#include "compare/FragmentCompare.h"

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
  bool operator()(int stage, std::int64_t done, std::int64_t total) {
    if (stage != stage_) {
      stage_ = stage;
      label_ = std::to_string(stage) + "(4)" + TranslateStr(" этап:");
      count_ = 0;
    } else if (++count_ % 4096 != 0) {
      return true;
    }
    const int scale = total > (1 << 30) ? 1024 : 1;
    Ui().Progress(static_cast<int>(done / scale), static_cast<int>(total / scale) + 1, label_);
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
  fr.LineKey = nullptr;
  fr.Active = false;
  FreeComparisonData(st);
}

bool CompareFilesByFragments(TCompareState& st, TFragState& fr, const TFragStart& opt) {
  ReadFileEditOptions(StrucRec, 1);
  StrucRec.ViewMode = 4;
  fr.ViewMode = 4;
  fr.Active = false;
  if (SetCompareLineSizes(st, opt.MinLineSize, opt.MaxLineSize)) return true;
  for (int n : {1, 2}) st.Cmp(n).Pieces = TPieceChain();
  for (int n : {1, 2}) {
    TCompareFile& f = st.Cmp(n);
    if (LoadCompareFile(st, f, false, true)) return true;
    if (f.Binary) {
      ShowMsg(TranslateStr("Файл ") + f.Name + "\r\n" + TranslateStr("двоичный. Cравнение невозможно!"), 1);
      return true;
    }
  }
  TFragOptions& o = fr.Options;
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
  const bool stopped = MatchFileFragments(side1, side2, o, fr.Grid, TStageProgress(st));
  Ui().Progress(0, 0, "");
  if (stopped) {
    fr.Grid.clear();
    ShowMsg(TranslateStr("Процесс сравнения файлов прерван"), 1);
    return true;
  }
  const std::string codePage = st.CodePage;
  const TFragOptions keyOptions = o;
  fr.LineKey = [&st, codePage, keyOptions](int side, std::int64_t line) {
    return GetFragmentLineText(st.Cmp(side).Pieces, line, keyOptions, codePage);
  };
  st.Caption = CompareCaption(st);
  st.StatusText = CompareStatusText(st);
  Ui().Status(st.StatusText);
  fr.Row = -1;
  fr.NextWord1 = fr.NextWord2 = 0;
  DrawFragmentCompare(fr, 0);
  fr.Active = true;
  return false;
}
