#pragma once
// Whole-file reading and safe writing of Windows-1251-named files.
#include <filesystem>
#include <source_location>
#include <string>
#include <vector>

// Reads the whole file; false when it does not exist or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// The door's whole-file write (foundation/FileDoor.h). Writes through a temporary file in the
// same folder and a rename, so the old file stays whole until the new one is in place; a name
// that is a symbolic link replaces the file it leads to and stays a link; a file the user may not
// write, a folder of the name or a missing folder is refused before anything is made (EACCES,
// EISDIR, ENOENT); in a folder that takes no new file the user's file gets the new bytes copied
// over its own once they are all at hand (ReplacementFile). False (and the old file untouched) on
// any failure, with errno telling why (ENOSPC, EFBIG, EACCES ...).
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::source_location where = std::source_location::current());
// The program's temporary files beside a user's files (the run's work files ".ququ-" + tag, the
// temporaries of safe writes and copies, the typesetter's PDF ".pdf-") are named stem + the id
// of the process that made them + "-" + a part unique to it, so that a later start can tell the
// ones left by a process that was killed and clean them up. A run's kept result (its work file name + "-" + n) is no temporary.
std::string TempNamePrefix(const std::string& stem);
// The name is one of those temporaries; pid is the process that made it.
bool IsProgramTempName(const std::string& name, long& pid);
// Removes the file when its name is such a temporary's and its process no longer runs; true when
// it was removed.
bool RemoveLeftoverTempFile(const std::filesystem::path& file);
// Creates a new empty temporary file TempNamePrefix(stem) + a unique part in dir, closed on exec;
// its descriptor and path, or -1 with errno. The first temporary of a process in a folder clears
// the folder of those left by processes that no longer run.
int CreateTempFile(const std::filesystem::path& dir, const std::string& stem, std::filesystem::path& path);
// Clears the folder of the temporaries left by processes that no longer run, as the first
// temporary of a process there does.
void SweepLeftoverTempFiles(const std::filesystem::path& dir);
// Gives file a second name (a hard link) TempNamePrefix(stem) + a unique part in dir, without
// making an empty file first; the folder is cleared of leftovers as by CreateTempFile. False with
// errno when no link can be made there (another file system, or one without links).
bool LinkTempName(const std::filesystem::path& file, const std::filesystem::path& dir, const std::string& stem,
                  std::filesystem::path& path);
// Appends bytes to the file, creating it; false on failure, with errno telling why. A failed
// append takes back what part of the bytes got in (a file it created is removed), so the file
// stays as it was.
bool AppendToFile(const std::string& path, const std::string& bytes, std::source_location where = std::source_location::current());
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
// Splits a text into lines: CR LF, LF or a lone CR ends a line; a last line without an end
// is kept, an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text);
// Splits a text at every occurrence of end (CR LF, or LF for a Linux text file); a last line
// without it is kept, an empty text gives no lines.
std::vector<std::string> SplitLinesAt(const std::string& text, const std::string& end);
