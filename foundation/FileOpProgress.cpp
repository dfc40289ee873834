/*
 * Counts the files and bytes of an operation's sources and passes its running sums to a progress
 * sink. The counting pass remembers a result for each source, so an entry later done in one step
 * can be measured without another walk and added whole. Files done one at a time are started, fed
 * bytes and finished instead; both ways add to the same sums.
 */
#include "foundation/FileOpProgress.h"

#include "foundation/RunStop.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"

namespace fs = std::filesystem;

std::function<std::unique_ptr<FileProgressSink>()> FileProgressWindow;
const TKeptStartState kKeptForTests(FileProgressWindow);

namespace {

// Entries counted between two reports of the count (and Esc checks) while counting.
constexpr int CountReportEvery = 256;

std::string ShownName(const fs::path& p) {
  std::string cp;
  if (!FromFsPath(p, cp)) cp = p.string();
  return cp;
}

// The type comes from the caller's status, taken without following links, so a link counts 0
// bytes. A size that cannot be read also counts 0.
std::int64_t RegularSize(const fs::file_status& st, const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(st)) return 0;
  const auto size = fs::file_size(p, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

// Adds the entry to count; tick is called every CountReportEvery entries and stops the walk by
// returning false.
bool CountEntry(const fs::path& entry, FileCount& count, const std::function<bool()>& tick) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(entry, ec);
  // An entry that has gone counts nothing but is no stop: false is kept for tick's refusal.
  if (ec || !fs::exists(st)) return true;
  if (!fs::is_directory(st)) {
    ++count.files;
    count.bytes += RegularSize(st, entry);
    return true;
  }
  int sinceTick = 0;
  for (fs::recursive_directory_iterator it(entry, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const fs::file_status s = it->symlink_status(ec);
    if (ec) break;
    if (!fs::is_directory(s)) {
      ++count.files;
      count.bytes += RegularSize(s, it->path());
    }
    // Folders count here too, so a tree of nothing but folders can still be stopped. With 600
    // entries tick runs after 256 and 512.
    if (++sinceTick == CountReportEvery) {
      sinceTick = 0;
      if (tick && !tick()) return false;
    }
  }
  return true;
}

}  // namespace

TFileOpMeter::TFileOpMeter(std::unique_ptr<FileProgressSink> sink) : sink_(std::move(sink)) {}

TFileOpMeter::~TFileOpMeter() {
  if (sink_) sink_->End();
}

void TFileOpMeter::Begin(int operation, bool toTrash, const std::string& sourceFolder, const std::string& targetFolder) {
  if (sink_) sink_->Begin(operation, toTrash, sourceFolder, targetFolder);
}

bool TFileOpMeter::CountTotals(const std::vector<fs::path>& entries) {
  if (!sink_) return true;
  FileCount total;
  sink_->Counting(0);
  for (const fs::path& e : entries) {
    FileCount one;
    const bool whole = CountEntry(e, one, [&] {
      // one grows during the walk: 300 files from earlier entries and 256 in this one show as 556.
      sink_->Counting(total.files + one.files);
      return !CheckRunStop();
    });
    if (!whole) return false;
    counted_[e] = one;
    total.files += one.files;
    total.bytes += one.bytes;
  }
  sink_->Totals(total.files, total.bytes);
  // Catches a stop raised since the last tick, as in sources too small to reach one.
  return !CheckRunStop();
}

FileCount TFileOpMeter::Measure(const fs::path& entry) {
  if (!sink_) return {};
  // Found only under the same path as was given to CountTotals.
  if (auto it = counted_.find(entry); it != counted_.end()) return it->second;
  FileCount count;
  (void)CountEntry(entry, count, nullptr);
  return count;
}

void TFileOpMeter::Advance(const FileCount& count) {
  if (!sink_) return;
  files_ += count.files;
  bytes_ += count.bytes;
  Report();
}

void TFileOpMeter::StartFile(const fs::path& file) {
  if (!sink_) return;
  std::error_code ec;
  fileStart_ = bytes_;
  fileSize_ = RegularSize(fs::symlink_status(file, ec), file);
  sink_->File(ShownName(file));
  Report();
}

void TFileOpMeter::Bytes(std::int64_t n) {
  if (!sink_) return;
  bytes_ += n;
  Report();
}

void TFileOpMeter::FinishFile() {
  if (!sink_) return;
  ++files_;
  // Set from the size at the start, whatever Bytes added: starting at 1000 with a 500-byte file
  // ends at 1500, even if only 200 were told. StartFile must therefore come first for each file.
  bytes_ = fileStart_ + fileSize_;
  Report();
}

// Does not test sink_; callers return early without one.
void TFileOpMeter::Report() { sink_->Done(files_, bytes_); }
