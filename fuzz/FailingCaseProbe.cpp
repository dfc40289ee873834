// A target whose cases fail on purpose, each way a case can end the process, so that fuzz/run
// holds that libFuzzer keeps the failing input however the case ended (the file guard, which
// holds while a case runs, stands aside for libFuzzer's own handler), and that the guard does
// hold inside a case. The first byte says how the case ends:
//   'a' abort            't' a trap             's' a fault (a write through a null pointer)
//   'o' a heap overflow (the address sanitizer's report)
//   'u' a signed overflow (the undefined-behaviour sanitizer's report)
//   'h' a hang past the fuzzer's limit
//   'w' a file written outside the door: the file guard stops the case, the file not made
// Never fuzzed: fuzz/run starts it on one input of each kind.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  switch (data[0]) {
    case 'a':
      std::abort();
    case 't':
      __builtin_trap();
    case 's': {
      volatile int* nowhere = nullptr;
      *nowhere = static_cast<int>(size);
      break;
    }
    case 'o': {
      char* block = static_cast<char*>(std::malloc(size));
      volatile char* past = block + size;
      *past = 1;
      std::free(block);
      break;
    }
    case 'u': {
      volatile int top = INT_MAX;
      volatile int more = top + static_cast<int>(size);
      (void)more;
      break;
    }
    case 'h':
      for (;;) pause();
    case 'w': {
      const char* folder = std::getenv("KORVIX_PROBE_FOLDER");
      if (!folder) std::abort();
      const std::string name = std::string(folder) + "/written-in-the-case";
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) ::close(fd);
      break;
    }
    default:
      break;
  }
  return 0;
}
