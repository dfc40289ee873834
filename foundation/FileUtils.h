#pragma once
// File and directory utilities: the recursive delete, copy and structure copy of a tree, the
// file-name mask matcher and the name mask, path helpers, the line counter that also tells a
// text file from a binary one, the clipboard exchange and a few small system helpers.
//
// Paths are Windows-1251 text with "/" separators; folder paths handed between the utilities
// end with "/". The tree walkers address entries by full path (the process's current folder is
// never changed), list each folder sorted by name and never follow symbolic links to folders.
#include <QDateTime>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <source_location>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

struct stat;

class TFileOpMeter;

// An input/output failure raised to the caller (a file that cannot be opened, read or written).
// code is the system's I/O result code: 2 file not found, 3 bad name or path, 5 access denied,
// otherwise the operating system's error number.
class FileIoError : public std::runtime_error {
 public:
  FileIoError(int code, const std::string& fileName);
  int code;
  std::string fileName;
};

// The system's I/O result code for an operating-system error number met on path.
int IoResultCode(int err, const std::string& path);
// Reports an input/output failure as an error in the page block's form: "Ошибка ввода/вывода N"
// with the code, the file name shortened (as it is on disk) and, for codes 2 and 3,
// "(файл не найден)" or "(ошибочное имя файла)".
void ReportFileIoError(int code, const std::string& file);

// How a tree walk or a folder operation ended. Callers test it against Done; Stopped tells an
// Esc (the run's stop flag is set) from a failure that has been reported.
enum class [[nodiscard]] FileOpResult { Done, Failed, Stopped };

// ---- Tree walkers ----

// Deletes the files matching masks: level 0 at every depth, removing subfolders that become
// empty; -1 at every depth, keeping all folders; 1 only in the folder itself. Files go through
// the shell file operation (to the desktop trash when toRecycleBin). The root, the home folder
// and the program folder (and, for the levels that descend, any folder holding it) are refused.
// deleted, when given, receives the number of files deleted (or moved to the trash), also when
// the walk failed or stopped part-way.
FileOpResult DeleteFilesInTree(const std::string& folder, const std::string& masks, int level, bool toRecycleBin,
                               int* deleted = nullptr, std::source_location where = std::source_location::current());
// How a caller names the copies of CopyDirTree itself: name gives the path a file (source, a
// Windows-1251 path) is copied to where it would go to target; what stands there is taken as the
// copy as it stands, and a copy made replaces nothing (a name taken meanwhile is asked again).
// copied hears of each copy, under the name it has.
struct TCopyNaming {
  std::function<std::string(const std::string& source, const std::string& target)> name;
  std::function<void(const std::string& source, const std::string& copy, const std::string& target)> copied;
};
// Copies the files of the source tree that match mask into target, recreating the subfolders
// when keepStructure, else putting every file flat into target; descend false: the files of the
// source folder alone. A target inside the source is refused. Each copy writes "Copy file: " +
// source + "  (RET_CODE: 1|0 )" to the protocol. naming, when given, names the copies.
FileOpResult CopyDirTree(const std::string& source, const std::string& target, const std::string& mask, bool askOverwrite,
                         bool keepStructure, bool descend = true, const TCopyNaming* naming = nullptr,
                         std::source_location where = std::source_location::current());
// Recreates the folders of the source tree under target; no files are copied.
FileOpResult CopyDirStructure(const std::string& source, const std::string& target);
// Makes subfolder (taken below parent when it is relative) exist with its parents and checks
// that it can be entered; Done, or Failed after the message.
FileOpResult ForceSubdir(const std::string& parent, const std::string& subfolder);

// ---- Names and paths. ----

// True when the last component of fileName matches one of the ";"-separated masks.
bool MatchesMaskList(const std::string& fileName, const std::string& maskList);
// The name changed by a rename mask ("?" keeps, "*" keeps the rest, "~" deletes, others put).
std::string ApplyNameMask(const std::string& name, const std::string& mask);
// The path cut to at most maxLen characters: its root, ".../" and as many trailing parts as fit.
std::string ShortenPath(const std::string& path, int maxLen);
// The path with one trailing "/" (an empty path stays empty).
std::string AddBackslash(const std::string& path);
// The path without one trailing "/" (the root "/" stays).
std::string DelBackslash(const std::string& path);
// The path without its last component, keeping the trailing-"/" form of the input.
std::string ParentDir(const std::string& path);
// The user's home folder, ending with "/"; "/" when it has no name in Windows-1251.
std::string HomeFolder();
// The longest leading part of the path (one folder below the root at least) that is an existing
// folder, without a trailing "/"; empty when even that does not exist.
std::string DeepestExistingDir(const std::string& path);

// True when the two names lead to the same folder. Two existing folders are the same when they
// are one folder of the file system (device and inode: one stat each, where resolving the names
// reads every component of both); otherwise the names are resolved as far as they exist
// (std::filesystem::weakly_canonical) and compared.
bool SameFolder(const std::string& a, const std::string& b);

// ---- Files. ----

// Attribute bits of HasFileAttr.
constexpr unsigned AttrReadOnly = 0x01;   // no write permission for the owner
constexpr unsigned AttrHidden = 0x02;     // name begins with "."
constexpr unsigned AttrSysFile = 0x04;    // neither a regular file nor a folder nor a link
constexpr unsigned AttrDirectory = 0x10;  // a folder (never a link to one)
constexpr unsigned AttrArchive = 0x20;    // a regular file
constexpr unsigned AttrSymLink = 0x400;   // a symbolic link
// The attributes of the entry (the first match, in name order, when the last component holds
// "*" or "?") have a bit of attrMask. False when nothing is found.
bool HasFileAttr(const std::string& fileName, unsigned attrMask);
// The attribute bits of an entry, 0 when it does not exist.
unsigned FileAttrOf(const std::string& fileName);
// The size in bytes; raises FileIoError when the file cannot be opened.
std::int64_t FileSizeOf(const std::string& fileName);
// The number of lines, -1 for a missing file. Lines end with CR LF; a file that holds LF but
// no CR at all is a Linux text file whose lines end with LF. noLineEnd: the file does not end
// with its line end. irregular: the file holds control characters and its line structure is
// broken (a missing final line end, a lone CR without a CR LF after it in its 256-byte block,
// or a last block without any line end); it tells a binary file from a text file.
// Raises FileIoError when an existing file cannot be read.
std::int64_t CountFileLines(const std::string& fileName, bool& irregular, bool& noLineEnd);
std::int64_t FileLineCount(const std::string& fileName);
// The line end of a text file: LF for a file that holds LF but no CR at all, else CR LF. Raises
// FileIoError when the file cannot be read.
std::string TextLineEnd(const std::string& fileName);
// CountFileLines and TextLineEnd over bytes already in memory (a whole file's content).
std::int64_t CountTextLines(std::string_view bytes, bool& irregular, bool& noLineEnd);
std::string TextLineEndOf(std::string_view bytes);
// The line count of CountTextLines alone, without looking for control characters (so without
// its irregular flag), for a caller that needs the count only.
std::int64_t CountTextLinesOnly(std::string_view bytes);

// The whole content of a small file, read once, so that the several readers of a run's input
// file (the line counter, the line end, the size, the code page and the line reader) take one
// read. It stands for the file only while the file keeps the identity it had when it was read
// (device, inode, size, modification and change times): Holds asks the file system each time.
class TFileImage {
 public:
  // Reads fileName when it is a regular file of at most limit bytes; false (nothing held) when it
  // is not, or cannot be opened or read: the caller then goes to the file itself.
  bool Load(const std::string& fileName, size_t limit);
  // Takes the first size bytes of bytes as the image of fileName, a file that was just written
  // with exactly them; its identity is taken from the file as it lies now, so the bytes need not
  // be read back. bytes gets the image's former buffer (its contents are undefined). False
  // (nothing held) when the file is no regular file of that size.
  bool Adopt(const std::string& fileName, std::string& bytes, size_t size);
  void Clear();
  // True when the image is of fileName and the file is unchanged since it was read.
  bool Holds(const std::string& fileName) const;
  // The image was read from fileName (whether the file has changed since is not asked).
  bool IsOf(const std::string& fileName) const { return loaded_ && fileName == name_; }
  std::string_view Bytes() const { return {bytes_.data(), size_}; }

 private:
  void Mark(const std::string& fileName, size_t size, const struct stat& st);
  std::string name_;
  std::string bytes_;  // its capacity is kept from file to file
  size_t size_ = 0;
  bool loaded_ = false;
  std::uint64_t dev_ = 0, ino_ = 0;
  std::int64_t mtimeSec_ = 0, mtimeNsec_ = 0, ctimeSec_ = 0, ctimeNsec_ = 0;
};

// Puts the whole text of the file on the clipboard (through the UI port); raises FileIoError when it cannot be read.
void FileToClipboard(const std::string& fileName);
// Writes the clipboard's text into the file, one line with CR LF per line of text (the file is
// replaced); raises FileIoError when it cannot be written.
void ClipboardToFile(const std::string& fileName);
// The text ClipboardToFile writes.
std::string ClipboardFileText();

// ---- System. ----

// Waits at least ms milliseconds while letting window events through.
void Delay(int ms);
// The NumLock toggle state, as the windows last saw it in their key events.
bool IsNumLockOn();
void SetNumLockState(bool on);
// A file time: 100-nanosecond intervals since 1601-01-01 UTC.
std::int64_t FileTimeOf(const std::string& fileName);
// The file time as local date and time; 0 gives a null date-time.
QDateTime FileTimeToDateTime(std::int64_t fileTime);

// ---- Building blocks shared with the split and join and the shell file operation. ----

// Refused as the object of a delete or move: the root, the home folder, the program folder and,
// with includeHolders, any folder that holds the program folder.
bool IsProtectedFolder(const std::filesystem::path& path, bool includeHolders);
// True when inner is outer itself or lies inside it (both resolved).
bool PathIsInside(const std::filesystem::path& inner, const std::filesystem::path& outer);

// A new file of its own in folder, written then put in place by one rename; removed when it
// is dropped without Commit. Its name cannot collide with a user's file.
class TempOutFile {
 public:
  explicit TempOutFile(const std::filesystem::path& folder, const char* stem = ".ququ-");
  ~TempOutFile();
  TempOutFile(const TempOutFile&) = delete;
  TempOutFile& operator=(const TempOutFile&) = delete;
  bool IsOpen() const { return fd_ >= 0; }
  int Error() const { return err_; }
  const std::filesystem::path& Path() const { return path_; }
  bool Write(const char* data, size_t size);
  bool Write(const std::string& s) { return Write(s.data(), s.size()); }
  // Closes the file and renames it onto target (through its links; a file the user may not write
  // is refused); false (and the file removed) on failure.
  bool Commit(const std::filesystem::path& target, std::source_location where = std::source_location::current());
  // Closes the file, which stays until the object goes; false when the system reports a write
  // it could not finish.
  bool Close();
  // Gives the file the permissions of target when target is an existing regular file, so that
  // the file that replaces it keeps them; a new file keeps the default ones.
  void KeepPermissionsOf(const std::filesystem::path& target);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  int err_ = 0;
};

// Copies a regular file's bytes through a temporary file in the target's folder; false when it
// could not be copied (an existing target then stays as it was). It replaces an existing target
// without a question: the caller has the user's word (ConfirmReplacement, foundation/FileDoor.h)
// or the target is the program's own. A target that is a link is written through; one the user
// may not write is refused; in a folder that takes no new file the copy goes over the file's bytes
// once whole. A meter hears of the bytes as they are copied.
bool CopyFileSafely(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec,
                    TFileOpMeter* meter = nullptr, std::source_location where = std::source_location::current());
// Gives the target the permissions and the modification time of the source.
bool CopyFileAttributes(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec);
// Renames source to target; across file systems copies and then removes the source (a folder
// is copied whole first). False with ec on failure. A meter hears of the files and bytes moved;
// with one, Esc (or the progress window's stop) during a folder's copy takes the copy back and
// leaves the source whole: false with ec operation_canceled and the run's stop flag set.
bool MoveEntry(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec,
               TFileOpMeter* meter = nullptr, std::source_location where = std::source_location::current());
// Moves a regular file onto a name where a file (or a link) stands, which the caller has the
// user's word to replace: its bytes go there as CopyFileSafely copies them (a link is written
// through and stays; a folder that takes no new file gets them over the file's bytes; a file the
// user may not write is refused), and the source is removed only once its copy is whole (its
// size). False with ec when it could not; the source then stays.
bool MoveOverFile(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec,
                  TFileOpMeter* meter = nullptr, std::source_location where = std::source_location::current());
// Renames source to target in the same file system only where nothing lies under target's name;
// an entry there is never replaced (false with ec file_exists).
bool RenameAsNew(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec);
// Copies a regular file's bytes to target only where nothing lies under target's name: through a
// temporary of target's folder, given the name by RenameAsNew (false with ec file_exists when
// something came there meanwhile; nothing is left behind on failure).
bool CopyAsNew(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec);
// Names of a folder that Windows-1251 cannot hold, passed over by a walk: one warning names them
// all (as UnrepresentableShownName gives them) under the folder's path, in the characters they
// have (ShowMsgUtf8). Nothing for an empty list.
void ReportUnrepresentableNames(const std::string& cpFolder, const std::vector<std::string>& shownNames);
// The same names gathered over a whole operation, each path once in the order met, and named in
// one warning at its end: an operation over many folders brings one box, not one a folder.
class TUnrepresentableNames {
 public:
  void Add(const std::string& cpFolder, const std::vector<std::string>& shownNames);
  // The warning; nothing when no name was added.
  void Report() const;

 private:
  std::vector<std::string> paths_;  // UTF-8
  std::set<std::string> seen_;
};
// The name as such a warning shows it (UTF-8): NameForShowing of the entry's file name, "/" after
// a folder (kind as the listing told it; none: the entry is asked).
std::string UnrepresentableShownName(const std::filesystem::path& entry,
                                     std::filesystem::file_type kind = std::filesystem::file_type::none);
// The entries of a folder sorted by name (byte order), "." and ".." left out.
bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::path>& entries, std::error_code& ec);
// The same, with the kind of each entry as the folder tells it (a link is a symlink; none where
// the file system does not tell, so the entry itself must be asked).
bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::path>& entries,
                std::vector<std::filesystem::file_type>& kinds, std::error_code& ec);
