#pragma once
// The one door of the program's writes. Every file the program writes, replaces or removes goes
// through the entries named here, and nothing else calls the system for it. Three checks hold it:
//   - FileDoorCheck_test reads the sources and names every place outside the door that opens a
//     file for writing or removes, renames or copies over one, and every place that calls an entry
//     which replaces or removes without a question where no question was put;
//   - the file guard (foundation/testing/FileGuard.cpp), linked into every test program, loaded
//     into every program a test starts and linked into the fuzz targets, fails any call of the C
//     library that creates, truncates, renames or removes a file from the program's code while the
//     door does not mark it. Only the door's own calls to the system make the mark, each for that
//     one call (foundation/FileDoorCalls.h): no question, progress or handler runs inside it. A
//     library that writes only by a name is given an unnamed file's (OpenUnnamedFile);
//   - the table of writers (foundation/testing/WritersTable.h) needs a row for every function that
//     calls an entry which replaces or removes (WriteFileAtomic, AppendToFile, ReplacementFile and
//     TempOutFile put in place, CopyFileSafely, MoveEntry, MoveOverFile, RenameReplacing,
//     RemoveUsersFile, ShellFileOperation, DeleteFilesInTree, CopyDirTree and the *Own* entries):
//     the test programs hear each call as it is made (SetDoorWatch, below), and FileWriters_test
//     reads the sources for those no test drives; a row that says its function asks is held to the
//     door's question about that very file.
//
// What the door keeps, whichever entry is taken:
//   - No file the user did not agree to lose is destroyed. A user's file is replaced where the
//     user named it and said "Да" (ConfirmReplacement asks in a window; an unattended replay
//     refuses, the reason in its protocol); a file the program made itself is replaced or removed
//     by the program (RemoveOwnFile). A folder emptied for an output gives its files to the
//     desktop trash on the user's word; an unattended replay gives them to the trash and its
//     protocol names each (EmptyFolderForOutput). The files the program holds for the user (the
//     editor's files, the page block's query file, the running script) are never taken.
//   - A name that is a symbolic link is written through: the file it leads to (there already or
//     not yet) is written, and the link stays.
//   - A file the user may not write (mode 0444), a folder of that name and a folder that is
//     missing are refused before anything is made (CheckReplacementPlace).
//   - The earlier bytes stay until the new file is whole: the new bytes go into a work file
//     beside the file, put in its place by one rename; in a folder that takes no new file, into a
//     work file elsewhere whose bytes go over the file's by a journalled copy (ReplacementFile).
//   - The caller learns what really happened (false, with errno or the reason) and says so.
//
// The entries:
//   a whole file              WriteFileAtomic (FileIO.h)
//   a file written piecewise  ReplacementFile (ReplacementFile.h); TempOutFile (FileUtils.h) for
//                             a work file the program puts in place itself
//   appending                 AppendToFile (FileIO.h)
//   copies and moves          CopyFileSafely, CopyAsNew, RenameAsNew, MoveEntry, MoveOverFile
//                             (FileUtils.h), ShellFileOperation (ShellFileOperation.h)
//   removal                   RemoveOwnFile, RemoveOwnFolder, RenameOwnFile, CutOwnFile (below) for the
//                             program's own files; RemoveUsersFile, RenameReplacing,
//                             MoveToTrash, ShellFileOperation and DeleteFilesInTree for the
//                             user's, on the user's word
//   questions                 ConfirmReplacement, TReplacementAnswers, TReplacementOrTrash,
//                             EmptyFolderForOutput, ConfirmTakingFileInUse (below)
//   the files in use          TFilesInUseEntry, FilesInUse, TellFileInUseChanged: a file open in the
//                             program is asked about before an operation replaces it, and its
//                             holder hears of every change the door makes to it
#include <cstdint>
#include <filesystem>
#include <functional>
#include <source_location>
#include <string>
#include <system_error>
#include <vector>

// ---- The program's own files ----

// Removes a file the program made itself (a work file, a temporary, an exchange file of the
// program folder, a recovery file the user chose to delete): a file or a link, never a folder.
// True when nothing stands under the name afterwards.
bool RemoveOwnFile(const std::filesystem::path& path, std::source_location where = std::source_location::current());
bool RemoveOwnFile(const std::string& path, std::source_location where = std::source_location::current());
// Removes a folder the program made itself in the temporary folder (a conversion's work folder)
// with all it holds. A link under the name is removed, never followed. True when nothing stands
// under the name afterwards.
bool RemoveOwnFolder(const std::filesystem::path& path, std::source_location where = std::source_location::current());
// Gives a file the program made itself another name of the program's own (a file of the program
// folder, a work file put under its kept name), replacing what the program left there before.
// False with ec when it could not.
bool RenameOwnFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec,
                   std::source_location where = std::source_location::current());

// Opens a file the program writes itself (a run's work file, a protocol, the record of a
// continue) for writing at its end: made when missing (mode, less the umask), emptied first when
// fresh. A descriptor, closed on exec, or -1 with errno; the caller writes and closes it.
int OpenOwnFileForAppending(const std::filesystem::path& path, bool fresh, unsigned mode = 0666,
                            std::source_location where = std::source_location::current());
// Opens a file the program made itself for writing in place, at the offsets the caller gives
// (the record of a continue, its header rewritten as records are added): never made, never
// emptied. A descriptor, closed on exec, or -1 with errno.
int OpenOwnFileForWriting(const std::filesystem::path& path);
// Cuts a file the program writes itself back to size (what it wrote after that taken back).
bool CutOwnFile(int fd, std::int64_t size);
bool CutOwnFile(const std::filesystem::path& path, std::int64_t size, std::source_location where = std::source_location::current());
// Rewrites a file the program made itself where it stands (it keeps its inode: a descriptor open
// on it goes on with the new bytes). False with errno.
bool RewriteOwnFile(const std::filesystem::path& path, const std::string& bytes,
                    std::source_location where = std::source_location::current());

// Gives a file a second name (a hard link) where nothing stands, never in the place of anything
// (a run keeps an original whole under its backup's name so until its result takes its place).
// False with errno: EEXIST where something stands, EXDEV or EPERM where no link can be made.
bool LinkAsNew(const std::filesystem::path& file, const std::filesystem::path& name);

// Opens an unnamed file in folder (O_TMPFILE): no name leads to it until one is given
// (NameUnnamedFile), and it is gone with its last descriptor, so a save, an export or a started
// program's output that fails half-way leaves nothing. A library that writes only by a name is
// given UnnamedFileName. A descriptor (read and write, closed on exec), or -1 with errno (a file
// system without unnamed files: EOPNOTSUPP).
int OpenUnnamedFile(const std::filesystem::path& folder);
// The name under which the unnamed file open as fd is opened again (/proc/self/fd/<fd>): no name
// of a folder, so whatever opens it writes into that file alone.
std::string UnnamedFileName(int fd);
// Gives the unnamed file open as fd the name, where nothing stands (false with EEXIST where
// something does).
bool NameUnnamedFile(int fd, const std::filesystem::path& name);

// Makes a new empty file where nothing stands (never in the place of anything: false with EEXIST
// when something does). False with errno.
bool CreateEmptyFile(const std::filesystem::path& path);

// ---- The user's files, on the user's word ----

// Removes a file (or a link) the user named for deletion and agreed to lose: the caller asked,
// or it is the source of the user's move whose copy is whole. Never a folder. True when it removed
// the file (false for a name where nothing stands).
bool RemoveUsersFile(const std::filesystem::path& path, std::source_location where = std::source_location::current());

// Gives source the name target, replacing a file that stands there: the caller has the user's
// word for it. A folder under target, or a file the user may not write, is never replaced (false
// with ec is_a_directory or permission_denied); the replaced file is gone only once the rename
// is done.
bool RenameReplacing(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec,
                     std::source_location where = std::source_location::current());

// ---- Questions ----

// Whether the user's chosen name may be written now. A new file goes. A file the user may not
// write, a folder of that name or a folder that is missing is refused with a message naming the
// file and why. An existing file is asked about in a window (question, by default "Файл ...
// уже существует. Заменить его?", "Нет" by default); an unattended replay refuses it, the reason
// in its protocol (an error: the replay stops short).
bool ConfirmReplacement(const std::string& path, const std::string& question = {});

// The earlier file under a name, given to the desktop trash by the door's writer that puts a new
// file whole in its place: while the object waits for it (Wait), WriteFileAtomic, CopyFileSafely and a
// ReplacementFile writing that file (by any of its names) first give it to the trash, told naming
// it, and fail, the file staying, where the trash cannot take it (said in a message). A write that
// fails before the new file is whole (a full disk) leaves the earlier file where it was.
class TEarlierToTrash {
 public:
  TEarlierToTrash() = default;
  ~TEarlierToTrash();
  TEarlierToTrash(const TEarlierToTrash&) = delete;
  TEarlierToTrash& operator=(const TEarlierToTrash&) = delete;
  // Waits for the file that stands under path now (the one a link leads to; the link stays); an
  // empty path waits for none.
  void Wait(const std::string& path, std::function<void(const std::string&)> told);

 private:
  int id_ = 0;
};

// How the question about one file of many ended.
enum class TReplaceAnswer {
  Replace,  // no file there yet, or the user's "Да" (or an earlier "Все")
  Keep,     // the user's "Нет": this file stays, the operation goes on with the next
  Refused,  // a file the user may not write, or one a replay does not replace: said in a message
  Cancel,   // the user's "Отмена": the operation ends here
};
// The questions of one operation that writes many files (a copy or a move by a list, a folder
// merged into an existing folder of its name). Each file is asked about as ConfirmReplacement asks
// ("Нет" by default), with "Все" (every later file of the operation replaced without a question; a
// file the user may not write still refused) and "Отмена" besides "Да" and "Нет". An unattended
// replay refuses every existing file, the reason in its protocol (an error: the replay stops once
// the operation ends). An operation with a question of its own gives its text. An operation that
// keeps what it replaces ("Использовать корзину") gives each file it may replace to the desktop
// trash once the new file is whole (TEarlierToTrash, waiting from the answer to the next).
enum class TReplaced { Gone, ToTrash };
class TReplacementAnswers {
 public:
  explicit TReplacementAnswers(TReplaced replaced = TReplaced::Gone) : toTrash_(replaced == TReplaced::ToTrash) {}
  TReplaceAnswer Confirm(const std::string& path, const std::string& question = {});

 private:
  bool all_ = false;
  bool toTrash_ = false;
  TEarlierToTrash earlier_;
};

// Whether a name the user's own command names may be written now (the protocol saved by
// ">СОХРАНИТЬ ПРОТОКОЛ", a list or an archive saved by a replay): true once the answer allows it.
// In a window as ConfirmReplacement. In an unattended replay the recorded command is the user's
// word for writing the name, but the earlier bytes are not lost without a trace: while the answer
// lives, the door's writer that puts the new file in place there (WriteFileAtomic, CopyFileSafely,
// a ReplacementFile) first gives the file that stands there (the one a link leads to; the link
// stays) to the desktop trash, told naming it (the caller's protocol), and only once the new file
// is whole: a write that fails before (a full disk) leaves the earlier file where it was, and one
// whose earlier file the trash cannot take fails with it in its place, said in a message. A file
// the user may not write, a folder of the name and a missing folder are refused with a message.
class TReplacementOrTrash {
 public:
  TReplacementOrTrash(const std::string& path, std::function<void(const std::string&)> told);
  TReplacementOrTrash(const TReplacementOrTrash&) = delete;
  TReplacementOrTrash& operator=(const TReplacementOrTrash&) = delete;
  explicit operator bool() const { return allowed_; }

 private:
  bool allowed_ = false;
  TEarlierToTrash earlier_;
};
// For the door's writers: the new bytes for file are whole and about to take its place. An earlier
// file a TEarlierToTrash waits for goes to the trash now; false (errno set, said in a message)
// when the trash could not take it: the writer then puts nothing in place.
bool EarlierFileToTrash(const std::filesystem::path& file);

// How the emptying of a folder for an output ended.
enum class TEmptied {
  Done,      // every file that was to go is in the trash (or there was none)
  Declined,  // the user said "Нет": nothing was moved
  Failed,    // a file could not be moved (said in a message): it stays, the others are in the trash
  Stopped,   // Esc between two files; those before it are in the trash
};
// Empties folder (its whole tree; its folders stay) before an operation writes its output there.
// Every file goes but the files in use (FilesInUse). With none to go nothing is asked. In a window
// the user is asked first, the folder and the number of files named: "Да" moves them to the
// desktop trash, "Нет" leaves the folder as it is. An unattended replay asks nobody and moves them
// to the trash. A file the trash cannot take stays, held from the session's outputs
// (KeptFromOutput), and the emptying ends Failed once the others went, every one that stayed named. Each file moved is told to told (the caller's protocol), and counted in moved.
// The root, the home folder and the program folder, or a folder holding one, are refused (Failed).
// With TEmptiedFolders::Go the subfolders left empty go too, once every file is in the trash (an
// output tree made anew from its base's folders).
enum class TEmptiedFolders { Stay, Go };
TEmptied EmptyFolderForOutput(const std::string& folder, const std::function<void(const std::string&)>& told,
                              int* moved = nullptr, TEmptiedFolders folders = TEmptiedFolders::Stay);
// A file that an emptying for an output was to give to the trash but that the trash could not take
// (a file system without a trash the program may use): it stays where it is, and no output of the
// session writes over it.
bool KeptFromOutput(const std::string& path);
// The protocol's line for a file moved to the trash so.
std::string MovedToTrashLine(const std::string& file);

// ---- The files the program holds for the user ----

// A holder of files the user works with, asked whenever they are wanted, for as long as the entry
// lives (the editor's open files, the page block's query file): each name a full path in
// Windows-1251. changed, where given, is told of a file of the holder's that the program changed
// under it (TellFileInUseChanged): the holder keeps what it shows and marks it changed. edited,
// where given, tells whether the holder holds edits of a file of its own not saved yet: a
// question about replacing the file names them.
class TFilesInUseEntry {
 public:
  explicit TFilesInUseEntry(std::function<std::vector<std::string>()> files,
                            std::function<void(const std::string& file)> changed = {},
                            std::function<bool(const std::string& file)> edited = {});
  ~TFilesInUseEntry();
  TFilesInUseEntry(const TFilesInUseEntry&) = delete;
  TFilesInUseEntry& operator=(const TFilesInUseEntry&) = delete;

 private:
  int id_;
};
// Every file held now: the registered ones and the script that runs.
std::vector<std::string> FilesInUse();
// Whether an operation may replace or remove a file that stands under path: a file no holder
// holds goes; one held (FilesInUse, by any of its names) is asked about in a window, naming it
// ("Файл ... открыт в программе. Заменить его?", "Нет" by default); an unattended replay refuses
// it naming it (an error: the replay stops short). The questions of ConfirmReplacement and
// TReplacementAnswers about a held file add that it is open in the program and whether its holder
// holds edits of it not saved yet (an earlier "Все" passes over no held file); a replay refuses it
// so.
bool ConfirmTakingFileInUse(const std::string& path);
// Tells the holders of the file (by any of its names) that the program changed or replaced it:
// the door's writers tell it of every file they change (WriteFileAtomic, TempOutFile::Commit,
// CopyFileSafely, MoveEntry). Nothing held: nothing told.
void TellFileInUseChanged(const std::filesystem::path& file);

// ---- What the tests hear of the door ----

// One call of an entry that replaces or removes what a name holds (WriteFileAtomic, AppendToFile,
// TempOutFile::Commit, ReplacementFile::Commit, the copies and moves, the removals, the *Own*
// entries), heard as the entry begins: the entry, the name (a many-file operation's first), whether
// anything stood under it, and where the program called the entry (the compiler names the place,
// however the call is spelt).
struct TReplacingCall {
  const char* entry;
  std::filesystem::path file;
  bool existed;
  std::source_location where;
};
// The test programs listen (the table of writers, foundation/testing/WritersTable.h): replacing
// hears every call above; usersWord every file the user's word was given for, as the door's
// questions took it ("Да" or "Все" of ConfirmReplacement, TReplacementAnswers,
// ConfirmReplacementOrTrash and ConfirmTakingFileInUse, and each file of a folder emptied for an
// output). The program never listens, and nothing is told while nobody does.
struct TDoorWatch {
  std::function<void(const TReplacingCall&)> replacing;
  std::function<void(const std::filesystem::path&)> usersWord;
};
void SetDoorWatch(TDoorWatch watch);
