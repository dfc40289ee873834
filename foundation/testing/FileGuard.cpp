// The file guard: the C library's calls that create, truncate, rename or remove files, checked as
// they happen. A call made while no entry of the door holds its mark (TInsideDoor,
// foundation/FileDoorMark.h) fails the process at once with its backtrace on standard error (exit
// status 86), whatever spelling, class or library made it: std::ofstream, fopen, QFile, QSaveFile,
// std::filesystem, sqlite, a library told a name. The rule the door keeps (foundation/FileDoor.h)
// is then checked where it happens rather than read from the sources.
//
// Two builds of this one source:
//   - a library loaded into the program the tests start (LD_PRELOAD, app/tests/GuardedProgram.h):
//     the program exports the door's mark by name, and the guard finds it there; a process that
//     has no such mark (a program the program starts: Ghostscript, an archiver, a shell) is not
//     the program's and is let be, and the guard leaves the environment of the processes started
//     after it;
//   - a part of each fuzz target (KORVIX_FILE_GUARD_LINKED), where a preloaded library cannot
//     reach: the sanitizers' runtime in the target takes the calls first. There the guard's
//     functions are the target's own and it holds only while the fuzzer's case runs
//     (LLVMFuzzerTestOneInput is wrapped at link time), so libFuzzer's corpus and crash files and
//     the target's start and end stand outside it.
//
// What stands outside the door (the only names a call may touch without the mark), and why:
//   /dev/, /proc/, /sys/      devices and the kernel's files: no file of the user's
//   $XDG_CACHE_HOME (~/.cache) the desktop's own caches (fontconfig, the graphics drivers' shader
//                             caches): the libraries' files, never the user's
//   $XDG_RUNTIME_DIR          the desktop's runtime files of the session (Qt's, the X server's)
//   <program folder>/Korvix.lock and its work names
//                             the program's lock (QLockFile): one instance at a time
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>

#ifdef KORVIX_FILE_GUARD_LINKED
extern "C" thread_local int korvix_inside_file_door;
#endif

namespace {

// The names outside the door, as prefixes (a trailing "/" for a folder), made once at the start.
constexpr int kMaxAllowed = 8;
char Allowed[kMaxAllowed][4096];
int AllowedCount = 0;
// Whether the guard holds: in the program, always; in a fuzz target, while a case runs.
std::atomic<bool> Armed{false};

void AddAllowed(const char* a, const char* b = "") {
  if (AllowedCount >= kMaxAllowed || !a || !*a) return;
  snprintf(Allowed[AllowedCount++], sizeof Allowed[0], "%s%s", a, b);
}

// The door's depth on this thread, or null when the process has no door (not the program).
int* DoorDepth() {
#ifdef KORVIX_FILE_GUARD_LINKED
  return &korvix_inside_file_door;
#else
  // dlsym gives a thread-local variable's place for the calling thread: asked once per thread.
  static thread_local int* depth = nullptr;
  static thread_local bool looked = false;
  if (!looked) {
    looked = true;
    depth = static_cast<int*>(dlsym(RTLD_DEFAULT, "korvix_inside_file_door"));
  }
  return depth;
#endif
}

bool StartsWith(const char* s, const char* prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }

// A name of an allowed place; a relative name is read from the current folder.
bool OutsideTheDoorAllowed(int dirfd, const char* path) {
  if (!path) return true;
  char whole[4096];
  if (path[0] != '/') {
    char base[4096];
    if (dirfd == AT_FDCWD || dirfd < 0) {
      if (!getcwd(base, sizeof base)) return false;
    } else {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      const ssize_t n = readlink(link, base, sizeof base - 1);
      if (n < 0) return false;
      base[n] = 0;
    }
    const size_t a = strlen(base), b = strlen(path);
    if (a + 1 + b >= sizeof whole) return false;
    memcpy(whole, base, a);
    whole[a] = '/';
    memcpy(whole + a + 1, path, b + 1);
    path = whole;
  }
  for (const char* p : {"/dev/", "/proc/", "/sys/"})
    if (StartsWith(path, p)) return true;
  for (int i = 0; i < AllowedCount; ++i)
    if (StartsWith(path, Allowed[i])) return true;
  return false;
}

[[noreturn]] void Fail(const char* call, const char* path, const char* path2) {
  char text[9000];
  const int n = snprintf(text, sizeof text,
                         "korvix file guard: %s(%s%s%s) outside the file door (foundation/FileDoor.h)\n", call,
                         path ? path : "", path2 ? ", " : "", path2 ? path2 : "");
  (void)!write(2, text, static_cast<size_t>(n > 0 ? (n < static_cast<int>(sizeof text) ? n : static_cast<int>(sizeof text) - 1) : 0));
  void* frames[64];
  const int depth = backtrace(frames, 64);
  backtrace_symbols_fd(frames, depth, 2);
  _exit(86);
}

// Checks one call that creates, truncates, renames or removes a name.
void Check(const char* call, int dirfd, const char* path, int dirfd2 = AT_FDCWD, const char* path2 = nullptr) {
  if (!Armed.load(std::memory_order_relaxed)) return;
  int* depth = DoorDepth();
  if (!depth || *depth > 0) return;
  if (OutsideTheDoorAllowed(dirfd, path) && (!path2 || OutsideTheDoorAllowed(dirfd2, path2))) return;
  Fail(call, path, path2);
}

bool Writes(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0; }
bool ModeWrites(const char* mode) { return mode && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+')); }
bool TakesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

#ifndef KORVIX_FILE_GUARD_LINKED
// The program's own: its environment is not handed on to the programs it starts.
__attribute__((constructor)) void Start() {
  if (!dlsym(RTLD_DEFAULT, "korvix_inside_file_door")) {
    unsetenv("LD_PRELOAD");
    return;
  }
  unsetenv("LD_PRELOAD");
#else
void Start() {
#endif
  const char* cache = getenv("XDG_CACHE_HOME");
  const char* home = getenv("HOME");
  if (cache && *cache) AddAllowed(cache, "/");
  else if (home && *home) AddAllowed(home, "/.cache/");
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) AddAllowed(runtime, "/");
  char user[64];
  snprintf(user, sizeof user, "/tmp/runtime-%s", getenv("USER") ? getenv("USER") : "root");
  AddAllowed(user, "/");
  if (const char* program = getenv("KORVIX_HOME")) {
    char folder[4096];
    snprintf(folder, sizeof folder, "%s", program);
    for (size_t n = strlen(folder); n > 1 && folder[n - 1] == '/'; --n) folder[n - 1] = 0;
    AddAllowed(folder, "/Korvix.lock");
  }
#ifndef KORVIX_FILE_GUARD_LINKED
  Armed = true;
#endif
}

}  // namespace

#define KORVIX_GUARD_OPEN(name)                                              \
  extern "C" int name(const char* path, int flags, ...) {                    \
    mode_t mode = 0;                                                         \
    if (TakesMode(flags)) {                                                  \
      va_list ap;                                                            \
      va_start(ap, flags);                                                   \
      mode = static_cast<mode_t>(va_arg(ap, int));                           \
      va_end(ap);                                                            \
    }                                                                        \
    if (Writes(flags)) Check(#name, AT_FDCWD, path);                         \
    static auto real = Real<int (*)(const char*, int, ...)>(#name);          \
    return real(path, flags, mode);                                          \
  }
KORVIX_GUARD_OPEN(open)
KORVIX_GUARD_OPEN(open64)

#define KORVIX_GUARD_OPENAT(name)                                            \
  extern "C" int name(int dirfd, const char* path, int flags, ...) {         \
    mode_t mode = 0;                                                         \
    if (TakesMode(flags)) {                                                  \
      va_list ap;                                                            \
      va_start(ap, flags);                                                   \
      mode = static_cast<mode_t>(va_arg(ap, int));                           \
      va_end(ap);                                                            \
    }                                                                        \
    if (Writes(flags)) Check(#name, dirfd, path);                            \
    static auto real = Real<int (*)(int, const char*, int, ...)>(#name);     \
    return real(dirfd, path, flags, mode);                                   \
  }
KORVIX_GUARD_OPENAT(openat)
KORVIX_GUARD_OPENAT(openat64)

// The fortified forms a library built with _FORTIFY_SOURCE calls.
#define KORVIX_GUARD_OPEN2(name)                                             \
  extern "C" int name(const char* path, int flags) {                         \
    if (Writes(flags)) Check(#name, AT_FDCWD, path);                         \
    static auto real = Real<int (*)(const char*, int)>(#name);               \
    return real(path, flags);                                                \
  }
KORVIX_GUARD_OPEN2(__open_2)
KORVIX_GUARD_OPEN2(__open64_2)
#define KORVIX_GUARD_OPENAT2(name)                                           \
  extern "C" int name(int dirfd, const char* path, int flags) {              \
    if (Writes(flags)) Check(#name, dirfd, path);                            \
    static auto real = Real<int (*)(int, const char*, int)>(#name);          \
    return real(dirfd, path, flags);                                         \
  }
KORVIX_GUARD_OPENAT2(__openat_2)
KORVIX_GUARD_OPENAT2(__openat64_2)

#define KORVIX_GUARD_CREAT(name)                                             \
  extern "C" int name(const char* path, mode_t mode) {                       \
    Check(#name, AT_FDCWD, path);                                            \
    static auto real = Real<int (*)(const char*, mode_t)>(#name);            \
    return real(path, mode);                                                 \
  }
KORVIX_GUARD_CREAT(creat)
KORVIX_GUARD_CREAT(creat64)

#define KORVIX_GUARD_FOPEN(name)                                             \
  extern "C" FILE* name(const char* path, const char* mode) {                \
    if (ModeWrites(mode)) Check(#name, AT_FDCWD, path);                      \
    static auto real = Real<FILE* (*)(const char*, const char*)>(#name);     \
    return real(path, mode);                                                 \
  }
KORVIX_GUARD_FOPEN(fopen)
KORVIX_GUARD_FOPEN(fopen64)

#define KORVIX_GUARD_FREOPEN(name)                                                \
  extern "C" FILE* name(const char* path, const char* mode, FILE* stream) {       \
    if (ModeWrites(mode)) Check(#name, AT_FDCWD, path);                           \
    static auto real = Real<FILE* (*)(const char*, const char*, FILE*)>(#name);   \
    return real(path, mode, stream);                                              \
  }
KORVIX_GUARD_FREOPEN(freopen)
KORVIX_GUARD_FREOPEN(freopen64)

extern "C" int rename(const char* from, const char* to) {
  Check("rename", AT_FDCWD, from, AT_FDCWD, to);
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}
extern "C" int renameat(int fromfd, const char* from, int tofd, const char* to) {
  Check("renameat", fromfd, from, tofd, to);
  static auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  return real(fromfd, from, tofd, to);
}
extern "C" int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags) {
  Check("renameat2", fromfd, from, tofd, to);
  static auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return real(fromfd, from, tofd, to, flags);
}
extern "C" int link(const char* from, const char* to) {
  Check("link", AT_FDCWD, to);
  static auto real = Real<int (*)(const char*, const char*)>("link");
  return real(from, to);
}
extern "C" int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
  Check("linkat", tofd, to);
  static auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  return real(fromfd, from, tofd, to, flags);
}
extern "C" int symlink(const char* target, const char* name) {
  Check("symlink", AT_FDCWD, name);
  static auto real = Real<int (*)(const char*, const char*)>("symlink");
  return real(target, name);
}
extern "C" int symlinkat(const char* target, int dirfd, const char* name) {
  Check("symlinkat", dirfd, name);
  static auto real = Real<int (*)(const char*, int, const char*)>("symlinkat");
  return real(target, dirfd, name);
}
extern "C" int unlink(const char* path) {
  Check("unlink", AT_FDCWD, path);
  static auto real = Real<int (*)(const char*)>("unlink");
  return real(path);
}
extern "C" int unlinkat(int dirfd, const char* path, int flags) {
  Check("unlinkat", dirfd, path);
  static auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  return real(dirfd, path, flags);
}
extern "C" int remove(const char* path) {
  Check("remove", AT_FDCWD, path);
  static auto real = Real<int (*)(const char*)>("remove");
  return real(path);
}
extern "C" int rmdir(const char* path) {
  Check("rmdir", AT_FDCWD, path);
  static auto real = Real<int (*)(const char*)>("rmdir");
  return real(path);
}
extern "C" int truncate(const char* path, off_t size) {
  Check("truncate", AT_FDCWD, path);
  static auto real = Real<int (*)(const char*, off_t)>("truncate");
  return real(path, size);
}
extern "C" int truncate64(const char* path, off_t size) {
  Check("truncate64", AT_FDCWD, path);
  static auto real = Real<int (*)(const char*, off_t)>("truncate64");
  return real(path, size);
}

#ifdef KORVIX_FILE_GUARD_LINKED
// The fuzz target's case runs with the guard on (the target is linked with
// -Wl,--wrap=LLVMFuzzerTestOneInput).
extern "C" int __real_LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size);
extern "C" int __wrap_LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size) {
  static const bool started = (Start(), true);
  (void)started;
  Armed = true;
  const int r = __real_LLVMFuzzerTestOneInput(data, size);
  Armed = false;
  return r;
}
#endif
