#pragma once
// A folder on a disk that is nearly full, as a test can have one (a print's output, a recovery
// file at the program's end).
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/FileSizeLimit.h"

// A folder on a disk that is nearly full, as a test can have one: a file system of its own of
// 16 MB unless said (a tmpfs, where the test may mount one) filled but for room bytes, else the system's
// limit of the size of a file (the kernel refuses the writes past room bytes of any file the
// program writes while it is in force). Reason is what the program says of that refusal.
class NearlyFullDisk {
 public:
  explicit NearlyFullDisk(std::string folder, const char* size = "16m") : folder_(std::move(folder)) {
    std::filesystem::create_directories(ToFsPath(folder_));
    const std::string options = std::string("size=") + size;
    // The disk is mounted where this process alone sees it: a test running beside that lists the
    // mounted disks (a window's drive box) never meets it.
    static const bool own = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    mounted_ = own && ::mount("tmpfs", ToFsPath(folder_).c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~NearlyFullDisk() {
    limit_.reset();
    if (mounted_) ::umount2(ToFsPath(folder_).c_str(), MNT_DETACH);
  }
  NearlyFullDisk(const NearlyFullDisk&) = delete;
  NearlyFullDisk& operator=(const NearlyFullDisk&) = delete;
  // The disk fills up but for room bytes (or the limit comes into force).
  void Fill(size_t room) {
    if (!mounted_) {
      limit_.emplace(static_cast<rlim_t>(room));
      return;
    }
    struct statvfs st {};
    ASSERT_EQ(::statvfs(ToFsPath(folder_).c_str(), &st), 0);
    const size_t free = static_cast<size_t>(st.f_bavail) * st.f_frsize;
    ASSERT_GT(free, room);
    ASSERT_TRUE(WriteFileAtomic(folder_ + "заполнитель", std::string(free - room, 'x')));
  }
  // The limit goes (a tmpfs stays full).
  void EndLimit() { limit_.reset(); }
  std::string Reason() const { return SaveErrorText(mounted_ ? ENOSPC : EFBIG); }
  // A disk of its own: a file system that fills, where the limit of a file's size would hold for
  // every folder alike.
  bool Mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::optional<FileSizeLimit> limit_;
};

