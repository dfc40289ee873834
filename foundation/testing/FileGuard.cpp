// The file guard: the C library's calls that create, truncate, rename or remove files, checked as
// they happen. A call of the program's made while no entry of the door holds its mark (the door's
// own, foundation/FileDoorCalls.cpp) fails the process at once with its backtrace on standard
// error (exit status 86; in a fuzz target the case aborts, so that its input is kept), whatever spelling, class or library made it: std::ofstream, fopen,
// QFile, QSaveFile, std::filesystem, sqlite, a library told a name. The rule the door keeps
// (foundation/FileDoor.h) is then checked where it happens rather than read from the sources.
//
// Three uses of this one source:
//   - a library loaded into the program the tests start (LD_PRELOAD): the program exports the
//     door's mark by name, and the guard finds it there; a process that has no such mark (a
//     program the program starts: Ghostscript, an archiver, a shell) is not the program's and is
//     let be, and the guard leaves the environment of the processes started after it. Every call
//     of such a process is the program's.
//   - a part of every test program (KORVIX_FILE_GUARD_LINKED and KORVIX_FILE_GUARD_TESTS), armed
//     from its start: the program's code runs there in-process (its engines, its windows, the whole
//     program started by a test in its own process), beside the test's own code, which lays and
//     reads its fixtures as it likes. A call is the program's when a frame of the program's code
//     stands on its stack: the program's libraries are linked into their own stretch of the test
//     program (korvix_program_code_begin ... _end, by the linker script that
//     cmake/KorvixLibraries.cmake makes), so the guard tells them by address. A test's code that the program's code calls back (a timer's lambda inside a
//     modal window, a question's answer) and that lays a fixture holds the test's own mark
//     (TByTheTestsHand, foundation/testing/TestsHand.h). The test program hands the guard on:
//     every program it starts loads it (LD_PRELOAD), the program under test as the replays start it
//     and the test program itself started again.
//   - a part of each fuzz target (KORVIX_FILE_GUARD_LINKED), where a preloaded library cannot
//     reach: the sanitizers' runtime in the target takes the calls first. There the guard holds
//     only while the fuzzer's case runs (LLVMFuzzerTestOneInput is wrapped at link time), so
//     libFuzzer's corpus and crash files and the target's start and end stand outside it; inside,
//     every call is the program's unless the target's own hand holds its mark (the case's files
//     laid, another program's write played). A failing case's end is libFuzzer's too: the guard
//     stands aside while its handler keeps the failing input (see Start below).
//
// A name is resolved before it is judged: the folders on its way are followed ("..", links), and
// its last part too where the call follows it (open), so "/dev/../x" is "/x" and
// "/proc/self/fd/3" the file the descriptor holds. What stands outside the door then, and why:
//   a device, a pipe, a socket  (what the name leads to) no file of the user's
//   a file no name leads to     (an unnamed work file, /proc/self/fd/N of one) no name to lose
//   the folders /proc and /sys  the kernel's files
//   $XDG_CACHE_HOME (~/.cache)  the desktop's own caches (fontconfig, the graphics drivers' shader
//                               caches): the libraries' files, never the user's
//   $XDG_RUNTIME_DIR, /tmp/runtime-<user>
//                               the desktop's runtime files of the session (Qt's, the X server's)
//   <temporary folder>/korvix-library-<process>
//                               the program's folder for its libraries' own temporaries (the
//                               workbook library's parts, each removed once packed): the door
//                               makes it for that alone (LibraryTempFolder)
//   <program folder>/Korvix.lock and Korvix.lock.rmlock
//                               the program's lock (QLockFile, and the lock it takes to remove a
//                               stale one): one instance at a time
//   $XDG_CONFIG_HOME (~/.config)/QtProject.conf, its lock and its save's work name (six letters
//   or digits after "QtProject.conf.")
//                               the settings Qt's own dialogs keep of themselves (a file dialog's
//                               columns and sidebar), written as a dialog goes: never the user's
// An unnamed file made in a folder (O_TMPFILE) makes no name; the name it may get later (linkat)
// is checked.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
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
// The test's (or the fuzz target's) own hand on its files (foundation/testing/TestsHand.h).
extern "C" {
thread_local int korvix_tests_hand = 0;
// What the test program does now (the test that runs), named in a failure.
char korvix_file_guard_scene[256] = {};
}
// The stretch of the test program that holds the program's code (cmake/KorvixLibraries.cmake);
// absent from a fuzz target, where every call outside the target's hand is the program's.
extern "C" const char korvix_program_code_begin[] __attribute__((weak));
extern "C" const char korvix_program_code_end[] __attribute__((weak));
// Whether the guard is part of this process (a preloaded one then stays out of its way).
extern "C" {
__attribute__((visibility("default"))) int korvix_file_guard_linked = 1;
}
#endif

namespace {

// The folders outside the door, resolved, without a trailing "/", made once at the start.
constexpr int kMaxAllowed = 8;
char Allowed[kMaxAllowed][PATH_MAX];
int AllowedCount = 0;
// The folder of the desktop's settings, resolved (Qt's own dialogs keep theirs there).
char ConfigFolder[PATH_MAX];
// The program's folder for its libraries' temporaries (foundation/FileDoorLibraries.h), resolved.
char LibraryFolder[PATH_MAX];
// Whether the guard holds: in the program and a test program, always; in a fuzz target, while a
// case runs.
std::atomic<bool> Armed{false};

// The name as it is with its existing folders resolved (a folder not made yet stays as written).
void ResolveAsFarAsItGoes(const char* name, char* out) {
  char head[PATH_MAX];
  snprintf(head, sizeof head, "%s", name);
  size_t n = strlen(head);
  while (n > 1 && head[n - 1] == '/') head[--n] = 0;
  const size_t whole = n;
  for (;;) {
    if (realpath(head, out)) {
      if (n < whole) {
        const size_t a = strlen(out);
        snprintf(out + a, PATH_MAX - a, "%s%s", a > 0 && out[a - 1] == '/' ? "" : "/", name + n + 1);
      }
      return;
    }
    char* slash = strrchr(head, '/');
    if (!slash || slash == head) break;
    *slash = 0;
    n = static_cast<size_t>(slash - head);
  }
  snprintf(out, PATH_MAX, "%s", name);
}

void AddAllowed(const char* a, const char* b = "") {
  if (AllowedCount >= kMaxAllowed || !a || !*a) return;
  char name[PATH_MAX];
  snprintf(name, sizeof name, "%s%s", a, b);
  ResolveAsFarAsItGoes(name, Allowed[AllowedCount++]);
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

// Whether name stands inside folder (or is it).
bool Inside(const char* name, const char* folder) {
  const size_t n = strlen(folder);
  if (n == 1 && folder[0] == '/') return true;
  return strncmp(name, folder, n) == 0 && (name[n] == '/' || name[n] == 0);
}

// The whole name a call is given: a relative name read from its folder's descriptor or the
// current folder. False when that folder cannot be told.
bool WholeName(int dirfd, const char* path, char* whole) {
  if (path[0] == '/') {
    snprintf(whole, PATH_MAX, "%s", path);
    return true;
  }
  char base[PATH_MAX];
  if (dirfd == AT_FDCWD || dirfd < 0) {
    if (!getcwd(base, sizeof base)) return false;
  } else {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t n = readlink(link, base, sizeof base - 1);
    if (n < 0) return false;
    base[n] = 0;
  }
  return snprintf(whole, PATH_MAX, "%s/%s", base, path) < PATH_MAX;
}

// The name the call reaches, resolved: its folder followed to where it really is, and its last
// part too where the call follows it and it leads somewhere. False when its folder is missing.
bool Resolve(const char* whole, bool followLast, char* out) {
  if (followLast && realpath(whole, out)) return true;
  char dir[PATH_MAX];
  snprintf(dir, sizeof dir, "%s", whole);
  size_t n = strlen(dir);
  while (n > 1 && dir[n - 1] == '/') dir[--n] = 0;
  char* slash = strrchr(dir, '/');
  if (!slash) return false;
  const char* last = slash + 1;
  if (strcmp(last, ".") == 0 || strcmp(last, "..") == 0 || !*last) return realpath(dir, out) != nullptr;
  char name[NAME_MAX + 1];
  snprintf(name, sizeof name, "%s", last);
  if (slash == dir) {
    snprintf(out, PATH_MAX, "/%s", name);
    return true;
  }
  *slash = 0;
  if (!realpath(dir, out)) return false;
  const size_t a = strlen(out);
  snprintf(out + a, PATH_MAX - a, "%s%s", out[a - 1] == '/' ? "" : "/", name);
  // A link under the name that leads nowhere yet: open makes the file it leads to.
  if (followLast) {
    char target[PATH_MAX];
    for (int hops = 0; hops < 40; ++hops) {
      const ssize_t t = readlink(out, target, sizeof target - 1);
      if (t < 0) break;
      target[t] = 0;
      char next[PATH_MAX];
      if (target[0] == '/') {
        snprintf(next, sizeof next, "%s", target);
      } else {
        char* end = strrchr(out, '/');
        *end = 0;
        if (strlen(out) + 1 + strlen(target) >= sizeof next) break;
        memcpy(next, out, strlen(out));
        next[strlen(out)] = '/';
        memcpy(next + strlen(out) + 1, target, strlen(target) + 1);
      }
      ResolveAsFarAsItGoes(next, out);
    }
  }
  return true;
}

// Whether a call may touch the name without the door: see the list at the top.
bool OutsideTheDoorAllowed(int dirfd, const char* path, bool followLast) {
  if (!path) return true;
  char whole[PATH_MAX];
  if (!WholeName(dirfd, path, whole)) return false;
  // What the name leads to: a device, a pipe or a socket, or a file no name leads to.
  struct stat st {};
  if ((followLast ? stat(whole, &st) : lstat(whole, &st)) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) return true;
    if (S_ISREG(st.st_mode) && st.st_nlink == 0) return true;
  }
  // A name whose folder is missing (the call then fails) is judged as far as its folders stand.
  char name[PATH_MAX];
  if (!Resolve(whole, followLast, name)) ResolveAsFarAsItGoes(whole, name);
  for (const char* kernel : {"/proc", "/sys"})
    if (Inside(name, kernel)) return true;
  for (int i = 0; i < AllowedCount; ++i)
    if (Inside(name, Allowed[i])) return true;
  // The libraries' temporaries of this process.
  if (LibraryFolder[0] && Inside(name, LibraryFolder)) return true;
  // Qt's dialogs' settings file: the name itself, its lock, or its save's work name.
  if (const char* slash = strrchr(name, '/'); slash && ConfigFolder[0] &&
      static_cast<size_t>(slash - name) == strlen(ConfigFolder) && strncmp(name, ConfigFolder, strlen(ConfigFolder)) == 0) {
    const char* leaf = slash + 1;
    static const char kQt[] = "QtProject.conf";
    if (strcmp(leaf, kQt) == 0 || strcmp(leaf, "QtProject.conf.lock") == 0) return true;
    if (strncmp(leaf, kQt, sizeof kQt - 1) == 0 && leaf[sizeof kQt - 1] == '.' && strlen(leaf) == sizeof kQt + 6) {
      bool work = true;
      for (const char* c = leaf + sizeof kQt; *c; ++c)
        work = work && ((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z'));
      if (work) return true;
    }
  }
  // The program's lock in the program folder of the moment (a test program changes it per test).
  if (const char* program = getenv("KORVIX_HOME"); program && *program) {
    const char* slash = strrchr(name, '/');
    if (slash && (strcmp(slash + 1, "Korvix.lock") == 0 || strcmp(slash + 1, "Korvix.lock.rmlock") == 0)) {
      // A program folder not made yet is judged as far as its folders stand, as the name is.
      char folder[PATH_MAX];
      ResolveAsFarAsItGoes(program, folder);
      if (static_cast<size_t>(slash - name) == strlen(folder) && strncmp(name, folder, strlen(folder)) == 0) return true;
    }
  }
  return false;
}

#ifdef KORVIX_FILE_GUARD_LINKED
// Whether the program's code runs on the calling thread: a frame of it on the stack, or a frame
// that called into it directly (the program's function that ended in a jump to the library's
// writer, which leaves no frame of its own). Without the program's stretch (a fuzz target) every
// call is the program's.
bool ProgramOnTheStack() {
  const char* begin = korvix_program_code_begin;
  const char* end = korvix_program_code_end;
  if (!begin || !end || begin >= end) return true;
  void* frames[256];
  const int depth = backtrace(frames, 256);
  for (int i = 0; i < depth; ++i) {
    const char* at = static_cast<const char*>(frames[i]);
    if (at >= begin && at < end) return true;
    // The call that returns to at: a direct call (E8 and a 32-bit offset) into the program's code.
    const unsigned char* call = reinterpret_cast<const unsigned char*>(at) - 5;
    if (call[0] == 0xE8) {
      int offset = 0;
      memcpy(&offset, call + 1, sizeof offset);
      const char* callee = at + offset;
      if (callee >= begin && callee < end) return true;
    }
  }
  return false;
}
#endif

[[noreturn]] void Fail(const char* call, const char* path, const char* path2) {
  char text[9000];
  int n = snprintf(text, sizeof text, "korvix file guard: %s(%s%s%s) outside the file door (foundation/FileDoor.h)\n",
                   call, path ? path : "", path2 ? ", " : "", path2 ? path2 : "");
#ifdef KORVIX_FILE_GUARD_LINKED
  if (korvix_file_guard_scene[0] && n > 0 && n < static_cast<int>(sizeof text))
    n += snprintf(text + n, sizeof text - static_cast<size_t>(n), "korvix file guard: in %s\n", korvix_file_guard_scene);
#endif
  if (n > static_cast<int>(sizeof text) - 1) n = static_cast<int>(sizeof text) - 1;
  (void)!write(2, text, static_cast<size_t>(n > 0 ? n : 0));
  void* frames[64];
  const int depth = backtrace(frames, 64);
  backtrace_symbols_fd(frames, depth, 2);
#if defined(KORVIX_FILE_GUARD_LINKED) && !defined(KORVIX_FILE_GUARD_TESTS)
  // A fuzz target's case fails as any failing case does, so that libFuzzer keeps its input.
  abort();
#else
  _exit(86);
#endif
}

// Checks one call that creates, truncates, renames or removes a name (its last part followed
// where followLast: open and its kin).
void Check(const char* call, int dirfd, const char* path, bool followLast, int dirfd2 = AT_FDCWD,
           const char* path2 = nullptr) {
  if (!Armed.load(std::memory_order_relaxed)) return;
  int* depth = DoorDepth();
  if (!depth || *depth > 0) return;
#ifdef KORVIX_FILE_GUARD_LINKED
  if (korvix_tests_hand > 0) return;
#endif
  if (OutsideTheDoorAllowed(dirfd, path, followLast) && (!path2 || OutsideTheDoorAllowed(dirfd2, path2, false))) return;
#ifdef KORVIX_FILE_GUARD_LINKED
  if (!ProgramOnTheStack()) return;  // the test's own code laying its fixtures
#endif
  Fail(call, path, path2);
}

bool MakesUnnamedFile(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }
bool Writes(int flags) {
  return !MakesUnnamedFile(flags) && ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0);
}
bool ModeWrites(const char* mode) { return mode && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+')); }
bool TakesMode(int flags) { return (flags & O_CREAT) != 0 || MakesUnnamedFile(flags); }

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The folders outside the door, resolved once.
void AllowFolders() {
  const char* cache = getenv("XDG_CACHE_HOME");
  const char* home = getenv("HOME");
  if (cache && *cache) AddAllowed(cache);
  else if (home && *home) AddAllowed(home, "/.cache");
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) AddAllowed(runtime);
  char user[64];
  snprintf(user, sizeof user, "/tmp/runtime-%s", getenv("USER") ? getenv("USER") : "root");
  AddAllowed(user);
  char config[PATH_MAX];
  const char* xdgConfig = getenv("XDG_CONFIG_HOME");
  if (xdgConfig && *xdgConfig) snprintf(config, sizeof config, "%s", xdgConfig);
  else if (home && *home) snprintf(config, sizeof config, "%s/.config", home);
  else config[0] = 0;
  if (config[0]) ResolveAsFarAsItGoes(config, ConfigFolder);
  const char* temp = getenv("TMPDIR");
  char library[PATH_MAX];
  snprintf(library, sizeof library, "%s/korvix-library-%ld", temp && *temp ? temp : "/tmp", static_cast<long>(getpid()));
  ResolveAsFarAsItGoes(library, LibraryFolder);
  // The unwinder is loaded now, not inside the first call it has to judge.
  void* frames[4];
  (void)backtrace(frames, 4);
}

#if !defined(KORVIX_FILE_GUARD_LINKED)
// Preloaded: the program's own. Its environment is not handed on to the programs it starts.
__attribute__((constructor)) void Start() {
  // A test program started by a test carries the guard linked in: it stays out of its way.
  if (dlsym(RTLD_DEFAULT, "korvix_file_guard_linked")) return;
  unsetenv("LD_PRELOAD");
  if (!dlsym(RTLD_DEFAULT, "korvix_inside_file_door")) return;
  AllowFolders();
  Armed = true;
}
#elif defined(KORVIX_FILE_GUARD_TESTS)
// A test program: armed from its start, and every program it starts loads the guard.
__attribute__((constructor)) void Start() {
  AllowFolders();
  setenv("LD_PRELOAD", KORVIX_FILE_GUARD_TESTS, 1);
  Armed = true;
}
#else
// A fuzz target. A case that fails ends the process, and libFuzzer then keeps the failing input
// (crash-, timeout-, a sanitizer's report) from its handler: that write is libFuzzer's, not the
// case's, so the guard stands aside for the handler's time. The handlers are reached two ways:
// a signal (abort, a trap, a fault, the timer of the hang limit), where the guard's handler goes
// before the one found at the first case and holds again if that one returns (the timer's
// handler returns while the case is within its limit); and a sanitizer's end, where libFuzzer's
// callback is wrapped at link time (-Wl,--wrap=__sanitizer_set_death_callback).
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGALRM, SIGXFSZ};
constexpr int kFatalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
struct sigaction Earlier[kFatalCount];

void AtFatalSignal(int sig, siginfo_t* info, void* context) {
  int i = 0;
  while (i < kFatalCount && kFatalSignals[i] != sig) ++i;
  if (i == kFatalCount) return;
  const bool was = Armed.exchange(false);
  const struct sigaction& earlier = Earlier[i];
  if (earlier.sa_flags & SA_SIGINFO) {
    earlier.sa_sigaction(sig, info, context);
  } else if (earlier.sa_handler == SIG_DFL) {
    signal(sig, SIG_DFL);
    raise(sig);
  } else if (earlier.sa_handler != SIG_IGN) {
    earlier.sa_handler(sig);
  }
  Armed = was;
}

void StandAsideAtFatalSignals() {
  for (int i = 0; i < kFatalCount; ++i) {
    struct sigaction mine;
    memset(&mine, 0, sizeof mine);
    if (sigaction(kFatalSignals[i], nullptr, &Earlier[i]) != 0) continue;
    mine.sa_sigaction = AtFatalSignal;
    sigemptyset(&mine.sa_mask);
    mine.sa_flags = SA_SIGINFO | (Earlier[i].sa_flags & (SA_ONSTACK | SA_NODEFER));
    sigaction(kFatalSignals[i], &mine, nullptr);
  }
}

void Start() {
  AllowFolders();
  StandAsideAtFatalSignals();
}
#endif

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
    if (Writes(flags)) Check(#name, AT_FDCWD, path, true);                   \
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
    if (Writes(flags)) Check(#name, dirfd, path, true);                      \
    static auto real = Real<int (*)(int, const char*, int, ...)>(#name);     \
    return real(dirfd, path, flags, mode);                                   \
  }
KORVIX_GUARD_OPENAT(openat)
KORVIX_GUARD_OPENAT(openat64)

// The fortified forms a library built with _FORTIFY_SOURCE calls.
#define KORVIX_GUARD_OPEN2(name)                                             \
  extern "C" int name(const char* path, int flags) {                         \
    if (Writes(flags)) Check(#name, AT_FDCWD, path, true);                   \
    static auto real = Real<int (*)(const char*, int)>(#name);               \
    return real(path, flags);                                                \
  }
KORVIX_GUARD_OPEN2(__open_2)
KORVIX_GUARD_OPEN2(__open64_2)
#define KORVIX_GUARD_OPENAT2(name)                                           \
  extern "C" int name(int dirfd, const char* path, int flags) {              \
    if (Writes(flags)) Check(#name, dirfd, path, true);                      \
    static auto real = Real<int (*)(int, const char*, int)>(#name);          \
    return real(dirfd, path, flags);                                         \
  }
KORVIX_GUARD_OPENAT2(__openat_2)
KORVIX_GUARD_OPENAT2(__openat64_2)

#define KORVIX_GUARD_CREAT(name)                                             \
  extern "C" int name(const char* path, mode_t mode) {                       \
    Check(#name, AT_FDCWD, path, true);                                      \
    static auto real = Real<int (*)(const char*, mode_t)>(#name);            \
    return real(path, mode);                                                 \
  }
KORVIX_GUARD_CREAT(creat)
KORVIX_GUARD_CREAT(creat64)

#define KORVIX_GUARD_FOPEN(name)                                             \
  extern "C" FILE* name(const char* path, const char* mode) {                \
    if (ModeWrites(mode)) Check(#name, AT_FDCWD, path, true);                \
    static auto real = Real<FILE* (*)(const char*, const char*)>(#name);     \
    return real(path, mode);                                                 \
  }
KORVIX_GUARD_FOPEN(fopen)
KORVIX_GUARD_FOPEN(fopen64)

#define KORVIX_GUARD_FREOPEN(name)                                                \
  extern "C" FILE* name(const char* path, const char* mode, FILE* stream) {       \
    if (ModeWrites(mode)) Check(#name, AT_FDCWD, path, true);                     \
    static auto real = Real<FILE* (*)(const char*, const char*, FILE*)>(#name);   \
    return real(path, mode, stream);                                              \
  }
KORVIX_GUARD_FREOPEN(freopen)
KORVIX_GUARD_FREOPEN(freopen64)

extern "C" int rename(const char* from, const char* to) {
  Check("rename", AT_FDCWD, from, false, AT_FDCWD, to);
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}
extern "C" int renameat(int fromfd, const char* from, int tofd, const char* to) {
  Check("renameat", fromfd, from, false, tofd, to);
  static auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  return real(fromfd, from, tofd, to);
}
extern "C" int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags) {
  Check("renameat2", fromfd, from, false, tofd, to);
  static auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return real(fromfd, from, tofd, to, flags);
}
extern "C" int link(const char* from, const char* to) {
  Check("link", AT_FDCWD, to, false);
  static auto real = Real<int (*)(const char*, const char*)>("link");
  return real(from, to);
}
extern "C" int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
  Check("linkat", tofd, to, false);
  static auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  return real(fromfd, from, tofd, to, flags);
}
extern "C" int symlink(const char* target, const char* name) {
  Check("symlink", AT_FDCWD, name, false);
  static auto real = Real<int (*)(const char*, const char*)>("symlink");
  return real(target, name);
}
extern "C" int symlinkat(const char* target, int dirfd, const char* name) {
  Check("symlinkat", dirfd, name, false);
  static auto real = Real<int (*)(const char*, int, const char*)>("symlinkat");
  return real(target, dirfd, name);
}
extern "C" int unlink(const char* path) {
  Check("unlink", AT_FDCWD, path, false);
  static auto real = Real<int (*)(const char*)>("unlink");
  return real(path);
}
extern "C" int unlinkat(int dirfd, const char* path, int flags) {
  Check("unlinkat", dirfd, path, false);
  static auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  return real(dirfd, path, flags);
}
extern "C" int remove(const char* path) {
  Check("remove", AT_FDCWD, path, false);
  static auto real = Real<int (*)(const char*)>("remove");
  return real(path);
}
extern "C" int rmdir(const char* path) {
  Check("rmdir", AT_FDCWD, path, false);
  static auto real = Real<int (*)(const char*)>("rmdir");
  return real(path);
}
extern "C" int truncate(const char* path, off_t size) {
  Check("truncate", AT_FDCWD, path, true);
  static auto real = Real<int (*)(const char*, off_t)>("truncate");
  return real(path, size);
}
extern "C" int truncate64(const char* path, off_t size) {
  Check("truncate64", AT_FDCWD, path, true);
  static auto real = Real<int (*)(const char*, off_t)>("truncate64");
  return real(path, size);
}

#if defined(KORVIX_FILE_GUARD_LINKED) && !defined(KORVIX_FILE_GUARD_TESTS)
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

// The callback libFuzzer gives the sanitizers for their end (a report that halts the process).
namespace {
void (*FuzzerAtDeath)() = nullptr;
void AtSanitizerDeath() {
  Armed = false;
  if (FuzzerAtDeath) FuzzerAtDeath();
}
}  // namespace
extern "C" void __real___sanitizer_set_death_callback(void (*callback)());
extern "C" void __wrap___sanitizer_set_death_callback(void (*callback)()) {
  FuzzerAtDeath = callback;
  __real___sanitizer_set_death_callback(callback ? AtSanitizerDeath : nullptr);
}
#endif
