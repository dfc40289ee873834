#pragma once
// The work file of an output that takes the place of a file only once it is whole: a PDF file
// written page by page, a print to a file. Until then the file of that name stays as it was.
#include <filesystem>
#include <memory>

#include "foundation/FileUtils.h"

// The file a name leads to: the name itself unless it is a symbolic link, else the file at the
// end of its links (each read from the link's own folder), whether that file is there or not.
std::filesystem::path FileNameLeadsTo(const std::filesystem::path& name);

// The work file stands beside the file it replaces, where the folder takes a new file, and is
// put in its place by one rename. A name that is a symbolic link replaces the file the link leads
// to; the link stays.
//
// A folder that takes no new file (mode 0555, a shared folder) may still hold a file the user may
// write: the work file then stands in the program folder (else in the system's temporary folder),
// and Commit copies its bytes over the file's. The room they need is asked of the disk before a
// byte of the file changes, and the earlier bytes are kept aside beside the work file, so that a
// copy that fails half-way puts them back. Where there is no such file, or the user may not write
// it, no work file is made: IsOpen is false and Error tells why.
//
// The work files are temporaries of the program (TempNamePrefix): the ones a killed program left
// in either place go with the next output that makes one of these.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::filesystem::path& target, const char* stem = ".korvix-tmp-");
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  bool IsOpen() const { return work_ != nullptr; }
  // The system's code of the step that failed (0: none).
  int Error() const { return err_; }
  // The work file, and the file it replaces (where the links lead).
  const std::filesystem::path& Path() const;
  const std::filesystem::path& Target() const { return target_; }
  bool Write(const char* data, size_t size);
  // Puts the work file in the place of the target; false with Error when it could not, the work
  // file gone either way.
  bool Commit();
  // After a Commit that failed: whether a file that was there holds its earlier bytes (false
  // only when a copy over it failed and they could not be put back).
  bool TargetKept() const { return kept_; }

 private:
  bool CopyOver();
  std::filesystem::path target_;
  std::unique_ptr<TempOutFile> work_;
  bool beside_ = false;
  bool kept_ = true;
  int err_ = 0;
};
