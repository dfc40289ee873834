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
// "-dBATCH", then each name that is not blank (or each of names, when given), as one argument
// ("./" before a name beginning with "-", so it is never taken for a switch).
std::vector<std::string> PdfMergeArguments(const TPdfMergeList& list);
std::vector<std::string> PdfMergeArguments(const TPdfMergeList& list, const std::vector<std::string>& names);

// Why a listed file (its path) is left out of the merge before Ghostscript gets it, empty when it
// goes in: "нет такого файла", "файл не читается", or "не является файлом PDF" (a
// folder, or a file without the PDF header "%PDF-" in its first 1024 bytes, where Ghostscript
// looks for it: any other file it runs as a PostScript program, which stops the merge at it or
// puts a blank page of it into the output).
std::string PdfInputRefusal(const std::string& path);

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

// How a merge ended, for the window: every listed file's pages in the output; an output written
// without some of the files (a warning, the output is there to use); no output, or nothing known
// of it (an error).
enum class PdfMergeEnd { Complete, Incomplete, Failed };

// Ghostscript's reason in one line, out of all it said: its first complaint, a line that names
// an error ("Error: /undefined in ...") or is marked with stars ("**** Error: Couldn't initialise
// file.", "GPL Ghostscript 10.00.0: **** Could not open the file ...": the text after the
// stars), else its last line. The stacks and dictionaries it dumps after an error never reach a message box.
std::string PdfMergeReason(const std::string& said);

// Starts the merge of the list in the input folder: the listed files that PdfInputRefusal leaves
// out are named in the report, the others go to Ghostscript in the order of the list. When
// Ghostscript has ended, the pages of its inputs and of the output are counted: a file it skipped
// (a damaged PDF, or one locked by a password: the output lacks no other page) is left out, and a
// file it stopped at (the output holds the pages before it, no more) is left out and the merge
// runs again without it. finished is then called with Complete and an empty text when the
// output holds every listed file; with Incomplete and the report: "Объединение PDF файлов
// неполное:", a line "Пропущен файл: " + name + " (" + reason + ")" per file left out, in list
// order, Ghostscript's reason when the output lacks pages of files it took, and the pages of the
// output; or with Failed and why there is no output (the files left out and Ghostscript's
// reason), or "Проверка числа страниц прервана по Esc" when Esc stopped the count.
// Refused with a message, and nothing started: no input folder ("Каталог не задан"), a folder
// that cannot be entered ("Каталог не доступен" with the folder and "(IO=n)"), no output file,
// an empty list ("Список PDF файлов пуст"), or no file left to merge ("Нет PDF файлов для
// объединения" and the files left out).
// The files are checked once the process has ended, after its own signals, with window events
// let through while the pages are counted: whatever those events do, the process is never freed
// under its own signal. The process is the caller's to keep until finished is called (nullptr
// when refused); a caller that frees it earlier gives the merge up: its check stops, it does not
// run again, and finished is not called.
// Ghostscript writes into a work file beside the output, which replaces the output once the
// merge has something to keep (every listed file merged, or the others: Complete and
// Incomplete; an output Ghostscript finished whose pages could not be counted); otherwise, and
// when the merge is given up, the work file goes and an older output stays as it was. A work file
// that cannot be put in place fails the merge with "Файл выхода не записан:", the output and why.
// When the output exists, mayReplace (the output's path, and whether it is one of the files that
// go into the merge) is asked first, after the checks above; false starts nothing.
std::unique_ptr<QProcess> StartPdfMerge(
    const TPdfMergeList& list, const std::function<void(PdfMergeEnd end, const std::string& report)>& finished,
    const std::function<bool(const std::string& output, bool merged)>& mayReplace = {});

// Gives a running merge up: Ghostscript is ended and waited for, its work file removed, and the
// process freed (merge empty); nothing is reported. Nothing happens to an empty merge.
void StopPdfMerge(std::unique_ptr<QProcess>& merge);
