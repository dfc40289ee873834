#include "pageblock/ContinueRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/ReplacementFile.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "pageblock/LineIO.h"
#include "pageblock/PauseBytes.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunProgress.h"
#include "pageblock/WorkFiles.h"

namespace fs = std::filesystem;
using namespace pause_bytes;

namespace {

// The header: the form's name, the digest of the pause, how many bytes of the file its records
// fill whole (written again after each record: a record past them was written as the process
// ended, and may be cut) and a digest of those three. A record of the first form has no count.
const char kMagic[] = "KVXDONE2";
const char kOldMagic[] = "KVXDONE1";
constexpr size_t kHeaderBytes = 8 + 8 + 8 + 8;
constexpr size_t kOldHeaderBytes = 8 + 8;

enum Kind : unsigned char {
  KindBegan = 1,
  KindRunFile = 2,
  KindPlacing = 3,
  KindFinished = 4,
  KindEnded = 5,
  KindRedo = 6,
};

std::uint64_t Fnv64(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

std::uint32_t Fnv32(const char* bytes, size_t size) {
  std::uint32_t h = 2166136261u;
  for (size_t k = 0; k < size; ++k) h = (h ^ static_cast<unsigned char>(bytes[k])) * 16777619u;
  return h;
}

// The header's count of bytes filled and the digest over the header up to it.
std::string HeaderTail(const std::string& head, std::uint64_t filled) {
  std::string tail;
  PutInt64(tail, static_cast<std::int64_t>(filled));
  PutInt64(tail, static_cast<std::int64_t>(Fnv64(head + tail)));
  return tail;
}

std::string HeaderHead(std::uint64_t digest) {
  std::string out(kMagic, 8);
  PutInt64(out, static_cast<std::int64_t>(digest));
  return out;
}

std::string Header(std::uint64_t digest, std::uint64_t filled) {
  const std::string head = HeaderHead(digest);
  return head + HeaderTail(head, filled);
}

std::uint64_t Le64(const std::string& bytes, size_t at) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

void PutId(std::string& out, const TFileIdentity& id) {
  for (std::int64_t v : {id.Device, id.Node, id.Size, id.Time}) PutInt64(out, v);
}

bool ReadId(Reader& r, TFileIdentity& id) {
  return r.Int64(id.Device, "id") && r.Int64(id.Node, "id") && r.Int64(id.Size, "id") && r.Int64(id.Time, "id");
}

// A record as it is written: length, kind and fields, digest.
std::string Framed(Kind kind, const std::string& fields) {
  std::string body(1, static_cast<char>(kind));
  body += fields;
  std::string out;
  PutInt(out, static_cast<std::int32_t>(body.size()));
  out += body;
  PutInt(out, static_cast<std::int32_t>(Fnv32(body.data(), body.size())));
  return out;
}

// What a record says of a file done: the file, the run's progress and finds after it, the
// statistics entries from the first that changed since the record before, its row of changed
// files with its mark when it is a changed one, what of the output known before stays and what
// was added, and the archive of cells when it changed.
struct TFileDone {
  TFinishedFile file;
  std::int32_t progress = 0, found = 0, first = 0;
  std::vector<TStatis> entries;
  bool changed = false;
  std::string dir, name;
  TStatisMark mark;
  std::int64_t keep = 0;
  std::string added;
  bool archiveChanged = false;
  std::string archive;
};

bool ReadFileDone(Reader& r, TFileDone& d, size_t statistics) {
  std::int32_t count = 0;
  unsigned char changed = 0, archiveChanged = 0;
  bool ok = r.Text(d.file.Path, false, "4") && ReadId(r, d.file.Id) && r.Int(d.progress, "4") && r.Int(d.found, "4") &&
            r.Int(d.first, "4") && r.Count(count, kStatisBytes, 0, "4") && d.first >= 0 &&
            static_cast<size_t>(d.first) <= statistics;
  d.entries.resize(ok ? static_cast<size_t>(count) : 0);
  for (TStatis& st : d.entries) ok = ok && ReadStatis(r, st, "4");
  ok = ok && r.Byte(changed, "4") && changed <= 1;
  d.changed = changed == 1;
  if (ok && d.changed)
    ok = r.Text(d.dir, false, "4") && r.Text(d.name, false, "4") &&
         ReadMark(r, d.mark, static_cast<size_t>(d.first) + d.entries.size(), "4") && r.Int64(d.mark.OutputBytes, "4");
  ok = ok && r.Int64(d.keep, "4") && r.Text(d.added, false, "4") && r.Byte(archiveChanged, "4") && archiveChanged <= 1;
  d.archiveChanged = archiveChanged == 1;
  if (ok && d.archiveChanged) ok = r.Text(d.archive, false, "4");
  // The original of a file edited in place follows in records written since it is kept.
  if (ok && r.Left() > 0) ok = ReadId(r, d.file.Original);
  return ok && d.keep >= 0;
}

// One record read back.
struct TRecord {
  Kind kind{};
  std::string fields;
};

// What a record file holds for a pause.
enum class TRecordFile {
  Ours,     // its records (perhaps none)
  Other,    // a whole header of another pause: nothing of this one
  Damaged,  // a header or a record it counts as whole is not as written, or is missing
};

// The records of bytes for the pause of digest; start: where they begin, end: where the last
// whole one ends. A record past the header's count may be cut short (the process ended as it was
// written): the records end before it. One within the count must be whole; a file too short for
// its header, of another form, or whose header's digest does not hold, is damaged (why says how).
// The records of the first form, which has no count, must fill the file.
TRecordFile Records(const std::string& bytes, std::uint64_t digest, std::vector<TRecord>& records, size_t& start,
                    size_t& end, std::string& why) {
  records.clear();
  start = end = 0;
  std::uint64_t filled = 0;
  if (bytes.size() >= kOldHeaderBytes && bytes.compare(0, 8, kOldMagic, 8) == 0) {
    // The first form has no count: its records are taken only when they fill the file whole.
    if (Le64(bytes, 8) != digest) return TRecordFile::Other;
    start = kOldHeaderBytes;
    filled = bytes.size();
  } else if (bytes.size() < kHeaderBytes || bytes.compare(0, 8, kMagic, 8) != 0) {
    why = TranslateStr("нет заголовка записи");
    return TRecordFile::Damaged;
  } else {
    if (bytes.compare(16, 16, HeaderTail(bytes.substr(0, 16), Le64(bytes, 16))) != 0) {
      why = TranslateStr("заголовок записи испорчен");
      return TRecordFile::Damaged;
    }
    if (Le64(bytes, 8) != digest) return TRecordFile::Other;
    start = kHeaderBytes;
    filled = Le64(bytes, 16);
    if (filled < kHeaderBytes || filled > bytes.size()) {
      why = TranslateStr("запись короче, чем в ней записано");
      return TRecordFile::Damaged;
    }
  }
  size_t at = end = start;
  for (;;) {
    if (bytes.size() - at < 4) break;
    std::uint32_t len = 0;
    for (int i = 0; i < 4; ++i) len |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    if (len < 1 || bytes.size() - at - 4 < static_cast<std::uint64_t>(len) + 4) break;
    const char* body = bytes.data() + at + 4;
    std::uint32_t sum = 0;
    for (int i = 0; i < 4; ++i) sum |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[len + i])) << (8 * i);
    if (sum != Fnv32(body, len)) break;
    records.push_back({static_cast<Kind>(body[0]), std::string(body + 1, len - 1)});
    at += 4 + len + 4;
    end = at;
  }
  if (end < filled) {
    why = TranslateStr("запись испорчена с байта ") + std::to_string(end);
    return TRecordFile::Damaged;
  }
  return TRecordFile::Ours;
}

// The record the run in EDR keeps, with what it knew as it wrote its last record.
struct TOpenRecord {
  int fd = -1;
  int page = -1;
  std::string tag;                // the run's work tag
  std::string file;               // its path, for a failure's message
  std::string head;               // the header before its count
  std::uint64_t filled = 0;       // the bytes its whole records fill
  std::int64_t outputKnown = 0;   // the output's size at the last record
  size_t entriesKnown = 1;        // the statistics entries then
  std::string archiveKnown;       // the archive of cells then
  bool failed = false;            // a write failed: the run keeps no more record
};
TOpenRecord Open;
const TKeptStartState kKeptForTests(Open);

bool OwnRecord() { return Open.page >= 0 && EDR && EDR->WorkTag == Open.tag; }
bool Keeping() { return OwnRecord() && Open.fd >= 0 && !Open.failed; }

std::string ArchiveText() {
  std::string text;
  for (int i = 0; i < ArchiveCells.Count(); ++i) text += ArchiveCells[i] + "\r\n";
  return text;
}

// The output the run has gathered: the summary file, or what went to a list or the clipboard.
std::int64_t OutputSize() {
  if (!EDR) return 0;
  if (!EDR->SummaryFileOn) return static_cast<std::int64_t>(EDR->GatheredOutput.size());
  std::error_code ec;
  const auto size = fs::file_size(ToFsPath(ProgramFile(kSummaryFile)), ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

// Its bytes from offset from on (to its size now).
std::string OutputFrom(std::int64_t from, std::int64_t size) {
  if (size <= from || !EDR) return {};
  if (!EDR->SummaryFileOn) return EDR->GatheredOutput.substr(static_cast<size_t>(from));
  std::string bytes(static_cast<size_t>(size - from), '\0');
  const int fd = ::open(ToFsPath(ProgramFile(kSummaryFile)).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), from);
  ::close(fd);
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

// bytes written at offset whole; false with errno set.
bool WriteAt(int fd, const std::string& bytes, std::uint64_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A write of the record failed: the run keeps no more record, and stops before it edits anything
// more (a result it could not put on record is not put in place). The pause and the records
// written whole stay, for the next continue to go on from.
void Fail(int error) {
  const int code = IoResultCode(error, Open.file);
  if (Open.fd >= 0) ::close(Open.fd);
  Open.fd = -1;
  Open.failed = true;
  const std::string text = RunIoErrorText(code) + " " + Open.file;
  if (EDR) {
    EDR->StopRequested = true;
    if (EDR->StopError.empty()) EDR->StopError = text;
  } else {
    ShowMsg(text, 2);
  }
}

// One record into the file in one write behind the records before it, then the header's count
// of the bytes filled. A failure stops the run (Fail).
void Append(Kind kind, const std::string& fields) {
  const std::string bytes = Framed(kind, fields);
  if (!WriteAt(Open.fd, bytes, Open.filled)) return Fail(errno);
  Open.filled += bytes.size();
  if (!WriteAt(Open.fd, HeaderTail(Open.head, Open.filled), 8 + 8)) return Fail(errno);
}

// The rows of the list of changed files and their marks before the row of dir + name (all of them
// when it is not there).
void KeepRowsBefore(TPauseFiles& files, const std::string& dir, const std::string& name) {
  auto& rows = files.ChangedFiles;
  const size_t kept = static_cast<size_t>(std::find(rows.begin(), rows.end(), std::make_pair(dir, name)) - rows.begin());
  rows.resize(kept);
  if (files.State.ChangedFileStarts.size() > kept) files.State.ChangedFileStarts.resize(kept);
}

// The fields of a file done, as the run in EDR stands: advance, the record that follows counts
// from here (a file finished); else it is the same file's record to come that does (a result about
// to be placed, whose record stands only while that one is missing).
void PutFileDone(std::string& fields, const TFinishedFile& file, bool advance) {
  const TEditRec& e = *EDR;
  PutText(fields, file.Path, false);
  PutId(fields, file.Id);
  PutInt(fields, e.ProgressCount);
  PutInt(fields, e.FoundCount);
  // The entries from the last one known before on: it may have grown since, others follow it.
  const size_t first = e.Statistics.empty() ? 0 : std::min(Open.entriesKnown, e.Statistics.size()) - 1;
  PutInt(fields, static_cast<std::int32_t>(first));
  PutInt(fields, static_cast<std::int32_t>(e.Statistics.size() - first));
  for (size_t k = first; k < e.Statistics.size(); ++k) PutStatis(fields, e.Statistics[k]);
  // A changed file is added to the list of changed files as it ends, with where the run stood as
  // it began.
  fields += static_cast<char>(e.FileChanged ? 1 : 0);
  if (e.FileChanged) {
    PutText(fields, GetCurrentFileDir(false), false);
    PutText(fields, e.CurrentFileName, false);
    PutMark(fields, e.FileStartMark);
    PutInt64(fields, e.FileStartMark.OutputBytes);
  }
  // The output: what of the known part stays (a block function may have cut it back), what came
  // (the summary file as written so far).
  if (e.SummaryFileOn && RunOutput.IsOpen()) (void)FlushRunOutput();
  const std::int64_t size = OutputSize();
  const std::int64_t keep = std::min(size, Open.outputKnown);
  PutInt64(fields, keep);
  PutText(fields, OutputFrom(keep, size), false);
  const std::string archive = ArchiveText();
  fields += static_cast<char>(archive != Open.archiveKnown ? 1 : 0);
  if (archive != Open.archiveKnown) PutText(fields, archive, false);
  PutId(fields, file.Original);
  if (!advance) return;
  Open.entriesKnown = std::max<size_t>(e.Statistics.size(), 1);
  Open.outputKnown = size;
  Open.archiveKnown = archive;
}

// The file a name that is a symbolic link leads to (the file edited in place), any other name as it is.
fs::path FileAt(const std::string& name) {
  std::error_code ec;
  const fs::path path = ToFsPath(name);
  return fs::is_symlink(fs::symlink_status(path, ec)) ? FileNameLeadsTo(path) : path;
}

// The name the result of file is kept under while its original is put back (k: the k-th free one).
std::string AsideName(const std::string& file, int k) {
  const size_t slash = file.rfind('/');
  return file.substr(0, slash + 1) + "." + file.substr(slash + 1) + ".korvix-redo" +
         (k > 1 ? "-" + std::to_string(k) : std::string());
}

// aside is a name of that form for file, a regular file: a record names nothing else (a damaged
// one that reads whole all the same moves no other file).
bool IsAsideOf(const std::string& file, const std::string& aside) {
  if (file.empty() || file.front() != '/' || file.back() == '/') return false;
  const std::string first = AsideName(file, 1);
  if (aside != first && !(aside.starts_with(first + "-") && aside.size() > first.size() + 1 &&
                          aside.find_first_not_of("0123456789", first.size() + 1) == std::string::npos))
    return false;
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(ToFsPath(aside), ec));
}

// The result of file, kept aside under the run's own name while its original was put back, back
// in its place (the aside gone: nothing is done).
void GiveResultBack(const std::string& file, const std::string& aside) {
  std::error_code ec;
  if (!IsAsideOf(file, aside)) return;
  // Ended before the original took the result's place: the file holds its result still.
  TFileIdentity there, kept;
  if (FileIdentityOf(file, there) && FileIdentityOf(aside, kept) && SameFile(there, kept)) {
    RemoveOwnFile(aside);
    return;
  }
  if (!MoveEntry(ToFsPath(aside), FileAt(file), ec)) ShowMsg(RunIoErrorText(IoResultCode(ec.value(), file)) + " " + file, 1);
}

// The files a continue that went back to a file of the list of changed files edits again in place
// from their originals, each with the backup of the run that holds it; and the results it kept
// aside meanwhile, by their files.
std::vector<std::pair<std::string, std::string>> RedoFiles;
std::map<std::string, std::string> Asides;
const TKeptStartState kKeptRedo(RedoFiles, Asides);

// The asides a record names (of any pause): the record goes, and so do they.
void RemoveAsidesOf(const std::string& bytes) {
  if (bytes.size() < kHeaderBytes) return;
  std::vector<TRecord> records;
  size_t start = 0, end = 0;
  std::string why;
  if (Records(bytes, Le64(bytes, 8), records, start, end, why) != TRecordFile::Ours) return;
  for (const TRecord& rec : records) {
    if (rec.kind != KindRedo) continue;
    Reader r(rec.fields);
    std::string file, aside;
    if (r.Text(file, false, "6") && r.Text(aside, false, "6") && IsAsideOf(file, aside)) RemoveOwnFile(aside);
  }
}

}  // namespace

std::string PauseDoneFile(int page) {
  return ProgramFile(kPauseDoneFiles.Stem + std::to_string(page) + kPauseDoneFiles.Ext);
}

std::uint64_t PauseDigest(const TPauseState& state) {
  TPauseState open = state;
  open.Standing = TPauseStanding::Open;
  return Fnv64(EncodePauseState(open));
}

bool TakeUpDoneRecord(int page, TPauseFiles& files, bool& pausedFinished, std::string& error) {
  pausedFinished = false;
  const std::string path = PauseDoneFile(page);
  std::string bytes;
  const auto damaged = [&](const std::string& reason) {
    error = TranslateStr("Файл состояния прерванного сеанса испорчен") + "\r\n" + path + "\r\n" + reason;
    return false;
  };
  if (!ReadWholeFile(path, bytes)) return !FileExists(path) || damaged(TranslateStr("файл не читается"));
  size_t start = 0, end = 0;
  std::vector<TRecord> records;
  std::string why;
  switch (Records(bytes, files.Digest, records, start, end, why)) {
    case TRecordFile::Other: return true;
    case TRecordFile::Damaged: return damaged(why);
    case TRecordFile::Ours: break;
  }
  TPauseFiles taken = files;
  TPauseState& s = taken.State;
  const std::string paused = AddBackslash(s.CurrentDir) + s.CurrentFile;
  // A continue's start cuts the list and the output back to where it began only once it has
  // finished a file: one ended before that changed neither.
  bool began = false;
  std::string beganDir, beganName;
  std::int64_t beganOutput = 0;
  bool finishedPaused = false;
  bool ended = false;
  // The file a continue went back to and began with, once it has finished a file.
  bool wentBack = false;
  std::string wentBackDir, wentBackName;
  // The files whose original a continue put back to edit them again, not finished since: each
  // with the name its result was kept under.
  std::map<std::string, std::string> redone;
  // A result put in place whose file's own record did not follow (the kill came between).
  std::optional<TFileDone> placed;
  const auto apply = [&](const TFileDone& d) {
    if (began) {
      // The continue that wrote this began with the file named: what it held is cut back to there.
      KeepRowsBefore(taken, beganDir, beganName);
      s.Output.resize(std::min(s.Output.size(), static_cast<size_t>(std::max<std::int64_t>(beganOutput, 0))));
      s.Finished = StillFinishedGoingBackTo(s.Finished, AddBackslash(s.BaseDir + beganDir) + beganName);
      wentBack = true;
      wentBackDir = beganDir;
      wentBackName = beganName;
      began = false;
    }
    if (const auto r = redone.find(d.file.Path); r != redone.end()) {
      if (IsAsideOf(r->first, r->second)) RemoveOwnFile(r->second);
      redone.erase(r);
    }
    s.Finished.erase(std::remove_if(s.Finished.begin(), s.Finished.end(),
                                    [&](const TFinishedFile& f) { return f.Path == d.file.Path; }),
                     s.Finished.end());
    s.Finished.push_back(d.file);
    finishedPaused = finishedPaused || d.file.Path == paused;
    s.FilesDone = d.progress;
    s.FoundCount = d.found;
    s.Statistics.resize(std::min(static_cast<size_t>(d.first), s.Statistics.size()));
    s.Statistics.insert(s.Statistics.end(), d.entries.begin(), d.entries.end());
    if (s.Statistics.empty()) s.Statistics.emplace_back();
    if (d.changed) {
      taken.ChangedFiles.emplace_back(d.dir, d.name);
      s.ChangedFileStarts.push_back(d.mark);
    }
    s.Output.resize(std::min(s.Output.size(), static_cast<size_t>(d.keep)));
    s.Output += d.added;
    if (d.archiveChanged) s.ArchiveText = d.archive;
  };
  const auto flushPlaced = [&] {
    if (placed) apply(*placed);
    placed.reset();
  };
  for (const TRecord& rec : records) {
    Reader r(rec.fields);
    bool ok = true;
    switch (rec.kind) {
      case KindBegan: {
        std::string dir, name;
        std::int64_t output = 0;
        unsigned char cut = 0;
        ok = r.Byte(cut, "1") && r.Text(dir, false, "1") && r.Text(name, false, "1") && r.Int64(output, "1");
        if (!ok) break;
        flushPlaced();
        began = cut == 1;
        beganDir = dir;
        beganName = name;
        beganOutput = output;
        break;
      }
      case KindRunFile: {
        unsigned char kind = 0;
        std::string path, input;
        ok = r.Byte(kind, "2") && kind <= 1 && r.Text(path, false, "2") && r.Text(input, false, "2");
        if (!ok) break;
        if (kind == 0) {
          s.Backups.emplace_back(path, input);
        } else {
          s.HasResults = true;
          s.Results.emplace_back(path, input);
        }
        s.Written.push_back(path);
        break;
      }
      case KindPlacing: {
        std::string target;
        TFileIdentity resultId, there;
        TFileDone d;
        ok = r.Text(target, false, "3") && ReadId(r, resultId) && ReadFileDone(r, d, s.Statistics.size());
        if (!ok) break;
        flushPlaced();
        // The rename was done when the target holds the result (the file the rename keeps,
        // however it was touched since): the file is finished (in place, as the result that now
        // lies at its path), as its own record would have said.
        if (!FileIdentityOf(target, there) || there.Device != resultId.Device || there.Node != resultId.Node) break;
        if (target != d.file.Path) s.Written.push_back(target);
        placed = d;
        break;
      }
      case KindFinished: {
        TFileDone d;
        ok = ReadFileDone(r, d, s.Statistics.size());
        if (!ok) break;
        // The file's own record stands for its result's.
        if (placed && placed->file.Path != d.file.Path) flushPlaced();
        placed.reset();
        apply(d);
        break;
      }
      case KindEnded:
        flushPlaced();
        ended = true;
        break;
      case KindRedo: {
        std::string file, aside;
        ok = r.Text(file, false, "6") && r.Text(aside, false, "6");
        if (!ok) break;
        flushPlaced();
        redone[file] = aside;
        break;
      }
      default:
        ok = false;
    }
    // Every record here is whole as it was written: one that does not read is none the program
    // writes.
    if (!ok) return damaged(TranslateStr("неверная запись вида ") + std::to_string(static_cast<int>(rec.kind)));
  }
  flushPlaced();
  // A file whose original was put back and that the continue did not finish gets its result back:
  // it is finished as the pause and the record before say, and a continue that goes back to it
  // puts its original back again.
  for (const auto& [file, aside] : redone) GiveResultBack(file, aside);
  // A continue that went back to an earlier file, finished files from there on and ended before
  // the paused one, has cut the output the run gathers (the summary file, a list's lines) back to
  // that file: the lines of the files after those it finished and of the paused file's part are no
  // longer in it. The run stands where that continue got to: the next one goes on from the file it
  // went back to, passing over every file finished, and edits the others, the paused one from its
  // start.
  const bool gathered = s.HasOutput && (s.SummaryFileOn || (s.HasRun && s.Run.OutputKind != OutputToDirectory));
  const std::string wentBackTo = AddBackslash(s.BaseDir + wentBackDir) + wentBackName;
  if (wentBack && !finishedPaused && gathered &&
      std::any_of(s.Finished.begin(), s.Finished.end(), [&](const TFinishedFile& f) { return f.Path == wentBackTo; })) {
    s.CurrentDir = s.BaseDir + wentBackDir;
    s.CurrentFile = wentBackName;
    finishedPaused = true;
  }
  // Every mark lies within the statistics and the output as they now stand, as a pause writes them.
  const auto within = [&](TStatisMark& m) {
    m.Entries = std::clamp(m.Entries, 1, static_cast<int>(s.Statistics.size()));
    m.OutputBytes = std::clamp<std::int64_t>(m.OutputBytes, 0, static_cast<std::int64_t>(s.Output.size()));
  };
  within(s.FileStart);
  for (TStatisMark& m : s.ChangedFileStarts) within(m);
  // The counts stand as the last file finished left them.
  if (finishedPaused) {
    s.FileStart.FoundCount = s.FoundCount;
    s.FileStart.OutputBytes = static_cast<std::int64_t>(s.Output.size());
  }
  taken.RunEnded = ended;
  files = std::move(taken);
  pausedFinished = finishedPaused;
  return true;
}

bool BeginDoneRecord(int page, const TPauseFiles& files, const std::string& dir, const std::string& name) {
  EndDoneRecord();
  if (!EDR) return true;
  const std::string path = PauseDoneFile(page);
  const std::uint64_t digest = files.Digest;
  // The records of this pause stay, up to the last whole one (the first form's records too); a
  // record of another pause is replaced. The file is written anew in one step, its header counting
  // them.
  std::string bytes, why;
  std::vector<TRecord> records;
  size_t start = 0, end = 0;
  std::string kept;
  if (ReadWholeFile(path, bytes)) switch (Records(bytes, digest, records, start, end, why)) {
      case TRecordFile::Ours: kept = bytes.substr(start, end - start); break;
      // The record of a pause that stands no more (a pause written since, whose writing ended
      // before it removed the record): the results it kept aside belong to nothing now.
      case TRecordFile::Other: RemoveAsidesOf(bytes); break;
      case TRecordFile::Damaged: break;
    }
  const std::string header = Header(digest, kHeaderBytes + kept.size());
  const auto failed = [&] {
    ShowMsg(RunIoErrorText(IoResultCode(errno != 0 ? errno : EIO, path)) + " " + path, 2);
    return false;
  };
  errno = 0;
  if (!WriteFileAtomic(path, header + kept)) return failed();
  const int fd = OpenOwnFileForWriting(ToFsPath(path));
  if (fd < 0) return failed();
  RunWorkFileName();  // the run's tag
  Open.fd = fd;
  Open.page = page;
  Open.tag = EDR->WorkTag;
  Open.file = path;
  Open.head = HeaderHead(digest);
  Open.filled = kHeaderBytes + kept.size();
  Open.outputKnown = OutputSize();
  Open.entriesKnown = std::max<size_t>(EDR->Statistics.size(), 1);
  Open.archiveKnown = ArchiveText();
  std::string fields(1, static_cast<char>(name.empty() ? 0 : 1));
  PutText(fields, dir, false);
  PutText(fields, name, false);
  PutInt64(fields, Open.outputKnown);
  Append(KindBegan, fields);
  if (!Open.failed) return true;
  // The run has not begun: the failure is told here, and no stop waits for it.
  ShowMsg(EDR->StopError, 2);
  EDR->StopError.clear();
  EDR->StopRequested = false;
  return false;
}

void EndDoneRecord() {
  if (Open.fd >= 0) ::close(Open.fd);
  Open = TOpenRecord{};
  // What a continue was to edit again from the originals is its own: no later run puts one back.
  RedoFiles.clear();
  Asides.clear();
}

void RemoveDoneRecord(int page) {
  if (Open.page == page) EndDoneRecord();
  std::string bytes;
  if (ReadWholeFile(PauseDoneFile(page), bytes)) RemoveAsidesOf(bytes);
  RemoveOwnFile(PauseDoneFile(page));
}

void RedoFromOriginals(std::vector<std::pair<std::string, std::string>> files) {
  RedoFiles = OwnRecord() ? std::move(files) : std::vector<std::pair<std::string, std::string>>{};
  Asides.clear();
}

TRedo PutOriginalBack(const std::string& file) {
  // Only the continue that keeps its record (and was given the files) puts an original back.
  if (!OwnRecord()) return TRedo::None;
  const auto redo = std::find_if(RedoFiles.begin(), RedoFiles.end(), [&](const auto& f) { return f.first == file; });
  if (redo == RedoFiles.end()) return TRedo::None;
  const std::string backup = redo->second;
  RedoFiles.erase(redo);
  TFileIdentity now, original;
  // A file gone since, or one that holds its original already, is edited as it is.
  if (!FileIdentityOf(file, now) || !FileIdentityOf(backup, original) || SameFile(now, original)) return TRedo::None;
  const fs::path real = FileAt(file);
  const std::string dir = file.substr(0, file.rfind('/') + 1);
  const auto failed = [&](int err, const std::string& what) {
    const std::string text = RunIoErrorText(IoResultCode(err != 0 ? err : EIO, what)) + " " + what;
    if (EDR->StopError.empty()) EDR->StopError = text;
    EDR->StopRequested = true;
    return TRedo::Failed;
  };
  // The result keeps a name of the run's own (a second name where the folder allows one): a
  // continue ended before the file is finished gives it back.
  std::string aside;
  std::error_code ec;
  for (int k = 1;; ++k) {
    aside = AsideName(file, k);
    if (fs::exists(fs::symlink_status(ToFsPath(aside), ec))) continue;
    if (LinkAsNew(real, ToFsPath(aside))) break;
    if (errno == EEXIST) continue;
    if (CopyAsNew(real, ToFsPath(aside), ec)) break;
    if (ec != std::errc::file_exists) return failed(ec.value(), aside);
  }
  NoteRunWrote(aside);
  if (Keeping()) {
    std::string fields;
    PutText(fields, file, false);
    PutText(fields, aside, false);
    Append(KindRedo, fields);
    if (Open.failed) {
      RemoveOwnFile(aside);
      return TRedo::Failed;
    }
  }
  // The original, copied from its backup, takes the file's place in one rename.
  const std::string copy = RunWorkFilePath(dir);
  RemoveOwnFile(copy);
  if (!CopyAsNew(ToFsPath(backup), ToFsPath(copy), ec)) return failed(ec.value(), file);
  NoteRunWorkFile(copy);
  std::error_code st;
  const fs::file_status status = fs::status(real, st);
  if (fs::is_regular_file(status)) fs::permissions(ToFsPath(copy), status.permissions(), st);
  if (!MoveEntry(ToFsPath(copy), real, ec)) return failed(ec.value(), file);
  NoteRunWorkFileGone(copy);
  Asides[file] = aside;
  return TRedo::Restored;
}

void RecordRunFileMade(TRunFileKind kind, const std::string& path, const std::string& file) {
  if (!Keeping()) return;
  std::string fields(1, static_cast<char>(kind == TRunFileKind::Result ? 1 : 0));
  PutText(fields, path, false);
  PutText(fields, file, false);
  Append(KindRunFile, fields);
}

bool RecordResultPlacing(const std::string& work, const std::string& target) {
  if (!OwnRecord()) return true;
  if (!Keeping()) return false;
  if (!EDR->LDir || EDR->LDir->Empty()) return true;
  const std::string input = GetCurrentFileDir(true) + EDR->CurrentFileName;
  TFileIdentity inputId, resultId;
  if (!FileIdentityOf(work, resultId)) return true;
  std::string fields;
  PutText(fields, target, false);
  PutId(fields, resultId);
  // The file as its own record will say it, once its summary is written (its statistics apart):
  // in place it is the result, with the input as it is as its original; into another folder the
  // input as it is.
  (void)FileIdentityOf(input, inputId);
  PutFileDone(fields,
              target == input ? TFinishedFile{resultId, input, OriginalOf(input, inputId)}
                              : TFinishedFile{inputId, input, TFileIdentity{}},
              false);
  Append(KindPlacing, fields);
  return !Open.failed;
}

void RecordRunEnded() {
  // Where it cannot be written the run is done all the same: the record goes on without it (a
  // record cut short past the header's count is none), and nothing stops.
  if (!Keeping()) return;
  const std::string bytes = Framed(KindEnded, {});
  if (WriteAt(Open.fd, bytes, Open.filled) && WriteAt(Open.fd, HeaderTail(Open.head, Open.filled + bytes.size()), 8 + 8))
    Open.filled += bytes.size();
}

void RecordFileFinished(const std::string& path) {
  if (!Keeping()) return;
  const TFinishedFile* last = LastFinishedFile();
  if (!last || last->Path != path) return;
  std::string fields;
  PutFileDone(fields, *last, true);
  Append(KindFinished, fields);
  // Finished on record: the result kept aside while its original was put back goes.
  if (const auto a = Asides.find(path); a != Asides.end() && !Open.failed) {
    RemoveOwnFile(a->second);
    Asides.erase(a);
  }
}
