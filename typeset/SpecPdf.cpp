// The PDF writer of the special set on libharu: page pictures, destinations, outline entries and
// link annotations, written under a temporary name and renamed into place.
#include "typeset/SpecPdf.h"

#include <hpdf.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "editor/StrucRec.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

std::function<void(const std::string&)> SpecOpenPdfFile;
std::function<void(const std::string&)> SpecPdfStatus;
std::function<void()> SpecPdfChooseRange;
const TKeptStartState kKeptForTests(SpecOpenPdfFile, SpecPdfStatus, SpecPdfChooseRange);

namespace {

constexpr HPDF_REAL PageWidthPt = 595;
constexpr HPDF_REAL PageHeightPt = 842;
// The name of page anchors that the drawing pass sets at every page's top.
const char* const PageAnchor = "Page#";

void ShowStatus(const std::string& text) {
  if (SpecPdfStatus)
    SpecPdfStatus(text);
  else
    Ui().Status(text);
}

bool IsNumber(const std::string& text, int& value) { return !text.empty() && IsDigits(text) && ParseIntText(text, value); }

// The document of libharu; its first error is kept (the library reports through a callback).
class PdfDocument {
 public:
  PdfDocument() : doc_(HPDF_New(&PdfDocument::OnError, this)) {}
  ~PdfDocument() {
    if (doc_) HPDF_Free(doc_);
  }
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;
  HPDF_Doc Doc() const { return doc_; }
  bool Failed() const { return !doc_ || error_ != HPDF_OK; }
  std::string Error() const {
    char code[64];
    std::snprintf(code, sizeof code, "0x%04X/%u", static_cast<unsigned>(error_), static_cast<unsigned>(detail_));
    return doc_ ? std::string(code) : std::string("libharu");
  }

 private:
  static void OnError(HPDF_STATUS error, HPDF_STATUS detail, void* self) {
    auto* d = static_cast<PdfDocument*>(self);
    if (d->error_ != HPDF_OK) return;
    d->error_ = error;
    d->detail_ = detail;
  }
  HPDF_Doc doc_;
  HPDF_STATUS error_ = HPDF_OK;
  HPDF_STATUS detail_ = 0;
};

// A place links can point to: a page and the height of the point on it.
struct Place {
  HPDF_Page page = nullptr;
  HPDF_REAL top = PageHeightPt;
};

struct PendingLink {
  HPDF_Page page = nullptr;
  HPDF_Rect rect{};
  std::string target;
};

// What the pages written so far offer to the links.
struct Targets {
  std::map<int, Place> pages;                  // the first picture of each document page
  std::map<std::string, Place> bookmarks;      // name -> place
  std::vector<std::string> outline;            // the "[m]" bookmarks in the order they were met
  std::vector<PendingLink> links;
};

// The texts of a page written beneath its picture, invisible, each word stretched over the box
// its letters fill on the picture (the blank after it, which parts it from the next word, beyond
// the box): a reader of the file finds and copies the page's words where they stand, as on the
// pages the PDF-file printer makes (a letter outside Windows-1251 as "?").
void PutTextsBeneath(PdfDocument& pdf, HPDF_Page page, const SpecPageImage& picture, long double dx, long double dy) {
  if (picture.Texts.empty()) return;
  HPDF_Font font = HPDF_GetFont(pdf.Doc(), "Times-Roman", "CP1251");
  if (!font) return;
  // A reader takes a word's height from the font's ascent and descent (together 0.9 of its size
  // for this font) and parts words into columns by gaps wider than about the font's size: the
  // words are set at the size whose ascent and descent fill the letters' band, so the word gaps
  // of a justified line stay word gaps to it.
  const HPDF_INT ascent = HPDF_Font_GetAscent(font), descent = HPDF_Font_GetDescent(font);
  const long double above = ascent > 0 ? ascent / 1000.0L : 0.683L;
  const long double tall = ascent > 0 && ascent - descent > 0 ? (ascent - descent) / 1000.0L : 0.9L;
  HPDF_Page_BeginText(page);
  HPDF_Page_SetTextRenderingMode(page, HPDF_INVISIBLE);
  for (const SpecPageText& t : picture.Texts) {
    const std::string text = FromQt(t.Text);
    if (Trim(text).empty() || t.Box.width() <= 0 || t.Box.height() <= 0) continue;
    const HPDF_REAL size = static_cast<HPDF_REAL>(std::clamp<long double>(t.Box.height() * dy / tall, 1, HPDF_MAX_FONTSIZE));
    HPDF_Page_SetFontAndSize(page, font, size);
    const HPDF_REAL natural = HPDF_Page_TextWidth(page, TrimRight(text).c_str());
    if (natural <= 0) continue;
    // The library takes a scaling of 10 to 300 per cent: a text stretched further starts at its box.
    const long double scaling = std::clamp<long double>(t.Box.width() * dx / natural * 100, HPDF_MIN_HORIZONTALSCALING,
                                                        HPDF_MAX_HORIZONTALSCALING);
    HPDF_Page_SetHorizontalScalling(page, static_cast<HPDF_REAL>(scaling));
    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(t.Box.x() * dx),
                      static_cast<HPDF_REAL>(PageHeightPt - t.Box.y() * dy - size * above), text.c_str());
  }
  HPDF_Page_EndText(page);
}

// One picture of the output pass as a PDF page, with the bookmarks and links of its page.
bool AddPage(PdfDocument& pdf, const SpecPageImage& picture, Targets& targets) {
  HPDF_Page page = HPDF_AddPage(pdf.Doc());
  if (!page) return false;
  HPDF_Page_SetWidth(page, PageWidthPt);
  HPDF_Page_SetHeight(page, PageHeightPt);
  HPDF_Image image = HPDF_LoadJpegImageFromMem(pdf.Doc(), reinterpret_cast<const HPDF_BYTE*>(picture.Jpeg.constData()),
                                               static_cast<HPDF_UINT>(picture.Jpeg.size()));
  if (!image) return false;
  // Pixels to points from the picture's own size: it covers the whole page.
  const long double dx = PageWidthPt / static_cast<long double>(std::max(1, picture.Width));
  const long double dy = PageHeightPt / static_cast<long double>(std::max(1, picture.Height));
  PutTextsBeneath(pdf, page, picture, dx, dy);
  HPDF_Page_DrawImage(page, image, 0, 0, PageWidthPt, PageHeightPt);
  const int pg = picture.Page;
  targets.pages.emplace(pg, Place{page, PageHeightPt});
  const TStringList& bookmarks = SpecRun().SpecBookmarks;
  for (int b = 0; b < bookmarks.Count(); ++b) {
    const std::string name = GetField(bookmarks[b], "%", 1);
    int number = 0, y = 0;
    const bool anchor = StartsWith(name, PageAnchor);
    // A page anchor names its document page; its third field is the viewer's page area.
    if (anchor ? !IsNumber(name.substr(5), number) : !IsNumber(GetField(bookmarks[b], "%", 3), number)) continue;
    if (number != pg || targets.bookmarks.count(name)) continue;
    if (!anchor) ParseIntText(GetField(bookmarks[b], "%", 2), y);
    targets.bookmarks[name] = Place{page, static_cast<HPDF_REAL>(PageHeightPt - y * dy)};
    if (!anchor) targets.outline.push_back(name);
  }
  for (int l = 0; l < SpecLinkTargets.Count() && l < SpecLinkInfo.Count(); ++l) {
    int number = 0;
    if (!IsNumber(GetField(SpecLinkInfo[l], "%", 4), number) || number != pg) continue;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!ParseIntText(SpecLinkRectLeft[l], left) || !ParseIntText(SpecLinkRectTop[l], top) ||
        !ParseIntText(SpecLinkRectRight[l], right) || !ParseIntText(SpecLinkRectBottom[l], bottom))
      continue;
    PendingLink link;
    link.page = page;
    link.rect = {static_cast<HPDF_REAL>(left * dx), static_cast<HPDF_REAL>(PageHeightPt - bottom * dy),
                 static_cast<HPDF_REAL>(right * dx), static_cast<HPDF_REAL>(PageHeightPt - top * dy)};
    link.target = SpecLinkTargets[l];
    targets.links.push_back(link);
  }
  return !pdf.Failed();
}

// A destination at a place: the page shown from the place's height down, as wide as the window.
HPDF_Destination DestinationAt(const Place& place) {
  HPDF_Destination destination = HPDF_Page_CreateDestination(place.page);
  if (destination) HPDF_Destination_SetFitH(destination, place.top);
  return destination;
}

// The links, once every page is in: a bookmark nobody carries gives no link.
void AddLinks(const Targets& targets) {
  for (const PendingLink& link : targets.links) {
    int number = 0;
    const Place* place = nullptr;
    if (StartsWith(link.target, "bmark:")) {
      const auto found = targets.bookmarks.find(link.target.substr(6));
      if (found == targets.bookmarks.end()) continue;
      place = &found->second;
    } else if (IsNumber(Trim(link.target), number)) {
      const auto found = targets.pages.find(number);
      if (found == targets.pages.end()) continue;
      place = &found->second;
    }
    if (place) {
      HPDF_Destination destination = DestinationAt(*place);
      HPDF_Annotation annotation = destination ? HPDF_Page_CreateLinkAnnot(link.page, link.rect, destination) : nullptr;
      if (annotation) HPDF_LinkAnnot_SetBorderStyle(annotation, 1, 0, 0);
      continue;
    }
    HPDF_Annotation annotation = HPDF_Page_CreateURILinkAnnot(link.page, link.rect, link.target.c_str());
    if (annotation) HPDF_LinkAnnot_SetBorderStyle(annotation, 0, 0, 0);
  }
}

void AddOutline(PdfDocument& pdf, const Targets& targets) {
  HPDF_Encoder encoder = HPDF_GetEncoder(pdf.Doc(), "CP1251");
  for (const std::string& name : targets.outline) {
    HPDF_Outline entry = HPDF_CreateOutline(pdf.Doc(), nullptr, name.c_str(), encoder);
    HPDF_Destination destination = DestinationAt(targets.bookmarks.at(name));
    if (entry && destination) HPDF_Outline_SetDestination(entry, destination);
  }
}

// The document saved under a temporary name beside path, then renamed over it. The file gets
// the permissions of the file it replaces, a new one those the user's umask gives (a temporary
// file alone is made readable by its owner only).
bool SaveInPlace(PdfDocument& pdf, const std::string& path, std::string& error) {
  const std::filesystem::path target = ToFsPath(path);
  TempOutFile temp(target.parent_path(), ".pdf-");
  if (!temp.IsOpen()) {
    error = SaveErrorText(temp.Error());
    return false;
  }
  temp.KeepPermissionsOf(target);
  // The document is made in memory and written by the program itself, so that a write that
  // fails (a full disk, a size limit) is told by its reason.
  if (HPDF_SaveToStream(pdf.Doc()) != HPDF_OK || pdf.Failed()) {
    error = pdf.Error();
    return false;
  }
  HPDF_ResetStream(pdf.Doc());
  std::vector<HPDF_BYTE> buffer(1 << 16);
  for (;;) {
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(buffer.size());
    const HPDF_STATUS read = HPDF_ReadFromStream(pdf.Doc(), buffer.data(), &size);
    if (size > 0 && !temp.Write(reinterpret_cast<const char*>(buffer.data()), size)) {
      error = SaveErrorText(temp.Error());
      return false;
    }
    if (read == HPDF_STREAM_EOF) break;
    if (read != HPDF_OK) {
      error = pdf.Error();
      return false;
    }
  }
  if (!temp.Commit(target)) {
    error = SaveErrorText(temp.Error());
    return false;
  }
  return true;
}

}  // namespace

SpecPdfEnd WriteSpecPdfFile(const std::string& path, const std::vector<int>& pages, int& pagesDone,
                            std::string& error, const std::function<void(int)>& progress) {
  pagesDone = 0;
  error.clear();
  // The viewer's link areas come back when the file is done; the pass overwrites them.
  SpecLinkBackup viewerLinks;
  viewerLinks.Save();
  PdfDocument pdf;
  if (!pdf.Doc()) {
    error = pdf.Error();
    return SpecPdfEnd::Failed;
  }
  HPDF_SetCompressionMode(pdf.Doc(), HPDF_COMP_ALL);
  HPDF_SetPageMode(pdf.Doc(), HPDF_PAGE_MODE_USE_OUTLINE);
  SpecRunState& r = SpecRun();
  // An Esc pressed before the writing began does not stop it.
  r.SpecSetAbort = false;
  ::SpecSetAbort = false;
  Targets targets;
  SpecPdfEnd end = SpecPdfEnd::Written;
  // Each page goes into the document as soon as it is drawn, while the link lists hold its
  // printer values.
  std::string pageError;
  const bool drawn = pages.empty() || OutputSpecPages(SpecOutputMode::Pdf, pages, [&](SpecPageImage& picture) {
    if (!AddPage(pdf, picture, targets)) {
      pageError = pdf.Error();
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
      error = TranslateStr("Неправильно задан диапазон страниц");
      end = SpecPdfEnd::Failed;
    } else {
      AddLinks(targets);
      AddOutline(pdf, targets);
      if (!SaveInPlace(pdf, path, error)) end = SpecPdfEnd::Failed;
    }
  }
  viewerLinks.Restore();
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
  if (FileExists(path) &&
      Ui().Ask(TranslateStr("Файл ") + ShortenPath(path, 50) + "\r\n" + TranslateStr("уже существует.") + " " +
                   TranslateStr("Заменить его?"),
               std::string(), BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
    return;
  const std::string pages = TranslateStr("Число страниц:") + " " + std::to_string(count);
  ShowStatus(TranslateStr("Идет процесс создания PDF-файла ..."));
  int done = 0;
  std::string error;
  // The pages written of those chosen, and how to stop.
  const std::string of = " " + TranslateStr("из") + " " + std::to_string(chosen.size()) + "; " +
                         TranslateStr("остановить - Esc");
  const SpecPdfEnd end = WriteSpecPdfFile(path, chosen, done, error, [&pages, &of](int n) {
    ShowStatus(pages + "; " + TranslateStr("Генерация PDF страницы:") + " " + std::to_string(n) + of);
  });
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
      ShowMsg(TranslateStr("PDF-файл не записан:") + " " + path + "\r\n" + error, 2);
      return;
  }
}
