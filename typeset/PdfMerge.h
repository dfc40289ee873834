#pragma once
// The merge of a list of PDF files of one folder into one output file by Ghostscript's PDF
// writer: the list the window edits (its rows, as [FileMerge] of "Korvix.ini" keeps them), the
// argument list of the merge and the process that runs it.
//
// The list's rows are those of the window's grid below its header: the file names (relative to
// the input folder), the last row always the empty one for the next name.
#include <QProcess>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TIniFile;

struct TPdfMergeList {
  std::string InpDir;            // the input folder, "/" at its end
  std::string OutFile;           // the output file: a name in InpDir, or a full path
  std::vector<std::string> Rows{std::string()};  // the names; the last row is empty

  // Row operations by the row with the cursor (0 = the first name row).
  void Append(const std::string& name);          // into the empty last row, a new empty row after it
  void SetRow(int row, const std::string& name);
  void ClearRow(int row);
  // Removes the row: the rows below move up; the empty last row stays the last.
  void DeleteRow(int row);
  void InsertBefore(int row);
  void ClearRows() { Rows.assign(1, std::string()); }
};

// [FileMerge]: FileCount (the grid's rows with its header), InpDir, Opf0 the output file,
// Opf1 ... the rows.
extern const char* const PdfMergeSection;
TPdfMergeList LoadPdfMergeList(const TIniFile& ini);
void SavePdfMergeList(TIniFile& ini, const TPdfMergeList& list);

// The file a name of the list (a row or the output file) stands for: a full path (beginning
// with "/") as it is, any other name in the input folder, where Ghostscript runs.
std::string PdfMergePath(const TPdfMergeList& list, const std::string& name);

// Ghostscript's arguments for the list: "-dQUIET", "-dNOPAUSE", "-sDEVICE=pdfwrite",
// "-sOutputFile=" + the output file ("%" doubled: Ghostscript reads it as a page template),
// "-dBATCH", then each name that is not blank, as one argument ("./" before a name beginning
// with "-", so it is never taken for a switch).
std::vector<std::string> PdfMergeArguments(const TPdfMergeList& list);

// The PDF interpreter: "GSFILES/gs" of the program folder when it is there, else "gs" of the
// system.
std::string PdfMergeProgram();

// How a count of pages ended: every file counted, the counting program did not run (or gave no
// count), or Esc stopped the wait.
enum class PdfCountEnd { Counted, Failed, Stopped };

// The pages of each PDF file (paths as the file system names them, CP1251) as poppler's pdfinfo
// counts them, one file at a time: -1 for a file it cannot open as a PDF (missing, damaged, not
// a PDF). The wait for each count checks Esc through the UI port and, on Esc, ends the counting
// program and gives Stopped; so it does when givenUp (checked after each Esc check) says the
// count is no longer wanted. counts is filled only when Counted.
PdfCountEnd PdfPageCounts(const std::vector<std::string>& paths, std::vector<int>& counts,
                          const std::function<bool()>& givenUp = {});

// How a merge ended, for the window: every page of the inputs in the output; an output written
// without some of the inputs (a warning, the output is there to use); no output, or nothing
// known of it (an error).
enum class PdfMergeEnd { Complete, Incomplete, Failed };

// Ghostscript's reason in one line, out of all it said: its first complaint, a line that names
// an error ("Error: /undefined in ...") or is marked with stars ("**** Error: Couldn't initialise
// file.", "GPL Ghostscript 10.00.0: **** Could not open the file ...": the text after the
// stars), else its last line. The stacks and dictionaries it dumps after an error never reach a message box.
std::string PdfMergeReason(const std::string& said);

// What a merge that Ghostscript ended well left out, checked on the files themselves: the listed
// files that gave no page (Ghostscript skips a damaged input with no more than a line of its
// output and still ends well) and an output with fewer pages than the inputs hold together.
// Empty when the output holds every page; else the incomplete-merge report: the files left out,
// Ghostscript's reason (PdfMergeReason of said) and the pages of the output. Esc during the count
// gives "Проверка числа страниц прервана по Esc" in place of the report. end, when given, is
// Complete, Incomplete, or Failed when the pages could not be counted.
std::string PdfMergeShortfall(const TPdfMergeList& list, const std::string& said,
                              const std::function<bool()>& givenUp = {}, PdfMergeEnd* end = nullptr);

// Why a merge that Ghostscript ended with an error failed: each listed file that cannot be read
// as a PDF named ("Не удалось прочитать файл: " + the name as listed), then Ghostscript's reason
// (PdfMergeReason of said). Ghostscript stops at such a file but leaves what it merged before
// it: when this run wrote the output (outputWritten) and it holds pages, the report is the
// incomplete-merge one with the pages of the output and end is Incomplete; else end is Failed.
// Esc during the count leaves Ghostscript's reason alone.
std::string PdfMergeFailure(const TPdfMergeList& list, const std::string& said,
                            const std::function<bool()>& givenUp = {}, PdfMergeEnd* end = nullptr,
                            bool outputWritten = true);

// Starts the merge in the input folder and calls finished with Complete and an empty text when
// Ghostscript ended well and the output holds every page of the inputs, else with Incomplete
// and what the output lacks, or Failed and why the merge failed or did not start
// (PdfMergeShortfall, PdfMergeFailure). Refused with a message, and nothing started: no input
// folder ("Каталог не задан"), a folder that cannot be entered ("Каталог не доступен" with the
// folder and "(IO=n)"), no output file.
// The files are checked once the process has ended, after its own signals, with window events
// let through while the pages are counted: whatever those events do, the process is never freed
// under its own signal. The process is the caller's to keep until finished is called (nullptr
// when refused); a caller that frees it earlier gives the merge up: its check stops, and
// finished is not called.
std::unique_ptr<QProcess> StartPdfMerge(const TPdfMergeList& list,
                                        const std::function<void(PdfMergeEnd end, const std::string& report)>& finished);
