#pragma once
// What the directory manager reads of a folder: its files (each with size and time stamp) for a
// pane's file list, and its subfolders for the pane's tree. Folders are read once per call,
// sorted by name (byte order); links to folders are shown in the tree but never followed.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// One file of a pane's list.
struct TDirEntry {
  std::string Name;        // as stored on disk (Windows-1251)
  std::int64_t Size = 0;   // bytes
  std::int64_t Stamp = 0;  // packed local modification time (PackedFileTime), 0 when unknown
  std::time_t MTime = 0;   // modification time
};

// One subfolder of a tree node.
struct TSubDir {
  std::string Name;
  bool Link = false;  // a link to a folder: shown, never entered by the tree
};

// The packed date and time of the system's directory entries, two-second resolution:
// (year - 1980) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 | second / 2, of the
// local time; years before 1980 count as 1980.
std::int64_t PackedFileTime(std::time_t t);

// The files of dir (every entry that is neither a folder nor a link to one) whose names match
// the find-mask list, sorted by name. A link to a file counts with its target's size and time
// (a broken link with size 0). A file whose name Windows-1251 cannot hold is left out of the
// list; leftOut (when given) receives such names that the masks take, as a message names them
// (NameForMessage), sorted, for the caller to report. False with the system's error number
// when dir cannot be read.
bool ReadDirFiles(const std::string& dir, const std::string& masks, std::vector<TDirEntry>& files, int& err,
                  std::vector<std::string>* leftOut = nullptr);
// The subfolders of dir, sorted by name (links to folders included and marked); subfolders
// whose names Windows-1251 cannot hold go to leftOut as ReadDirFiles's files do.
bool ReadSubDirs(const std::string& dir, std::vector<TSubDir>& dirs, std::vector<std::string>* leftOut = nullptr);
// The entry of one path as the list would show it; false when it does not exist (or is a folder).
bool ReadFileEntry(const std::string& path, TDirEntry& entry);
