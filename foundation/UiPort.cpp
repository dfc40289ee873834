/*
 * Routes the program's messages, questions, choices and clipboard through one installed port, and
 * holds the base class defaults, the port that answers from queues and the wrapper for unattended
 * runs. The queued port records a request first and then takes the next prepared answer; an empty
 * queue gives the default or a cancel. The wrapper passes questions and choices on only when its
 * inner port is a queued one, else it answers by itself, and writes them with their answers to the
 * script protocol.
 */
#include "foundation/UiPort.h"

#include <algorithm>
#include <cstdio>

#include "foundation/FileDoorWord.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/NameForMessage.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {
std::unique_ptr<UiPort>& Current() {
  static std::unique_ptr<UiPort> port;
  return port;
}
}  // namespace

// The reference is good only while this port lives: after SetUiPort the caller of that function
// owns the old port and may free it.
UiPort& Ui() {
  auto& p = Current();
  if (!p) p = std::make_unique<QueuedUiPort>();
  return *p;
}

// The result is null when no port was set or used before. Null may also be installed: the next
// Ui() then makes a fresh queued port, so putting the returned value back works in either case.
std::unique_ptr<UiPort> SetUiPort(std::unique_ptr<UiPort> port) {
  auto old = std::move(Current());
  Current() = std::move(port);
  return old;
}

void UiPort::MessageUtf8(MsgKind kind, const std::string& utf8, const std::string& caption) {
  Message(kind, NameForMessage(utf8), caption);
}

// Only the prompt is carried over; the other fields of the query, such as RequireText or AnyChars,
// have no effect here.
bool UiPort::QueryLine(const TInputQuery& query, std::string& value) {
  return InputQuery(TranslateStr("Информационный запрос"), query.Prompt, value);
}

// Only the first item goes in as the start path, and a cancel leaves the whole list as it was.
bool UiPort::ChooseOpenFiles(const std::string& caption, const std::string& filter, std::vector<std::string>& paths) {
  std::string path = paths.empty() ? std::string() : paths.front();
  if (!ChooseOpenFile(caption, filter, path)) return false;
  paths.assign(1, path);
  return true;
}

// The filter alternates names and patterns between "|", so the odd fields hold patterns. For
// "Web|*.htm; *.html|All|*.*" and ".htm", field 1 gives ".htm" and ".html", which contains the
// extension, and the search ends there.
std::vector<std::string> TypeExtensions(const std::string& filter, const std::string& extension) {
  std::vector<std::string> entry;
  size_t from = 0;
  for (int field = 0; from <= filter.size(); ++field) {
    // Without a further "|" the end is the filter's size, and from then becomes size + 1, which
    // ends the loop.
    const size_t end = std::min(filter.find('|', from), filter.size());
    if (field % 2 == 1) {
      // The patterns of one entry, "*.htm; *.html": those of the form "*.ext" are extensions.
      std::vector<std::string> own;
      size_t p = from;
      while (p < end) {
        const size_t stop = std::min(filter.find_first_of(" ,;", p), end);
        const std::string pattern = filter.substr(p, stop - p);
        // The search for wildcards starts at 1 to pass over the leading "*": "*.*" is refused for
        // its second star, "*.tar.gz" gives ".tar.gz". The empty piece between ";" and a blank
        // fails the size test.
        if (pattern.size() > 2 && pattern[0] == '*' && pattern[1] == '.' &&
            pattern.find_first_of("*?", 1) == std::string::npos)
          own.push_back(pattern.substr(1));
        p = stop + 1;
      }
      if (std::find(own.begin(), own.end(), extension) != own.end()) {
        entry = std::move(own);
        break;
      }
    }
    from = end + 1;
  }
  // No entry names the extension: it stands alone. An empty one never matches above, as each
  // collected extension has at least two characters, so the result is then empty.
  if (entry.empty() && !extension.empty()) entry.push_back(extension);
  return entry;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension, const std::string& filter) {
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  if (extension.empty() || name >= path.size()) return path;
  // With ".htm" and the entry "*.htm; *.html", "page.html" stays and "page.txt" becomes
  // "page.txt.htm". The length test comes first because the subtraction would wrap below zero for
  // a path shorter than the extension.
  for (const std::string& own : TypeExtensions(filter, extension))
    if (path.size() - name >= own.size() && path.compare(path.size() - own.size(), own.size(), own) == 0) return path;
  return path + extension;
}

bool UiPort::ChooseSaveFile(const std::string& caption, const std::string& filter, std::string& path,
                            const std::string& extension, ReplaceAsk replace) {
  if (!SaveFileDialog(caption, filter, extension, replace, path)) return false;
  // Before the check for an existing file: "list" completed to "list.tbl" is the name that will be
  // written, so that is the one to look for.
  path = WithDefaultExtension(path, extension, filter);
  // A file that stands under the name was asked about by the dialog itself: the user's word.
  if (replace == ReplaceAsk::ByDialog && !ScriptRunning && FileExists(path)) TellUsersWordFor(path);
  return true;
}

// bgr changes only when the whole text is well formed; a cancel and a malformed answer both return
// false and leave it alone.
bool UiPort::ChooseColor(const std::string& caption, uint32_t& bgr) {
  // Room for "$", six digits and the closing zero; the mask to 24 bits keeps the number from
  // needing more digits.
  char hex[8];
  std::snprintf(hex, sizeof hex, "$%06X", static_cast<unsigned>(bgr & 0xFFFFFF));
  std::string value = hex;
  if (!InputQuery(caption, "$BBGGRR", value)) return false;
  if (value.size() != 7 || value[0] != '$') return false;
  uint32_t v = 0;
  for (size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    // Six digits fill at most 24 bits, so v cannot overflow: "$00FF80" gives 65408.
    v = v * 16 + static_cast<uint32_t>(d);
  }
  bgr = v;
  return true;
}

void QueuedUiPort::Record(const std::string& what, int kind, const std::string& text, const std::string& caption) {
  records.push_back({what, kind, text, caption, {}});
  if (!logFile.empty())
    AppendToFile(logFile, what + "\t" + std::to_string(kind) + "\t" + Cp1251ToUtf8(caption) + "\t" +
                              Cp1251ToUtf8(text) + "\n");
}

void QueuedUiPort::Message(MsgKind kind, const std::string& text, const std::string& caption) {
  Record("message", static_cast<int>(kind), text, caption);
}

void QueuedUiPort::MessageUtf8(MsgKind kind, const std::string& utf8, const std::string& caption) {
  // Through Message, so that a port made of this one hears every message there.
  const size_t before = records.size();
  Message(kind, NameForMessage(utf8), caption);
  if (records.size() == before + 1 && records.back().what == "message") records.back().utf8 = utf8;
}

void QueuedUiPort::Beep() { Record("beep", 3, {}, {}); }

// The question is recorded even when the default answers it. A queued answer is returned without a
// check against the buttons offered.
UiAnswer QueuedUiPort::Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) {
  Record("ask", static_cast<int>(buttons), text, caption);
  if (answers.empty()) return def;
  UiAnswer a = answers.front();
  answers.pop_front();
  return a;
}

bool QueuedUiPort::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  Record("input", 0, prompt, caption);
  if (inputs.empty() || !inputs.front()) {
    // A queued cancel is used up like an answer; left in place it would cancel every later query
    // too.
    if (!inputs.empty()) inputs.pop_front();
    return false;
  }
  value = *inputs.front();
  inputs.pop_front();
  return true;
}

// Open, save and directory choices share the one queue, so its entries must stand in the order the
// program asks. The record takes the path proposed by the caller, before the answer overwrites it.
bool QueuedUiPort::TakeFile(const std::string& what, const std::string& caption, std::string& path) {
  Record(what, 0, path, caption);
  if (files.empty() || !files.front()) {
    if (!files.empty()) files.pop_front();
    return false;
  }
  path = *files.front();
  files.pop_front();
  return true;
}

bool QueuedUiPort::ChooseOpenFile(const std::string& caption, const std::string&, std::string& path) {
  return TakeFile("open", caption, path);
}

bool QueuedUiPort::SaveFileDialog(const std::string& caption, const std::string&, const std::string&, ReplaceAsk,
                                  std::string& path) {
  return TakeFile("save", caption, path);
}

bool QueuedUiPort::ChooseDirectory(const std::string& caption, std::string& path) {
  return TakeFile("dir", caption, path);
}

bool QueuedUiPort::ChooseOpenFiles(const std::string& caption, const std::string&, std::vector<std::string>& paths) {
  std::string lines = paths.empty() ? std::string() : paths.front();
  if (!TakeFile("opens", caption, lines)) return false;
  paths.clear();
  size_t from = 0;
  // Empty lines are passed over: "a\n\nb\n" gives "a" and "b". An entry without any text counts as
  // a choice made, with no files in it.
  while (from <= lines.size()) {
    const size_t end = std::min(lines.find('\n', from), lines.size());
    if (end > from) paths.push_back(lines.substr(from, end - from));
    from = end + 1;
  }
  return true;
}

// The position goes in kind and the maximum in caption. The record is added directly, not through
// Record, so progress does not reach logFile.
void QueuedUiPort::Progress(int position, int max, const std::string& text) {
  records.push_back({"progress", position, text, std::to_string(max), {}});
}

void QueuedUiPort::Status(const std::string& text) { Record("status", 0, text, {}); }

// Every call counts as a check: with escAfter 3 the first two say no and the third latches Esc,
// which then holds until ResetEsc. A requested program end is not latched here and outlasts that
// reset.
bool QueuedUiPort::EscPressed() {
  ++escChecks;
  if (escAfter >= 0 && escChecks >= escAfter) escLatched_ = true;
  // The program's end asked for stops the work as Esc does.
  return escLatched_ || ProgramEndRequested() != TProgramEnd::None;
}

// escChecks runs on across resets, so escAfter counts from the start or the last Clear, not from
// the last reset.
void QueuedUiPort::ResetEsc() {
  escLatched_ = false;
  // An Esc heard is used up; one still to come (a key the test presses later) still comes.
  if (escAfter >= 0 && escChecks >= escAfter) escAfter = -1;
}

std::vector<std::string> QueuedUiPort::Texts(const std::string& what) const {
  std::vector<std::string> out;
  for (const UiRecord& r : records)
    if (r.what == what) out.push_back(r.text);
  return out;
}

std::u16string UiPort::ClipboardChars() { return ToQt(ClipboardText()).toStdU16String(); }

void UiPort::SetClipboardChars(const std::u16string& text) { SetClipboardText(FromQt(QString::fromStdU16String(text))); }

std::u16string QueuedUiPort::ClipboardChars() {
  // clipboard is public and may be assigned directly; the comparison keeps characters of an
  // earlier text from being returned for it.
  if (chars_ && chars_->AsText == clipboard) return chars_->Chars;
  return UiPort::ClipboardChars();
}

void QueuedUiPort::SetClipboardChars(const std::u16string& text) {
  const std::string asText = FromQt(QString::fromStdU16String(text));
  // SetClipboardText drops chars_, so the characters must be stored after it.
  SetClipboardText(asText);
  chars_ = TClipboardChars{text, asText};
}

// logFile and the busy state are kept.
void QueuedUiPort::Clear() {
  records.clear();
  answers.clear();
  inputs.clear();
  files.clear();
  clipboard.clear();
  chars_.reset();
  escAfter = -1;
  escChecks = 0;
  escLatched_ = false;
}

// ---- UnattendedUiPort ----

namespace {

const char* AnswerName(UiAnswer a) {
  switch (a) {
    case UiAnswer::Yes: return "Yes";
    case UiAnswer::No: return "No";
    case UiAnswer::All: return "All";
    case UiAnswer::Cancel: return "Cancel";
    case UiAnswer::Ok: return "Ok";
    case UiAnswer::Abort: return "Abort";
    case UiAnswer::Retry: return "Retry";
    case UiAnswer::Ignore: return "Ignore";
    case UiAnswer::NoToAll: return "NoToAll";
  }
  return "";
}

}  // namespace

// inner_ is declared before queued_ and so is set first; the cast reads it after the move. queued_
// owns nothing and is null for a port of another kind. inner must not be null, as the forwarding
// methods use it unchecked.
UnattendedUiPort::UnattendedUiPort(std::unique_ptr<UiPort> inner)
    : inner_(std::move(inner)), queued_(dynamic_cast<QueuedUiPort*>(inner_.get())) {}

void SayOnConsole(std::string utf8) {
  // Each CR LF pair becomes one blank, and the search goes on from that place.
  for (size_t p = utf8.find("\r\n"); p != std::string::npos; p = utf8.find("\r\n", p)) utf8.replace(p, 2, " ");
  std::fprintf(stderr, "korvix: %s\n", utf8.c_str());
}

void UnattendedUiPort::Message(MsgKind kind, const std::string& text, const std::string& caption) {
  if (queued_) queued_->Message(kind, text, caption);
  else SayOnConsole(Cp1251ToUtf8(text));
}

void UnattendedUiPort::MessageUtf8(MsgKind kind, const std::string& utf8, const std::string& caption) {
  if (queued_) queued_->MessageUtf8(kind, utf8, caption);
  else SayOnConsole(utf8);
}

UiAnswer UnattendedUiPort::Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) {
  const UiAnswer a = queued_ ? queued_->Ask(text, caption, buttons, def) : def;
  WriteScriptProtocol(text + "\r\n" + AnswerName(a), false);
  return a;
}

// The caller's argument is evaluated first, so the inner port has already answered when the
// protocol is written. Only "Ok" or "Cancel" is noted, not the value or path chosen.
bool UnattendedUiPort::Choice(const std::string& caption, bool answered) {
  WriteScriptProtocol(caption + "\r\n" + (answered ? "Ok" : "Cancel"), false);
  return answered;
}

bool UnattendedUiPort::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  // With a null queued_ the inner port is not called at all, so no window opens and the query
  // counts as cancelled.
  return Choice(prompt.empty() ? caption : prompt, queued_ && queued_->InputQuery(caption, prompt, value));
}

bool UnattendedUiPort::ChooseOpenFile(const std::string& caption, const std::string& filter, std::string& path) {
  return Choice(caption, queued_ && queued_->ChooseOpenFile(caption, filter, path));
}

// The inner port is asked through its public method, as SaveFileDialog is protected there. Without
// an extension given, that call leaves the name as queued.
bool UnattendedUiPort::SaveFileDialog(const std::string& caption, const std::string& filter,
                                      const std::string& /*extension*/, ReplaceAsk /*replace*/, std::string& path) {
  // The outer ChooseSaveFile adds the extension to the queued answer.
  return Choice(caption, queued_ && queued_->ChooseSaveFile(caption, filter, path));
}

bool UnattendedUiPort::ChooseDirectory(const std::string& caption, std::string& path) {
  return Choice(caption, queued_ && queued_->ChooseDirectory(caption, path));
}

// Overridden so that a queued entry of several lines arrives as several paths; the base version
// would take it as one.
bool UnattendedUiPort::ChooseOpenFiles(const std::string& caption, const std::string& filter,
                                       std::vector<std::string>& paths) {
  return Choice(caption, queued_ && queued_->ChooseOpenFiles(caption, filter, paths));
}
