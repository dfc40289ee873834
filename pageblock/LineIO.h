#pragma once
// Reading and writing the lines of an editing run.
//
// Line model: only CR LF ends a line; a lone CR or LF stays in the line; lines have no length
// limit; a last line without CR LF is a line. A file that holds LF but no CR at all is a Linux
// text file: its lines end with LF, and it is written back with LF. UTF-16 files follow the same
// rule by their units, little-endian unless their mark (FE FF) says big-endian (UnicodeBigEndian);
// a leading mark (FF FE or FE FF) is no part of line 1.
//
// Reading is sequential: the reader keeps its file open and its offset between calls, so a run
// that returns to its window after any line goes on where it stopped; a line number ahead of the
// last one read reads on, and only a number behind it opens the file again. The offset is also
// kept in the shared LastLineIndex (bytes, or 16-bit units for UTF-16), which a continued read
// starts from.
//
// Writing appends to the run's work file through a buffer; the output of an ordinary run is held
// in memory (HeldOutputLines) and written once at the end of the file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/CodeTables.h"
#include "foundation/FileUtils.h"

class TEditRec;

// ---- Reading ----

// Line n of a text file: with cont, the line that starts at LastLineIndex (numbered n); without
// it, line n counted from the start. True at the end of the file (no line). Raises FileIoError
// when the file cannot be opened or read.
bool ReadFileLineN(const std::string& fileName, int n, std::string& line, bool cont);
// The same for a UTF-16 file: the line as 16-bit units and as Windows-1251 text. A mark at the
// head of line 1 (FF FE or FE FF) is the file's and no part of the line; marked (when given) tells
// whether line 1 had one.
bool ReadUnicodeLine(const std::string& fileName, int n, std::string& line, bool cont, std::u16string& wide,
                     bool* marked = nullptr);
// A UTF-16 file whose mark (FE FF) says its units are big-endian: it is read in that order. A file
// without a mark, or with FF FE, is little-endian, and so is one whose FE FF stands before units
// that read as text more plainly little-endian than big-endian (line ends, blanks, letters in
// words of one script: the form of the program's own UTF-16 files of before). Where both orders
// read as text alike, the mark decides.
bool UnicodeBigEndian(const std::string& fileName);
// The bytes of a file's head the rules below read.
inline constexpr size_t kUtf16HeadBytes = size_t{1} << 16;
// The same rule on the bytes of a file's head (its mark first).
bool Utf16BytesBigEndian(std::string_view bytes);
// Whether the bytes of a file's head (after its mark FF FE or FE FF when marked) are UTF-16 text:
// bytes no single-byte text holds (the zero and control halves of the units of Latin and Cyrillic
// letters, of line ends and blanks), and units that read plainly as text in one byte order (line
// ends, blanks, letters in words of one script). A marked file of whole units is UTF-16 whatever
// it holds; one of odd size only by its text (a single-byte text may begin with the mark's bytes,
// "яю" in Windows-1251).
bool Utf16Text(std::string_view bytes, bool marked);
// The line end of a UTF-16 file, by its units as the byte rule takes a file's bytes: LF when it
// holds the unit LF and no CR (its lines end with LF and go back with it), else CR LF.
std::string UnicodeLineEnd(const std::string& fileName);
// The lines of a UTF-16 file as ReadUnicodeLine takes them: the CR LF unit pairs (the LF units of a
// file whose lines end with LF), plus one when the file does not end with its line end (noLineEnd
// then set); -1 when the file cannot be read.
std::int64_t CountUnicodeLines(const std::string& fileName, bool& noLineEnd, bool lfLines = false);
// The next line of the run (EDR): line LineNumber of the current input file, a line handed back
// by a block function, or a line of the file editor's text. True at the end of the input.
bool ReadEditLine(std::string& line);
// Under a table that searches line ends: the line end ReadEditLine gave the current line, as the
// table sees it ("" when the line has none).
std::string SearchedLineEnd();
// Closes the readers' open file (the run ends, or the file was replaced).
void CloseLineReaders();
// Tests: the size of the readers' blocks (0 puts back the default).
void SetLineReaderBlockSize(size_t bytes);

// ---- The work file ----

// The output file of the current input file: appended to through a buffer.
class TRunOutput {
 public:
  TRunOutput() = default;
  ~TRunOutput();
  TRunOutput(const TRunOutput&) = delete;
  TRunOutput& operator=(const TRunOutput&) = delete;

  // Binds the output to a file (an open one is closed first when the name differs); bytes lost
  // before count no more (Lost).
  void Bind(const std::string& path);
  const std::string& Path() const { return path_; }
  // The file anew and empty / opened for appending (made when missing); false on failure.
  bool Create();
  bool OpenAppend();
  bool IsOpen() const { return fd_ >= 0; }
  bool Write(const char* data, size_t size);
  bool Write(const std::string& s) { return Write(s.data(), s.size()); }
  // Puts the buffered bytes into the file; false on failure.
  bool Flush();
  // Flushes and closes; false when the last bytes could not be written.
  bool Close();
  // The system's I/O result code of the last failure (0: none).
  int Error() const { return err_; }
  // Some bytes meant for the file never reached it since it was bound or made anew (a failed
  // write or open): the file is not what was written to it.
  bool Lost() const { return lost_; }

 private:
  bool Fail(int err);
  // Writes the bytes to the file unbuffered; false on failure.
  bool WriteThrough(const char* data, size_t size);
  std::string path_;
  int fd_ = -1;
  std::string buf_;
  int err_ = 0;
  bool lost_ = false;
};

// The run's output: the text and byte output of the run driver are bound to it.
extern TRunOutput RunOutput;
// Set when a write to the work file of an editor run that rewrites the text failed (the failure
// was reported): the file then holds less than the text, and the editor must not take it. The
// editor clears it when it starts such a run.
extern bool EditorRewriteFailed;
// The current input file of the run, read whole by the walk when it is small: its line count,
// line end, size and code page come from it, and the line reader reads its lines from it, while
// the file is unchanged. Larger files are read from the file as they go.
extern TFileImage RunInputImage;
constexpr size_t RunInputImageLimit = 2u << 20;
// Puts what the run's output holds into its file, so that the context language and the block
// functions read the file as written so far.
bool FlushRunOutput();

// Writes one output line of the run (EDR): converted to the output code, held, or appended to
// the work file as UTF-16, binary-safe or text output; in an editor-driven run it changes the
// editor's text instead. True after an error, which it has reported: the run must stop.
bool WriteEditLine(TRunOutput& out, const std::string& line);
// The byte-order mark the output of the current input file begins with: the mark the file began
// with (read apart from its line 1), where the run writes the file back in its own code page into a
// file (the context and the case page; the code page decides for its output itself); else empty.
std::string OutputFileMark();
// The held lines as the whole content of the work file, each with the input's line end.
// False on failure (the error code is in out).
bool SaveHeldOutputLines(TRunOutput& out);
// While set, the held lines are kept as one text, each followed by the input's line end, instead
// of the list HeldOutputLines: the run driver sets it for a run in which nothing reads the list
// (no edit blocks, no block functions), so that no output line costs an allocation.
extern bool HeldAsText;
// Whether held output holds anything, and emptying it (in either form).
bool HeldOutputEmpty();
void ClearHeldOutput();
// Empties the held output, moving it into into when it is one held text (HeldAsText, no held
// line list): then into holds exactly what SaveHeldOutputLines writes, and the result is true.
bool TakeHeldText(std::string& into);
// A held text that passes a bound (1 MiB; tests set it smaller, 0 puts back the default) goes
// into the work file bound to the writer, so that a large file is never held whole in memory:
// the work file then holds the file's output before the held text ("spilled"), and
// SaveHeldOutputLines appends the rest to it. SpillHeldText writes what is held now; false on a
// write failure (the error code is in out).
void SetHeldTextLimit(size_t bytes);
bool SpillHeldText(TRunOutput& out);
bool HeldOutputSpilled();
// The output of a file goes on after what its work file holds already (a paused file's output so
// far): from now on it is held, as if the work file's text had been spilled from it.
void HoldOutputAfter(const std::string& workFile);
// Whatever takes the held output apart from the work file (a stop's or a pause's copy of the
// output so far) first joins the rest to a spilled work file, which then holds all of it.
// Nothing when nothing was spilled; false on a write failure.
bool JoinSpilledOutput(TRunOutput& out);
// Cuts the line end that text output wrote after a last line that had none (the input line end
// of the run's current file), when the file ends with it. False when the file could not be cut.
bool CutFinalLineEnd(const std::string& path);
// Whether the output of the current file ends with such a line end: the text output wrote the
// file's last line, which had none in the input.
bool FinalLineEndToCut(const TEditRec& e);
// The message of an input/output failure of the run's output writers (no file name).
std::string RunIoErrorText(int code);
// Shows a failure of the run's output (RunIoErrorText of its error, 5 when it has none). In an editor run that rewrites the text
// through its work file, the first failure is shown and marks the rewrite failed
// (EditorRewriteFailed); later ones of the same run are not shown again.
void ReportRunOutputError(const TRunOutput& out);

// ---- The file editor's text ----

// What an editor-driven run (the editor's search and replace) reads and changes of the text
// open in the file editor. The file editor implements it and sets EditorRunText while its run
// goes; display lines are numbered from 1 and every text crosses in Windows-1251.
class TEditorRunText {
 public:
  virtual ~TEditorRunText() = default;
  virtual int LineCount() const = 0;
  // Display line n, converted from the file's code page (a binary file's fragment as bytes);
  // with withEnd the line end stored with that display line follows it.
  virtual std::string Line(int n, bool withEnd) = 0;
  // The offset in the file's text at which display line n begins (the protocol names it).
  virtual std::int64_t LineStart(int n) const = 0;
  // The line end stored with display line n, as the file holds it ("" for none).
  virtual std::string LineEnd(int n) const = 0;
  // The editor shows the hexadecimal view.
  virtual bool HexView() const = 0;
  // The text as the file's code page holds it (a run that writes the text to a file).
  virtual std::string ToFileCodePage(const std::string& text) = 0;
  // The code page the lines were read from (the text holds stand-ins for that code page's own
  // characters, foundation/CodeTables.h).
  virtual CyrPage TextPage() const { return CyrPage::Win; }
  // Display line n as the file holds it, not converted (with withEnd its line end follows).
  virtual std::string FileLine(int n, bool withEnd) = 0;
  // True when every byte comes back from the file's code page as it went in (Windows-1251):
  // a line converted there and back is then the file's own bytes.
  virtual bool CodePageKeepsBytes() = 0;
  // Marks the text as changed.
  virtual void MarkChanged() = 0;
  // Replaces count characters from the 1-based column pos of line n by text.
  virtual void PatchLine(int n, int pos, int count, const std::string& text) = 0;
  // Replaces line n whole by text.
  virtual void ReplaceLine(int n, const std::string& text) = 0;
  // The length of display line n without its line end, when the text knows it without reading
  // the line (a long line's end is known by the index); -1 when it does not.
  virtual std::int64_t KnownLineLength(int /*n*/) { return -1; }
  // Where a literal (as the matcher compares it: lower-cased with fold) stands wholly inside the
  // columns from..to (from 1) of display line n, converted from the file's code page: the first
  // place, or the last with last. The line is read a block at a time, never whole; goOn is asked
  // after every megabyte, and false stops the search. The column, 0 for none, -1 when stopped.
  virtual std::int64_t FindLiteral(int /*n*/, std::int64_t /*from*/, std::int64_t /*to*/,
                                   const std::string& /*literal*/, bool /*fold*/, bool /*last*/,
                                   const std::function<bool()>& /*goOn*/) {
    return 0;
  }
};
extern TEditorRunText* EditorRunText;
// Line n of EditorRunText as a run that read it as `read` and wrote it as `line` leaves it in
// the file's code page, without its line end: where the code page does not give every byte
// back, the bytes the run did not change stay the file's own, as when the line is patched in
// place.
std::string EditorLineAsFileBytes(int n, const std::string& read, const std::string& line);
