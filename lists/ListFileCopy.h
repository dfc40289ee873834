#pragma once
// Copying and renaming one file for the file operations of the page, so that no file is lost
// when a step fails: a copy goes through a temporary file in the target's folder and replaces an
// existing target by one rename; a move removes its source only after the copy is in place with
// the source's size; a rename never replaces another existing entry.
#include <string>

enum class TListFileCopy {
  Done,      // copied (and, for a move, the source removed)
  SameFile,  // the target is the source itself: nothing was done
  Failed,    // not copied, or the source could not be removed after its copy
};

// Copies (move false) or moves a regular file to target, replacing an existing target file.
TListFileCopy CopyListFile(const std::string& source, const std::string& target, bool move);

enum class TListRename {
  Done,
  SameFile,  // target names the source itself
  Exists,    // another entry of that name exists: nothing was done
  Failed,
};

// Renames a file or directory (across file systems: copy, check, remove); never replaces another
// entry, and never renames the root, the home folder or the program folder.
TListRename RenameListEntry(const std::string& source, const std::string& target);

// The two paths name one existing entry.
bool SameEntry(const std::string& a, const std::string& b);
