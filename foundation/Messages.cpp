#include "foundation/Messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/NameForMessage.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/Regional.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace {

std::string FixedDate, FixedTime;
// Protocol files already reported as unwritable, until a write to them succeeds.
std::set<std::string> ReportedFiles;

// The outcome of one write, errno telling why it failed: a failure is reported the first time
// only.
void NoteWrite(const std::string& name, bool ok) {
  const int err = errno;
  if (ok) {
    ReportedFiles.erase(name);
    return;
  }
  if (!ReportedFiles.insert(name).second) return;
  ReportFileNotWritten(ProgramFile(name), err);
}

void RemoveFile(const std::string& name) { RemoveOwnFile(ProgramFile(name)); }

// Copies with overwriting (both are the program's own files); a failed copy or a missing source
// leaves no copy and is not reported.
void CopyFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (!FileExists(ProgramFile(from))) {
    RemoveOwnFile(ProgramFile(to));
    return;
  }
  if (!CopyFileSafely(ToFsPath(ProgramFile(from)), ToFsPath(ProgramFile(to)), ec)) RemoveOwnFile(ProgramFile(to));
}

std::string LengthNote(size_t length) {
  return "(" + std::to_string(length) + TranslateStr(" символов", KeepRussianTexts) + ")";
}

// The work protocol takes a line at a time, many in a run: its file stays open between lines
// while it is the same file with the same permissions (the file system is asked before a line: a
// protocol another step removed, replaced or made read-only is opened again, as a fresh append
// would). While checks are held, it is asked only at the first line after a recheck was due.
class ProtocolAppender {
 public:
  ~ProtocolAppender() { Close(); }

  bool Append(const std::string& path, const std::string& bytes) {
    struct stat st;
    if (fd_ >= 0 && (path != path_ || ((checkDue_ || !held_) && !SameFile(path))))
      Close();
    checkDue_ = false;
    if (fd_ < 0) {
      fd_ = OpenOwnFileForAppending(ToFsPath(path), false);
      if (fd_ < 0) return false;
      if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        errno = EINVAL;
        return false;
      }
      path_ = path;
      dev_ = st.st_dev;
      ino_ = st.st_ino;
      mode_ = st.st_mode;
      uid_ = st.st_uid;
    }
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        // The part of the line that got in is taken back: the protocol stays as it was.
        if (done > 0 && ::fstat(fd_, &st) == 0 && st.st_size >= static_cast<off_t>(done))
          (void)CutOwnFile(fd_, st.st_size - static_cast<off_t>(done));
        Close();
        errno = err;
        return false;
      }
      done += static_cast<size_t>(w);
    }
    return true;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
  }

  void RecheckDue() { checkDue_ = true; }
  // Returns the former setting.
  bool Hold(bool held) {
    const bool was = held_;
    held_ = held;
    checkDue_ = true;
    return was;
  }

 private:
  bool SameFile(const std::string& path) const {
    struct stat st;
    return ::stat(ToFsPath(path).c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_ &&
           st.st_mode == mode_ && st.st_uid == uid_;
  }

  bool held_ = false;
  bool checkDue_ = true;
  int fd_ = -1;
  std::string path_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  mode_t mode_ = 0;
  uid_t uid_ = 0;
};

ProtocolAppender WorkProtocolFile;

// The lines a batch holds back (ProtocolLinesBatched), written together.
std::string BatchedLines;
int BatchDepth = 0;
constexpr size_t kBatchedBytes = 64 << 10;

bool HasNulOrEof(const std::string& s) { return s.find('\0') != std::string::npos || s.find('\x1A') != std::string::npos; }

}  // namespace

namespace {
MessagesKept* KeptMessages = nullptr;
const TKeptStartState kKeptForTests(KeptMessages);
}  // namespace

MessagesKept::MessagesKept() : outer_(KeptMessages) { KeptMessages = this; }
MessagesKept::~MessagesKept() { KeptMessages = outer_; }

namespace {

// What ShowMsg and ShowMsgUtf8 share: the beep, the kept texts, the box (show, with its kind and
// caption) and the copy in the script protocol. text is the message in Windows-1251.
void Report(const std::string& text, int kind, const std::function<void(MsgKind, const std::string&)>& show) {
  if (kind == 3) {
    Ui().Beep();
    return;
  }
  if (kind == 1 || kind == 2 || kind == 4) {
    if (KeptMessages) KeptMessages->texts.push_back(text);
    std::string caption = "Korvix";
    if (ScriptParams)
      caption = InterfaceLang == "RU" ? "Korvix: редактирование каталогов и файлов"
                                      : "Korvix: the editor of directories and files";
    show(kind == 1 ? MsgKind::Warning : kind == 2 ? MsgKind::Error : MsgKind::Info, caption);
  }
  if (ScriptProtocolOn) {
    WriteScriptProtocol("", false);
    WriteScriptProtocol(text, false);
    if (kind == 2) ScriptStopRequest = true;
  }
}

}  // namespace

void ShowMsg(const std::string& text, int kind) {
  const std::string shown = text.find("#13#10") != std::string::npos ? DecodeLineBreaks(text) : text;
  Report(shown, kind, [&shown](MsgKind k, const std::string& caption) { Ui().Message(k, shown, caption); });
}

void ShowMsgUtf8(const std::string& utf8, int kind) {
  Report(NameForMessage(utf8), kind,
         [&utf8](MsgKind k, const std::string& caption) { Ui().MessageUtf8(k, utf8, caption); });
}

std::string SaveErrorText(int err) {
  switch (err) {
    case ENOSPC:
      return TranslateStr("Нет места на диске");
    case EDQUOT:
      return TranslateStr("Превышена дисковая квота");
    case EFBIG:
      return TranslateStr("Превышен допустимый размер файла");
    case EACCES:
    case EPERM:
      return TranslateStr("Нет прав на запись");
    case EROFS:
      return TranslateStr("Диск только для чтения");
    case ENOENT:
    case ENOTDIR:
      return TranslateStr("Папка не найдена");
    case 0:
    case EIO:
      return TranslateStr("Ошибка ввода/вывода");
    default:
      return TranslateStr("Ошибка ввода/вывода N") + std::to_string(err);
  }
}

std::string FileNotWrittenText(const std::string& file, int err) {
  const bool held = err == EACCES || err == EPERM || err == EBUSY || err == ETXTBSY || err == EAGAIN;
  return TranslateStr("Файл ") + file + "\r\n" + (held ? TranslateStr("занят другим Приложением") : SaveErrorText(err));
}

void ReportFileNotWritten(const std::string& file, int err) { ShowMsg(FileNotWrittenText(file, err), 2); }

namespace {

// The work protocol emptied (unless kept) and made when missing. True when it was there already;
// else made tells whether it could be made.
bool ProtocolThere(bool keep, bool& made) {
  FlushProtocolLines();
  WorkProtocolFile.Close();
  if (!keep) RemoveFile(kWorkProtocolFile);
  if (FileExists(ProgramFile(kWorkProtocolFile))) return true;
  made = WriteFileAtomic(ProgramFile(kWorkProtocolFile), "");
  return false;
}

}  // namespace

void InitProtocol(bool keep) {
  bool made = false;
  if (!ProtocolThere(keep, made)) NoteWrite(kWorkProtocolFile, made);
}

bool StartWorkProtocol(bool keep) {
  bool made = false;
  return ProtocolThere(keep, made) || made;
}

void AppendProtocolLine(const std::string& line) {
  if (BatchDepth > 0) {
    BatchedLines.append(line).append("\r\n");
    if (BatchedLines.size() >= kBatchedBytes) FlushProtocolLines();
    return;
  }
  std::string bytes;
  bytes.reserve(line.size() + 2);
  bytes.append(line).append("\r\n");
  NoteWrite(kWorkProtocolFile, WorkProtocolFile.Append(ProgramFile(kWorkProtocolFile), bytes));
}

void FlushProtocolLines() {
  if (BatchedLines.empty()) return;
  std::string bytes;
  bytes.swap(BatchedLines);
  NoteWrite(kWorkProtocolFile, WorkProtocolFile.Append(ProgramFile(kWorkProtocolFile), bytes));
}

ProtocolLinesBatched::ProtocolLinesBatched() { ++BatchDepth; }
ProtocolLinesBatched::~ProtocolLinesBatched() {
  if (--BatchDepth == 0) FlushProtocolLines();
}

WorkProtocolChecksHeld::WorkProtocolChecksHeld() : was_(WorkProtocolFile.Hold(true)) {}
WorkProtocolChecksHeld::~WorkProtocolChecksHeld() {
  FlushProtocolLines();
  WorkProtocolFile.Hold(was_);
}

void RecheckWorkProtocol() {
  FlushProtocolLines();
  WorkProtocolFile.RecheckDue();
}

void BackupProtocol() {
  FlushProtocolLines();
  RemoveFile(kOldProtocolFile);
  if (FileExists(ProgramFile(kWorkProtocolFile))) CopyFile(kWorkProtocolFile, kOldProtocolFile);
}

void RestoreProtocol() {
  FlushProtocolLines();
  if (!FileExists(ProgramFile(kOldProtocolFile))) {
    InitProtocol(false);
    return;
  }
  WorkProtocolFile.Close();
  RemoveFile(kWorkProtocolFile);
  CopyFile(kOldProtocolFile, kWorkProtocolFile);
}

void SaveTotalProtocol() {
  FlushProtocolLines();
  RemoveFile(kTotalProtocolFile);
  if (FileExists(ProgramFile(kWorkProtocolFile))) CopyFile(kWorkProtocolFile, kTotalProtocolFile);
}

void WriteScriptProtocol(const std::string& text, bool start) {
  const std::string path = ProgramFile(kScriptProtocolFile);
  if (start) {
    RemoveFile(kScriptProtocolFile);
    std::string header = ProtocolHeaderLine() + "\r\n" +
                         TranslateStr("~~Сценарий редактирования из: ", KeepRussianTexts) + text + "\r\n" + "\r\n";
    NoteWrite(kScriptProtocolFile, WriteFileAtomic(path, header));
    return;
  }
  // Lines are only appended to a script protocol that its start call created; without it the
  // file is missing, which is said once as a failed write is.
  if (!FileExists(path)) {
    if (ReportedFiles.insert(kScriptProtocolFile).second) ShowMsg(TranslateStr("Файл не существует") + "\r\n" + path, 2);
    return;
  }
  NoteWrite(kScriptProtocolFile, AppendToFile(path, text + "\r\n"));
}

std::string ProtocolHeaderLine() {
  const std::string date = FixedDate.empty() ? Regional::ShortDateNow() : FixedDate;
  const std::string time = FixedTime.empty() ? Regional::LongTimeNow() : FixedTime;
  return "*** " + date + " ( " + time + " ) ***";
}

namespace {

// The bytes HasControlChars looks for, and with them #0 and Ctrl-Z (both below 32).
struct TControlBytes {
  bool Is[256] = {};
  TControlBytes() {
    for (int u = 0; u < 256; ++u)
      Is[u] = (u < 32 && u != 10 && u != 13) || (u >= 127 && u <= 191 && u != 168 && u != 184);
  }
};
const TControlBytes ControlBytes;

}  // namespace

bool HasControlChars(const std::string& text) { return HasControlChars(text.data(), text.size()); }

bool HasControlChars(const char* text, size_t size) {
  const auto* u = reinterpret_cast<const unsigned char*>(text);
  auto holds = [u](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
      if (ControlBytes.Is[u[k]]) return true;
    return false;
  };
#if defined(__SSE2__)
  // Sixteen bytes at a time, none of them below 32 or from 127 to 191 (LF, CR, "Ё" and "ё" apart:
  // most texts, Russian ones too): only the stretches that hold one are looked at byte by byte. A
  // text of sixteen bytes or more ends with the sixteen bytes before its end, which overlap the
  // blocks before them: the bytes a block cannot reach are not walked one by one (a stretch of a
  // long line shown at every find).
  if (size >= 16) {
    const __m128i low = _mm_set1_epi8(31), from = _mm_set1_epi8(127), span = _mm_set1_epi8(64),
                  lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), yo = _mm_set1_epi8(static_cast<char>(168)),
                  yoSmall = _mm_set1_epi8(static_cast<char>(184));
    auto flagged = [&](size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + at));
      const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, low), v);
      const __m128i shifted = _mm_sub_epi8(v, from);
      const __m128i within = _mm_cmpeq_epi8(_mm_min_epu8(shifted, span), shifted);
      const __m128i spared = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, yo), _mm_cmpeq_epi8(v, yoSmall)));
      return _mm_movemask_epi8(_mm_andnot_si128(spared, _mm_or_si128(below, within))) != 0;
    };
    size_t i = 0;
    for (; i + 16 <= size; i += 16)
      if (flagged(i) && holds(i, i + 16)) return true;
    return i < size && flagged(size - 16) && holds(i, size);
  }
#endif
  return holds(0, size);
}

std::string TextPreview(const std::string& text, const std::string& reference, int width, int previewLen) {
  const size_t len = previewLen < 0 ? 0 : static_cast<size_t>(previewLen);
  // A text cut to its preview is not copied whole first (a long line's protocol entry).
  std::string preview;
  if (!(width >= 0 && text.size() > static_cast<size_t>(width)) && !HasNulOrEof(text)) {
    preview = text;
  } else {
    if (text != reference) {
      // From the first #0, Ctrl-Z or difference (places beyond the reference do not differ).
      size_t at = 0;
      while (at < text.size() && text[at] != '\0' && text[at] != '\x1A' &&
             (at >= reference.size() || text[at] == reference[at]))
        ++at;
      preview = "<!>..." + text.substr(at, len) + "... " + LengthNote(text.size());
    } else {
      preview = text.substr(0, len) + "... " + LengthNote(text.size());
    }
  }
  if (HasNulOrEof(preview) || HasControlChars(preview))
    return TranslateStr("<!>Cтрока содержит код управления ", KeepRussianTexts) + LengthNote(text.size());
  return preview;
}

namespace {

// The decimal digits of v at p; the end of what was written.
char* PutDecimal(char* p, std::uint32_t v) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const int n = v >= 1000000 ? (v >= 100000000 ? (v >= 1000000000 ? 10 : 9) : v >= 10000000 ? 8 : 7)
                : v >= 1000  ? (v >= 100000 ? 6 : v >= 10000 ? 5 : 4)
                             : (v >= 100 ? 3 : v >= 10 ? 2 : 1);
  char* q = p + n;
  for (; v >= 100; v /= 100) {
    const std::uint32_t r = 2 * (v % 100);
    q -= 2;
    q[0] = kPairs[r];
    q[1] = kPairs[r + 1];
  }
  if (v >= 10) {
    q[-2] = kPairs[2 * v];
    q[-1] = kPairs[2 * v + 1];
  } else {
    q[-1] = static_cast<char>('0' + v);
  }
  return p + n;
}

}  // namespace

bool PreviewAround(std::string& preview, int first, int last, int size, const TTextPiece* pieces, int count,
                   bool plain) {
  // The two words are translated once per interface language.
  static std::string lang;
  static bool keep = false;
  static int glossary = -1;
  static std::string of, characters;
  if (!SameBytes(lang, InterfaceLang) || keep != KeepRussianTexts || glossary != InterfaceGlossary.Count()) {
    lang = InterfaceLang;
    keep = KeepRussianTexts;
    glossary = InterfaceGlossary.Count();
    of = TranslateStr(" из ", KeepRussianTexts);
    characters = TranslateStr(" символов", KeepRussianTexts);
  }
  // Head, stretch and tail in one buffer; a stretch or words longer than it has room for are put
  // together in the preview itself.
  constexpr size_t kStretchRoom = 256, kTailRoom = 40;
  char buf[6 + kStretchRoom + kTailRoom + 64 + 16];  // (the length's digits are copied sixteen at once)
  const size_t head = first > 0 ? 6 : 3;
  const size_t stretch = static_cast<size_t>(std::max(last - first, 0));
  const bool roomy = stretch <= kStretchRoom && of.size() + characters.size() <= 64;
  std::string spill;
  if (!roomy) spill.resize(head + stretch);
  char* const start = roomy ? buf : spill.data();
  if (first > 0) std::memcpy(start, "<!>...", 6);
  else std::memcpy(start, "<!>", 3);
  char* p = start + head;
  for (int k = 0; k < count; ++k) {
    CopyFewBytes(p, pieces[k].Text, pieces[k].Length);
    p += pieces[k].Length;
  }
  if (!plain && HasControlChars(start + head, stretch)) {  // #0 and Ctrl-Z among them
    preview = TranslateStr("<!>Cтрока содержит код управления ", KeepRussianTexts) + LengthNote(static_cast<size_t>(size));
    return false;
  }
  if (!roomy) {
    preview = spill + (last < size ? "... (" : " (") + std::to_string(first + 1) + "-" + std::to_string(last) + of +
              std::to_string(size) + characters + ")";
    return true;
  }
  if (last < size) *p++ = '.', *p++ = '.', *p++ = '.';
  *p++ = ' ';
  *p++ = '(';
  p = PutDecimal(p, static_cast<std::uint32_t>(first + 1));
  *p++ = '-';
  p = PutDecimal(p, static_cast<std::uint32_t>(last));
  CopyFewBytes(p, of.data(), of.size());
  p += of.size();
  // The text's length is written as it was last time when it is one of the last two (the line
  // a find was made in and the line proposed: the same two while the answers change nothing).
  struct Digits {
    int value = -1;
    char text[16];
    int length = 0;
  };
  static Digits lengths[2];
  static int older = 0;  // the one used less lately, made again for a third length
  const int slot = lengths[0].value == size ? 0 : lengths[1].value == size ? 1 : older;
  Digits& length = lengths[slot];
  if (length.value != size) {
    length.value = size;
    length.length = static_cast<int>(PutDecimal(length.text, static_cast<std::uint32_t>(size)) - length.text);
  }
  older = 1 - slot;
  std::memcpy(p, length.text, sizeof length.text);  // (the buffer has room for all of them)
  p += length.length;
  CopyFewBytes(p, characters.data(), characters.size());
  p += characters.size();
  *p++ = ')';
  preview.clear();
  preview.append(buf, static_cast<size_t>(p - buf));
  return true;
}

void ListDeclarations(const std::vector<TStringList>& declList) {
  DeclaredIdentifiers.Clear();
  auto heading = [](const char* title, const char* rule) {
    DeclaredIdentifiers.Add("");
    DeclaredIdentifiers.Add(TranslateStr(title));
    DeclaredIdentifiers.Add(TranslateStr(rule));
    DeclaredIdentifiers.Add(TranslateStr(">   Системные & Авторские   <"));
    DeclaredIdentifiers.Add("");
  };
  const int globals = declList.empty() ? 0 : declList[0].Count();
  bool localHeading = false;
  for (size_t scope = 0; scope < declList.size(); ++scope) {
    const TStringList& names = declList[scope];
    if (names.Empty()) continue;
    std::string prefix;
    if (scope == 0) {
      heading("    ГЛОБАЛЬНЫЕ ИДЕНТИФИКАТОРЫ", "    =========================");
      prefix = "glb: ";
    } else {
      if (!localHeading) heading("    ЛОКАЛЬНЫЕ ИДЕНТИФИКАТОРЫ", "    ========================");
      localHeading = true;
      prefix = scope == 1 ? "loc: " : scope == 2 ? "loc_||: " : "loc_|" + std::to_string(scope - 2) + "|: ";
    }
    for (int k = 0; k < names.Count(); ++k) {
      const void* tag = names.Object(k);
      bool variable = tag != nullptr && (tag == FalseMarkerList || tag == FalseCell);
      int number = k + (scope == 0 ? 0 : globals);
      DeclaredIdentifiers.Add(prefix + (variable ? "sysvar" : "syslist") + std::to_string(number) + " = " + prefix +
                              names[k]);
    }
  }
  NoteWrite(kDeclarationsFile, DeclaredIdentifiers.SaveToFile(ProgramFile(kDeclarationsFile)));
}

void ListDeclarations(const std::vector<TStringList>* declList) {
  if (declList) ListDeclarations(*declList);
}

void SetProtocolTimeForTests(const std::string& date, const std::string& time) {
  FixedDate = date;
  FixedTime = time;
}

void ResetMessagesForTests() {
  FixedDate.clear();
  FixedTime.clear();
  ReportedFiles.clear();
  BatchedLines.clear();
  BatchDepth = 0;
  WorkProtocolFile.Close();
  WorkProtocolFile.Hold(false);
}
