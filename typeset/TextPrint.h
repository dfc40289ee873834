#pragma once
// Printing the editor's text as grid pages: every page holds a fixed number of rows, every row a
// fixed number of characters, both derived from the print font on the printer; a line longer than
// a row goes on in the rows below (and on the next pages); each page carries its number at one of
// six places or the identification footer with the file name and "Стр." n " из " m.
//
// One page routine draws for three targets: the printer (any paint device: a printer of the
// windows layer or a PDF file), the page view at screen resolution and the reduced preview page.
// The pages are counted by arithmetic over the line lengths, and the start of every page is kept,
// so any page is drawn without laying out the pages before it.
//
// The state here is its own record: the special set's printer pass never writes it.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/StrucRec.h"
#include "foundation/ReplacementFile.h"

// Style bits of a print font.
enum TPrintFontStyle : int { PfBold = 1, PfItalic = 2, PfUnderline = 4, PfStrikeOut = 8 };

// The style bits of an editor style code '0'..'6'; -1 for any other code.
int PrintStyleOfCode(char code);

// Where a page starts: the line (from 1) and its first column (from 0) on the page's first row.
struct TPageStart {
  std::int64_t Line = 1;
  std::int64_t Column = 0;
};

// The page decoration, [DesignListPrint] of "Korvix.ini".
struct TPageDecoration {
  bool Identif = true;
  int NumPage = 3;  // 0 none, 1-3 top left/centre/right, 4-6 bottom left/centre/right
  bool NumFirstList = false;
};
TPageDecoration ReadPageDecoration();

struct TTextPrintState {
  QPainter* PrintCanvas = nullptr;
  int PrintTarget = 0;  // 0 printer, 1 page view, 2 preview page bitmap
  double PageWidthInches = 8.5, PageHeightInches = 11;
  int PrinterPageWidth = 0, PrinterPageHeight = 0;
  int PrinterPpiX = 0, PrinterPpiY = 0;
  int BitmapPpiX = 0, BitmapPpiY = 0;
  int ScreenPpiX = 96, ScreenPpiY = 96;
  int CurrentPpiX = 0, CurrentPpiY = 0;
  int PrinterLineHeight = 0, PrinterCharWidth = 1;
  int FullPageLines = 0, FullPageChars = 0;
  double BitmapReductionX = 4.0, BitmapReductionY = 4.0;
  int PrintLinesPerPage = 0, PrintCharsPerLine = 0;
  bool PrintNewPageFlag = false;
  // The reduced monochrome page the previews draw on.
  QImage PrintPageBitmap;
  // The start of each page for the rows and characters the pages were counted with.
  std::vector<TPageStart> PageStarts;
  int CountedLines = 0, CountedChars = 0;
  // Starts a new sheet on the printer (set by whoever owns the print job); a false result
  // stops the job.
  std::function<bool()> NewPrinterPage;
  // Aborts the print job on the printer.
  std::function<void()> AbortPrinterJob;
};
extern TTextPrintState TextPrint;

// The page metrics for a printer page of the device (its size in pixels and its resolution),
// the rows and characters, the preview bitmap size and the page count. False (the state
// unchanged) when the device has no page.
bool InitPrinterPages(TStrucRec& rec, QPaintDevice& printer);

// The counts of a grid of rows × characters: at least one of each, so a huge font never hangs
// the page routine.
void SetPageGrid(int linesPerPage, int charsPerLine);

// The page count for the current grid: counted again when the grid changed since the last count
// (the start of each page kept in PageStarts). Every edit of the text needs InitPrinterPages.
int UpdatePageCount(TStrucRec& rec);

// Counts the pages of the text for the current grid and keeps the start of each; the result is
// the page count (at least 1). Reads only the line lengths.
int CountTextPages(const TStrucRec& rec, std::vector<TPageStart>& starts, int linesPerPage, int charsPerLine);

// Primitives in inches from the top-left corner of the page, on PrintCanvas.
void SetPrintFont(const std::string& name, int style, int size);
double GetPrintTextWidth(const std::string& text);
double GetPrintLineHeight(const std::string& text);
void PrintTextAt(const std::string& text, double x, double y);
void PrintLineAt(double x1, double y1, double x2, double y2);
// A part of a line of the text (from its column, as the editor reads it: a KOI8-R or 866 file
// through the stored tables) in its styles: the characters the file holds.
void PrintStyledLine(const TStrucRec& rec, const std::string& text, std::int64_t line, std::int64_t column, double x,
                     double y);

// Draws pages first to last (last -1: to the end of the text) on the canvas for the target and
// returns the page number reached; with 1, -1 and target 2 that is the page count. Pages beyond
// the count draw nothing.
int PrintTextPages(TStrucRec& rec, QPainter& canvas, int first, int last, int target);
// The same with the decoration given.
int PrintTextPagesWith(TStrucRec& rec, QPainter& canvas, int first, int last, int target,
                       const TPageDecoration& decoration);

// The sample page of a decoration (with identification the footer, else the page number at
// place 0..6): the second page of a sample text drawn by the page routine, width pixels wide.
// The text printing state is left as it was.
QImage DrawPageSampleImage(const TPageDecoration& decoration, int width);
// The sample picture's file of a decoration, relative to the program folder: "IMAGE/pg_idnm.jpg",
// "IMAGE/pg_none.jpg", "IMAGE/pg_01.jpg" ... "IMAGE/pg_06.jpg".
std::string PageSampleFile(const TPageDecoration& decoration);

// The pages a print job draws, in order, each once per copy: selection 0 all pages, 1 the listed
// pages, 2 the even and 3 the odd pages (within the list when it is not empty). listed holds the
// page numbers of the page list (empty: none given). Pages beyond the count are left out.
std::vector<int> PrintJobPages(int pageCount, int selectSpan, const std::vector<long long>& listed, int copies);

// A printer for the print command: the device the pages are laid out for, the print dialog and
// the job. The windows layer prints on the system's printers; TPdfTextPrinter writes a PDF file.
class TTextPrinter {
 public:
  virtual ~TTextPrinter() = default;
  // The page device, nullptr when no printer can be opened (error: the system's reason).
  virtual QPaintDevice* Open(std::string& error) = 0;
  // The print dialog (printer and copies) for the document (its full name: a printer that writes
  // a file proposes one beside it); false when cancelled.
  virtual bool ChooseCopies(const std::string& document, int& copies) = 0;
  // Begins the job titled title: the painter of its first page, nullptr when it cannot begin.
  virtual QPainter* Begin(const std::string& title) = 0;
  virtual bool NewPage() = 0;
  virtual void Abort() = 0;
  // Ends the job; false when the output could not be finished.
  virtual bool End() = 0;
  // The output is a file that readers search (a PDF): pages printed as pictures carry their text
  // beneath the picture, so it can be found and copied.
  virtual bool CarriesText() const { return false; }
  // The file the job writes, as the print dialog named it (Windows-1251); empty for a printer.
  virtual std::string OutputFile() const { return {}; }
  // Why the file of the job End ended could not be put in its place, or the job Begin refused
  // could not write its file: the system's code (ENOSPC, EFBIG, EACCES ...; EIO when the file
  // came out cut and the system tells no more); 0 when it was put there, or the job writes no
  // file.
  virtual int FileError() const { return 0; }
  // After a job that did not end whole (or could not begin): whether a file of that name that
  // was there before holds its earlier bytes. False only where the new bytes went over them in
  // place and a failure could not put them back.
  virtual bool FileKept() const { return true; }
  // Where the earlier bytes of a file that FileKept says were not kept stand (empty: nowhere).
  virtual std::string EarlierBytesAt() const { return {}; }
  // The copy of a whole file over the file named in place (its folder takes no new file), which
  // End makes, is told to watch, which may stop it; FileCopyStopped then tells End's false so.
  virtual void WatchFileCopy(TCopyWatch /*watch*/) {}
  virtual bool FileCopyStopped() const { return false; }
};

// What a print to a file that did not end whole tells: "PDF-файл не записан: " + the file, the
// reason on a line of its own (none when empty) and, when a file of that name was there before
// the print, that it is left as it was; or where its earlier bytes were kept (earlierAt).
std::string PrintFileNotWritten(const std::string& file, bool existed, const std::string& reason = {},
                                const std::string& earlierAt = {});

// Whether the pages of a print or "PDF-файл" may go into the file named, asked before anything is
// drawn and without making or changing a file: a name the output may not take (a file the user
// may not write, a folder, a folder that is missing or takes no new file) is refused with
// PrintFileNotWritten's message, an existing file asks "Файл <name>\r\nуже существует. Заменить
// его?" (No: false). A symbolic link is asked of the file it leads to, which the output writes.
bool ConfirmPdfFile(const std::string& path);

// The watch of the copy of a whole PDF file over the user's file (ReplacementFile::Commit): its
// progress told through tell, "Копирование PDF-файла на место прежнего: N%; остановить - Esc",
// and Esc (or the program's end) asked of the UI port, which lets the window events through, at
// most every SpecEventIntervalMs; Esc stops the copy.
TCopyWatch PdfCopyWatch(const std::function<void(const std::string&)>& tell);

// The pages as a PDF file of Letter pages (the paper the grid assumes) at the given resolution;
// the special set prints on A4.
class TPdfTextPrinter : public TTextPrinter {
 public:
  explicit TPdfTextPrinter(std::string pdfPath, int resolution = 300, int copies = 1, bool a4 = false);
  ~TPdfTextPrinter() override;
  QPaintDevice* Open(std::string& error) override;
  bool ChooseCopies(const std::string& document, int& copies) override;
  QPainter* Begin(const std::string& title) override;
  bool NewPage() override;
  void Abort() override;
  bool End() override;
  bool CarriesText() const override { return true; }

 private:
  std::string path_;
  int resolution_, copies_;
  bool a4_;
  std::unique_ptr<class QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<ReplacementFile> work_;  // the PDF's work file while a print runs
  bool aborted_ = false;
};

// A printer's name as the printer list shows it, cleaned for opening: the text before " on" and
// before " на", without a leading "Auto" or "Авто", trimmed.
std::string CleanPrinterName(const std::string& listed);

// The warning of a printer that cannot be opened: "Oшибка принтера: " with the system's code
// (error; "0" when it gave none) and the hint to check its connection.
void ShowPrinterError(const std::string& error);

// Prepares the printer when the pages are not ready: the warning of a printer that cannot be
// opened, else InitPrinterPages on its device. False when there is no printer.
bool PreparePrinter(TStrucRec& rec, TTextPrinter& printer);

// The print command for the editor's text: no file or a binary file is refused with its warning;
// a changed file asks to be saved (save writes it; No prints the text as edited); the page
// selection of [DesignListPrint]; the printer's dialog for the copies; then the chosen pages,
// each once per copy, with no new sheet after the last. While it prints, status (unset: the UI
// port's status line) tells "Число страниц: N; Печать страницы: k из K; остановить - Esc" after
// each sheet (K the sheets of the job); Esc or "Прервать печать" (rec.PrintAbort) stops it
// before the next sheet: the job is aborted (a printer that writes a file leaves no part of it,
// and an earlier file of that name as it was), and the stop is told in the status and a box. A
// file that could not be written whole is told with its reason; the status says nothing of a
// print then. The number of sheets printed, -1 when nothing was begun.
int PrintEditorText(TStrucRec& rec, TTextPrinter& printer, const std::function<bool()>& save,
                    const std::function<void(const std::string&)>& status = {});
