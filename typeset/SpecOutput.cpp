// The printer and PDF output pass: the printer geometry, one page image at a time drawn through
// the printer target, and the finished page sent to the printer or encoded for the PDF writer.
#include "typeset/SpecOutput.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "typeset/MathBuilder.h"
#include "typeset/MathLayout.h"
#include "typeset/SpecFrames.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"
#include "typeset/TextPrint.h"

std::vector<SpecPageImage> SpecPageImages;
std::function<TTextPrinter*()> SpecOutputPrinter;
std::function<void()> SpecPrintChooseRange;
std::function<void(const std::string&)> SpecPrintStatus;
const TKeptStartState kKeptForTests(SpecOutputPrinter, SpecPrintChooseRange, SpecPrintStatus);

namespace {

// The page is taken for A4 whatever paper is loaded: its pixels per inch come from these.
constexpr long double A4WidthInches = 8.27L;
constexpr long double A4HeightInches = 11.69L;
// The JPEG quality of a page picture.
constexpr int PageJpegQuality = 90;

int DotsPerMetre(int dpi) { return static_cast<int>(SpecRound(dpi / 0.0254L)); }

int LineNumber(const TStringList& list, int index, int fallback) {
  if (index < 0 || index >= list.Count()) return fallback;
  int value = fallback;
  return ParseIntText(list[index], value) ? value : fallback;
}

// The page the images are drawn on: A4 at the resolution pass 1 laid the document out at, so a
// line fills the text width exactly as it was measured whatever the printer's own resolution.
// The printer gets each image scaled to its sheet; the PDF writer takes it as it is.
struct PrinterPage {
  int width = SpecPrinterPageWidth;
  int height = SpecPrinterPageHeight;
  int dpiX = SpecPrinterDpi;
  int dpiY = SpecPrinterDpi;
};

// Where an A4 page image stands on a sheet of width x height pixels: as large as it fits,
// centred.
QRect SheetRect(int width, int height) {
  const long double scale = std::min(static_cast<long double>(width) / SpecPrinterPageWidth,
                                     static_cast<long double>(height) / SpecPrinterPageHeight);
  const int w = static_cast<int>(SpecRound(SpecPrinterPageWidth * scale));
  const int h = static_cast<int>(SpecRound(SpecPrinterPageHeight * scale));
  return QRect((width - w) / 2, (height - h) / 2, w, h);
}

// What the viewer reads and the output pass changes: put back when the pass ends.
class ViewerValues {
 public:
  ViewerValues()
      : pageWidth_(SpecPageWidth),
        pageHeight_(SpecPageHeight),
        scaleX_(SpecScaleX),
        scaleY_(SpecScaleY),
        fontScale_(SpecPrintFontScale),
        sizeDelta_(SpecSizeDelta),
        fontName_(SpecFontName),
        colour_(SpecPageColour),
        target_(SpecTarget()) {
    CopyScalars(SpecRun(), run_);
  }
  ~ViewerValues() {
    // The lists stay; the scalars and the list stacks of the viewer's pass come back.
    CopyScalars(run_, SpecRun());
    SpecPageWidth = pageWidth_;
    SpecPageHeight = pageHeight_;
    SpecScaleX = scaleX_;
    SpecScaleY = scaleY_;
    SpecPrintFontScale = fontScale_;
    SpecSizeDelta = sizeDelta_;
    SpecFontName = fontName_;
    SpecPageColour = colour_;
    SetSpecTarget(target_);
  }
  ViewerValues(const ViewerValues&) = delete;
  ViewerValues& operator=(const ViewerValues&) = delete;

 private:
  // The scalars of the run's state, its long lists left where they are; how the pass ended
  // (GenerationError, StoppedByEsc) is the pass's own result and stays.
  static void CopyScalars(const SpecRunState& from, SpecRunState& to) {
    to.SpecCurrentPage = from.SpecCurrentPage;
    to.TopMargin = from.TopMargin;
    to.LeftMargin = from.LeftMargin;
    to.TextHeight = from.TextHeight;
    to.TextWidth = from.TextWidth;
    to.BaseTextWidth = from.BaseTextWidth;
    to.BaseLeftMargin = from.BaseLeftMargin;
    to.IndentUnit = from.IndentUnit;
    to.BlankWidth = from.BlankWidth;
    to.LineHeight = from.LineHeight;
    to.BaseBlankWidth = from.BaseBlankWidth;
    to.CurY = from.CurY;
    to.LineIndex = from.LineIndex;
    to.PageEndIndex = from.PageEndIndex;
    to.NewPage = from.NewPage;
    to.HeaderGap = from.HeaderGap;
    to.FooterGap = from.FooterGap;
    to.DecorFontSize = from.DecorFontSize;
    to.TextLeft = from.TextLeft;
    to.TextTop = from.TextTop;
    to.TextRight = from.TextRight;
    to.TextBottom = from.TextBottom;
    to.LineAdvance = from.LineAdvance;
    to.ShiftLeft = from.ShiftLeft;
    to.ShiftTotal = from.ShiftTotal;
    to.ParagraphRunEnd = from.ParagraphRunEnd;
    to.ListWidthStack = from.ListWidthStack;
    to.ListFontStack = from.ListFontStack;
    to.ListDepth = from.ListDepth;
    to.PictureBeside = from.PictureBeside;
    to.TextBeside = from.TextBeside;
    to.TextAfterList = from.TextAfterList;
    to.HeadingCentred = from.HeadingCentred;
    to.ParagraphContinues = from.ParagraphContinues;
  }

  SpecRunState run_;
  int pageWidth_, pageHeight_;
  long double scaleX_, scaleY_, fontScale_;
  int sizeDelta_;
  std::string fontName_;
  QColor colour_;
  SpecDrawTarget target_;
};

// The one page image: a fresh bitmap of a printer page costs more to map than to draw, so it is
// kept from page to page and from call to call until ReleaseSpecPageImage.
QImage gPageImage;

// The page being drawn and the target over it. Texts are measured for breaking on the measuring
// page of pass 1 (600 dpi) at the nominal sizes and drawn on the page image at the scaled ones.
class OutputPages {
 public:
  explicit OutputPages(const PrinterPage& printer) : page_(gPageImage) {
    if (page_.width() != printer.width || page_.height() != printer.height) {
      page_ = QImage();
      page_ = QImage(printer.width, printer.height, QImage::Format_RGB32);
      page_.setDotsPerMeterX(DotsPerMetre(SpecViewerPpi));
      page_.setDotsPerMeterY(DotsPerMetre(SpecViewerPpi));
    }
    // A formula blank grows with the drawn font as the text does.
    SetDeviceSpaceUnit(&page_, SpecPrintFontScale);
    // Lines are stacked as the viewer stacks them, at the printed page's scale (SpecScaleY, the
    // printer's pixels per viewer pixel down the page), whichever page they are measured on: so
    // every line stands where the viewer shows it and the page holds what the viewer's holds.
    SetDeviceLayoutHeights(&page_, SpecViewerImage::Canvas(), SpecPrintFontScale, SpecScaleY);
    SetDeviceLayoutHeights(SpecPrinterCanvas(), SpecViewerImage::Canvas(), 1, SpecScaleY);
  }
  ~OutputPages() {
    SetDeviceSpaceUnit(&page_, 0);
    SetDeviceLayoutHeights(&page_, nullptr, 0, 0);
    SetDeviceLayoutHeights(SpecPrinterCanvas(), nullptr, 0, 0);
  }
  OutputPages(const OutputPages&) = delete;
  OutputPages& operator=(const OutputPages&) = delete;

  SpecDrawTarget Target() {
    SpecDrawTarget target;
    target.Kind = SpecDrawKind::Printer;
    target.Canvas = SpecPrinterCanvas();
    target.DrawCanvas = &page_;
    target.Paint = [this](int, int, const std::function<void(QPainter&)>& draw) {
      if (unseen_) return;
      QPainter painter(&page_);
      draw(painter);
    };
    target.Text = [this](const QRect& box, const QString& text) {
      if (!unseen_) texts_.push_back({box, text});
    };
    return target;
  }
  // Pages drawn unseen only set up what the next page takes over from them: nothing is painted
  // and no text kept.
  void SetUnseen(bool unseen) { unseen_ = unseen; }
  void Clear() {
    page_.fill(Qt::white);
    texts_.clear();
  }
  const QImage& Page() const { return page_; }
  const std::vector<SpecPageText>& Texts() const { return texts_; }

 private:
  QImage& page_;
  std::vector<SpecPageText> texts_;
  bool unseen_ = false;
};

// The geometry of the printer page (printer pixels) and the values scaled from the viewer's.
// Across, a viewer pixel is a printer pixel per SpecViewerPpi, as the fonts are; down the page
// the viewer shows the page at the size choice's scale (SpecScaleY of the parameters), which the
// pass keeps: every height the viewer gives a line, a picture, a table row or a gap becomes that
// many printer pixels, so the printed page holds what the viewer's page holds, where it holds it.
void SetUpPrinterGeometry(const PrinterPage& printer) {
  SpecRunState& r = SpecRun();
  const long long ppiX = SpecTrunc(printer.width / A4WidthInches);
  const long long ppiY = SpecTrunc(printer.height / A4HeightInches);
  SpecScaleX = static_cast<long double>(ppiX) / SpecViewerPpi;
  SpecPrintFontScale = 6.24L * ppiY / 600.0L * 96.0L / SpecViewerPpi;
  SpecPageWidth = printer.width;
  SpecPageHeight = printer.height;
  int marginX = 0, marginY = 0;
  SpecPageMargins(printer.dpiX, printer.dpiY, marginX, marginY);
  r.LeftMargin = r.BaseLeftMargin = marginX;
  r.TopMargin = marginY;
  r.TextWidth = r.BaseTextWidth = printer.width - 2 * marginX;
  r.TextHeight = printer.height - 2 * marginY;
  r.IndentUnit = static_cast<int>(SpecRound(marginX / 3.0L));
  r.TextLeft = marginX;
  r.TextTop = marginY;
  r.TextRight = marginX + r.TextWidth;
  r.TextBottom = marginY + r.TextHeight;
  int headerGap = 0, footerGap = 0;
  SpecViewerDecorGaps(headerGap, footerGap);
  r.HeaderGap = static_cast<int>(SpecRound(headerGap * SpecScaleY));
  r.FooterGap = static_cast<int>(SpecRound(footerGap * SpecScaleY));
}

// The start of an output page: the page number and titles, the borders of the "[sh]" shifts.
void StartOutputPage(int page, const SpecPageInheritance& inherited) {
  SpecRunState& r = SpecRun();
  r.CurY = r.TopMargin;
  r.NewPage = false;
  // A page drawn alone starts with the size correction pass 1 had where the page starts.
  SpecSizeDelta = LineNumber(r.SpecPageSizeDeltas, page - 1, 0);
  const int delta = SpecSizeDelta;
  const std::string font = SpecFontName;
  SpecSizeDelta = 0;
  SpecFontName = "Times New Roman";
  if (SpecDrawPageDecor) SpecDrawPageDecor();
  SpecSizeDelta = delta;
  SpecFontName = font;
  MeasureSpecDrawBlank();
  if (r.ListDepth > 0) {
    SpecLayout().GroupTop = r.CurY;
    r.ListBottom = 0;
  }
  if (r.TextBeside) r.LineAdvance = 0;
  // The shift and the frame in force where the page starts, whichever page was drawn before.
  r.ShiftLeft = inherited.shiftLeft;
  r.ShiftTotal = inherited.shiftTotal;
  r.TextWidth = static_cast<int>(std::max<long long>(1, r.BaseTextWidth - static_cast<long long>(r.ShiftTotal) * r.BlankWidth));
  r.LeftMargin = r.ShiftLeft * r.BlankWidth + r.BaseLeftMargin;
  if (SpecResumeFrame) SpecResumeFrame(inherited);
}

// Draws the lines of one page onto the page image; false on a generation error.
bool DrawOutputPage(int page, const SpecPageInheritance& inherited) {
  SpecRunState& r = SpecRun();
  const int lineCount = r.SpecOutputLines.Count();
  const int start = std::min(page == 1 ? 0 : LineNumber(r.SpecPageStarts, page - 2, 0), lineCount);
  const int end = std::min(LineNumber(r.SpecPageStarts, page - 1, 0), lineCount);
  StartOutputPage(page, inherited);
  r.PageEndIndex = end;
  r.ParagraphContinues = false;
  SpecResumeParagraphRun(start);
  for (r.LineIndex = start; r.LineIndex < end;)
    if (!DrawSpecLaidOutLine()) return false;
  return true;
}

QByteArray EncodeJpeg(const QImage& page) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!page.save(&buffer, "JPG", PageJpegQuality)) return QByteArray();
  return bytes;
}

// The texts of a page drawn beneath its picture on a sheet, each word stretched over the box its
// letters fill on the picture (the blank after it beyond the box): the picture hides them,
// readers of the file find and copy them.
void DrawTextsBeneath(QPainter& painter, const QRect& sheet, const QImage& image, const std::vector<SpecPageText>& texts) {
  const qreal sx = static_cast<qreal>(sheet.width()) / image.width();
  const qreal sy = static_cast<qreal>(sheet.height()) / image.height();
  // A reader takes a word's height from the font's ascent and descent and parts words into
  // columns by gaps wider than about the font's size: the words are set at the size whose ascent
  // and descent fill the letters' band, so the word gaps of a justified line stay word gaps.
  QFont font(ToQt(SpecDefaultFace()));
  font.setPixelSize(100);
  const QFontMetricsF probe(font, painter.device());
  const qreal tall = probe.ascent() + probe.descent() > 0 ? (probe.ascent() + probe.descent()) / 100 : 1;
  for (const SpecPageText& t : texts) {
    font.setPixelSize(std::max(1, qRound(t.Box.height() * sy / tall)));
    const QFontMetricsF metrics(font, painter.device());
    const qreal natural = metrics.horizontalAdvance(t.Text.trimmed());
    if (natural <= 0) continue;
    painter.save();
    painter.translate(sheet.x() + t.Box.x() * sx, sheet.y() + t.Box.y() * sy);
    painter.scale(t.Box.width() * sx / natural, 1);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, metrics.ascent()), t.Text);
    painter.restore();
  }
}

// Where the finished pages go: the printer job, or the JPEG list of the PDF writer.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual bool Put(int page, const QImage& image, const std::vector<SpecPageText>& texts) = 0;
};

// Each page on as many sheets as copies are asked for; told is told the pages put so far.
class PrinterSink : public PageSink {
 public:
  PrinterSink(TTextPrinter& printer, QPainter& painter, QRect sheet, int copies, std::function<void(int)> told)
      : printer_(printer), painter_(painter), sheet_(sheet), copies_(copies), told_(std::move(told)) {}
  bool Put(int, const QImage& image, const std::vector<SpecPageText>& texts) override {
    for (int copy = 0; copy < copies_; ++copy) {
      if (sheets_ > 0 && !printer_.NewPage()) return false;
      if (printer_.CarriesText()) DrawTextsBeneath(painter_, sheet_, image, texts);
      painter_.drawImage(sheet_, image);
      ++sheets_;
    }
    ++pagesPut;
    if (told_) told_(pagesPut);
    return true;
  }
  int pagesPut = 0;

 private:
  TTextPrinter& printer_;
  QPainter& painter_;
  QRect sheet_;
  int copies_;
  std::function<void(int)> told_;
  int sheets_ = 0;
};

// Each page encoded as soon as it is drawn, handed to the taker when there is one, else kept.
class JpegSink : public PageSink {
 public:
  explicit JpegSink(const SpecPageTaker& take) : take_(take) {}
  bool Put(int page, const QImage& image, const std::vector<SpecPageText>& texts) override {
    SpecPageImage entry;
    entry.Page = page;
    entry.Jpeg = EncodeJpeg(image);
    entry.Width = image.width();
    entry.Height = image.height();
    entry.Texts = texts;
    if (entry.Jpeg.isEmpty()) {
      encodeFailed = true;
      return false;
    }
    if (take_) {
      if (!take_(entry)) return false;
    } else {
      SpecPageImages.push_back(std::move(entry));
    }
    ++pagesPut;
    return true;
  }
  int pagesPut = 0;
  bool encodeFailed = false;

 private:
  const SpecPageTaker& take_;
};

enum class PassEnd { Done, Esc, Error, SinkFailed };

// The page loop over the printer target: each page drawn, then handed to the sink.
//
// A page drawn right after the page before it goes on from where that one ended, as the viewer
// draws the pages one after another. Any other page starts afresh, as the document starts; one
// whose first line lies inside a list is drawn after the list's pages before it, unseen, so that
// its levels, widths and label columns are those the viewer shows: an odd page of a range that
// starts with the end of a nested list, or a table's continued part after a page left inside a
// list, is drawn as the viewer draws it.
// tellStop false: a stop by Esc is told by the caller, once it has cleared up after it.
PassEnd RunOutputLoop(const PrinterPage& printer, const std::vector<int>& pages, PageSink& sink,
                      bool tellStop = true) {
  SpecRunState& r = SpecRun();
  OutputPages images(printer);
  SetSpecTarget(images.Target());
  SpecPageColour = Qt::white;
  SpecSizeDelta = 0;
  r.GenerationError = false;
  r.StoppedByEsc = false;
  // A page left inside an "msf" list holds its font: the document's comes back with a fresh start.
  const std::string documentFont = SpecFontName;
  const auto startAfresh = [&documentFont] {
    SpecFontName = documentFont;
    ResetSpecLineFlow();
  };
  startAfresh();
  FormulaBoldQueue.clear();
  MeasureSpecDrawBlank();
  r.BaseBlankWidth = r.BlankWidth;
  const int pageCount = r.SpecPageStarts.Count();
  const std::vector<SpecPageInheritance> inherited = SpecPageInheritances();
  IndexSpecBookmarkLines();
  // The editor's gauge shows the pages going out while they do, and goes when the loop ends,
  // however it ends.
  struct HideGaugeAtEnd {
    ~HideGaugeAtEnd() {
      if (SpecEditorGauge) SpecEditorGauge(2, 0, 0);
    }
  } hideGauge;
  SpecStopCheck stop(2, std::string(), tellStop);
  int follows = 0;  // the page whose end the drawing state in force is (0: the document's start)
  for (size_t k = 0; k < pages.size(); ++k) {
    if (stop.Stop(static_cast<int>(k) + 1, static_cast<int>(pages.size()))) return PassEnd::Esc;
    const int page = pages[k];
    if (page < 1 || page > pageCount) continue;
    if (page != follows + 1) {
      int from = inherited[static_cast<size_t>(page - 1)].listPage;
      if (from > 0 && follows >= from && follows < page) {
        from = follows + 1;
      } else {
        startAfresh();
        if (from == 0) from = page;
      }
      images.SetUnseen(true);
      for (int before = from; before < page; ++before) {
        r.SpecCurrentPage = before;
        if (!DrawOutputPage(before, inherited[static_cast<size_t>(before - 1)])) return PassEnd::Error;
      }
      images.SetUnseen(false);
    }
    r.SpecCurrentPage = page;
    images.Clear();
    if (!DrawOutputPage(page, inherited[static_cast<size_t>(page - 1)])) return PassEnd::Error;
    follows = page;
    if (!sink.Put(page, images.Page(), images.Texts())) return PassEnd::SinkFailed;
  }
  return PassEnd::Done;
}

void TellPrintStatus(const std::string& text) {
  if (SpecPrintStatus)
    SpecPrintStatus(text);
  else
    Ui().Status(text);
}

void ShowGenerationError() {
  ShowMsg(TranslateStr("Процесс прерван, ошибка набора в строке:") + "\r\n" + SpecCurrentSourceLine, 2);
}

bool PrintPages(const std::vector<int>& pages) {
  TTextPrinter* printer = SpecOutputPrinter ? SpecOutputPrinter() : nullptr;
  if (!printer) {
    ShowMsg(TranslateStr("Печать спецнабора недоступна"), 1);
    return false;
  }
  std::string error;
  QPaintDevice* device = printer->Open(error);
  if (!device || device->width() <= 0 || device->height() <= 0) {
    ShowPrinterError(error);
    return false;
  }
  int copies = 1;
  if (!printer->ChooseCopies(StrucRec.FileName, copies)) return false;
  // The sheet is measured after the dialog, which may have chosen another printer or paper.
  const QRect sheet = SheetRect(device->width(), device->height());
  const PrinterPage page;
  // A printer that writes a file is stopped without a file: the pages drawn so far would stand
  // under the whole document's name (an older file of that name stays as it was).
  const std::string file = printer->OutputFile();
  const bool existed = !file.empty() && FileExists(file);
  QPainter* painter = printer->Begin(StrucRec.FileName);
  if (!painter) {
    // A file that cannot be written is named with the reason.
    if (!file.empty())
      ShowMsg(PrintFileNotWritten(file, existed && printer->FileKept(), SaveErrorText(printer->FileError())), 2);
    else
      ShowPrinterError(std::string());
    return false;
  }
  const std::string stopNote = file.empty() ? std::string() : PrintFileNotWritten(file, existed);
  const std::string stopText = TranslateStr("Процесс печати прерван по Esc");
  SpecLinkBackup links;
  links.Save();
  SpecRun().SpecSetAbort = false;
  ::SpecSetAbort = false;
  // The print's progress, where the user looks: the pages put on the printer of those chosen,
  // and how to stop.
  const std::string count = TranslateStr("Число страниц:") + " " + std::to_string(SpecRun().SpecPageStarts.Count());
  const std::string of = " " + TranslateStr("из") + " " + std::to_string(pages.size()) + "; " + TranslateStr("остановить - Esc");
  TellPrintStatus(TranslateStr("Идет процесс выдачи документа на печать ..."));
  PassEnd end = PassEnd::Done;
  int printed = 0;
  {
    ViewerValues viewer;
    SetUpPrinterGeometry(page);
    PrinterSink sink(*printer, *painter, sheet, std::max(1, copies), [&count, &of](int n) {
      TellPrintStatus(count + "; " + TranslateStr("Печать страницы:") + " " + std::to_string(n) + of);
    });
    end = RunOutputLoop(page, pages, sink, false);
    printed = sink.pagesPut;
  }
  links.Restore();
  ReleaseSpecPageImage();
  // The stop in the print's own words, the same in the status line and the box.
  const auto tellStop = [&stopText, &stopNote] {
    TellPrintStatus(stopText);
    ShowMsg(stopText + (stopNote.empty() ? std::string() : "\r\n" + stopNote), 4);
  };
  // A file that could not be written whole says why, and whether the earlier file stays.
  const auto tellFileNotWritten = [&] {
    ShowMsg(PrintFileNotWritten(file, existed && printer->FileKept(), SaveErrorText(printer->FileError()),
                                printer->EarlierBytesAt()),
            2);
  };
  if (end == PassEnd::Error || end == PassEnd::SinkFailed || (end == PassEnd::Esc && !file.empty())) {
    // The job's work file (of a file the size of the whole print) goes before anything is told.
    printer->Abort();
    printer->End();
    if (end == PassEnd::Esc)
      tellStop();
    else
      TellPrintStatus(std::string());
    if (end == PassEnd::Error) ShowGenerationError();
    if (end == PassEnd::SinkFailed && !file.empty()) tellFileNotWritten();
    if (end == PassEnd::SinkFailed && file.empty()) ShowPrinterError(std::string());
    return false;
  }
  // After Esc the pages drawn so far are printed, then the stop is told. The copy of a whole file
  // over the file named tells its progress where the pages were told, and Esc stops it as it
  // stops them, the earlier file kept.
  printer->WatchFileCopy(PdfCopyWatch(TellPrintStatus));
  const bool ended = printer->End();
  printer->WatchFileCopy(nullptr);
  if (!ended && printer->FileCopyStopped()) {
    if (ProgramEndRequested() == TProgramEnd::None) Ui().ResetEsc();
    tellStop();
    return false;
  }
  if (end == PassEnd::Esc) tellStop();
  if (!ended) {
    TellPrintStatus(std::string());
    if (!file.empty())
      tellFileNotWritten();
    else
      ShowPrinterError(std::string());
    return false;
  }
  TellPrintStatus(end == PassEnd::Esc ? stopText
                                      : count + ".  " + TranslateStr("Напечатано страниц:") + " " + std::to_string(printed));
  return end == PassEnd::Done;
}

bool WritePageImages(const std::vector<int>& pages, const SpecPageTaker& take) {
  SpecPageImages.clear();
  // The PDF's pages are A4 at the measuring page's resolution; no printer job is opened.
  const PrinterPage page;
  PassEnd end = PassEnd::Done;
  JpegSink sink(take);
  {
    ViewerValues viewer;
    SetUpPrinterGeometry(page);
    // A taker that writes a file tells a stop itself, once its work file has gone.
    end = RunOutputLoop(page, pages, sink, !take);
  }
  if (end == PassEnd::Error) ShowGenerationError();
  // A taker that refused a page says why itself.
  if (end == PassEnd::SinkFailed && sink.encodeFailed)
    ShowMsg(TranslateStr("Нехватка памяти при генерирации PDF страницы:") + " " + std::to_string(sink.pagesPut + 1), 2);
  if (end != PassEnd::Done) SpecPageImages.clear();
  return end == PassEnd::Done;
}

}  // namespace

bool SpecOutputPages(int select, const std::string& range, int pageCount, std::vector<int>& pages) {
  pages.clear();
  TStringList listed;
  if (SpecRangeMissing(select, range)) return false;
  if (select != 0 && !Trim(range).empty())
    ParsePageList(range, pageCount, listed);
  else
    for (int p = 1; p <= pageCount; ++p) listed.Add(std::to_string(p));
  for (int i = 0; i < listed.Count(); ++i) {
    const int page = LineNumber(listed, i, 0);
    if (page < 1 || page > pageCount) continue;
    if ((select == 2 && page % 2 != 0) || (select == 3 && page % 2 == 0)) continue;
    pages.push_back(page);
  }
  return !pages.empty();
}

bool OutputSpecPages(SpecOutputMode mode, const std::vector<int>& pages, const SpecPageTaker& take) {
  return mode == SpecOutputMode::Printer ? PrintPages(pages) : WritePageImages(pages, take);
}

bool OutputSpecSetPages(SpecOutputMode mode) {
  std::vector<int> pages;
  if (SpecRangeMissing(SpecSetParams.SelectSpan, SpecSetParams.Span)) {
    ShowMsg(SpecRangeMissingText(), 4);
    return false;
  }
  if (!SpecOutputPages(SpecSetParams.SelectSpan, SpecSetParams.Span, SpecRun().SpecPageStarts.Count(), pages)) {
    ShowMsg(TranslateStr("Неправильно задан диапазон страниц"), 4);
    return false;
  }
  return OutputSpecPages(mode, pages);
}

bool PrintAllSpecSetPages() {
  SpecSetParams.SelectSpan = 0;
  SpecSetParams.Span.clear();
  return OutputSpecSetPages(SpecOutputMode::Printer);
}

void PrintSpecSetAsked() {
  if (Ui().Ask(TranslateStr("Хотите распечатать все страницы?"), std::string(), BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::No) {
    SpecSetParams.SelectSpan = 1;
    SpecSetParams.Span.clear();
    SpecSetParams.CreatePdf = false;
    if (SpecPrintChooseRange) SpecPrintChooseRange();
    return;
  }
  PrintAllSpecSetPages();
}

void ReleaseSpecPageImage() { gPageImage = QImage(); }

void SpecLinkBackup::Save() {
  Targets = SpecLinkTargets;
  Left = SpecLinkRectLeft;
  Right = SpecLinkRectRight;
  Top = SpecLinkRectTop;
  Bottom = SpecLinkRectBottom;
  Info = SpecLinkInfo;
}

void SpecLinkBackup::Restore() const {
  SpecLinkTargets = Targets;
  SpecLinkRectLeft = Left;
  SpecLinkRectRight = Right;
  SpecLinkRectTop = Top;
  SpecLinkRectBottom = Bottom;
  SpecLinkInfo = Info;
}
