#pragma once
// The work file of an output that takes the place of a file only once it is whole: a PDF file
// written page by page, a print to a file. Until then the file of that name stays as it was.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "foundation/FileUtils.h"

// The file a name leads to: the name itself unless it is a symbolic link, else the file at the
// end of its links (each read from the link's own folder), whether that file is there or not.
std::filesystem::path FileNameLeadsTo(const std::filesystem::path& name);

// What an output may do with a name, asked without making, opening for writing or replacing
// anything (a print dialog asks it before its print, "PDF-файл" before its question, and every
// ReplacementFile before its work file). The name's links are followed to the file they lead to,
// there or not.
enum class ReplacementPlace {
  NewFile,       // no file there yet, and its folder takes one
  ExistingFile,  // a file the user may write: it may be replaced (after the caller's question)
  Refused,       // err tells why: a file the user may not write (mode 0444: EACCES), a folder of
                 // that name (EISDIR), a folder that is missing (ENOENT) or takes no new file
};
ReplacementPlace CheckReplacementPlace(const std::filesystem::path& name, int& err);

// Hears how far a copy over a file has come (bytes of all), as each block goes in; false stops it.
using TCopyWatch = std::function<bool(std::int64_t copied, std::int64_t total)>;

// The work file stands beside the file it replaces, where the folder takes a new file, and is
// put in its place by one rename. A name that is a symbolic link replaces the file the link leads
// to; the link stays. A file the user may not write is never replaced (CheckReplacementPlace):
// no work file is made.
//
// A folder that takes no new file (mode 0555, a shared folder) may still hold a file the user may
// write: the work file then stands in the program folder (else in the system's temporary folder),
// and Commit copies its bytes over the file's. The room they need is asked of the disk before a
// byte of the file changes, and the earlier bytes are kept aside beside the work file, so that a
// copy that fails half-way, or is stopped, puts them back. Where there is no such file, or the user
// may not write it, no work file is made: IsOpen is false and Error tells why.
//
// The copy over a file is journalled: before its first byte, a journal naming the file, its
// earlier bytes and the new ones is on the disk beside them, and it goes only once the file is
// whole again, new or earlier. A copy cut short by the program's end (a SIGKILL, a crash, the
// machine going down) is put right by RecoverCutReplacements.
//
// The work files are temporaries of the program (TempNamePrefix): the ones a killed program left
// in either place go with the next output that makes one of these. The earlier bytes of a cut
// file are no temporaries: they stay until the file is whole.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::filesystem::path& target, const char* stem = ".korvix-tmp-");
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  bool IsOpen() const { return work_ != nullptr; }
  // The system's code of the step that failed (0: none; ECANCELED: the copy was stopped).
  int Error() const { return err_; }
  // The work file, and the file it replaces (where the links lead).
  const std::filesystem::path& Path() const;
  const std::filesystem::path& Target() const { return target_; }
  bool Write(const char* data, size_t size);
  // The name a library that writes only by a name is told (the zip and workbook libraries): an
  // unnamed file beside the work file (OpenUnnamedFile, foundation/FileDoor.h), which no name of
  // a folder leads to; TakeLibraryFile then puts what the library wrote there into the work file.
  // Empty, with Error, where none could be made.
  std::string LibraryName();
  bool TakeLibraryFile();
  // Puts the work file in the place of the target; false with Error when it could not, the work
  // file gone either way. A copy over the target is told to watch, which may stop it (Stopped).
  bool Commit(const TCopyWatch& watch = {}, std::source_location where = std::source_location::current());
  // After a Commit that failed: the watch stopped the copy over the target (its earlier bytes
  // are back in it).
  bool Stopped() const { return stopped_; }
  // After a Commit that failed: whether a file that was there holds its earlier bytes (false
  // only when a copy over it failed and they could not be put back).
  bool TargetKept() const { return kept_; }
  // Where the earlier bytes of a target left cut are kept (empty when it was kept).
  const std::filesystem::path& EarlierBytes() const { return earlierAt_; }

 private:
  bool CopyOver(const TCopyWatch& watch);
  std::filesystem::path target_;
  std::unique_ptr<TempOutFile> work_;
  bool beside_ = false;
  bool kept_ = true;
  bool stopped_ = false;
  std::filesystem::path earlierAt_;
  int err_ = 0;
  int library_ = -1;  // the unnamed file of LibraryName
};

// What became of a copy over a file that a program's end cut short, found by its journal.
struct TRecoveredFile {
  enum Kind {
    PutBack,  // the file held the cut copy: its earlier bytes are back in it
    Kept,     // the file could not be put right, or was changed since: its earlier bytes are kept
              // at Earlier for the user
  } What;
  std::string File;     // the file (Windows-1251)
  std::string Earlier;  // where its earlier bytes are (Kept)
};
// Puts right the copies over files that programs gone before left cut, from their journals in the
// places a work file of a copy stands (the program folder, the system's temporary folder): a file
// that still holds what its cut copy left gets its earlier bytes back; one whole with the new
// bytes keeps them; one changed since, gone, or that cannot be written now keeps its earlier bytes
// where they are named. Journals of running programs are left alone. The work files programs gone
// left in those places go after (SweepLeftoverTempFiles). The program's start and every
// ReplacementFile made ask it; the caller tells the user what it returns.
std::vector<TRecoveredFile> RecoverCutReplacements();
// The user's word on each: what became of the file and where its earlier bytes are.
std::string RecoveredFileText(const TRecoveredFile& file);
// "Прежнее содержимое файла сохранено в файле" and the file (Windows-1251) on a line of its own.
std::string EarlierBytesKeptAt(const std::string& at);
// RecoverCutReplacements, each file told to the user through the message function.
void RecoverAndTellCutReplacements();
