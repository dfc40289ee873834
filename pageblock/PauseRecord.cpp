#include "pageblock/PauseRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ItemStop.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "pageblock/ContinueRecord.h"
#include "pageblock/LineIO.h"
#include "pageblock/PauseBytes.h"
#include "pageblock/PauseFiles.h"

namespace fs = std::filesystem;
using namespace pause_bytes;

namespace {

const char kMagic[] = "KVXPAUSE";

// Where a part (or the manifest) is written before the pause stands.
std::string Staged(const std::string& file) { return file + ".next"; }

std::string ShortName(const std::string& file) { return file.substr(file.rfind('/') + 1); }

std::uint64_t Fnv64(const char* bytes, size_t size, std::uint64_t h = 1469598103934665603ull) {
  for (size_t k = 0; k < size; ++k) h = (h ^ static_cast<unsigned char>(bytes[k])) * 1099511628211ull;
  return h;
}

// A file's bytes on the disk, whatever ends the program or the machine after it (false with errno).
bool Synced(const std::string& path) {
  const int fd = ::open(ToFsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

// The names given in the program folder on the disk as well.
void FolderSynced() {
  const int fd = ::open(ToFsPath(ProgramDir()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

std::string EncodeManifest(const std::vector<TPausePartFound>& parts) {
  std::string out(kMagic, 8);
  PutInt(out, static_cast<std::int32_t>(parts.size()));
  for (const TPausePartFound& p : parts) {
    PutText(out, ShortName(p.File), false);
    PutInt64(out, p.Size);
    PutInt64(out, static_cast<std::int64_t>(p.Sum));
  }
  PutInt64(out, static_cast<std::int64_t>(Fnv64(out.data(), out.size())));
  return out;
}

bool DecodeManifest(const std::string& bytes, std::vector<TPausePartFound>& parts, std::string& why) {
  parts.clear();
  if (bytes.size() < 8 + 4 + 8 || bytes.compare(0, 8, kMagic, 8) != 0) {
    why = TranslateStr("опись приостановки испорчена");
    return false;
  }
  const size_t body = bytes.size() - 8;
  std::uint64_t digest = 0;
  for (int i = 0; i < 8; ++i) digest |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[body + i])) << (8 * i);
  if (digest != Fnv64(bytes.data(), body)) {
    why = TranslateStr("опись приостановки испорчена");
    return false;
  }
  const std::string fields = bytes.substr(8, body - 8);
  Reader r(fields);
  std::int32_t count = 0;
  bool ok = r.Count(count, 4 + 16, 1, "P");
  parts.resize(ok ? static_cast<size_t>(count) : 0);
  for (TPausePartFound& p : parts) {
    std::string name;
    std::int64_t sum = 0;
    ok = ok && r.Text(name, false, "P") && r.Int64(p.Size, "P") && r.Int64(sum, "P");
    // A part lies in the program folder, under a name of its own.
    ok = ok && !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." && p.Size >= 0;
    p.File = ProgramFile(name);
    p.Sum = static_cast<std::uint64_t>(sum);
  }
  if (!(ok && r.AtEnd("P"))) {
    why = TranslateStr("опись приостановки испорчена");
    parts.clear();
    return false;
  }
  return true;
}

bool Matches(const std::string& path, const TPausePartFound& part) {
  std::int64_t size = 0;
  std::uint64_t sum = 0;
  return PausePartSum(path, size, sum) && size == part.Size && sum == part.Sum;
}

}  // namespace

std::string PauseManifestFile(int page) {
  return ProgramFile(kPauseManifestFiles.Stem + std::to_string(page) + kPauseManifestFiles.Ext);
}

bool PausePartSum(const std::string& path, std::int64_t& size, std::uint64_t& sum) {
  const int fd = ::open(ToFsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size = 0;
  sum = Fnv64(nullptr, 0);
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
    sum = Fnv64(block, static_cast<size_t>(n), sum);
    size += n;
  }
  ::close(fd);
  return true;
}

bool PartHolds(const TPausePartFound& part, const std::string& bytes) {
  return static_cast<std::int64_t>(bytes.size()) == part.Size && Fnv64(bytes.data(), bytes.size()) == part.Sum;
}

TPauseRecordCheck CheckPauseRecord(int page, std::vector<TPausePartFound>& parts, std::string& why) {
  parts.clear();
  const std::string manifest = PauseManifestFile(page);
  std::string bytes;
  if (!ReadWholeFile(manifest, bytes)) {
    if (!FileExists(manifest)) return TPauseRecordCheck::Older;
    why = manifest + "\r\n" + TranslateStr("опись приостановки не читается");
    return TPauseRecordCheck::Damaged;
  }
  std::string reason;
  if (!DecodeManifest(bytes, parts, reason)) {
    why = manifest + "\r\n" + reason;
    return TPauseRecordCheck::Damaged;
  }
  for (TPausePartFound& p : parts) {
    // Under its own name, or under its staged name when the writing ended before the part took
    // its name (the manifest stood already).
    if (Matches(p.File, p)) {
      p.At = p.File;
    } else if (Matches(Staged(p.File), p)) {
      p.At = Staged(p.File);
    } else if (!FileExists(p.File) && !FileExists(Staged(p.File))) {
      why = p.File;
      return TPauseRecordCheck::Missing;
    } else {
      why = p.File + "\r\n" + TranslateStr("файл не совпадает с описью приостановки") + " " + ShortName(manifest);
      return TPauseRecordCheck::Damaged;
    }
  }
  return TPauseRecordCheck::Whole;
}

const TPausePartFound* PausePart(const std::vector<TPausePartFound>& parts, const std::string& file) {
  for (const TPausePartFound& p : parts)
    if (p.File == file) return &p;
  return nullptr;
}

TPausePart PauseBytesPart(const std::string& file, const std::string& bytes) {
  return {file, [bytes](const std::string& staged) { return WriteFileAtomic(staged, bytes); }};
}

TPausePart PauseCopyPart(const std::string& file, const std::string& source) {
  return {file, [source](const std::string& staged) {
            std::error_code ec;
            if (CopyAsNew(ToFsPath(source), ToFsPath(staged), ec)) return true;
            errno = ec.value() != 0 ? ec.value() : EIO;
            return false;
          }};
}

bool CommitPause(int page, const std::vector<TPausePart>& parts, bool removeRecord, std::string& failure) {
  const std::string manifest = PauseManifestFile(page);
  std::error_code ec;
  // The pause standing, a writing of which ended after its manifest's rename: its parts take their
  // own names now, before staged names are written again.
  std::vector<TPausePartFound> standing;
  std::string why;
  if (CheckPauseRecord(page, standing, why) == TPauseRecordCheck::Whole)
    for (const TPausePartFound& p : standing)
      if (p.At != p.File) {
        PauseWriting();
        (void)RenameOwnFile(ToFsPath(p.At), ToFsPath(p.File), ec);
      }
  // Each part whole and synced under its staged name; a failure takes back what was written.
  std::vector<TPausePartFound> written;
  const auto failed = [&](int err, const std::string& file) {
    for (const TPausePartFound& w : written) RemoveOwnFile(Staged(w.File));
    RemoveOwnFile(Staged(manifest));
    failure = RunIoErrorText(IoResultCode(err != 0 ? err : EIO, file)) + " " + file;
    return false;
  };
  for (const TPausePart& part : parts) {
    PauseWriting();
    const std::string staged = Staged(part.File);
    RemoveOwnFile(staged);
    written.push_back({part.File, staged});
    errno = 0;
    if (!part.Make(staged) || !Synced(staged) || !PausePartSum(staged, written.back().Size, written.back().Sum))
      return failed(errno, part.File);
  }
  // The manifest whole and synced, then its name: from here on the new pause stands.
  PauseWriting();
  errno = 0;
  if (!WriteFileAtomic(Staged(manifest), EncodeManifest(written)) || !Synced(Staged(manifest)))
    return failed(errno, manifest);
  PauseWriting();
  if (!RenameOwnFile(ToFsPath(Staged(manifest)), ToFsPath(manifest), ec)) return failed(ec.value(), manifest);
  FolderSynced();
  // Each part under its own name (one that keeps its staged name is read there).
  for (const TPausePartFound& w : written) {
    PauseWriting();
    (void)RenameOwnFile(ToFsPath(w.At), ToFsPath(w.File), ec);
  }
  FolderSynced();
  // What the pause no longer holds: the partial output of a spent pause, what a writing ended
  // before its manifest's rename left staged, the record of a continue of the pause before.
  PauseWriting();
  for (const std::string& file : {PauseStateFile(page), PauseChangedFile(page), PauseOutputFile(page)})
    if (!PausePart(written, file)) RemoveOwnFile(file);
  for (const std::string& file : {PauseStateFile(page), PauseChangedFile(page), PauseOutputFile(page),
                                  page == 0 ? PauseContextFile() : std::string()})
    if (!file.empty() && !PausePart(written, file)) RemoveOwnFile(Staged(file));
  if (removeRecord) RemoveDoneRecord(page);
  return true;
}
