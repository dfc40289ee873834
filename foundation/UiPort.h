#pragma once
// The one port through which every message, question, input query, file or directory choice,
// progress display and Esc check passes. The window build answers with Qt dialogs; unattended
// script runs and tests use the queued port, which takes queued answers (or the defaults a
// script run takes) and records every text it was shown.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Message kinds as ShowMsg numbers them: 1 warning, 2 error, 3 beep only, 4 information.
enum class MsgKind { None = 0, Warning = 1, Error = 2, Beep = 3, Info = 4 };

// Buttons of a question, combined with |.
enum UiButton : unsigned {
  BtnYes = 1u << 0,
  BtnNo = 1u << 1,
  BtnAll = 1u << 2,
  BtnCancel = 1u << 3,
  BtnOk = 1u << 4,
  BtnAbort = 1u << 5,
  BtnRetry = 1u << 6,
  BtnIgnore = 1u << 7,
  BtnNoToAll = 1u << 8,
  // No button: Esc and the close box give the default answer (that of Enter), not "Нет" or
  // "Отмена", where the default is the one that leaves things as they are.
  BtnEscAsDefault = 1u << 9,
  // No button: Esc and the close box answer Cancel, which no button shows, where Esc stops the
  // work the question belongs to rather than answering it (a run's question whose both answers go
  // on with the work).
  BtnEscCancels = 1u << 10,
};

enum class UiAnswer { Yes, No, All, Cancel, Ok, Abort, Retry, Ignore, NoToAll };

// The program's own input query "Информационный запрос" (FormQueryInfo.h): one line typed, or
// one chosen from a list the window fills itself.
struct TInputQuery {
  std::string Prompt;
  std::string Hint;            // shown in the status bar after "Ввод  -  ENTER; "; empty: none
  int Kind = 0;                // 0 an edit line; 1 the favourite web addresses; 2 the bookmark
                               // names of the editor's text; 3 the same, the initial text proposed
  bool ShowPatterns = false;   // the pattern history of [QueryInfo] is shown
  bool AnyChars = true;        // false: only name characters may be typed
  bool EnglishLayout = false;  // the keyboard layout switched to English for the query
  bool RequireText = false;    // an empty answer brings the window back
  bool CancelAllowed = true;   // Esc and the close box cancel (else they confirm the text)
};

// Who asks before a save replaces an existing file: the save dialog, or the caller afterwards
// with a question of its own.
enum class ReplaceAsk { ByDialog, ByCaller };

class UiPort {
 public:
  virtual ~UiPort() = default;
  // Shows a message box (kind Warning, Error or Info); texts are Windows-1251.
  virtual void Message(MsgKind kind, const std::string& text, const std::string& caption) = 0;
  // The same with a text in UTF-8 (the caption Windows-1251), for a message that names things of
  // the file system by characters Windows-1251 lacks. By default the text goes to Message with
  // each such character written by its number ("<U+65E5>", NameForMessage); the window build
  // shows the characters themselves.
  virtual void MessageUtf8(MsgKind kind, const std::string& utf8, const std::string& caption);
  virtual void Beep() = 0;
  // Asks a question with the given buttons; def is the answer of Enter (and of a script run).
  virtual UiAnswer Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) = 0;
  // One-line input; false when cancelled. value holds the initial text and receives the answer.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // The program's own input query; false when cancelled. value holds the initial text (of kinds
  // 0 and 3) and receives the answer, untrimmed. The window build shows the query window; by
  // default it is asked as InputQuery with the caption "Информационный запрос".
  virtual bool QueryLine(const TInputQuery& query, std::string& value);
  // File and directory choice; false when cancelled. The path in and out is Windows-1251.
  virtual bool ChooseOpenFile(const std::string& caption, const std::string& filter, std::string& path) = 0;
  // A save dialog of one file type names its extension (".tbl"): a name chosen that does not end
  // with an extension of that type gets it, whoever answers (the dialog, a script run, a test's
  // queued answer).
  // A caller that asks itself before replacing an existing file says so (ReplaceAsk::ByCaller),
  // so that the desktop's dialog does not ask the same question first.
  bool ChooseSaveFile(const std::string& caption, const std::string& filter, std::string& path,
                      const std::string& extension = std::string(), ReplaceAsk replace = ReplaceAsk::ByDialog);
  virtual bool ChooseDirectory(const std::string& caption, std::string& path) = 0;
  // Several files chosen at once; false when cancelled. paths holds the start folder (first item)
  // and receives the chosen files in the dialog's order. By default one file is chosen.
  virtual bool ChooseOpenFiles(const std::string& caption, const std::string& filter, std::vector<std::string>& paths);
  // A colour chosen, kept as $BBGGRR (blue in the high byte); false when cancelled. By default
  // the colour is asked as the text "$BBGGRR" through InputQuery.
  virtual bool ChooseColor(const std::string& caption, uint32_t& bgr);
  // Progress of a long operation: max 0 hides the display.
  virtual void Progress(int position, int max, const std::string& text) = 0;
  // A line of the status bar of the window doing the work.
  virtual void Status(const std::string& text) = 0;
  // Lets pending window events through (repaint, keys).
  virtual void ProcessEvents() = 0;
  // Processes pending events, then tells whether Esc was pressed since the last reset.
  virtual bool EscPressed() = 0;
  virtual void ResetEsc() = 0;
  // Hourglass cursor on and off for a long operation.
  virtual void BusyCursor(bool on) = 0;
  virtual bool IsBusy() const = 0;
  // The desktop's clipboard as Windows-1251 text (empty when it holds no text), and putting a
  // text on it.
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // The same as characters (UTF-16), for a text that Windows-1251 cannot hold whole: the box
  // drawing of a KOI8-R or 866 file goes there as itself, and another program reads it so. By
  // default through the Windows-1251 text ("?" for a character it lacks).
  virtual std::u16string ClipboardChars();
  virtual void SetClipboardChars(const std::u16string& text);

 protected:
  // The save dialog itself; extension and replace as ChooseSaveFile has them (the dialog may
  // add the extension itself).
  virtual bool SaveFileDialog(const std::string& caption, const std::string& filter, const std::string& extension,
                              ReplaceAsk replace, std::string& path) = 0;
};

// The extensions of a save dialog's file type: its own (".htm") and those the filter's entry of
// that type names beside it ("*.htm; *.html" gives ".htm" and ".html").
std::vector<std::string> TypeExtensions(const std::string& filter, const std::string& extension);
// The name with the type's extension (".tbl") added unless it ends with one of the type's
// extensions: "Отчет.2024" becomes "Отчет.2024.tbl", which opens as a table file. An empty name,
// one ending with "/" and a dialog of no type stay as they are.
std::string WithDefaultExtension(const std::string& path, const std::string& extension,
                                 const std::string& filter = std::string());

// A message written on the console as the program writes one there: "korvix: " and the text
// (UTF-8) on one line, its line breaks blanks.
void SayOnConsole(std::string utf8);

// The port in force. Before any is set, a queued port with default answers is used.
UiPort& Ui();
// Installs a port and returns the previous one.
std::unique_ptr<UiPort> SetUiPort(std::unique_ptr<UiPort> port);

// One thing the queued port was shown or asked.
struct UiRecord {
  std::string what;     // "message", "beep", "ask", "input", "open", "opens", "save", "dir", "status", "progress"
  int kind = 0;         // message kind or question buttons
  std::string text;     // the text or prompt
  std::string caption;
  std::string utf8;     // a message given in UTF-8 (MessageUtf8): that text; text holds its Windows-1251 form
};

// Port for unattended runs and tests: answers come from the queues; with an empty queue a
// question takes its default, an input query and a file choice are cancelled.
class QueuedUiPort : public UiPort {
 public:
  std::deque<UiAnswer> answers;
  std::deque<std::optional<std::string>> inputs;  // nullopt = cancel
  std::deque<std::optional<std::string>> files;   // for open, save and directory choices
  std::vector<UiRecord> records;
  // Esc is reported from the escAfter-th check on (-1: never); ResetEsc forgets an Esc reported
  // already, not one still to come.
  int escAfter = -1;
  int escChecks = 0;
  // When set, every record is also appended to this file (UTF-8, one line each): tests of the
  // whole program read what it showed.
  std::string logFile;

  void Message(MsgKind kind, const std::string& text, const std::string& caption) override;
  // Recorded as Message records its Windows-1251 form (NameForMessage), the UTF-8 text beside it.
  void MessageUtf8(MsgKind kind, const std::string& utf8, const std::string& caption) override;
  void Beep() override;
  UiAnswer Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool ChooseOpenFile(const std::string& caption, const std::string& filter, std::string& path) override;
  bool ChooseDirectory(const std::string& caption, std::string& path) override;
  // Takes one entry of files: its lines (LF-separated) are the chosen files.
  bool ChooseOpenFiles(const std::string& caption, const std::string& filter, std::vector<std::string>& paths) override;
  void Progress(int position, int max, const std::string& text) override;
  void Status(const std::string& text) override;
  void ProcessEvents() override {}
  bool EscPressed() override;
  void ResetEsc() override;
  void BusyCursor(bool on) override { busy_ = on; }
  bool IsBusy() const override { return busy_; }
  // The clipboard of an unattended run is this text: tests put a text here and read it back.
  std::string clipboard;
  std::string ClipboardText() override { return clipboard; }
  void SetClipboardText(const std::string& text) override {
    clipboard = text;
    chars_.reset();
  }
  // Characters put there: clipboard holds them in Windows-1251 ("?" for one it lacks), and
  // ClipboardChars gives them back whole for as long as clipboard is that text.
  std::u16string ClipboardChars() override;
  void SetClipboardChars(const std::u16string& text) override;

  // Texts of the records of one kind ("message", "ask", ...), in order.
  std::vector<std::string> Texts(const std::string& what) const;
  void Clear();

 protected:
  bool SaveFileDialog(const std::string& caption, const std::string& filter, const std::string& extension,
                      ReplaceAsk replace, std::string& path) override;

 private:
  void Record(const std::string& what, int kind, const std::string& text, const std::string& caption);
  bool TakeFile(const std::string& what, const std::string& caption, std::string& path);
  bool busy_ = false;
  bool escLatched_ = false;
  // The characters last put on the clipboard and the text clipboard then held.
  struct TClipboardChars {
    std::u16string Chars;
    std::string AsText;
  };
  std::optional<TClipboardChars> chars_;
};

// The port of a replay started from the command line: nothing waits for a person. A question
// takes its default answer, an input query or a file choice is cancelled, and each is written
// with its answer to the script protocol; a message shows no box (ShowMsg copies it into the
// script protocol) and is written on the console. Progress, status, events, Esc, the cursor and
// the clipboard go to the port it wraps. A queued port (the tests of the whole program) keeps
// answering and recording everything itself.
class UnattendedUiPort : public UiPort {
 public:
  explicit UnattendedUiPort(std::unique_ptr<UiPort> inner);
  void Message(MsgKind kind, const std::string& text, const std::string& caption) override;
  void MessageUtf8(MsgKind kind, const std::string& utf8, const std::string& caption) override;
  void Beep() override {}
  UiAnswer Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool ChooseOpenFile(const std::string& caption, const std::string& filter, std::string& path) override;
  bool ChooseDirectory(const std::string& caption, std::string& path) override;
  bool ChooseOpenFiles(const std::string& caption, const std::string& filter, std::vector<std::string>& paths) override;
  void Progress(int position, int max, const std::string& text) override { inner_->Progress(position, max, text); }
  void Status(const std::string& text) override { inner_->Status(text); }
  void ProcessEvents() override { inner_->ProcessEvents(); }
  bool EscPressed() override { return inner_->EscPressed(); }
  void ResetEsc() override { inner_->ResetEsc(); }
  void BusyCursor(bool on) override { inner_->BusyCursor(on); }
  bool IsBusy() const override { return inner_->IsBusy(); }
  std::string ClipboardText() override { return inner_->ClipboardText(); }
  void SetClipboardText(const std::string& text) override { inner_->SetClipboardText(text); }
  std::u16string ClipboardChars() override { return inner_->ClipboardChars(); }
  void SetClipboardChars(const std::u16string& text) override { inner_->SetClipboardChars(text); }
  // The port it answers for (the window build's port, whose progress display stays in use).
  UiPort& Inner() { return *inner_; }

 protected:
  bool SaveFileDialog(const std::string& caption, const std::string& filter, const std::string& extension,
                      ReplaceAsk replace, std::string& path) override;

 private:
  // A choice that nobody makes: the inner queued port's answer, else cancelled; noted.
  bool Choice(const std::string& caption, bool answered);
  std::unique_ptr<UiPort> inner_;
  QueuedUiPort* queued_ = nullptr;  // the inner port when it answers by itself
};
