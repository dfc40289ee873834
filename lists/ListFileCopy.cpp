/*
 * Copies, moves or renames one entry after comparing both paths and looking at what stands under
 * the target name. File system errors are collected in an error_code and returned as result
 * values.
 */
#include "lists/ListFileCopy.h"

#include <filesystem>

#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"

namespace fs = std::filesystem;

bool SameEntry(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Compares the entries and not the spelling of the paths, following links. A path that does not
  // exist gives false, so a new target name passes.
  const bool same = fs::equivalent(ToFsPath(a), ToFsPath(b), ec);
  return same && !ec;
}

TListFileCopy CopyListFile(const std::string& source, const std::string& target, bool move) {
  if (SameEntry(source, target)) return TListFileCopy::SameFile;
  const fs::path src = ToFsPath(source);
  const fs::path dst = ToFsPath(target);
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(dst, ec))) return TListFileCopy::Failed;
  // A move's source goes only when its copy is complete.
  if (move) return MoveOverFile(src, dst, ec) ? TListFileCopy::Done : TListFileCopy::Failed;
  if (!CopyFileSafely(src, dst, ec)) return TListFileCopy::Failed;
  // The content is already in place, so the outcome of this step does not change the result.
  CopyFileAttributes(src, dst, ec);
  return TListFileCopy::Done;
}

TListRename RenameListEntry(const std::string& source, const std::string& target) {
  if (SameEntry(source, target)) return TListRename::SameFile;
  const fs::path src = ToFsPath(source);
  const fs::path dst = ToFsPath(target);
  std::error_code ec;
  // The link itself is looked at, so even a link that leads nowhere counts as an existing entry.
  if (fs::exists(fs::symlink_status(dst, ec))) return TListRename::Exists;
  const fs::file_status st = fs::symlink_status(src, ec);
  if (!fs::exists(st)) return TListRename::Failed;
  // The root, the home folder and the program folder (or a folder holding it) keep their names.
  if (fs::is_directory(st) && IsProtectedFolder(src, true)) return TListRename::Failed;
  return MoveEntry(src, dst, ec) ? TListRename::Done : TListRename::Failed;
}
