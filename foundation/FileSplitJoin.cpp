#include "foundation/FileSplitJoin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "foundation/CodeTables.h"
#include "foundation/Fields.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ReplacementFile.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";

// An integer as the standard conversion takes it: optional sign, decimal digits, or "$" and
// hexadecimal digits; blanks around are ignored.
bool ParseInteger(const std::string& text, std::int64_t& value) {
  std::string s = Trim(text);
  bool neg = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= s.size()) return false;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (v > (std::numeric_limits<std::int64_t>::max() - d) / base) return false;
    v = v * base + d;
  }
  value = neg ? -v : v;
  return true;
}

// A size list: one number for every part, or one entry per part (nullopt = the rest).
struct SizeList {
  bool single = false;
  std::vector<std::optional<std::int64_t>> entries;

  // The size of part k (1-based) when `remaining` is still to be shared out.
  std::int64_t For(size_t k, std::int64_t remaining) const {
    if (single) return *entries[0];
    if (k <= entries.size() && entries[k - 1]) return *entries[k - 1];
    std::int64_t later = 0;
    for (size_t j = k; j < entries.size(); ++j)
      if (entries[j]) later += *entries[j];
    return std::max<std::int64_t>(0, remaining - later);
  }
  bool IsRest(size_t k) const { return !single && (k > entries.size() || !entries[k - 1]); }
};

// Reads a size list; every number must be at least minValue. False (nothing read) otherwise.
bool ReadSizeList(const std::string& text, std::int64_t minValue, SizeList& list) {
  list = SizeList();
  TStringList fields;
  SplitFields(text, ";", fields, -1);
  std::vector<std::string> items;
  for (int i = 0; i < fields.Count(); ++i) items.push_back(fields[i]);
  if (items.empty()) items.emplace_back();  // an empty list: one part takes everything
  list.single = items.size() == 1 && !Trim(items[0]).empty();
  for (const std::string& item : items) {
    if (Trim(item).empty()) {
      list.entries.emplace_back();
      continue;
    }
    std::int64_t v;
    if (!ParseInteger(item, v) || v < minValue) return false;
    list.entries.emplace_back(v);
  }
  return true;
}

void ReportBadSizeList(const std::string& list) {
  ShowMsg(TranslateStr("Ошибочный размер порции деления") + kCrLf + list, 2);
}

std::string PartName(const std::string& folder, const std::string& base, const std::string& ext, size_t k) {
  std::string name = AddBackslash(folder) + base + std::to_string(k);
  if (!ext.empty()) name += "." + ext;
  return name;
}

fs::path FolderOf(const fs::path& file) {
  fs::path f = file.parent_path();
  return f.empty() ? fs::path(".") : f;
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

int OpenInput(const std::string& name, Fd& in) {
  in.fd = ::open(ToFsPath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in.fd < 0) return IoResultCode(errno, name);
  struct stat st;
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return 5;
  return 0;
}

// Reads up to n bytes; raises on a read failure.
size_t ReadSome(int fd, char* buf, size_t n, const std::string& name) {
  for (;;) {
    ssize_t r = ::read(fd, buf, n);
    if (r >= 0) return static_cast<size_t>(r);
    if (errno != EINTR) throw FileIoError(IoResultCode(errno, name), name);
  }
}

template <class TOut>
void WriteOrRaise(TOut& out, const char* data, size_t n, const std::string& name) {
  if (!out.Write(data, n)) throw FileIoError(IoResultCode(out.Error(), name), name);
}

// A part or joined file that replaces an existing one keeps that file's permissions.
void CommitOrRaise(TempOutFile& out, const std::string& name) {
  out.KeepPermissionsOf(ToFsPath(name));
  if (!out.Commit(ToFsPath(name))) throw FileIoError(IoResultCode(out.Error(), name), name);
}

// The answers of the split at work about part files that stand already (its caller's, so that
// "Все" holds for every file of one operation).
TReplacementAnswers* PartAnswers = nullptr;

// Ends a split: the user's "Отмена", or a part a replay does not replace (said in its protocol).
struct TSplitEnded {};

// Puts a finished part in place. A file of the part's name is the user's: asked about as the
// other file operations ask ("Нет": this part is not written, the split goes on; "Отмена": the
// split ends), refused by a replay (the split ends). False when the part was not written.
bool CommitPart(TempOutFile& out, const std::string& name) {
  switch (PartAnswers->Confirm(name)) {
    case TReplaceAnswer::Replace:
      CommitOrRaise(out, name);
      return true;
    case TReplaceAnswer::Keep:
      return false;
    case TReplaceAnswer::Refused:
    case TReplaceAnswer::Cancel:
      break;
  }
  throw TSplitEnded{};
}

// Holds the caller's answers, or answers of its own, while a split works.
class TPartAnswersHeld {
 public:
  explicit TPartAnswersHeld(TReplacementAnswers* given) : outer_(PartAnswers) { PartAnswers = given ? given : &own_; }
  ~TPartAnswersHeld() { PartAnswers = outer_; }
  TPartAnswersHeld(const TPartAnswersHeld&) = delete;
  TPartAnswersHeld& operator=(const TPartAnswersHeld&) = delete;

 private:
  TReplacementAnswers own_;
  TReplacementAnswers* outer_;
};

std::unique_ptr<TempOutFile> NewPart(const std::string& name) {
  auto out = std::make_unique<TempOutFile>(FolderOf(ToFsPath(name)));
  if (!out->IsOpen()) throw FileIoError(IoResultCode(out->Error(), name), name);
  return out;
}

// Text lines of a file with the given line end, read forward through a buffer.
class LineReader {
 public:
  LineReader(int fd, std::string term, std::string name) : fd_(fd), term_(std::move(term)), name_(std::move(name)) {}
  bool Next(std::string& line) {
    for (;;) {
      size_t p = data_.find(term_, pos_);
      if (p != std::string::npos) {
        line.assign(data_, pos_, p - pos_);
        pos_ = p + term_.size();
        return true;
      }
      if (eof_) {
        if (pos_ >= data_.size()) return false;
        line.assign(data_, pos_, std::string::npos);
        pos_ = data_.size();
        return true;
      }
      data_.erase(0, pos_);
      pos_ = 0;
      char buf[SplitJoinBufferSize];
      size_t n = ReadSome(fd_, buf, sizeof buf, name_);
      if (n == 0) eof_ = true;
      data_.append(buf, n);
    }
  }

 private:
  int fd_;
  std::string term_, name_, data_;
  size_t pos_ = 0;
  bool eof_ = false;
};

int SplitByLineCounts(LineReader& reader, const std::string& term, std::int64_t lineCount, const std::string& listText,
                      const SizeList& list, const std::string& folder, const std::string& base, const std::string& ext,
                      bool ignoreEmptyLines) {
  bool ignoring = ignoreEmptyLines;
  std::int64_t remaining = lineCount;
  int parts = 0;
  std::string line;
  for (size_t k = 1;; ++k) {
    if (k > 1 && CheckRunStop()) break;
    if (list.IsRest(k) && ignoring) {
      ShowMsg(TranslateStr("Для списка порций деления  ") + listText + kCrLf + TranslateStr("снят признак игнорирования пустых строк!"), 1);
      ignoring = false;
    }
    std::int64_t want = list.For(k, remaining);
    if (want <= 0) break;
    // The last part allowed takes whatever is left, so no line is lost.
    if (k == MaxTextSplitParts) want = std::numeric_limits<std::int64_t>::max();
    std::string name = PartName(folder, base, ext, k);
    std::unique_ptr<TempOutFile> out;
    std::int64_t written = 0;
    bool ended = false;
    while (written < want) {
      if (!reader.Next(line)) {
        ended = true;
        break;
      }
      --remaining;
      if (ignoring && Trim(line).empty()) continue;
      if (!out) out = NewPart(name);
      WriteOrRaise(*out, line.data(), line.size(), name);
      WriteOrRaise(*out, term.data(), term.size(), name);
      ++written;
    }
    if (out && CommitPart(*out, name)) ++parts;
    if (ended || !out) break;
  }
  return parts;
}

int SplitByPattern(LineReader& reader, const std::string& term, const std::string& pattern, const std::string& folder,
                   const std::string& base, const std::string& ext, bool ignoreEmptyLines, bool keepPatternLine,
                   bool ignoreCase, bool trimLines) {
  auto compared = [&](const std::string& s) {
    std::string c = ignoreCase ? LowerCaseRu(s) : s;
    return trimLines ? Trim(c) : c;
  };
  const std::string pat = compared(pattern);
  size_t k = 1;
  int parts = 0;
  std::string name = PartName(folder, base, ext, k);
  std::unique_ptr<TempOutFile> out = NewPart(name);
  std::int64_t partLines = 0;
  bool patternOpensParts = false;
  bool stopped = false;
  auto put = [&](const std::string& s) {
    WriteOrRaise(*out, s.data(), s.size(), name);
    WriteOrRaise(*out, term.data(), term.size(), name);
    ++partLines;
  };
  // Closes the current part and starts the next one; false when the run was stopped.
  auto nextPart = [&]() {
    if (CommitPart(*out, name)) ++parts;
    out.reset();
    if (CheckRunStop()) return false;
    name = PartName(folder, base, ext, ++k);
    out = NewPart(name);
    partLines = 0;
    return true;
  };
  std::string line;
  while (!stopped && reader.Next(line)) {
    if (ignoreEmptyLines && Trim(line).empty()) continue;
    if (compared(line) != pat) {
      put(line);
      continue;
    }
    if (partLines > 0) {
      if (!patternOpensParts) {
        // The pattern line ends the part it follows.
        if (keepPatternLine) put(line);
        stopped = !nextPart();
        continue;
      }
      if (!nextPart()) break;
    }
    // A pattern line at the start of a part opens it.
    patternOpensParts = true;
    if (keepPatternLine) put(line);
  }
  if (out && partLines > 0 && CommitPart(*out, name)) ++parts;
  return parts;
}

}  // namespace

namespace {
int SplitBySizes(const std::string& inputFile, const std::string& outFolder, const std::string& baseName,
                 const std::string& extension, const std::string& sizes);
int SplitText(const std::string& inputFile, const std::string& outFolder, const std::string& baseName,
              const std::string& extension, const std::string& sizesOrPattern, bool byPattern, bool ignoreEmptyLines,
              bool keepPatternLine, bool ignoreCase, bool trimLines);
}  // namespace

int SplitFileBySizes(const std::string& inputFile, const std::string& outFolder, const std::string& baseName,
                     const std::string& extension, const std::string& sizes, TReplacementAnswers* answers) {
  const TPartAnswersHeld held(answers);
  try {
    return SplitBySizes(inputFile, outFolder, baseName, extension, sizes);
  } catch (const TSplitEnded&) {
    return SplitEnded;
  }
}

int SplitTextFile(const std::string& inputFile, const std::string& outFolder, const std::string& baseName,
                  const std::string& extension, const std::string& sizesOrPattern, bool byPattern,
                  bool ignoreEmptyLines, bool keepPatternLine, bool ignoreCase, bool trimLines,
                  TReplacementAnswers* answers) {
  const TPartAnswersHeld held(answers);
  try {
    return SplitText(inputFile, outFolder, baseName, extension, sizesOrPattern, byPattern, ignoreEmptyLines,
                     keepPatternLine, ignoreCase, trimLines);
  } catch (const TSplitEnded&) {
    return SplitEnded;
  }
}

namespace {

int SplitBySizes(const std::string& inputFile, const std::string& outFolder, const std::string& baseName,
                 const std::string& extension, const std::string& sizes) {
  SizeList list;
  if (!ReadSizeList(sizes, 1, list)) {
    ReportBadSizeList(sizes);
    return 0;
  }
  EnsureRunRecord();
  Fd in;
  if (int code = OpenInput(inputFile, in)) throw FileIoError(code, inputFile);
  struct stat st;
  if (::fstat(in.fd, &st) != 0) throw FileIoError(IoResultCode(errno, inputFile), inputFile);
  std::int64_t remaining = st.st_size;
  std::vector<char> buf(SplitJoinBufferSize);
  int parts = 0;
  size_t k = 0;
  do {
    if (k > 0 && CheckRunStop()) break;
    ++k;
    std::int64_t left = std::min(list.For(k, remaining), remaining);
    std::string name = PartName(outFolder, baseName, extension, k);
    std::unique_ptr<TempOutFile> out = NewPart(name);
    while (left > 0) {
      size_t want = static_cast<size_t>(std::min<std::int64_t>(left, SplitJoinBufferSize));
      size_t n = ReadSome(in.fd, buf.data(), want, inputFile);
      if (n == 0) throw FileIoError(100, inputFile);  // the file became shorter while being split
      WriteOrRaise(*out, buf.data(), n, name);
      left -= static_cast<std::int64_t>(n);
      remaining -= static_cast<std::int64_t>(n);
    }
    if (CommitPart(*out, name)) ++parts;
  } while (remaining > 0);
  return parts;
}

int SplitText(const std::string& inputFile, const std::string& outFolder, const std::string& baseName,
              const std::string& extension, const std::string& sizesOrPattern, bool byPattern, bool ignoreEmptyLines,
              bool keepPatternLine, bool ignoreCase, bool trimLines) {
  EnsureRunRecord();
  Fd in;
  if (int code = OpenInput(inputFile, in)) {
    ReportFileIoError(code, inputFile);
    return 0;
  }
  std::string term = TextLineEnd(inputFile);
  LineReader reader(in.fd, term, inputFile);
  if (byPattern)
    return SplitByPattern(reader, term, sizesOrPattern, outFolder, baseName, extension, ignoreEmptyLines,
                          keepPatternLine, ignoreCase, trimLines);
  SizeList list;
  if (!ReadSizeList(sizesOrPattern, 0, list)) {
    ReportBadSizeList(sizesOrPattern);
    return 0;
  }
  std::int64_t lineCount = FileLineCount(inputFile);
  return SplitByLineCounts(reader, term, lineCount, sizesOrPattern, list, outFolder, baseName, extension,
                           ignoreEmptyLines);
}

}  // namespace

std::int64_t JoinFiles(const std::string& target, const std::vector<std::string>& list, const std::string& maskList) {
  // The user's file under the name is replaced only on the user's word: asked in a window,
  // refused by a replay; a file the user may not write is refused before.
  if (!ConfirmReplacement(target, TranslateStr("Файл ") + target + kCrLf + TranslateStr("уже существует.") + " " +
                                      TranslateStr("Заменить его?")))
    return JoinDeclined;
  EnsureRunRecord();
  // A link is written through; the earlier bytes stay until the joined ones are whole.
  ReplacementFile out(ToFsPath(target));
  if (!out.IsOpen()) throw FileIoError(IoResultCode(out.Error(), target), target);
  std::vector<char> buf(SplitJoinBufferSize);
  bool anyFound = false;
  std::int64_t total = 0;
  for (const std::string& entry : list) {
    // A stop leaves the target as it was; the temporary file goes with `out`.
    if (CheckRunStop()) return JoinStopped;
    std::string name = Trim(entry);
    if (name.empty() || !FileExists(name)) continue;
    anyFound = true;
    Fd in;
    if (int code = OpenInput(name, in)) throw FileIoError(code, name);
    if (!MatchesMaskList(name, maskList)) continue;
    for (;;) {
      size_t n = ReadSome(in.fd, buf.data(), buf.size(), name);
      if (n == 0) break;
      WriteOrRaise(out, buf.data(), n, target);
      total += static_cast<std::int64_t>(n);
    }
  }
  if (!anyFound) return JoinNothingFound;
  if (!out.Commit()) throw FileIoError(IoResultCode(out.Error(), target), target);
  return total;
}
