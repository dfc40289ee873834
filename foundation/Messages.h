#pragma once
// The message reporter and the protocol files of the program folder:
//   "_protoc.txt"  work protocol of the current run
//   "_oldprot.txt" copy of the work protocol taken before a run (put back by a continued run)
//   "_prototl.txt" total protocol: copy of the work protocol at the end of a run
//   "_protscr.txt" script protocol: a header, then every message shown while a script runs
//   "_declf.txt"   identifiers declared by the compiled context table
// The work protocol's file stays open between lines (see WorkProtocolChecksHeld); the other
// protocols are opened, appended to and closed at every line. A protocol file that cannot be
// written is reported once (not once per line) until a write to it succeeds again.
#include <string>
#include <vector>

#include "foundation/StringList.h"

// Reports a message: kind 1 warning, 2 error, 4 information, 3 beep only, 0 and any other kind
// nothing shown.
// "#13#10" in the text gives real line breaks. Under a command-line script (ScriptParams set)
// the box carries the program's own caption. While the script protocol is on, every kind but 3
// is copied into it after an empty line, and kind 2 sets ScriptStopRequest. Callers translate
// the text first.
void ShowMsg(const std::string& text, int kind);
// The same for a text (UTF-8) that names things of the file system by characters Windows-1251
// lacks: the box shows them as they are; the script protocol and the kept texts get the text in
// Windows-1251, each such character written by its number ("<U+65E5>", NameForMessage).
void ShowMsgUtf8(const std::string& utf8, int kind);

// While one lives, the texts of the messages shown (kinds 1, 2 and 4, as shown) are kept in it
// too: an operation that ends before it began can write into its own protocol why. The innermost
// one keeps them.
class MessagesKept {
 public:
  MessagesKept();
  ~MessagesKept();
  MessagesKept(const MessagesKept&) = delete;
  MessagesKept& operator=(const MessagesKept&) = delete;
  std::vector<std::string> texts;

 private:
  MessagesKept* outer_;
};

// The reason of a failed write or rename, for the system's error code (ENOSPC, EFBIG, EACCES ...),
// translated.
std::string SaveErrorText(int err);
// Reports (as an error) a file that could not be created or written, err the system's code of the
// failure: "Файл " + file + line break + "занят другим Приложением" where the file may not be
// written or is held by another program, else the reason (a full disk, a size limit, an I/O
// error ...) in place of that text.
void ReportFileNotWritten(const std::string& file, int err);
// The text of that report, for writers that show the file's name otherwise or report it as a
// warning.
std::string FileNotWrittenText(const std::string& file, int err);

// keep false: the work protocol starts empty; keep true: an existing one is kept and extended.
// A protocol that cannot be made is reported (once, until a write to it succeeds).
void InitProtocol(bool keep);
// The same for a writer that reports a protocol it cannot write itself: true when the work
// protocol is there, false (errno telling why, nothing reported) when it could not be made.
[[nodiscard]] bool StartWorkProtocol(bool keep);
// Appends one line (plus CR LF) to the work protocol, creating it when missing. The line is
// written as it is: no width limit, no translation.
void AppendProtocolLine(const std::string& line);
// Before a line goes into the open work protocol, the file system is asked whether the name
// still holds the same file with the same permissions; if not, the file is opened again, as a
// fresh append would. While an object of this class lives (a run going through its files), the
// question is asked at the first line after RecheckWorkProtocol() only: the run calls that at
// every input file's start and wherever it lets the user act, so the question is asked once per
// file and not once per line. The program's own calls that replace the protocol (InitProtocol,
// RestoreProtocol) reopen it in any case.
class WorkProtocolChecksHeld {
 public:
  WorkProtocolChecksHeld();
  ~WorkProtocolChecksHeld();
  WorkProtocolChecksHeld(const WorkProtocolChecksHeld&) = delete;
  WorkProtocolChecksHeld& operator=(const WorkProtocolChecksHeld&) = delete;

 private:
  bool was_;
};
void RecheckWorkProtocol();
// While an object of this class lives (the passes of a run over its lines), the lines that go
// into the work protocol are held back and written together: when 64 KiB have gathered, at
// RecheckWorkProtocol() (where the run lets the user act), before any call that restarts, backs up
// or copies the protocol, and when the last such object ends. A run that writes a line for each
// changed line so makes a write for many lines, not one for each. Objects may nest.
class ProtocolLinesBatched {
 public:
  ProtocolLinesBatched();
  ~ProtocolLinesBatched();
  ProtocolLinesBatched(const ProtocolLinesBatched&) = delete;
  ProtocolLinesBatched& operator=(const ProtocolLinesBatched&) = delete;
};
// Writes the lines held back so far (a failure is reported as a line's is).
void FlushProtocolLines();
// "_protoc.txt" -> "_oldprot.txt" (the old copy is removed first; no work protocol, no copy).
void BackupProtocol();
// "_oldprot.txt" -> "_protoc.txt"; without a saved copy the work protocol starts empty.
void RestoreProtocol();
// "_protoc.txt" -> "_prototl.txt" (the old copy is removed first).
void SaveTotalProtocol();
// start false: appends the text and CR LF to the script protocol (which the start call made).
// start true: starts the script protocol anew with its header for the script named by text.
void WriteScriptProtocol(const std::string& text, bool start);

// The header line of protocols and query files: "*** " + date + " ( " + time + " ) ***".
std::string ProtocolHeaderLine();

// A text as a protocol line or message shows it: a text longer than width or holding #0 or
// Ctrl-Z is cut to previewLen characters from its first difference to the reference (from its
// start when it equals the reference) and marked "<!>..."; a result that holds control codes is
// replaced by "<!>Cтрока содержит код управления (N символов)".
std::string TextPreview(const std::string& text, const std::string& reference, int width, int previewLen);
// A stretch of a long text as a message box shows the place of something in it: "<!>", "..."
// when the stretch is not the text's start, the stretch, "..." when it is not its end, then
// "(from-to из N символов)" with the stretch's first and last character (1-based) and the text's
// length; false, and the preview "<!>Cтрока содержит код управления (N символов)", when the
// stretch holds control codes. The stretch's characters [first, last) are given as the pieces
// they lie in, one after the other; plain: the caller knows they hold none. Made for every find
// of a long line answered find by find: written in one buffer and taken into the preview at
// once, nothing allocated once it has room.
struct TTextPiece {
  const char* Text;
  size_t Length;
};
bool PreviewAround(std::string& preview, int first, int last, int size, const TTextPiece* pieces, int count,
                   bool plain = false);
// A byte below 32 other than LF and CR, or 127..191 other than Ё and ё.
bool HasControlChars(const std::string& text);
bool HasControlChars(const char* text, size_t size);

// Writes "_declf.txt" (and DeclaredIdentifiers) from the declarations of a compiled context
// table: declList[0] the global names, [1] those of rows without a header, [N + 2] those of
// header N; an empty list is a scope without declarations. A name whose object is the variable
// marker (FalseMarkerList, or its cell FalseCell) is listed as "sysvar", any other as "syslist".
void ListDeclarations(const std::vector<TStringList>& declList);
// The same; a null list does nothing at all.
void ListDeclarations(const std::vector<TStringList>* declList);

// Tests: fix the date and time of protocol headers (empty texts: the clock again) and forget
// which protocol files were reported as unwritable.
void SetProtocolTimeForTests(const std::string& date, const std::string& time);
void ResetMessagesForTests();
