#pragma once
// The door's own calls to the system (foundation/FileDoor.h). Each makes one call that creates,
// truncates, renames or removes a file and holds the door's mark for that call alone, so the file
// guard (foundation/testing/FileGuard.cpp) lets it be; nothing else makes the mark, and no
// question, progress or handler runs inside it. Only the door's own files include this header
// (FileDoorCheck_test holds that); everything else writes through the door's entries.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <source_location>
#include <system_error>

namespace door {

// The C library's calls of the same names; -1 (or false) with errno as theirs.
int Open(const std::filesystem::path& path, int flags, unsigned mode = 0);
int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// A rename where nothing stands under to (renameat2 with RENAME_NOREPLACE).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
int Link(const std::filesystem::path& file, const std::filesystem::path& name);
// A name for the file open as fd (an unnamed one too), where nothing stands (linkat of
// /proc/self/fd/fd, the link followed).
int LinkDescriptor(int fd, const std::filesystem::path& name);
int Unlink(const std::filesystem::path& path);
int Rmdir(const std::filesystem::path& path);
int Truncate(const std::filesystem::path& path, std::int64_t size);

// std::filesystem's calls of the same names.
bool Remove(const std::filesystem::path& path, std::error_code& ec);
std::uintmax_t RemoveAll(const std::filesystem::path& path, std::error_code& ec);
void RenameEntry(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
void CopySymlink(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// What the tests hear of the door (SetDoorWatch, foundation/FileDoor.h): a call of an entry that
// replaces or removes what the name holds, told as the entry begins, and a file the user's word was
// given for. Nothing is done while nobody listens.
void TellReplacing(const char* entry, const std::filesystem::path& file, const std::source_location& where);
void TellUsersWord(const std::filesystem::path& file);

}  // namespace door
