// The PDF writer of the special set: each page picture of the output pass goes into the file as
// soon as it is drawn, with its words, places and links; the file is written under a temporary
// name and renamed into place.
#include "typeset/SpecPdf.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>

#include "editor/StrucRec.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ReplacementFile.h"
#include "foundation/Messages.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "typeset/PdfPageWriter.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"
#include "typeset/TextPrint.h"

std::function<void(const std::string&)> SpecOpenPdfFile;
std::function<void(const std::string&)> SpecPdfStatus;
std::function<void()> SpecPdfChooseRange;
const TKeptStartState kKeptForTests(SpecOpenPdfFile, SpecPdfStatus, SpecPdfChooseRange);

namespace {

constexpr double PageWidthPt = 595;
constexpr double PageHeightPt = 842;
// The name of page anchors that the drawing pass sets at every page's top.
const char* const PageAnchor = "Page#";

void ShowStatus(const std::string& text) {
  if (SpecPdfStatus)
    SpecPdfStatus(text);
  else
    Ui().Status(text);
}

bool IsNumber(const std::string& text, int& value) { return !text.empty() && IsDigits(text) && ParseIntText(text, value); }

// One picture of the output pass as a PDF page: the picture over the whole page, the texts drawn
// on it beneath (each word over the box its letters fill, in the characters it shows),
// its page's bookmarks as places (those of "[m]" in the outline, in the order met) and its links,
// to bookmarks, to the first picture of a document page or to an address.
bool AddPage(PdfPageWriter& pdf, const SpecPageImage& picture, std::set<std::string>& placed) {
  // Pixels to points from the picture's own size: it covers the whole page.
  const double dx = PageWidthPt / std::max(1, picture.Width);
  const double dy = PageHeightPt / std::max(1, picture.Height);
  std::vector<PdfWord> words;
  words.reserve(picture.Texts.size());
  for (const SpecPageText& t : picture.Texts) {
    if (t.Text.trimmed().isEmpty() || t.Box.width() <= 0 || t.Box.height() <= 0) continue;
    words.push_back({t.Box.x() * dx, t.Box.y() * dy, t.Box.width() * dx, t.Box.height() * dy, t.Text.toStdU16String()});
  }
  const int pg = picture.Page;
  std::vector<PdfLink> links;
  for (int l = 0; l < SpecLinkTargets.Count() && l < SpecLinkInfo.Count(); ++l) {
    int number = 0;
    if (!IsNumber(GetField(SpecLinkInfo[l], "%", 4), number) || number != pg) continue;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!ParseIntText(SpecLinkRectLeft[l], left) || !ParseIntText(SpecLinkRectTop[l], top) ||
        !ParseIntText(SpecLinkRectRight[l], right) || !ParseIntText(SpecLinkRectBottom[l], bottom))
      continue;
    PdfLink link{left * dx, top * dy, right * dx, bottom * dy, PdfLinkTo::Uri, SpecLinkTargets[l], 0};
    if (StartsWith(link.Target, "bmark:")) {
      link.To = PdfLinkTo::NamedPlace;
      link.Target.erase(0, 6);
      link.Border = 1;
    } else if (IsNumber(Trim(link.Target), number)) {
      link.To = PdfLinkTo::Place;
      link.Target = std::to_string(number);
      link.Border = 1;
    }
    links.push_back(std::move(link));
  }
  if (!pdf.AddPage(std::string_view(picture.Jpeg.constData(), static_cast<size_t>(picture.Jpeg.size())), words, links))
    return false;
  pdf.AddPlace(std::to_string(pg), 0, false);
  const TStringList& bookmarks = SpecRun().SpecBookmarks;
  for (int b = 0; b < bookmarks.Count(); ++b) {
    const std::string name = GetField(bookmarks[b], "%", 1);
    int number = 0, y = 0;
    const bool anchor = StartsWith(name, PageAnchor);
    // A page anchor names its document page; its third field is the viewer's page area.
    if (anchor ? !IsNumber(name.substr(5), number) : !IsNumber(GetField(bookmarks[b], "%", 3), number)) continue;
    if (number != pg || !placed.insert(name).second) continue;
    if (!anchor) ParseIntText(GetField(bookmarks[b], "%", 2), y);
    pdf.AddPlace(name, y * dy, true);
    if (!anchor) pdf.AddOutlineEntry(name, name);
  }
  return true;
}

// Why the writing of page stopped: the file's reason, a file too large for its table, or a page
// picture the writer could not take.
std::string StopText(const PdfPageWriter& pdf, const ReplacementFile& file, int page) {
  switch (pdf.Stopped()) {
    case PdfWriteStop::TooLarge:
      return SaveErrorText(EFBIG);
    case PdfWriteStop::BadPicture:
      return TranslateStr("Нехватка памяти при генерирации PDF страницы:") + " " + std::to_string(page);
    default:
      return SaveErrorText(file.Error());
  }
}

}  // namespace

SpecPdfEnd WriteSpecPdfFile(const std::string& path, const std::vector<int>& pages, int& pagesDone, std::string& error,
                            const std::function<void(int)>& progress, bool* earlierKept) {
  pagesDone = 0;
  error.clear();
  if (earlierKept) *earlierKept = true;
  const std::string noPages = TranslateStr("Неправильно задан диапазон страниц");
  if (pages.empty()) {
    error = noPages;
    return SpecPdfEnd::Failed;
  }
  // The pages go to a work file as they are drawn (beside the target, or where it can be made
  // when the target's folder takes no new file); the target is replaced only by the whole file.
  // A file put in place by a rename gets the permissions of the file it replaces, a new one
  // those the user's umask gives (a temporary file alone is readable by its owner only).
  auto work = std::make_unique<ReplacementFile>(ToFsPath(path));
  ReplacementFile& temp = *work;
  if (!temp.IsOpen()) {
    error = SaveErrorText(temp.Error());
    return SpecPdfEnd::Failed;
  }
  PdfPageWriter pdf([&temp](const char* data, size_t size) { return temp.Write(data, size); }, PageWidthPt,
                    PageHeightPt);
  if (!pdf.Begin()) {
    error = StopText(pdf, temp, 1);
    return SpecPdfEnd::Failed;
  }
  // The viewer's link areas come back when the file is done; the pass overwrites them.
  SpecLinkBackup viewerLinks;
  viewerLinks.Save();
  SpecRunState& r = SpecRun();
  // An Esc pressed before the writing began does not stop it.
  r.SpecSetAbort = false;
  ::SpecSetAbort = false;
  SpecPdfEnd end = SpecPdfEnd::Written;
  // Each page goes into the file as soon as it is drawn, while the link lists hold its printer
  // values; its picture is freed before the next page is drawn.
  std::set<std::string> placed;
  std::string pageError;
  const bool drawn = OutputSpecPages(SpecOutputMode::Pdf, pages, [&](SpecPageImage& picture) {
    if (!AddPage(pdf, picture, placed)) {
      pageError = StopText(pdf, temp, pagesDone + 1);
      return false;
    }
    ++pagesDone;
    if (progress) progress(pagesDone);
    return true;
  });
  if (!drawn) {
    end = r.StoppedByEsc ? SpecPdfEnd::Stopped : SpecPdfEnd::Failed;
    if (!pageError.empty())
      error = pageError;
    else if (r.GenerationError)
      error = TranslateStr("Процесс прерван, ошибка набора в строке:") + " " + SpecCurrentSourceLine;
    else if (end == SpecPdfEnd::Failed)
      error = TranslateStr("Нехватка памяти при генерирации PDF страницы:") + " " + std::to_string(pagesDone + 1);
  }
  SpecPageImages.clear();
  ReleaseSpecPageImage();
  if (end == SpecPdfEnd::Written) {
    if (pagesDone == 0) {
      error = noPages;
      end = SpecPdfEnd::Failed;
    } else if (!pdf.Finish()) {
      error = StopText(pdf, temp, pagesDone);
      end = SpecPdfEnd::Failed;
    } else if (!temp.Commit(PdfCopyWatch(ShowStatus))) {
      if (temp.Stopped()) {
        // Esc during the copy over the earlier file: it holds its earlier bytes again.
        end = SpecPdfEnd::Stopped;
        r.StoppedByEsc = true;
        if (ProgramEndRequested() == TProgramEnd::None) Ui().ResetEsc();
      } else {
        error = SaveErrorText(temp.Error());
        std::string at;
        if (FromFsPath(temp.EarlierBytes(), at) && !at.empty())
          error += "\r\n" + EarlierBytesKeptAt(at);
        if (earlierKept) *earlierKept = temp.TargetKept();
        end = SpecPdfEnd::Failed;
      }
    }
  }
  viewerLinks.Restore();
  // A stopped writing's work file (as large as the pages written) goes before the stop is told.
  if (end == SpecPdfEnd::Stopped) {
    work.reset();
    TellSpecStop(std::string());
  }
  return end;
}

void SaveSpecSetPdf(bool askAllPages) {
  TSpecSetParams& params = SpecSetParams;
  if (askAllPages) {
    // While the viewer shows a range of pages, a file of all pages cannot be made: nothing is
    // asked, and the range is offered as the answer No offers it.
    const bool rangeShown = SpecShowChoice.SelectSpan == 1;
    if (rangeShown || Ui().Ask(TranslateStr("Хотите создать PDF-файл для всех страниц?"), std::string(),
                               BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::No) {
      params.SelectSpan = 1;
      params.CreatePdf = true;
      params.Span = SpecShowChoice.Span;
      if (SpecPdfChooseRange) SpecPdfChooseRange();
      return;
    }
    params.SelectSpan = 0;
    params.Span.clear();
    params.CreatePdf = true;
  }
  if (SpecRangeMissing(params.SelectSpan, params.Span)) {
    ShowMsg(SpecRangeMissingText(), 4);
    return;
  }
  const int count = SpecRun().SpecPageStarts.Count();
  std::vector<int> chosen;
  if (!SpecOutputPages(params.SelectSpan, params.Span, count, chosen)) {
    ShowMsg(TranslateStr("Неправильно задан диапазон страниц"), 4);
    return;
  }
  std::string path = StrucRec.FileName;
  if (!path.empty()) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    path += ".pdf";
  }
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"),
                           TranslateStr("PDF-файлы (*.pdf)|*.pdf|Все файлы (*.*)|*.*"), path, ".pdf",
                           ReplaceAsk::ByCaller))
    return;
  if (!ConfirmPdfFile(path)) return;
  const std::string pages = TranslateStr("Число страниц:") + " " + std::to_string(count);
  ShowStatus(TranslateStr("Идет процесс создания PDF-файла ..."));
  const bool existed = FileExists(path);
  bool kept = true;
  int done = 0;
  std::string error;
  // The pages written of those chosen, and how to stop.
  const std::string of = " " + TranslateStr("из") + " " + std::to_string(chosen.size()) + "; " +
                         TranslateStr("остановить - Esc");
  const SpecPdfEnd end = WriteSpecPdfFile(path, chosen, done, error, [&pages, &of](int n) {
    ShowStatus(pages + "; " + TranslateStr("Генерация PDF страницы:") + " " + std::to_string(n) + of);
  }, &kept);
  switch (end) {
    case SpecPdfEnd::Written:
      ShowStatus(pages + ".  " + TranslateStr("Сгенерировано PDF страниц:") + " " + std::to_string(done));
      if (SpecOpenPdfFile) SpecOpenPdfFile(path);
      return;
    case SpecPdfEnd::Stopped:
      ShowStatus(TranslateStr("Процесс генерации прерван по Esc"));
      return;
    case SpecPdfEnd::Failed:
      ShowStatus(std::string());
      ShowMsg(PrintFileNotWritten(path, existed && kept, error), 2);
      return;
  }
}
