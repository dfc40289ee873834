/*
 * Does the file work on POSIX calls: walks folder trees to delete, copy or rebuild them, writes
 * files through temporaries renamed into place, counts text lines and handles names, times and the
 * clipboard. Paths travel in two forms, byte strings for masks and messages and fs::path for
 * system calls, with ToFsPath and FromFsPath between them. The tree operations share WalkFolder,
 * whose Walk result grows worse on its way up and leaves through Outcome. Line counting feeds
 * LineTally in file order and reads the bytes a second time only when control characters were met.
 */
#include "foundation/FileUtils.h"
#include "foundation/FileLineTally.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "foundation/CodeTables.h"
#include "foundation/FileDoor.h"
#include "foundation/FileDoorCalls.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/FileOpProgress.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ReplacementFile.h"
#include "foundation/RunStop.h"
#include "foundation/NameForMessage.h"
#include "foundation/SharedState.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace fs = std::filesystem;

void ReportUnrepresentableNames(const std::string& cpFolder, const std::vector<std::string>& shownNames) {
  TUnrepresentableNames names;
  names.Add(cpFolder, shownNames);
  names.Report();
}

// The full paths are built in UTF-8, because these names have no form in the code page. seen_
// drops a path added before, while paths_ keeps the order of arrival for the report.
void TUnrepresentableNames::Add(const std::string& cpFolder, const std::vector<std::string>& shownNames) {
  const std::string folder = Cp1251ToUtf8(AddBackslash(cpFolder));
  for (const std::string& name : shownNames)
    if (seen_.insert(folder + name).second) paths_.push_back(folder + name);
}

void TUnrepresentableNames::Report() const {
  if (paths_.empty()) return;
  ShowMsgUtf8(NameListText(Cp1251ToUtf8(TranslateStr("Пропущены (имя не представимо в кодировке Windows-1251):")),
                           paths_, Cp1251ToUtf8(TranslateStr("Всего пропущено:"))),
              1);
}

std::string UnrepresentableShownName(const fs::path& entry, fs::file_type kind) {
  std::error_code ec;
  // Kind none means the caller does not know it; the entry itself is then asked without following
  // a link, so a link to a folder gets no closing "/".
  const bool isDir = kind != fs::file_type::none ? kind == fs::file_type::directory
                                                 : fs::is_directory(fs::symlink_status(entry, ec));
  return NameForShowing(entry.filename().string()) + (isDir ? "/" : "");
}

namespace {

const char* const kCrLf = "\r\n";

// How a walk of one folder ended: a failure deep in the tree or a stop is carried to the top.
enum class Walk { Ok, Failed, Stopped };

// The order of the enum is its ranking, Ok below Failed below Stopped, so the greater value is the
// worse one. A new value has to be placed by its weight.
Walk Worse(Walk a, Walk b) { return a > b ? a : b; }

// The number shown is the one IoResultCode makes of errno, so a refused access (EACCES) reads as
// 5.
std::string IoErrText(const std::error_code& ec, const std::string& path) {
  return "(ioerr: " + std::to_string(IoResultCode(ec.value(), path)) + " )";
}

void ReportNoAccess(const std::string& folder, const std::error_code& ec) {
  ShowMsg(TranslateStr("Нет доступа к каталогу") + kCrLf + IoErrText(ec, folder) + kCrLf + folder, 2);
}

void ReportCannotCreate(const std::string& folder, const std::error_code& ec) {
  ShowMsg(TranslateStr("Не удалось создать каталог") + kCrLf + IoErrText(ec, folder) + kCrLf + folder, 2);
}

void ReportTargetInsideSource(const std::string& target) {
  ShowMsg(TranslateStr("Каталог назначения лежит внутри исходного каталога") + kCrLf + target, 2);
}

// Whether an entry met in a walk is a folder of its own (never a link to one). An entry whose
// kind cannot be read is reported as a folder the walk cannot enter.
bool EntryIsDir(const fs::path& e, const std::string& cpEntry, bool& failed) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(e, ec);
  if (ec) {
    ReportNoAccess(cpEntry, ec);
    // The flag is set here and not cleared anywhere in the function, so the caller starts it at
    // false; the false returned with it means "unknown", not "a file".
    failed = true;
    return false;
  }
  return fs::is_directory(st);
}

// A regular file, possibly through a link; links to folders, fifos and devices are not files.
bool IsPlainFile(const fs::path& p) {
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(p, ec))) return false;
  // status follows a link, so a link to a regular file passes, while a link that leads nowhere
  // gives not_found and is refused.
  return fs::is_regular_file(fs::status(p, ec));
}

// Gives an absolute path with links and ".." resolved as far as the path exists, so that two
// spellings of one place compare equal. A path that cannot be resolved is only tidied as text.
fs::path Resolved(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? p.lexically_normal() : r;
}

// ---- The folder walker ----

// What a visit of one entry asks of the walk of its folder.
enum class Then { Next, EndFolder };
using Visit = std::function<Walk(const fs::path& entry, const std::string& name, bool isDir,
                                 const std::vector<fs::path>& entries, Then& then)>;

// The walk of one folder that the delete, copy and structure walks share: its entries listed
// once, sorted by name; Esc looked at before each; a name the code page cannot hold reported
// and passed over; an entry whose kind cannot be read reported as a failure; every other entry
// handed to visit, which walks a subfolder by calling its own walk again. A failure is kept and
// the walk goes on; a stop ends every level at once. A folder that cannot be listed is reported
// by listFailed (by default "Нет доступа к каталогу").
Walk WalkFolder(const fs::path& dir, const std::string& cpDir, const Visit& visit,
                const std::function<void(const std::error_code&)>& listFailed = {}) {
  // The list is complete before the first visit, so files made or deleted by the visits do not
  // change it. An entry that vanished meanwhile shows up as a failure in EntryIsDir.
  std::vector<fs::path> entries;
  std::error_code ec;
  if (!ListFolder(dir, entries, ec)) {
    if (listFailed) listFailed(ec);
    else ReportNoAccess(cpDir, ec);
    return Walk::Failed;
  }
  // The names the code page cannot hold are named together, before the walk passes them over.
  std::vector<std::string> names(entries.size()), unrepresentable;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!FromFsPath(entries[i].filename(), names[i])) {
      // An empty name marks the entry to be passed over in the loop below. The slot stays, because
      // names[i] has to belong to entries[i].
      names[i].clear();
      unrepresentable.push_back(UnrepresentableShownName(entries[i]));
    }
  ReportUnrepresentableNames(cpDir, unrepresentable);
  Walk result = Walk::Ok;
  for (size_t i = 0; i < entries.size(); ++i) {
    const fs::path& e = entries[i];
    const std::string& name = names[i];
    if (CheckRunStop()) return Walk::Stopped;
    if (name.empty()) continue;
    bool failed = false;
    const bool isDir = EntryIsDir(e, cpDir + name, failed);
    if (failed) {
      result = Worse(result, Walk::Failed);
      continue;
    }
    Then then = Then::Next;
    const Walk w = visit(e, name, isDir, entries, then);
    if (w == Walk::Stopped) return w;
    result = Worse(result, w);
    // Ends this folder only: the result goes up as an ordinary Ok or Failed, so the folder above
    // carries on with its next entry.
    if (then == Then::EndFolder) return result;
  }
  return result;
}

// ---- DeleteFilesInTree ----

Walk DeleteWalk(const fs::path& dir, const std::string& cpDir, const std::string& masks, int level, bool trash,
                int& deleted) {
  // The level sets the reach: 1 stays in the given folder, 0 goes down and removes each subfolder
  // after its walk, another value goes down and keeps the folders. The folder the walk started
  // from is left standing in each case.
  return WalkFolder(dir, cpDir,
                    [&](const fs::path& e, const std::string& name, bool isDir, const std::vector<fs::path>&, Then&) {
                      if (isDir) {
                        // Level 1 deletes in the given folder only: there is nothing to do further down.
                        if (level == 1) return Walk::Ok;
                        const Walk sub = DeleteWalk(e, cpDir + name + "/", masks, level, trash, deleted);
                        std::error_code ec;
                        // The subfolder can be empty only after its own walk, so the removal comes
                        // last; files outside the masks or not deleted keep it in place. After a
                        // stop nothing more is removed.
                        if (sub != Walk::Stopped && level == 0)
                          door::Remove(e, ec);  // a folder not empty stays, silently
                        return sub;
                      }
                      if (!MatchesMaskList(name, masks)) return Walk::Ok;
                      const std::string full = cpDir + name;
                      const std::string list = full + '\0';
                      const bool ok = ShellFileOperation(ShellDelete, list, list, false, trash);
                      // Asked before ok is looked at: a deletion broken off by a stop is neither
                      // counted nor reported as a failure.
                      if (RunStopRequested()) return Walk::Stopped;
                      if (ok) {
                        ++deleted;
                        return Walk::Ok;
                      }
                      ShowMsg(TranslateStr("Не удалось удалить файл") + kCrLf + full, 2);
                      return Walk::Failed;
                    });
}

// ---- CopyDirTree ----

struct CopyJob {
  std::string mask;
  // When false, files standing in the target are replaced without a question.
  bool askOverwrite;
  // When false, the files of all subfolders go straight into the one target folder, so equal names
  // from two subfolders meet there.
  bool keepStructure;
  bool descend;
  // Null lets a copy keep its source's name and replace what stands there; otherwise CopyAsNamed
  // asks this object for the name. The job only points to it, so it has to outlive the walk.
  const TCopyNaming* naming;
};

// Copies source (src its Windows-1251 path) under the name the naming gives for target (dst):
// through a temporary of the folder, given that name only where nothing stands; what stands
// there already is the copy as it stands. False with ec when it could not be copied.
bool CopyAsNamed(const fs::path& source, const std::string& src, const std::string& target, const TCopyNaming& naming,
                 fs::path& dst, std::error_code& ec) {
  // A further round is needed only when the name is taken between the look and the final rename:
  // CopyAsNew then reports file_exists and the naming is asked again. If it gives the same name
  // once more, the file now there is taken as the copy. After 64 rounds the call gives up with
  // file_exists.
  for (int tries = 0; tries < 64; ++tries) {
    const std::string copy = naming.name(src, target);
    dst = ToFsPath(copy);
    std::error_code look;
    if (!fs::exists(fs::symlink_status(dst, look)) && !CopyAsNew(source, dst, ec)) {
      if (ec == std::errc::file_exists) continue;
      return false;
    }
    // The callback also runs for a copy that stood there already, so it reports where the copy is,
    // not that one was just made.
    if (naming.copied) naming.copied(src, copy, target);
    return true;
  }
  ec = std::make_error_code(std::errc::file_exists);
  return false;
}

// A time that cannot be read counts as different, which leads to the overwrite question instead of
// a silent replacement.
bool TimesDiffer(const fs::path& a, const fs::path& b) {
  std::error_code e1, e2;
  auto ta = fs::last_write_time(a, e1);
  auto tb = fs::last_write_time(b, e2);
  return e1 || e2 || ta != tb;
}

// Cancelled ends the folder at hand, which CopyWalk turns into Then::EndFolder; Stopped ends the
// whole walk as Walk::Stopped.
enum class Pass { Done, Cancelled, Stopped };

// The file pass of one folder: every matching file is copied into the target.
Pass CopyFilesOfFolder(const std::vector<fs::path>& entries, const std::string& cpSrc, const fs::path& tgt,
                       const std::string& cpTgt, const CopyJob& job, bool& failed) {
  // The answer "All" lives for one folder's pass; the next folder starts with the question open
  // again.
  bool all = false;
  for (const fs::path& e : entries) {
    if (!IsPlainFile(e)) continue;
    std::string name;
    if (!FromFsPath(e.filename(), name)) continue;  // reported by the walk
    if (!MatchesMaskList(name, job.mask)) continue;
    if (CheckRunStop()) return Pass::Stopped;
    std::string src = cpSrc + name;
    fs::path dst = tgt / e.filename();
    std::error_code ec;
    // A target with the source's own time is replaced without asking. Copies get their source's
    // time from CopyFileAttributes below, so repeating a copy of unchanged files raises no
    // questions.
    if (job.askOverwrite && !all && fs::exists(dst, ec) && TimesDiffer(e, dst)) {
      std::string q = TranslateStr("Файл ") + ShortenPath(src, 21) + kCrLf +
                      TranslateStr("уже существует.") + " " + TranslateStr("Продолжить?");
      UiAnswer a = Ui().Ask(q, "Korvix", BtnYes | BtnNo | BtnCancel | BtnAll, UiAnswer::Yes);
      if (a == UiAnswer::No) continue;
      if (a == UiAnswer::Cancel) return Pass::Cancelled;
      if (a == UiAnswer::All) all = true;
    }
    // CopyAsNamed sets dst to the name it really used, so the attributes copied below reach the
    // right file.
    bool ok = job.naming ? CopyAsNamed(e, src, cpTgt + name, *job.naming, dst, ec) : CopyFileSafely(e, dst, ec);
    AppendProtocolLine("Copy file: " + src + "  (RET_CODE: " + (ok ? "1" : "0") + " )");
    if (!ok) {
      failed = true;
      continue;
    }
    // Attributes that could not be carried over are only noted in the protocol: the bytes are in
    // place, so the copy still counts as done.
    if (!CopyFileAttributes(e, dst, ec))
      AppendProtocolLine(TranslateStr("Ошибка чтения/записи атрибутов файла ", KeepRussianTexts) + kCrLf + src);
  }
  return Pass::Done;
}

Walk CopyWalk(const fs::path& src, const std::string& cpSrc, const fs::path& tgt, const std::string& cpTgt,
              const CopyJob& job) {
  // Set once per folder. With the sorted entries "a/", "b.txt", "c/", "d.txt" the tree of a is
  // copied first, then b.txt and d.txt in one pass, then the tree of c; at d.txt the flag keeps
  // the pass from running twice.
  bool filesDone = false;
  return WalkFolder(
      src, cpSrc,
      [&](const fs::path& e, const std::string& name, bool isDir, const std::vector<fs::path>& entries, Then& then) {
        if (isDir) {
          if (!job.descend) return Walk::Ok;
          fs::path subTgt = tgt;
          // Without keepStructure both target paths stay those of the parent, and the subfolder's
          // files land beside the parent's.
          std::string cpSubTgt = cpTgt;
          if (job.keepStructure) {
            subTgt = tgt / e.filename();
            cpSubTgt = cpTgt + name + "/";
            std::error_code ec;
            if (!fs::is_directory(subTgt, ec)) {
              fs::create_directories(subTgt, ec);
              if (ec || !fs::is_directory(subTgt)) {
                // When the name still is no folder though no error was given, one is supplied
                // here, so that the message has a code to show.
                if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
                ReportCannotCreate(cpTgt + name, ec);
                // A subfolder that cannot be made ends the rest of this folder too, its files
                // included if their pass has not run yet; the folders above go on.
                then = Then::EndFolder;
                return Walk::Failed;
              }
            }
          }
          return CopyWalk(e, cpSrc + name + "/", subTgt, cpSubTgt, job);
        }
        if (filesDone || !IsPlainFile(e)) return Walk::Ok;
        // The first file starts the pass that copies every file of this folder.
        filesDone = true;
        bool failed = false;
        const Pass p = CopyFilesOfFolder(entries, cpSrc, tgt, cpTgt, job, failed);
        if (p == Pass::Stopped) return Walk::Stopped;
        // The user's cancel is no failure: the walk of this folder ends with what was copied so
        // far, and failed alone decides between Ok and Failed.
        if (p == Pass::Cancelled) then = Then::EndFolder;
        return failed ? Walk::Failed : Walk::Ok;
      });
}

// ---- CopyDirStructure ----

Walk StructureWalk(const fs::path& src, const std::string& cpSrc, const fs::path& tgt, const std::string& cpTgt) {
  return WalkFolder(
      src, cpSrc,
      [&](const fs::path& e, const std::string& name, bool isDir, const std::vector<fs::path>&, Then&) {
        if (!isDir) return Walk::Ok;
        const fs::path sub = tgt / e.filename();
        std::error_code ec;
        if (!fs::is_directory(sub, ec)) {
          fs::create_directories(sub, ec);
          if (ec || !fs::is_directory(sub)) {
            ShowMsg(TranslateStr("Не удалось создать каталог") + kCrLf + cpTgt + name + "/", 2);
            // Only this branch is left out: unlike in CopyWalk, then stays Next, so the sibling
            // folders are still made.
            return Walk::Failed;
          }
        }
        return StructureWalk(e, cpSrc + name + "/", sub, cpTgt + name + "/");
      },
      [&](const std::error_code&) { ShowMsg(TranslateStr("Не найден каталог") + kCrLf + cpSrc, 2); });
}

// ---- MatchesMaskList ----

// One part of a name against one part of a mask: the characters before the first "*" from the
// left, those after the last "*" from the right, "?" any one character; case is ignored.
bool MatchMaskPart(const std::string& s, const std::string& m) {
  std::string pattern;
  size_t star = m.find('*');
  if (star == std::string::npos) {
    pattern = m;
    if (pattern.size() != s.size()) return false;
  } else {
    std::string prefix = m.substr(0, star);
    // Text between two stars is not compared at all: "a*x*c" fits "abc" as well.
    std::string suffix = m.substr(m.rfind('*') + 1);
    // Prefix and suffix may not share characters: "ab*ba" needs four of them and so does not fit
    // "aba".
    if (prefix.size() + suffix.size() > s.size()) return false;
    pattern = prefix + std::string(s.size() - prefix.size(), '?');
    pattern.replace(pattern.size() - suffix.size(), suffix.size(), suffix);
  }
  std::string copy = s;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] == '?') copy[i] = '?';
  return LowerCaseRu(pattern) == LowerCaseRu(copy);
}

bool MatchOneMask(const std::string& name, const std::string& mask) {
  std::string nameMask, extMask;
  size_t dot = mask.find('.');
  if (dot == std::string::npos) {
    nameMask = mask;
    // A mask without a dot asks for a name without an extension, so "a*" fits "a1" but not
    // "a1.txt". Only "*" and "?*" are widened by "+" to take names with and without one.
    extMask = (mask == "*" || mask == "?*") ? "+" : "";
  } else {
    nameMask = mask.substr(0, dot);
    extMask = mask.substr(dot + 1);
  }
  size_t nd = name.find('.');
  // Name and mask are both split at their first dot. In "a.tar.gz" the extension is "tar.gz",
  // which "*.*gz" fits and "*.gz" does not.
  std::string base = name.substr(0, nd);
  std::string ext = nd == std::string::npos ? std::string() : name.substr(nd + 1);
  if (!MatchMaskPart(base, nameMask)) return false;
  if (extMask.empty()) return ext.empty();
  // A "+" alone lets the extension be missing: "*.+" fits "a" and "a.txt", while "*.*" fits only
  // the second. For a name with an extension the "+" then works as "*".
  if (ext.empty()) return extMask == "+";
  std::replace(extMask.begin(), extMask.end(), '+', '*');
  return MatchMaskPart(ext, extMask);
}

// ---- CountFileLines ----

// Reads a file forward through a window, so the 256-byte blocks of the line counter can be
// taken at any forward position without holding the file in memory. A file already held in
// memory is handed out from there.
class ForwardReader {
 public:
  explicit ForwardReader(int fd) : fd_(fd), buf_(1 << 16) {}
  // Held bytes are not copied: At points straight into them, so they have to outlive the reader. A
  // descriptor of -1 marks this form.
  explicit ForwardReader(std::string_view held) : fd_(-1), held_(held), eof_(true) {}
  // Up to n bytes at pos (pos never goes back); fewer at the end of the file.
  size_t At(std::int64_t pos, size_t n, const char*& data) {
    if (fd_ < 0) {
      const size_t at = static_cast<size_t>(std::min<std::int64_t>(pos, static_cast<std::int64_t>(held_.size())));
      data = held_.data() + at;
      return std::min(n, held_.size() - at);
    }
    if (pos < start_) pos = start_;
    std::int64_t end = start_ + static_cast<std::int64_t>(len_);
    // The window is refilled only when the request reaches past it and the file has not ended;
    // most requests for a small block are served without a read.
    if (pos + static_cast<std::int64_t>(n) > end && !eof_) {
      if (pos >= end) {
        // The descriptor already stands at the end of the window, so a seek is needed only for a
        // position beyond it.
        if (pos > end && ::lseek(fd_, pos, SEEK_SET) < 0) throw FileIoError(IoResultCode(errno, ""), "");
        start_ = pos;
        len_ = 0;
      } else {
        // The unread tail moves to the front, so a block that crosses the window's edge lies in
        // one piece. With 65536 bytes held and pos at 65500, 36 bytes are kept and the reads go on
        // behind them.
        size_t keep = static_cast<size_t>(end - pos);
        std::memmove(buf_.data(), buf_.data() + (pos - start_), keep);
        start_ = pos;
        len_ = keep;
      }
      // One read may bring less than asked for. The loop goes on until the window is full or the
      // file ends, because the caller takes fewer than n bytes as the end of the file.
      while (len_ < buf_.size()) {
        ssize_t r = ::read(fd_, buf_.data() + len_, buf_.size() - len_);
        if (r < 0) {
          if (errno == EINTR) continue;
          // The reader does not know its file's name; both counters that use a descriptor catch
          // this and throw it again with the name.
          throw FileIoError(IoResultCode(errno, ""), "");
        }
        if (r == 0) {
          eof_ = true;
          break;
        }
        len_ += static_cast<size_t>(r);
      }
      end = start_ + static_cast<std::int64_t>(len_);
    }
    // The pointer holds only until the next call, which may shift or refill the window.
    data = buf_.data() + (pos - start_);
    return pos >= end ? 0 : static_cast<size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), end - pos));
  }

 private:
  int fd_;
  std::string_view held_;
  std::vector<char> buf_;
  std::int64_t start_ = 0;
  size_t len_ = 0;
  bool eof_ = false;
};

// The block walk of the line counter over 256-byte blocks: true when the line structure is
// broken (a block at the end of the file without a line end, or a lone CR without a complete
// line end after it in its block).
bool LineStructureBroken(ForwardReader& reader, std::int64_t size, const std::string& term) {
  std::int64_t pos = 0;
  bool broken = false;
  while (pos < size) {
    const char* blk;
    size_t n = reader.At(pos, 256, blk);
    // Fewer bytes than were counted: the file became shorter since the first pass, and the walk
    // ends there.
    if (n == 0) break;
    // Blocks are not aligned: the next one starts right behind the line end just found. In
    // "ab\r\ncd" the first block moves pos to 4; the second, "cd", has no CR, reaches the size of
    // 6 and so marks the structure as broken.
    const char* first = static_cast<const char*>(std::memchr(blk, term[0], n));
    if (!first) {
      pos += static_cast<std::int64_t>(n);
      if (pos >= size) broken = true;
      continue;
    }
    size_t i = static_cast<size_t>(first - blk);
    auto completeAt = [&](size_t k) { return k + term.size() <= n && std::memcmp(blk + k, term.data(), term.size()) == 0; };
    if (completeAt(i)) {
      pos += static_cast<std::int64_t>(i + term.size());
      continue;
    }
    // Only CR LF gets here, since a one-byte LF is complete at its first hit. In "a\rb\r\n" the CR
    // at 1 is alone, but the pair at 3 follows in the same block, so pos becomes 5 and nothing is
    // marked.
    size_t j = i + 1;
    while (j < n && !completeAt(j)) ++j;
    if (j < n) {
      pos += static_cast<std::int64_t>(j + term.size());
    } else {
      broken = true;
      pos += 253;
    }
  }
  return broken;
}

// Hands an open descriptor to the caller, who has to close it; all failures come as FileIoError,
// so the result needs no test.
int OpenForReading(const std::string& fileName) {
  int fd = ::open(ToFsPath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileIoError(IoResultCode(errno, fileName), fileName);
  struct stat st;
  // open succeeds on a folder in read-only mode, so a folder is refused here, with the code
  // IoResultCode also gives for EISDIR.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw FileIoError(5, fileName);
  }
  return fd;
}

// Closes without a test, so it may be given only a descriptor that was opened successfully.
struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

// The program's own flag, set by SetNumLockState and read by IsNumLockOn; the keyboard itself is
// not asked.
bool numLockOn = false;

}  // namespace

// ---- FileIoError ----

FileIoError::FileIoError(int c, const std::string& name)
    : std::runtime_error("I/O error " + std::to_string(c) + ": " + name), code(c), fileName(name) {}

void ReportFileIoError(int code, const std::string& file) {
  const std::string shown = ShortenPath(file, 40);
  std::string msg = TranslateStr("Ошибка ввода/вывода N");
  // Codes 2 and 3 are what IoResultCode gives for a missing file and a bad path; they get an
  // explanation, the others show the bare number.
  if (code == 2)
    msg += "2 :" + std::string(kCrLf) + shown + kCrLf + TranslateStr("(файл не найден)");
  else if (code == 3)
    msg += "3 :" + std::string(kCrLf) + shown + kCrLf + TranslateStr("(ошибочное имя файла)");
  else
    msg += std::to_string(code) + " :" + kCrLf + shown;
  ShowMsg(msg, 2);
}

int IoResultCode(int err, const std::string& path) {
  switch (err) {
    case ENOENT: {
      // A missing file in an existing folder is "file not found", a missing folder a bad path.
      std::error_code ec;
      // The closing slash goes first, or the parent of "a/b/" would be "a/b" itself. For a missing
      // "/x/y.txt" the result is 2 when "/x" exists and 3 when it does not; a bare name has no
      // parent and gives 2.
      fs::path parent = ToFsPath(DelBackslash(path)).parent_path();
      return (parent.empty() || fs::is_directory(parent, ec)) ? 2 : 3;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    default:
      // Other errno values pass through unchanged, so a message may show a system number such as
      // 28 for a full disk.
      return err;
  }
}

// ---- Tree walkers ----

namespace {
FileOpResult Outcome(Walk w) {
  switch (w) {
    case Walk::Ok: return FileOpResult::Done;
    case Walk::Failed: return FileOpResult::Failed;
    case Walk::Stopped: break;
  }
  return FileOpResult::Stopped;
}
}  // namespace

FileOpResult DeleteFilesInTree(const std::string& folder, const std::string& masks, int level, bool toRecycleBin,
                               int* deleted, std::source_location where) {
  door::TellReplacing("DeleteFilesInTree", ToFsPath(folder), where);
  EnsureRunRecord();
  int uncounted = 0;
  // The walk counts straight into the caller's variable, so a failed or stopped run still tells
  // how many files went.
  int& count = deleted ? *deleted : uncounted;
  count = 0;
  std::string cpDir = AddBackslash(folder);
  fs::path dir = ToFsPath(cpDir);
  // At level 1 only the files of this very folder can go, so it is enough that the folder is not a
  // guarded one. The other levels reach down, so a folder that holds a guarded one is refused too.
  if (IsProtectedFolder(dir, level != 1)) {
    ShowMsg(TranslateStr("Каталог защищен от удаления") + kCrLf + cpDir, 2);
    return FileOpResult::Failed;
  }
  return Outcome(DeleteWalk(dir, cpDir, masks, level, toRecycleBin, count));
}

FileOpResult CopyDirTree(const std::string& source, const std::string& target, const std::string& mask, bool askOverwrite,
                         bool keepStructure, bool descend, const TCopyNaming* naming, std::source_location where) {
  door::TellReplacing("CopyDirTree", ToFsPath(target), where);
  EnsureRunRecord();
  std::string cpSrc = AddBackslash(source), cpTgt = AddBackslash(target);
  fs::path src = ToFsPath(cpSrc), tgt = ToFsPath(cpTgt);
  // The walk lists each subfolder only when it gets there, so with the target below the source it
  // could walk into its own copies. PathIsInside is also true for equal paths, which refuses
  // copying a folder onto itself.
  if (PathIsInside(tgt, src)) {
    ReportTargetInsideSource(cpTgt);
    return FileOpResult::Failed;
  }
  std::error_code ec;
  if (!fs::is_directory(tgt, ec)) {
    fs::create_directories(tgt, ec);
    if (ec || !fs::is_directory(tgt)) {
      if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
      ReportCannotCreate(cpTgt, ec);
      return FileOpResult::Failed;
    }
  }
  CopyJob job{mask, askOverwrite, keepStructure, descend, naming};
  return Outcome(CopyWalk(src, cpSrc, tgt, cpTgt, job));
}

FileOpResult CopyDirStructure(const std::string& source, const std::string& target) {
  EnsureRunRecord();
  std::string cpSrc = AddBackslash(source), cpTgt = AddBackslash(target);
  fs::path src = ToFsPath(cpSrc), tgt = ToFsPath(cpTgt);
  if (PathIsInside(tgt, src)) {
    ReportTargetInsideSource(cpTgt);
    return FileOpResult::Failed;
  }
  // The target is not made beforehand: create_directories in the walk makes it together with the
  // first subfolder. A source without subfolders therefore leaves no target behind.
  return Outcome(StructureWalk(src, cpSrc, tgt, cpTgt));
}

FileOpResult ForceSubdir(const std::string& parent, const std::string& subfolder) {
  std::string path = subfolder;
  // An absolute subfolder, or one given without a parent, is used as it stands; "a" under "/x"
  // becomes "/x/a".
  if (!path.empty() && path[0] != '/' && !parent.empty()) path = AddBackslash(parent) + path;
  fs::path p = ToFsPath(path);
  std::error_code ec;
  if (!fs::is_directory(p, ec)) {
    fs::create_directories(p, ec);
    if (ec || !fs::is_directory(p)) {
      ShowMsg(TranslateStr("Не удалось создать подкаталог") + kCrLf + subfolder, 1);
      return FileOpResult::Failed;
    }
  }
  // A folder that exists may still be closed to this user: listing it takes the read right and
  // entering it the search right, so both are asked for.
  if (::access(p.c_str(), R_OK | X_OK) != 0) {
    ShowMsg(TranslateStr("Нет доступа к каталогу") + kCrLf + subfolder, 2);
    return FileOpResult::Failed;
  }
  return FileOpResult::Done;
}

// ---- Names and paths ----

bool MatchesMaskList(const std::string& fileName, const std::string& maskList) {
  size_t slash = fileName.rfind('/');
  // Folders in front of the name are cut off, so a full path can be passed. One fitting mask is
  // enough, and blanks around a mask do not count: "*.txt; *.doc".
  std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  TStringList masks;
  SplitFields(maskList, ";", masks, -1);
  for (int i = 0; i < masks.Count(); ++i)
    if (MatchOneMask(name, Trim(masks[i]))) return true;
  return false;
}

std::string ApplyNameMask(const std::string& name, const std::string& mask) {
  // Without a wildcard the mask is itself the new name and the old one plays no part.
  if (mask.find_first_of("*?~") == std::string::npos) return mask;
  // The old name is edited in place while p moves along it: "?" keeps a character, "*" jumps
  // behind the end, "~" deletes, other characters are written in.
  std::string r = name;
  long p = 1;  // 1-based position in r; r.size() + 1 is just behind the end
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    long len = static_cast<long>(r.size());
    if (c == '?') {
      ++p;
    } else if (c == '*') {
      // Characters that follow are appended: for "abc" the mask "*_1" puts p at 4, adds "_" there
      // and "1" behind it, giving "abc_1".
      p = len + 1;
    } else if (c == '~') {
      if (p >= 1 && p <= len)
        r.erase(static_cast<size_t>(p - 1), 1);
      else if (p == len + 1 && len > 0)
        r.erase(r.size() - 1, 1);
      // Stepping back keeps p just behind the shortened name, so further "~" go on deleting from
      // the end: "*~~" turns "file" into "fil" and then "fi".
      --p;
    } else if (i == 0) {
      // A character that opens the mask is inserted, whereas a later one overwrites: "x*" makes
      // "xabc" of "abc", while "?x*" makes "axc".
      r.insert(r.begin(), c);
      p = 2;
    } else {
      if (p < 1)
        r.insert(r.begin(), c);
      else if (p > len)
        r.push_back(c);
      else
        r[static_cast<size_t>(p - 1)] = c;
      ++p;
    }
  }
  return r;
}

std::string ShortenPath(const std::string& path, int maxLen) {
  if (maxLen < 0) maxLen = 0;
  size_t limit = static_cast<size_t>(maxLen);
  if (path.size() <= limit) return path;
  size_t rootLen = (!path.empty() && path[0] == '/') ? 1 : 0;
  std::string head = path.substr(0, rootLen) + ".../";
  std::string tail = path.substr(rootLen);
  size_t room = limit > head.size() ? limit - head.size() : 0;
  // Leading folders are dropped until the rest fits. "/home/user/docs/file.txt" with a limit of 21
  // leaves 16 characters behind "/.../"; "home/" and "user/" go, and "/.../docs/file.txt" remains.
  while (tail.size() > room) {
    size_t slash = tail.find('/');
    if (slash == std::string::npos) break;
    tail.erase(0, slash + 1);
  }
  std::string r = head + tail;
  // The last component is not dropped above, so a long file name may still exceed the limit; then
  // its end is cut off.
  if (r.size() > limit) r.resize(limit);
  return r;
}

std::string AddBackslash(const std::string& path) {
  // An empty path stays empty: with a slash added it would name the root.
  if (path.empty() || path.back() == '/') return path;
  return path + "/";
}

std::string DelBackslash(const std::string& path) {
  // The root "/" keeps its slash, since without it the path would be empty.
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

std::string ParentDir(const std::string& path) {
  // The result keeps the form of the input: "/a/b" gives "/a" and "/a/b/" gives "/a/".
  bool trailing = path.size() > 1 && path.back() == '/';
  std::string t = trailing ? path.substr(0, path.size() - 1) : path;
  size_t slash = t.rfind('/');
  if (slash == std::string::npos) return std::string();
  // "/a" gives "/", and so does "/" itself; a loop that climbs upwards has to stop there on its
  // own. A name without a slash gives an empty text.
  if (slash == 0) return "/";
  std::string parent = t.substr(0, slash);
  return trailing ? parent + "/" : parent;
}

std::string HomeFolder() {
  std::string home;
  // A home path the code page cannot hold falls back to the root, as an empty one does.
  if (!FromFsPath(fs::path(QDir::homePath().toStdString()), home) || home.empty()) return "/";
  return AddBackslash(home);
}

std::string DeepestExistingDir(const std::string& path) {
  bool absolute = !path.empty() && path[0] == '/';
  std::string best, cur;
  size_t i = 0;
  while (i < path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    std::string comp = path.substr(i, slash - i);
    i = slash + 1;
    // Empty pieces come from the leading slash and from doubled ones and are skipped: "/a//b" is
    // tried as "/a" and then "/a/b".
    if (comp.empty()) continue;
    cur = (cur.empty() && !absolute) ? comp : cur + "/" + comp;
    // Below a missing folder nothing can exist, so the search ends. If already the first folder is
    // missing the result is empty, for an absolute path too.
    if (!DirExists(cur)) break;
    best = cur;
  }
  return best;
}

// ---- Files ----

unsigned FileAttrOf(const std::string& fileName) {
  fs::path p = ToFsPath(fileName);
  std::error_code ec;
  // A link is looked at as itself: it gets the link attribute and neither the folder nor the file
  // one, wherever it leads.
  fs::file_status st = fs::symlink_status(p, ec);
  // Zero stands for a missing entry; an existing one gets at least one attribute from the tests
  // below.
  if (ec || !fs::exists(st)) return 0;
  unsigned a = 0;
  if (fs::is_symlink(st)) a |= AttrSymLink;
  if (fs::is_directory(st))
    a |= AttrDirectory;
  else if (fs::is_regular_file(st))
    a |= AttrArchive;
  else if (!fs::is_symlink(st))
    a |= AttrSysFile;
  std::string name = p.filename().string();
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= AttrHidden;
  // Read-only is a property of the entry, whoever asks: its owner may not write it.
  fs::file_status target = fs::is_symlink(st) ? fs::status(p, ec) : st;
  // For a link the rights of the file behind it count, not the link's own.
  if (!ec && (target.permissions() & fs::perms::owner_write) == fs::perms::none) a |= AttrReadOnly;
  return a;
}

bool HasFileAttr(const std::string& fileName, unsigned attrMask) {
  size_t slash = fileName.rfind('/');
  std::string last = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  // One of the asked attributes is enough for true, not all of them.
  if (last.find_first_of("*?") == std::string::npos) return (FileAttrOf(fileName) & attrMask) != 0;
  std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
  std::vector<fs::path> entries;
  std::error_code ec;
  if (!ListFolder(folder.empty() ? fs::path(".") : ToFsPath(folder), entries, ec)) return false;
  for (const fs::path& e : entries) {
    std::string name;
    if (!FromFsPath(e.filename(), name) || !MatchesMaskList(name, last)) continue;
    // Only the first fitting name in sorted order is asked: with "a.txt" and "b.txt" in the
    // folder, "*.txt" answers for "a.txt".
    return (FileAttrOf(folder + name) & attrMask) != 0;
  }
  return false;
}

std::int64_t FileSizeOf(const std::string& fileName) {
  // The file is opened, not just looked up, so a folder or a file that cannot be read throws
  // instead of giving a size.
  int fd = OpenForReading(fileName);
  FdCloser closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) throw FileIoError(IoResultCode(errno, fileName), fileName);
  return static_cast<std::int64_t>(st.st_size);
}

namespace {

// The first pass of the line counter, fed the file's bytes in order: the line ends present, the
// control characters (unless only the lines are asked for) and the last two bytes.
class LineTally {
 public:
  explicit LineTally(bool controls = true) : controls_(controls) {}

  // Pieces have to come in file order and without gaps, because the last byte of one is the
  // predecessor of the next one's first. The choice of template is made once per call and keeps
  // the test out of the inner loops.
  void Add(const char* data, size_t n) {
    if (controls_) AddBytes<true>(data, n);
    else AddBytes<false>(data, n);
  }

 private:
  template <bool kControls>
  void AddBytes(const char* data, size_t n) {
    if (n == 0) return;
    // Control characters (below 32 but CR and LF; 127 to 191 but Ё and ё) and CRs are only noted,
    // LFs and CR LF pairs counted. Whole 16-byte blocks go through vector compares; the bytes
    // before the first block and after the last go one by one.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(data);
    auto controlChar = [](unsigned char c) {
      return static_cast<unsigned char>(((c < 32) & (c != '\n') & (c != '\r')) |
                                        ((c >= 127) & (c <= 191) & (c != 168) & (c != 184)));
    };
    unsigned char ctl = controlChar(b[0]), cr = b[0] == '\r';
    // The first byte goes alone because its predecessor is the last byte of the previous call: a
    // piece ending with CR and the next starting with LF count as one pair. The loops below can
    // then look at b[i - 1] freely.
    std::uint64_t lfs = b[0] == '\n', pairs = (b[0] == '\n') & (last == '\r');
    size_t i = 1;
#if defined(__SSE2__)
    const __m128i lfV = _mm_set1_epi8('\n'), crV = _mm_set1_epi8('\r'), low = _mm_set1_epi8(31),
                  shift = _mm_set1_epi8(127), span = _mm_set1_epi8(64), yo = _mm_set1_epi8(static_cast<char>(168)),
                  yoSmall = _mm_set1_epi8(static_cast<char>(184));
    __m128i ctlAcc = _mm_setzero_si128();
    int crMask = 0;
    // The LF and pair counts go by byte lanes (a compare gives -1 where it holds), summed up
    // before a lane can pass 255.
    auto laneSum = [](__m128i lanes) {
      // The instruction adds the sixteen lanes up in two halves of eight; each sum is at most 8 *
      // 255 = 2040, so the low 32 bits of a half hold it whole.
      const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
      return static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    };
    while (i + 16 <= n) {
      __m128i lfLanes = _mm_setzero_si128(), pairLanes = _mm_setzero_si128();
      // A lane grows by at most 1 per block, so after 255 blocks (4080 bytes) it has to be emptied
      // into the totals before it could wrap to 0.
      for (int run = 0; run < 255 && i + 16 <= n; ++run, i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // The same sixteen bytes shifted back by one, so each LF lane is compared with the byte
        // before it. The load stays inside the data because i starts at 1.
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i - 1));
        const __m128i isLf = _mm_cmpeq_epi8(v, lfV), isCr = _mm_cmpeq_epi8(v, crV);
        // A hit is -1 in its lane, so subtracting it adds 1.
        lfLanes = _mm_sub_epi8(lfLanes, isLf);
        pairLanes = _mm_sub_epi8(pairLanes, _mm_and_si128(isLf, _mm_cmpeq_epi8(before, crV)));
        crMask |= _mm_movemask_epi8(isCr);
        if constexpr (kControls) {
          // Unsigned c <= 31 and (c - 127) <= 64, with LF, CR, Ё and ё taken out.
          const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, low), v);
          // The subtraction wraps around, which lets one compare test both ends of the range: 127
          // becomes 0 and 191 becomes 64, while 126 becomes 255 and 192 becomes 65 and both fall
          // out. min(x, limit) == x serves as the unsigned "not above".
          const __m128i moved = _mm_sub_epi8(v, shift);
          const __m128i upper = _mm_cmpeq_epi8(_mm_min_epu8(moved, span), moved);
          const __m128i spared = _mm_or_si128(_mm_or_si128(isLf, isCr),
                                              _mm_or_si128(_mm_cmpeq_epi8(v, yo), _mm_cmpeq_epi8(v, yoSmall)));
          ctlAcc = _mm_or_si128(ctlAcc, _mm_andnot_si128(spared, _mm_or_si128(below, upper)));
        }
      }
      lfs += laneSum(lfLanes);
      pairs += laneSum(pairLanes);
    }
    ctl |= static_cast<unsigned char>(_mm_movemask_epi8(ctlAcc) != 0);
    cr |= static_cast<unsigned char>(crMask != 0);
#endif
    // Takes the bytes left behind the last whole block, or all but the first where SSE2 is not
    // built in. Both ways have to give equal results, so a change to the rules belongs in both.
    for (; i < n; ++i) {
      const unsigned char c = b[i];
      if constexpr (kControls) ctl |= controlChar(c);
      cr |= static_cast<unsigned char>(c == '\r');
      lfs += c == '\n';
      pairs += (c == '\n') & (b[i - 1] == '\r');
    }
    if constexpr (kControls) control = control || ctl != 0;
    hasCr = hasCr || cr != 0;
    lf += lfs;
    crlf += pairs;
    // Has to be set before last: for a piece of one byte the byte before it is the old last.
    prev = n >= 2 ? data[n - 2] : last;
    last = data[n - 1];
    size += static_cast<std::int64_t>(n);
  }

 public:
  // The line count and the flags once every byte was added; the block walk of the second pass
  // runs only over a file with control characters, reading from the reader makeReader gives.
  template <class MakeReader>
  std::int64_t Finish(MakeReader makeReader, bool& irregular, bool& noLineEnd) const {
    // An empty text has no lines, and the flags stay as the caller set them; the callers therefore
    // clear them beforehand.
    if (size == 0) return 0;
    // A file with LF but no CR at all is a Linux text file: its lines end with LF.
    bool lfLines = !hasCr && lf > 0;
    std::string term = lfLines ? "\n" : "\r\n";
    // As soon as a CR occurs only CR LF pairs count as line ends. "a\nb\r\nc" has one such pair
    // and no proper end, which gives two lines.
    std::int64_t ends = lfLines ? lf : crlf;
    bool endsProperly = lfLines ? last == '\n' : (size >= 2 && prev == '\r' && last == '\n');
    noLineEnd = !endsProperly;
    // Without control characters irregular stays false, even when the last line end is missing,
    // and the bytes are not read again.
    if (control) {
      ForwardReader reader = makeReader();
      irregular = noLineEnd || LineStructureBroken(reader, size, term);
    }
    // Text behind the last line end is a line of its own: "abc" has no line end and counts as 1.
    return ends + (endsProperly ? 0 : 1);
  }

  bool control = false;
  std::int64_t size = 0;

 private:
  bool controls_;
  std::int64_t crlf = 0, lf = 0;
  bool hasCr = false;
  char prev = 0, last = 0;
};

}  // namespace

struct TFileLineTally::State {
  LineTally tally;
};

TFileLineTally::TFileLineTally() : s_(std::make_unique<State>()) {}
// Defined here, where State is complete, because the unique_ptr has to be able to delete it.
TFileLineTally::~TFileLineTally() = default;
void TFileLineTally::Add(const char* data, size_t n) { s_->tally.Add(data, n); }
std::int64_t TFileLineTally::Size() const { return s_->tally.size; }

std::int64_t TFileLineTally::Finish(const std::string& fileName, bool& irregular, bool& noLineEnd) const {
  irregular = false;
  noLineEnd = false;
  // Kept outside the lambda, since the reader uses the descriptor after the lambda has returned;
  // it is closed when Finish returns or throws.
  std::unique_ptr<FdCloser> closer;
  auto opened = [&] {
    // The file is opened only if the second pass is needed. It has to hold the same bytes that
    // were given to Add, as the walk relies on the size counted there.
    const int fd = OpenForReading(fileName);
    closer.reset(new FdCloser{fd});
    return ForwardReader(fd);
  };
  try {
    return s_->tally.Finish(opened, irregular, noLineEnd);
  } catch (const FileIoError& e) {
    throw FileIoError(e.code, fileName);
  }
}

std::int64_t CountFileLines(const std::string& fileName, bool& irregular, bool& noLineEnd) {
  irregular = false;
  noLineEnd = false;
  std::error_code ec;
  // A missing file is answered with -1, while one that exists but cannot be read throws.
  if (!fs::exists(ToFsPath(fileName), ec)) return -1;
  int fd = OpenForReading(fileName);
  FdCloser closer{fd};

  LineTally tally;
  std::vector<char> buf(1 << 16);
  for (;;) {
    ssize_t r = ::read(fd, buf.data(), buf.size());
    if (r < 0) {
      if (errno == EINTR) continue;
      throw FileIoError(IoResultCode(errno, fileName), fileName);
    }
    if (r == 0) break;
    tally.Add(buf.data(), static_cast<size_t>(r));
  }
  auto rewound = [&] {
    // The first pass left the descriptor at the end of the file, but a new reader takes its
    // position to be 0.
    if (::lseek(fd, 0, SEEK_SET) < 0) throw FileIoError(IoResultCode(errno, fileName), fileName);
    return ForwardReader(fd);
  };
  try {
    return tally.Finish(rewound, irregular, noLineEnd);
  } catch (const FileIoError& e) {
    throw FileIoError(e.code, fileName);
  }
}

namespace {

// The tally over bytes in memory, in the same 64 KB steps as a file's reads.
std::int64_t TallyText(LineTally tally, std::string_view bytes, bool& irregular, bool& noLineEnd) {
  // Cleared here because Finish does not touch them for an empty text.
  irregular = false;
  noLineEnd = false;
  for (size_t at = 0; at < bytes.size(); at += 1 << 16)
    tally.Add(bytes.data() + at, std::min<size_t>(1 << 16, bytes.size() - at));
  return tally.Finish([&] { return ForwardReader(bytes); }, irregular, noLineEnd);
}

}  // namespace

std::int64_t CountTextLines(std::string_view bytes, bool& irregular, bool& noLineEnd) {
  return TallyText(LineTally(), bytes, irregular, noLineEnd);
}

std::int64_t CountTextLinesOnly(std::string_view bytes) {
  // Without control characters noted the block walk of the second pass never runs.
  bool irregular = false, noLineEnd = false;
  return TallyText(LineTally(false), bytes, irregular, noLineEnd);
}

std::int64_t FileLineCount(const std::string& fileName) {
  bool irregular, noLineEnd;
  // The result may be -1 for a missing file, as in CountFileLines.
  return CountFileLines(fileName, irregular, noLineEnd);
}

std::string TextLineEnd(const std::string& fileName) {
  int fd = OpenForReading(fileName);
  FdCloser closer{fd};
  std::vector<char> buf(1 << 16);
  bool hasLf = false;
  for (;;) {
    ssize_t r = ::read(fd, buf.data(), buf.size());
    if (r < 0) {
      if (errno == EINTR) continue;
      throw FileIoError(IoResultCode(errno, fileName), fileName);
    }
    if (r == 0) return hasLf ? "\n" : "\r\n";
    // A single CR anywhere decides for CR LF, so the reading can end at once. LF is certain only
    // at the end of the file, since a CR may still follow; a file with neither gets CR LF.
    // LineTally::Finish goes by the same rule, and the two have to agree.
    if (std::memchr(buf.data(), '\r', static_cast<size_t>(r))) return "\r\n";
    if (!hasLf) hasLf = std::memchr(buf.data(), '\n', static_cast<size_t>(r)) != nullptr;
  }
}

std::string TextLineEndOf(std::string_view bytes) {
  // An empty view may carry a null pointer, which memchr must not be given.
  if (bytes.empty()) return "\r\n";
  if (std::memchr(bytes.data(), '\r', bytes.size())) return "\r\n";
  return std::memchr(bytes.data(), '\n', bytes.size()) ? "\n" : "\r\n";
}

bool SameFolder(const std::string& a, const std::string& b) {
  // Device and inode number together name a folder, so links and different spellings are seen as
  // one. The paths are compared only when one of the two is not an existing folder.
  struct stat sa, sb;
  if (::stat(ToFsPath(a).c_str(), &sa) == 0 && ::stat(ToFsPath(b).c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
      S_ISDIR(sb.st_mode))
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ea, eb;
  return fs::weakly_canonical(ToFsPath(a), ea) == fs::weakly_canonical(ToFsPath(b), eb);
}

// ---- TFileImage ----

namespace {

// What has to stay the same for a held image to count as the file. The ctime is part of it because
// it moves on even when a program sets the mtime back.
struct FileIdentity {
  std::uint64_t dev, ino;
  std::int64_t size, mtimeSec, mtimeNsec, ctimeSec, ctimeNsec;
};

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::int64_t>(st.st_mtim.tv_nsec),
          static_cast<std::int64_t>(st.st_ctim.tv_sec), static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

}  // namespace

bool TFileImage::Load(const std::string& fileName, size_t limit) {
  // Clearing first means that a failed load leaves no image held, not even the previous one.
  Clear();
  int fd = ::open(ToFsPath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FdCloser closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit)
    return false;
  const size_t want = static_cast<size_t>(st.st_size);
  // One byte more than the size asks the file whether it grew meanwhile.
  if (bytes_.size() < want + 1) bytes_.resize(want + 1);
  size_t got = 0;
  for (;;) {
    // For a file of 100 bytes 101 are asked for. A read of 100 is short and ends the loop without
    // another call; 101 mean that the file grew, and the load fails.
    const size_t asked = want + 1 - got;
    ssize_t r = ::read(fd, bytes_.data() + got, asked);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
    if (got > want) return false;
    // A regular file reads short only at its end: the size it had is all there is.
    if (got == want && static_cast<size_t>(r) < asked) break;
  }
  if (got != want) return false;
  // The mark uses the state taken before the reading, so a change made during it shows as a
  // different time in Holds. bytes_ may be longer than the file, since it only grows; size_ tells
  // how much of it counts.
  Mark(fileName, want, st);
  return true;
}

bool TFileImage::Adopt(const std::string& fileName, std::string& bytes, size_t size) {
  Clear();
  struct stat st;
  // Only the size is compared with the file, not the content: the caller has to pass the very
  // bytes the file holds. On false they stay with the caller untouched.
  if (size > bytes.size() || ::stat(ToFsPath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size != static_cast<off_t>(size))
    return false;
  // Swapped, not copied: the caller's string gets the image's former buffer and must not be read
  // as the file any more.
  bytes_.swap(bytes);
  Mark(fileName, size, st);
  return true;
}

void TFileImage::Mark(const std::string& fileName, size_t size, const struct stat& st) {
  const FileIdentity a = IdentityOf(st);
  name_ = fileName;
  size_ = size;
  dev_ = a.dev;
  ino_ = a.ino;
  mtimeSec_ = a.mtimeSec;
  mtimeNsec_ = a.mtimeNsec;
  ctimeSec_ = a.ctimeSec;
  ctimeNsec_ = a.ctimeNsec;
  loaded_ = true;
}

void TFileImage::Clear() {
  // bytes_ is left alone, so its memory serves the next load; loaded_ is what makes the image
  // invalid.
  loaded_ = false;
  name_.clear();
  size_ = 0;
}

bool TFileImage::Holds(const std::string& fileName) const {
  // Names are compared as text, so another spelling of the same path is not recognised.
  if (!loaded_ || fileName != name_) return false;
  struct stat st;
  if (::stat(ToFsPath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const FileIdentity now = IdentityOf(st);
  return now.dev == dev_ && now.ino == ino_ && now.size == static_cast<std::int64_t>(size_) && now.mtimeSec == mtimeSec_ &&
         now.mtimeNsec == mtimeNsec_ && now.ctimeSec == ctimeSec_ && now.ctimeNsec == ctimeNsec_;
}

void FileToClipboard(const std::string& fileName) {
  std::string text;
  if (!ReadWholeFile(fileName, text)) {
    std::error_code ec;
    // ReadWholeFile tells only that it failed, so the code is worked out here: 5 for a file that
    // exists, else 2 or 3 depending on its folder.
    int code = fs::exists(ToFsPath(fileName), ec) ? 5 : IoResultCode(ENOENT, fileName);
    throw FileIoError(code, fileName);
  }
  Ui().SetClipboardText(text);
}

std::string ClipboardFileText() {
  std::string out;
  // Each line gets CR LF, the last one too.
  for (const std::string& line : SplitLines(Ui().ClipboardText())) out += line + kCrLf;
  return out;
}

void ClipboardToFile(const std::string& fileName) {
  const std::string out = ClipboardFileText();
  fs::path target = ToFsPath(fileName);
  fs::path folder = target.parent_path();
  // The temporary is made in the target's own folder, because a rename works only within one file
  // system. If a step fails, the destructor removes it and the earlier file stays.
  TempOutFile tmp(folder.empty() ? fs::path(".") : folder);
  if (!tmp.IsOpen() || !tmp.Write(out) || !tmp.Commit(target))
    throw FileIoError(IoResultCode(tmp.Error(), fileName), fileName);
}

// ---- System ----

void Delay(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    Ui().ProcessEvents();
    qint64 left = ms - timer.elapsed();
    // Sleeps at most 10 ms between two rounds of events, so the windows stay alive during the
    // wait. The remaining time is measured after the events, which may have used it up.
    if (left > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 10)));
  }
}

bool IsNumLockOn() { return numLockOn; }

void SetNumLockState(bool on) { numLockOn = on; }

namespace {
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeEpochShift = 11644473600LL;
}  // namespace

std::int64_t FileTimeOf(const std::string& fileName) {
  struct stat st;
  if (::stat(ToFsPath(fileName).c_str(), &st) != 0) return 0;
  // Counts 100-nanosecond steps since 1601: the start of 1970 gives 116444736000000000. A file
  // that cannot be looked up gives 0.
  return (static_cast<std::int64_t>(st.st_mtim.tv_sec) + kFileTimeEpochShift) * 10000000LL +
         st.st_mtim.tv_nsec / 100;
}

QDateTime FileTimeToDateTime(std::int64_t fileTime) {
  // Zero is FileTimeOf's answer for a missing file and becomes an invalid date, not one in 1601.
  if (fileTime == 0) return QDateTime();
  // One millisecond is 10000 steps; 116444736000000000 becomes 11644473600000, and the shift takes
  // it to 0, the start of 1970.
  qint64 ms = fileTime / 10000 - kFileTimeEpochShift * 1000;
  QDateTime t = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
  return t.isValid() ? t : QDateTime::currentDateTime();
}

// ---- Building blocks ----

bool PathIsInside(const fs::path& inner, const fs::path& outer) {
  // Compares component by component, so "/a/bc" is not inside "/a/b" as it would be by plain text.
  // Equal paths count as inside.
  fs::path in = Resolved(inner), out = Resolved(outer);
  auto i = in.begin();
  for (const fs::path& o : out) {
    if (o.empty()) continue;  // the empty last element of a path ending with "/"
    while (i != in.end() && i->empty()) ++i;
    if (i == in.end() || *i != o) return false;
    ++i;
  }
  return true;
}

bool IsProtectedFolder(const fs::path& path, bool includeHolders) {
  fs::path p = Resolved(path);
  std::vector<fs::path> guarded;
  guarded.push_back(ToFsPath(ProgramDir()));
  if (const char* home = std::getenv("HOME"); home && *home) guarded.push_back(fs::path(home));
  if (p == Resolved("/")) return true;
  for (const fs::path& g : guarded) {
    if (PathIsInside(p, g) && PathIsInside(g, p)) return true;  // the same folder
    // The folder holding a guarded one: with a home of "/home/u", "/home" is refused as well. A
    // folder below a guarded one is not protected by this.
    if (includeHolders && PathIsInside(g, p)) return true;
  }
  return false;
}

namespace {
mode_t NewFileMode() {
  static mode_t mode = [] {
    // The mask can be read only by setting it, so it is set to 0 and put back at once. That moment
    // concerns the whole process, and the static keeps it to a single time. A mask of 022 gives
    // new files 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}
}  // namespace

TempOutFile::TempOutFile(const fs::path& folder, const char* stem) {
  fd_ = CreateTempFile(folder.empty() ? fs::path(".") : folder, stem, path_);
  // The constructor does not throw: the caller has to ask IsOpen before writing and finds the
  // reason in Error.
  if (fd_ < 0) {
    err_ = errno;
    return;
  }
  ::fchmod(fd_, NewFileMode());
}

TempOutFile::~TempOutFile() {
  if (fd_ >= 0) ::close(fd_);
  // Only a successful Commit clears path_, so a file given up or not committed for any reason is
  // removed here.
  if (!path_.empty()) door::Unlink(path_);
}

bool TempOutFile::Write(const char* data, size_t size) {
  if (fd_ < 0) return false;
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err_ = errno;
      return false;
    }
    // The system may take only part of the bytes, so the loop goes on with the rest.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool TempOutFile::Commit(const fs::path& target, std::source_location where) {
  door::TellReplacing("TempOutFile::Commit", target, where);
  if (fd_ < 0) return false;
  // Closed before the rename, because a late write error may show only now, and then the earlier
  // file has to stay. With fd_ at -1 the destructor does not close again and a second Commit
  // returns false.
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) {
    err_ = errno;
    return false;
  }
  // A link is written through; a file the user may not write is not replaced.
  const fs::path file = FileNameLeadsTo(target);
  struct stat st {};
  // A rename asks only for rights on the folder, so the right to write the file itself has to be
  // tested here. faccessat is told to go by the effective user.
  if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    err_ = errno;
    return false;
  }
  // The earlier file has to be dealt with first, since the rename puts the new one under its name.
  // If that fails nothing is renamed, and path_ stays set for the destructor.
  if (!EarlierFileToTrash(file) || door::Rename(path_, file) != 0) {
    err_ = errno;
    return false;
  }
  path_.clear();
  TellFileInUseChanged(file);
  return true;
}

bool TempOutFile::Close() {
  // A repeated call only tells whether an error was noted. After Close the file can no longer be
  // committed, and the destructor still removes it.
  if (fd_ < 0) return err_ == 0;
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) err_ = errno;
  return rc == 0;
}

void TempOutFile::KeepPermissionsOf(const fs::path& target) {
  struct stat st;
  // Works on the open descriptor, so it has to come before Commit. The mask cuts the file type off
  // the mode; without a regular file at the target the rights of a new file stay.
  if (fd_ >= 0 && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
}

namespace {
bool CopyFileUntold(const fs::path& source, const fs::path& name, std::error_code& ec, TFileOpMeter* meter);
bool MoveEntryUntold(const fs::path& source, const fs::path& target, std::error_code& ec, TFileOpMeter* meter);
}  // namespace

// The holders of a file the program changed hear of it (the editor marks its copy).
bool CopyFileSafely(const fs::path& source, const fs::path& name, std::error_code& ec, TFileOpMeter* meter,
                    std::source_location where) {
  door::TellReplacing("CopyFileSafely", name, where);
  if (!CopyFileUntold(source, name, ec, meter)) return false;
  TellFileInUseChanged(name);
  return true;
}

bool MoveEntry(const fs::path& source, const fs::path& target, std::error_code& ec, TFileOpMeter* meter,
               std::source_location where) {
  door::TellReplacing("MoveEntry", target, where);
  if (!MoveEntryUntold(source, target, ec, meter)) return false;
  TellFileInUseChanged(target);
  return true;
}

namespace {

bool CopyFileUntold(const fs::path& source, const fs::path& name, std::error_code& ec, TFileOpMeter* meter) {
  ec.clear();
  // A link is written through; a file the user may not write, a folder of the name or a missing
  // folder is refused before anything is made.
  const fs::path target = FileNameLeadsTo(name);
  // Source and target may be one file under two names, by a link for instance; copying it onto
  // itself is refused.
  if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) {
    ec = std::make_error_code(std::errc::file_exists);
    return false;
  }
  // The looks above may leave an error for a target that does not exist yet, which is no failure
  // here.
  ec.clear();
  if (int err = 0; CheckReplacementPlace(target, err) == ReplacementPlace::Refused) {
    ec.assign(err, std::generic_category());
    return false;
  }
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a fifo; the check below
  // then refuses it.
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) {
    ec.assign(errno, std::generic_category());
    return false;
  }
  FdCloser closer{in};
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  fs::path folder = target.parent_path();
  TempOutFile tmp(folder.empty() ? fs::path(".") : folder, ".korvix-copy-");
  // A folder that takes no new file holding a file the user may write: the copy goes over the
  // file's bytes once it is whole, the earlier ones kept until then.
  std::unique_ptr<ReplacementFile> over;
  if (!tmp.IsOpen() && (tmp.Error() == EACCES || tmp.Error() == EPERM))
    over = std::make_unique<ReplacementFile>(target, ".korvix-copy-");
  const auto failed = [&](int err) {
    // Errno 0 is replaced by EIO, so false does not go back with an empty ec that the caller would
    // take for success.
    ec.assign(err != 0 ? err : EIO, std::generic_category());
    return false;
  };
  if (over ? !over->IsOpen() : !tmp.IsOpen()) return failed(over ? over->Error() : tmp.Error());
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return failed(errno);
    if (r == 0) break;
    if (over ? !over->Write(buf.data(), static_cast<size_t>(r)) : !tmp.Write(buf.data(), static_cast<size_t>(r)))
      return failed(over ? over->Error() : tmp.Error());
    if (meter) meter->Bytes(r);
  }
  if (over ? !over->Commit() : !tmp.Commit(target)) return failed(over ? over->Error() : tmp.Error());
  return true;
}

}  // namespace

bool CopyFileAttributes(const fs::path& source, const fs::path& target, std::error_code& ec) {
  // Time and rights are both read before anything is set, so an unreadable source leaves the
  // target as it was.
  auto perms = fs::status(source, ec).permissions();
  if (ec) return false;
  auto time = fs::last_write_time(source, ec);
  if (ec) return false;
  fs::last_write_time(target, time, ec);
  if (ec) return false;
  fs::permissions(target, perms, ec);
  return !ec;
}

namespace {

// Copies a folder tree entry by entry, each file through a temporary file, so that a copy stopped
// at any moment holds only whole files. With a meter, each file is reported and Esc (or the
// progress window's stop) ends the copy after the file it is on, with ec operation_canceled.
bool CopyTreeSafely(const fs::path& source, const fs::path& target, std::error_code& ec, TFileOpMeter* meter) {
  // create_directory returns false without an error when the folder exists. That counts as a
  // failure here, so a tree is copied only into a folder made for it.
  if (!fs::create_directory(target, ec) && !ec) ec = std::make_error_code(std::errc::file_exists);
  if (ec) return false;
  std::vector<fs::path> entries;
  if (!ListFolder(source, entries, ec)) return false;
  for (const fs::path& e : entries) {
    if (meter && CheckRunStop()) {
      ec = std::make_error_code(std::errc::operation_canceled);
      return false;
    }
    const fs::file_status st = fs::symlink_status(e, ec);
    const fs::path t = target / e.filename();
    if (ec) return false;
    if (fs::is_directory(st)) {
      if (!CopyTreeSafely(e, t, ec, meter)) return false;
      continue;
    }
    if (meter) meter->StartFile(e);
    if (fs::is_symlink(st)) {
      // A link is copied as a link and not followed, so the copy neither doubles what it leads to
      // nor leaves the tree.
      door::CopySymlink(e, t, ec);
    } else if (CopyFileSafely(e, t, ec, meter)) {
      CopyFileAttributes(e, t, ec);
    }
    // ec also carries an attribute error from CopyFileAttributes, so the tree copy ends on that
    // too.
    if (ec) return false;
    if (meter) meter->FinishFile();
  }
  return true;
}

}  // namespace

bool RenameAsNew(const fs::path& source, const fs::path& target, std::error_code& ec) {
  ec.clear();
  if (door::RenameNoReplace(source, target) == 0) return true;
  const int err = errno;
  // A taken name leaves here as file_exists, the code on which CopyAsNamed asks for another name.
  // Only the two errors that mean the call is not supported go on to the plain rename.
  if (err != EINVAL && err != ENOSYS) {
    ec.assign(err, std::generic_category());
    return false;
  }
  // A file system that cannot rename so: the name is looked at first.
  std::error_code look;
  if (fs::exists(fs::symlink_status(target, look))) {
    ec = std::make_error_code(std::errc::file_exists);
    return false;
  }
  door::RenameEntry(source, target, ec);
  return !ec;
}

bool CopyAsNew(const fs::path& source, const fs::path& target, std::error_code& ec) {
  fs::path tmp;
  // Serves to find an unused name in the target's folder, where the last rename stays within one
  // file system. The empty file is removed again, so nothing stands there when CopyFileSafely
  // commits.
  const int fd = CreateTempFile(target.parent_path(), ".korvix-tmp-", tmp);
  if (fd < 0) {
    ec.assign(errno, std::generic_category());
    return false;
  }
  ::close(fd);
  std::error_code ignore;
  door::Remove(tmp, ignore);
  // Two steps, because CopyFileSafely replaces what it finds while RenameAsNew refuses: the copy
  // is made whole under the spare name and only then given the real one.
  if (CopyFileSafely(source, tmp, ec) && RenameAsNew(tmp, target, ec)) return true;
  door::Remove(tmp, ignore);
  return false;
}

bool MoveOverFile(const fs::path& source, const fs::path& target, std::error_code& ec, TFileOpMeter* meter,
                  std::source_location where) {
  door::TellReplacing("MoveOverFile", target, where);
  if (!CopyFileSafely(source, target, ec, meter)) return false;
  // An error here does not hold up the move, and the last ec.clear() wipes it.
  CopyFileAttributes(source, target, ec);
  std::error_code e1, e2;
  const auto want = fs::file_size(source, e1);
  const auto got = fs::file_size(target, e2);
  // The source is deleted only when both sizes could be read and are equal; otherwise it stays
  // beside the copy.
  if (e1 || e2 || want != got) {
    ec = e1 ? e1 : e2 ? e2 : std::make_error_code(std::errc::io_error);
    return false;
  }
  if (door::Unlink(source) != 0) {
    ec.assign(errno, std::generic_category());
    return false;
  }
  ec.clear();
  return true;
}

namespace {

bool MoveEntryUntold(const fs::path& source, const fs::path& target, std::error_code& ec, TFileOpMeter* meter) {
  // A folder renamed whole counts all its files at once; a file is named while it goes.
  std::error_code kind;
  const bool folder = meter && fs::is_directory(fs::symlink_status(source, kind));
  // Measured before the rename, after which the source is no longer there to be counted.
  const FileCount whole = folder ? meter->Measure(source) : FileCount{};
  if (meter && !folder) meter->StartFile(source);
  door::RenameEntry(source, target, ec);
  if (!ec) {
    if (folder) meter->Advance(whole);
    if (meter && !folder) meter->FinishFile();
    return true;
  }
  // Only a move to another file system is carried on as copy and delete; other errors go back as
  // they are.
  if (ec != std::errc::cross_device_link) return false;
  // Another file system: copy whole, then remove the source; a partial copy is taken back.
  ec.clear();
  fs::file_status st = fs::symlink_status(source, ec);
  if (ec) return false;
  bool targetExisted = fs::exists(fs::symlink_status(target));
  if (fs::is_directory(st)) {
    // A folder is not merged into an existing entry. This also means that the RemoveAll below
    // cannot hit anything but the copy made here.
    if (targetExisted) {
      ec = std::make_error_code(std::errc::file_exists);
      return false;
    }
    // A copy that failed or was stopped is taken back: the source stays whole where it is.
    if (!CopyTreeSafely(source, target, ec, meter)) {
      std::error_code ignore;
      door::RemoveAll(target, ignore);
      return false;
    }
    std::error_code attr;
    // Set after the copying, since a folder without the write right could not be filled. A failure
    // here is passed over and the move goes on.
    fs::permissions(target, st.permissions(), attr);
    door::RemoveAll(source, ec);
    return !ec;
  }
  if (fs::is_symlink(st)) {
    // A link cannot be made over an existing name, so the old entry goes first. A file needs no
    // such step, as CopyFileSafely replaces it.
    if (targetExisted) door::Remove(target, ec);
    if (!ec) door::CopySymlink(source, target, ec);
  } else {
    if (CopyFileSafely(source, target, ec, meter)) CopyFileAttributes(source, target, ec);
  }
  // The source is removed only after a copy without any error, its attributes included.
  if (ec) return false;
  door::Remove(source, ec);
  if (!ec && meter) meter->FinishFile();
  return !ec;
}

}  // namespace

bool ListFolder(const fs::path& folder, std::vector<fs::path>& entries, std::vector<fs::file_type>& kinds,
                std::error_code& ec) {
  entries.clear();
  kinds.clear();
  ec.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    ec.assign(errno, std::generic_category());
    return false;
  }
  std::vector<std::pair<std::string, fs::file_type>> found;
  for (;;) {
    // readdir returns null at the end as well as on an error, and only errno tells them apart, so
    // it is cleared before each call.
    errno = 0;
    const struct dirent* d = ::readdir(dir);
    if (!d) break;
    const char* n = d->d_name;
    // Skips exactly "." and ".."; hidden names such as ".a" and odd ones such as "..." stay in the
    // list.
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    // Not every file system tells the kind with the name; none is then passed on, and the caller
    // has to look at the entry itself.
    fs::file_type kind = fs::file_type::none;
    switch (d->d_type) {
      case DT_REG: kind = fs::file_type::regular; break;
      case DT_DIR: kind = fs::file_type::directory; break;
      case DT_LNK: kind = fs::file_type::symlink; break;
      case DT_FIFO: kind = fs::file_type::fifo; break;
      case DT_SOCK: kind = fs::file_type::socket; break;
      case DT_CHR: kind = fs::file_type::character; break;
      case DT_BLK: kind = fs::file_type::block; break;
      default: break;
    }
    // The name is copied at once, because the next readdir may overwrite the entry.
    found.emplace_back(n, kind);
  }
  // Saved before closedir, which may change errno.
  const int err = errno;
  ::closedir(dir);
  if (err != 0) {
    ec.assign(err, std::generic_category());
    return false;
  }
  // Name and kind are sorted as pairs, so entries[i] and kinds[i] still belong together
  // afterwards.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.reserve(found.size());
  kinds.reserve(found.size());
  for (auto& [name, kind] : found) {
    entries.push_back(folder / name);
    kinds.push_back(kind);
  }
  return true;
}

bool ListFolder(const fs::path& folder, std::vector<fs::path>& entries, std::error_code& ec) {
  entries.clear();
  ec.clear();
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    entries.push_back(it->path());
  }
  // A failed increment turns the iterator into the end one, so the loop simply ends and the error
  // is found here. On false the list may hold a part of the folder and must not be used.
  if (ec) return false;
  // Sorted by the bytes of the name, since the system gives entries in no fixed order; WalkFolder
  // and HasFileAttr rely on this.
  std::sort(entries.begin(), entries.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });
  return true;
}
