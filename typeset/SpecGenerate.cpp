/*
 * Takes a source file through to drawn pages: the lines are loaded and filtered, laid out in pass
 * 1, a page range is chosen, pass 2 draws, and a closing step tidies up and reports the page
 * count. GenerateSpecSet keeps that order, and a failed layout or a cancelled choice ends the run
 * before drawing. The steps hand results on through the shared SpecRun() record: the selection
 * reads the page starts and list ranges and fills PageList. Each hook is tested before its call,
 * so the code also runs with none set.
 */
#include "typeset/SpecGenerate.h"

#include <algorithm>
#include <vector>

#include "editor/StrucRec.h"
#include "foundation/SharedState.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecLists.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecSource.h"
#include "typeset/SpecTables.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

const char* const FontNames[] = {"Arial", "Courier New", "Times New Roman"};

// The items a header line chose last (a headless run has no parameters window to ask).
int gHeaderFontItem = 2;
int gHeaderSizeItem = 1;

// A negative font item leaves everything as it was. A font with a negative size still replaces the
// remembered font item but keeps the remembered size. Without the chooser hook the item indexes
// FontNames directly, so it must then be 0 to 2.
void ApplyHeaderFont(const SpecHeader& header) {
  if (header.fontItem < 0) return;
  const int size = header.sizeItem;
  if (SpecChooseHeaderFont) {
    SpecChooseHeaderFont(header.fontItem, size);
  } else if (size >= 0) {
    SpecFontName = FontNames[header.fontItem];
  }
  gHeaderFontItem = header.fontItem;
  if (size >= 0) gHeaderSizeItem = size;
}

// Starts from the remembered header items, which stand when no hook reports the choice in force;
// so it has to run after ApplyHeaderFont.
void ShowFontPanel() {
  int font = gHeaderFontItem, size = gHeaderSizeItem;
  if (SpecFontChoiceInForce) SpecFontChoiceInForce(font, size);
  if (SpecEditorFontPanel) SpecEditorFontPanel(SpecFontPanelText(font, size));
}

void HideGauges() {
  if (SpecEditorGauge) {
    SpecEditorGauge(1, 0, 0);
    SpecEditorGauge(2, 0, 0);
  }
  if (SpecEditorStatusText) SpecEditorStatusText(std::string());
}

// Steps 3 to 5: the file's lines into SpecSourceLines.
bool LoadSpecSource(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    ShowMsg(TranslateStr("Нет файла показа"), 1);
    return false;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  bytes.clear();
  SpecHeader header;
  // An empty file has no first line to read, so the header keeps its defaults and the remaining
  // steps run unchanged.
  if (!lines.empty()) header = ReadSpecHeader(lines[0]);
  ApplyHeaderFont(header);
  ShowFontPanel();
  FilterSpecSource(lines, header.isHeader, SpecRun().SpecSourceLines);
  return true;
}

// A page 0 given alone or as the start of a run: the range names no page there.
bool NamesPageZero(const std::string& range) {
  const std::vector<std::string> items = SplitQuoteAware(range, ";");
  for (const std::string& field : items) {
    const std::string item = Trim(field);
    const size_t dash = item.find('-');
    const std::string first = Trim(item.substr(0, dash));
    // Only a start made wholly of zeros counts: "0" and "00" go on, "10" and an empty start are
    // passed over.
    if (first.empty() || first.find_first_not_of('0') != std::string::npos) continue;
    if (dash == std::string::npos) return true;
    const std::string last = Trim(item.substr(dash + 1));
    // "0-5" names page zero; "0-" or "0-x" does not match here and is left to the page list
    // parser.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos) return true;
  }
  return false;
}

}  // namespace

// Resets the run record first, so nothing read from an earlier run survives. The cleanup after the
// line loop happens on failure too, and only then is the result looked at.
bool RunSpecPass1(const std::string& path) {
  ResetSpecRun();
  SpecRunState& r = SpecRun();
  if (!FileExists(path)) {
    ShowMsg(TranslateStr("Нет файла показа"), 1);
    return false;
  }
  if (!LoadSpecSource(path)) return false;
  FormulaBoldQueue.clear();
  PrepareSpecPass1();
  const bool ok = RunSpecPass1Lines();
  FinishSpecListLayout();
  if (SpecClearTableEditorChanged) SpecClearTableEditorChanged();
  FormulaBoldQueue.clear();
  // The error message below does not need this list: it quotes SpecCurrentSourceLine, which is
  // held apart from it.
  r.SpecSourceLines.Clear();
  r.SpecCurrentPage = r.PageNo;
  if (!ok) {
    ShowMsg(TranslateStr("Процесс прерван, ошибка набора в строке:") + "\r\n" + SpecCurrentSourceLine, 2);
    HideGauges();
  }
  return ok;
}

// An empty range means all pages. On false, pages may already have been changed, so the caller
// must not use it.
bool SpecPagesOfRange(const std::string& range, int pageCount, const TStringList& listRanges, TStringList& pages) {
  pages.Clear();
  if (Trim(range).empty()) {
    for (int p = 1; p <= pageCount; ++p) pages.Add(std::to_string(p));
    return true;
  }
  // A result above zero from ParsePageList is treated as a refusal, as in SpecWidenedRangeText.
  if (ParsePageList(range, pageCount, pages) > 0 || pages.Empty() || NamesPageZero(range)) return false;
  if (listRanges.Empty()) return true;
  // A page inside a list's range stands for the whole range, so a list is always shown whole.
  std::vector<std::string> ranges;
  // A list range without a dash has no end and runs to the last page: "8" in a set of 12 pages
  // becomes "8-12".
  for (int i = 0; i < listRanges.Count(); ++i)
    ranges.push_back(Holds(listRanges[i], "-") ? listRanges[i] : listRanges[i] + "-" + std::to_string(pageCount));
  std::vector<std::string> entries;
  for (int i = 0; i < pages.Count(); ++i) {
    const int index = FindRangeItemIndex(ranges, std::stoll(pages[i]));
    const std::string entry = index >= 0 ? ranges[static_cast<size_t>(index)] : pages[i];
    // Neighbouring pages of one list give a single entry. With a list on 3-6, the pages 2, 4, 5, 9
    // become "2;3-6;9;", which is parsed again into the final pages.
    if (entries.empty() || entries.back() != entry) entries.push_back(entry);
  }
  std::string joined;
  for (const std::string& entry : entries) joined += entry + ";";
  ParsePageList(joined, pageCount, pages);
  return true;
}

// Explains each list that was shown in full though only part of it was asked for. The text is
// empty when nothing was widened, including for an empty or refused range.
std::string SpecWidenedRangeText(const std::string& range, int pageCount, const TStringList& listRanges) {
  TStringList typed;
  if (Trim(range).empty() || listRanges.Empty() || ParsePageList(range, pageCount, typed) > 0) return {};
  std::vector<int> pages;
  for (int i = 0; i < typed.Count(); ++i) {
    int page = 0;
    if (ParseIntText(typed[i], page)) pages.push_back(page);
  }
  std::string said;
  for (int i = 0; i < listRanges.Count(); ++i) {
    const std::string item = Holds(listRanges[i], "-") ? listRanges[i] : listRanges[i] + "-" + std::to_string(pageCount);
    TPos from = 0, to = 0;
    ParseRangeItem({item}, 1, from, to);
    // The pages typed inside the list's range; the list is shown whole where one of them is.
    std::vector<bool> typedIn(static_cast<size_t>(std::max<TPos>(0, to - from + 1)), false);
    for (const int page : pages)
      if (page >= from && page <= to) typedIn[static_cast<size_t>(page - from)] = true;
    const auto first = std::find(typedIn.begin(), typedIn.end(), true);
    // A list with no typed page is not shown because of this range, and one typed in full was not
    // widened; neither needs a note.
    if (first == typedIn.end() || std::find(typedIn.begin(), typedIn.end(), false) == typedIn.end()) continue;
    const TPos lo = from + (first - typedIn.begin());
    // The first and last typed pages inside the list. For a list on 3-7 with 4 and 5 typed, lo is
    // 4 and hi is 5, so both ends were added and the whole span is named; with 5-7 typed only the
    // start is, with 3-4 only the end.
    const TPos hi = from + (typedIn.rend() - std::find(typedIn.rbegin(), typedIn.rend(), true)) - 1;
    const std::string shown = std::to_string(from) + "-" + std::to_string(to);
    std::string why;
    if (from < lo && to <= hi)
      why = TranslateStr("список начинается на странице") + " " + std::to_string(from);
    else if (from >= lo && to > hi)
      why = TranslateStr("список заканчивается на странице") + " " + std::to_string(to);
    else
      why = TranslateStr("список занимает страницы") + " " + shown;
    said += "; " + TranslateStr("показаны страницы") + " " + shown + ": " + why;
  }
  // Each note was added with a leading "; ", so the first two characters are dropped.
  return said.empty() ? said : said.substr(2);
}

// Asks again until the range is accepted or the question is cancelled. Without the hook the range
// stays empty, which selects all pages at once, so the loop cannot repeat.
bool SelectSpecPages() {
  SpecRunState& r = SpecRun();
  r.SpecCurrentPage = r.PageNo;
  for (;;) {
    std::string range;
    if (SpecAskPageRange && !SpecAskPageRange(r.SpecCurrentPage, range)) {
      HideGauges();
      return false;
    }
    r.SpecShowRange = range;
    if (SpecPagesOfRange(range, r.SpecPageStarts.Count(), r.SpecListPageRanges, r.PageList)) return true;
    ShowMsg(TranslateStr("Неправильно задан диапазон страниц"), 4);
  }
}

std::function<void(const std::string&)> SpecShowPages;
const TKeptStartState kKeptForTests(SpecShowPages);

// Runs after a stopped drawing as well: the image is settled and the links are built either way,
// and only the page count report is left out.
void FinishSpecRun(bool stopped) {
  SpecRunState& r = SpecRun();
  SpecViewerImage& image = SpecViewerPages();
  // One empty page area closes the image below the last page drawn.
  if (!r.SpecBookmarks.Empty()) {
    const std::string& last = r.SpecBookmarks[r.SpecBookmarks.Count() - 1];
    int position = 0;
    if (ParseIntText(GetField(last, "%", 3), position) && position == r.ImagePageCount) image.AppendSlot();
  }
  image.SettleAll();
  // From here on the current page is the total number of pages, which the count text and the
  // widened range note below rely on.
  r.SpecCurrentPage = r.SpecPageStarts.Count();
  FormulaBoldQueue.clear();
  r.BlockLines.Clear();
  r.ListWidthStack.clear();
  r.ListFontStack.Clear();
  // A link gets its area only when its page was drawn; its name keeps its number.
  r.SpecDrawnLinks.clear();
  for (int i = 0; i < SpecLinkTargets.Count() && i < SpecLinkInfo.Count(); ++i) {
    if (SpecLinkInfo[i].empty()) continue;
    SpecRunState::DrawnLink link;
    link.Index = i;
    link.Name = "RefLink" + std::to_string(i);
    ParseIntText(SpecLinkRectLeft[i], link.Left);
    ParseIntText(SpecLinkRectTop[i], link.Top);
    ParseIntText(SpecLinkRectRight[i], link.Right);
    ParseIntText(SpecLinkRectBottom[i], link.Bottom);
    r.SpecDrawnLinks.push_back(link);
  }
  // The viewer's own copy of the screen values, and a link object over every link drawn.
  CaptureSpecScreenValues();
  if (SpecLinkPageImage) CreateSpecLinkObjects(SpecLinkPageImage);
  HideGauges();
  if (stopped) return;
  const std::string pages = std::to_string(r.SpecCurrentPage);
  // A full run over 12 pages reports "12"; a range that drew 3 of them reports "3 (12)".
  r.SpecPageCountText = TranslateStr("Число страниц:") + " " +
                        (Trim(r.SpecShowRange).empty() ? pages : std::to_string(r.ImagePageCount) + " (" + pages + ")");
  // A range widened to whole lists says so beside the count, where the user reads what is shown.
  const std::string widened = SpecWidenedRangeText(r.SpecShowRange, r.SpecCurrentPage, r.SpecListPageRanges);
  if (!widened.empty()) r.SpecPageCountText += "; " + widened;
  if (SpecShowPages) SpecShowPages(r.SpecPageCountText);
}

// Clears the stop flag in both places before pass 1 starts, so a stop from an earlier run does not
// carry over.
void GenerateSpecSet(const std::string& path) {
  SpecRun().SpecSetAbort = false;
  ::SpecSetAbort = false;
  if (!RunSpecPass1(path)) return;
  if (!SelectSpecPages()) return;
  const bool drawn = RunSpecPass2();
  FinishSpecRun(!drawn);
}
