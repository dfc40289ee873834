#pragma once
// While it lives, the thread that made it is bound by the modes of files and folders as an
// ordinary user is: a test run as root gives up, for this thread alone, the rights that pass
// over them (the rest of the process keeps them), and takes them back at its end. A test that
// needs a folder without write permission makes one of mode 0555 and, under one of these, makes
// sure with TakesNoNewFile that it takes none, failing clearly where it still does.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

class BoundByModes {
 public:
  BoundByModes() {
    if (::geteuid() != 0) return;
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct bound[2] = {saved_[0], saved_[1]};
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) bound[cap / 32].effective &= ~(1u << (cap % 32));
    given_ = ::syscall(SYS_capset, &header_, bound) == 0;
  }
  ~BoundByModes() {
    if (given_) ::syscall(SYS_capset, &header_, saved_);
  }
  BoundByModes(const BoundByModes&) = delete;
  BoundByModes& operator=(const BoundByModes&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool given_ = false;
};

// Whether the folder refuses a new file to the calling thread: tried, and taken back.
inline bool TakesNoNewFile(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / ".probe-of-write-permission";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EACCES;
  ::close(fd);
  ::unlink(probe.c_str());
  return false;
}
