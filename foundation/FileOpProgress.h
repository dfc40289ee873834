#pragma once
// Progress of a long copy, move or delete of files and folder trees. The operation counts its
// files and bytes first, then tells a sink which file it works on and how far it has got. The
// window build's sink is the progress window (registered at start-up); tests record what they
// are told. A sink stops the operation as Esc does, by raising the run's stop flag
// (RequestRunStop): the operation then ends after the file it is on, leaving every file whole.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FileProgressSink {
 public:
  virtual ~FileProgressSink() = default;
  // The operation begins: its code (ShellCopy, ShellMove, ShellDelete), the folder of its
  // sources and its target folder (empty for a delete), Windows-1251. toTrash: a delete into
  // the desktop trash.
  virtual void Begin(int operation, bool toTrash, const std::string& sourceFolder, const std::string& targetFolder) = 0;
  // The totals are being counted; the files found so far.
  virtual void Counting(std::int64_t filesFound) = 0;
  // The totals: files (every entry that is not a folder) and the bytes of the regular files.
  virtual void Totals(std::int64_t files, std::int64_t bytes) = 0;
  // The file being worked on (its full name, Windows-1251).
  virtual void File(const std::string& name) = 0;
  // Files and bytes done so far.
  virtual void Done(std::int64_t files, std::int64_t bytes) = 0;
  // The operation has ended: finished, stopped or failed.
  virtual void End() = 0;
};

// The sink of an operation that shows its progress, made anew for each operation: the window
// build registers the progress window. Unset, or returning nullptr: nothing is shown.
extern std::function<std::unique_ptr<FileProgressSink>()> FileProgressWindow;

// Files and bytes of an entry (a folder tree walked without following links).
struct FileCount {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

// What one operation tells its sink, kept as the operation goes. Without a sink every call does
// nothing, so the copy and move helpers take one unconditionally; with one, the end is reported
// when the meter goes.
class TFileOpMeter {
 public:
  TFileOpMeter() = default;
  explicit TFileOpMeter(std::unique_ptr<FileProgressSink> sink);
  ~TFileOpMeter();
  TFileOpMeter(const TFileOpMeter&) = delete;
  TFileOpMeter& operator=(const TFileOpMeter&) = delete;

  bool Shown() const { return sink_ != nullptr; }
  void Begin(int operation, bool toTrash, const std::string& sourceFolder, const std::string& targetFolder);
  // Counts the entries and reports the totals; false when Esc (or the window's stop) came while
  // counting.
  bool CountTotals(const std::vector<std::filesystem::path>& entries);
  // The files and bytes of an entry about to be done at once (a rename, a move to the trash):
  // the count made by CountTotals for a source, else a walk of it. Nothing without a sink.
  FileCount Measure(const std::filesystem::path& entry);
  void Advance(const FileCount& count);
  // One file: started (its name shown), its bytes copied, done (counted whole, copied or not).
  void StartFile(const std::filesystem::path& file);
  void Bytes(std::int64_t n);
  void FinishFile();

 private:
  void Report();
  std::unique_ptr<FileProgressSink> sink_;
  std::map<std::filesystem::path, FileCount> counted_;
  std::int64_t files_ = 0, bytes_ = 0;
  std::int64_t fileStart_ = 0, fileSize_ = 0;
};
