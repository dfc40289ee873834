// The context engine over the benchmark corpus tree (../shared/bench/make-corpus.sh: 200 MB in
// 2,000 Windows-1251 files), side by side in one run with perl and GNU sed doing the same job:
// every file is read, the one-row table is applied line by line through ApplyContextsToLine as
// the run driver calls it (pass after pass until the line is finished), and the result is
// written into an output tree; perl -pi and sed -i work on copies of the tree. The output trees
// are compared byte for byte. Jobs:
//   literal  one word replaced by another ("год" -> "лето")
//   swap     a Cyrillic word and the Latin word after it exchanged with groups
//            ("{[А-Яа-яЁё]+} {[A-Za-z]+}" -> "#2#1", perl 's/([А-Яа-яЁё]+) ([A-Za-z]+)/$2 $1/g')
// Times are wall and CPU seconds of one thread; the engine's peak memory is the process's own
// (ru_maxrss). Arguments: the jobs to run (default both); "--engine-only" leaves perl and sed
// out (for callgrind); "--plain" also runs each job with the interpreter's direct step switched
// off (the full walk), its output held against the direct step's. KORVIX_CORPUS (default /work/corpus/tree), KORVIX_BENCH_FILES (only the
// first N files, by name), KORVIX_BENCH_OUT (default /tmp/korvix_bench_tree).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "foundation/EditRec.h"
#include "foundation/ProcessStart.h"
#include "foundation/SharedState.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name, const char* def) {
  const char* v = std::getenv(name);
  return v && *v ? v : def;
}

struct Job {
  const char* name;
  const char* search;   // the table's one row
  const char* replace;
  const char* perl;     // the perl -pi expression
  const char* sed;      // the sed -E -i expression
};

const Job Jobs[] = {
    {"literal", "год", "лето", "s/год/лето/g", "s/год/лето/g"},
    {"swap", "{[А-Яа-яЁё]+} {[A-Za-z]+}", "#2#1", "s/([А-Яа-яЁё]+) ([A-Za-z]+)/$2 $1/g",
     "s/([А-Яа-яЁё]+) ([A-Za-z]+)/\\2 \\1/g"},
};

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// User and system CPU seconds.
struct Cpu {
  double user = 0, sys = 0;
};

Cpu CpuSeconds(int who) {
  rusage ru{};
  getrusage(who, &ru);
  return {static_cast<double>(ru.ru_utime.tv_sec) + static_cast<double>(ru.ru_utime.tv_usec) / 1e6,
          static_cast<double>(ru.ru_stime.tv_sec) + static_cast<double>(ru.ru_stime.tv_usec) / 1e6};
}

long PeakKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

std::string Quoted(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

// The files of the tree, relative to it, sorted by name.
std::vector<fs::path> Files(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root));
  std::sort(files.begin(), files.end());
  const long limit = std::atol(Env("KORVIX_BENCH_FILES", "0").c_str());
  if (limit > 0 && static_cast<size_t>(limit) < files.size()) files.resize(static_cast<size_t>(limit));
  return files;
}

bool ReadAll(const fs::path& p, std::string& out) {
  const int fd = ::open(p.c_str(), O_RDONLY);
  if (fd < 0) return false;
  out.clear();
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteAll(const fs::path& p, const std::string& text) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

// One file through the interpreter, line by line, as the run driver calls it.
void ApplyToText(const std::string& text, std::string& out) {
  TEditRec& e = *EDR;
  ResetEditFileState();
  out.clear();
  int count = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    ++count;
    at = end == std::string::npos ? text.size() : end + 2;
  }
  e.FileLineCount = count;
  e.LineNumber = 0;
  std::string shown;
  for (size_t at = 0; at < text.size() && e.StepMode != StepStop;) {
    const size_t end = text.find("\r\n", at);
    const size_t stop = end == std::string::npos ? text.size() : end;
    ++e.LineNumber;
    e.InputLine.assign(text, at, stop - at);
    e.LinePos = e.InputLine.empty() ? 0 : 1;
    e.RowIndex = 0;
    while (ApplyContextsToLine(SearchPatList, ReplacePatList, shown, false)) {
      if (static_cast<int>(e.OutputLine.size()) < e.LinePos) break;
      e.InputLine = e.OutputLine;
      e.RowIndex = 0;
    }
    out += e.OutputLine;
    if (end != std::string::npos) out += "\r\n";
    at = end == std::string::npos ? text.size() : end + 2;
  }
}

// The same walk over the lines without the interpreter: what reading, splitting, copying and
// writing cost by themselves.
void CopyText(const std::string& text, std::string& out) {
  TEditRec& e = *EDR;
  out.clear();
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    const size_t stop = end == std::string::npos ? text.size() : end;
    e.InputLine.assign(text, at, stop - at);
    e.OutputLine = e.InputLine;
    out += e.OutputLine;
    if (end != std::string::npos) out += "\r\n";
    at = end == std::string::npos ? text.size() : end + 2;
  }
}

bool CompileRow(const Job& job) {
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  t.Rows.push_back({"", job.search, job.replace, ""});
  return Raise(BuildContextLists(t));
}

struct Timing {
  double wall = 0, cpu = 0, user = 0;  // cpu: user and system
};

void Stop(Timing& t, std::chrono::steady_clock::time_point wall0, const Cpu& cpu0, int who) {
  t.wall = Seconds(wall0);
  const Cpu now = CpuSeconds(who);
  t.user = now.user - cpu0.user;
  t.cpu = t.user + now.sys - cpu0.sys;
}

bool EngineRun(const Job* job, const fs::path& tree, const std::vector<fs::path>& files, const fs::path& out,
               Timing& t) {
  CreateEditRec();
  if (job && !CompileRow(*job)) {
    std::fprintf(stderr, "the table of %s does not compile\n", job->name);
    return false;
  }
  std::error_code ec;
  fs::remove_all(out, ec);
  for (const fs::path& f : files) fs::create_directories((out / f).parent_path());
  const Cpu cpu0 = CpuSeconds(RUSAGE_SELF);
  const auto wall0 = std::chrono::steady_clock::now();
  std::string text, result;
  bool ok = true;
  for (const fs::path& f : files) {
    if (!ReadAll(tree / f, text)) ok = false;
    if (job) ApplyToText(text, result);
    else CopyText(text, result);
    if (!WriteAll(out / f, result)) ok = false;
  }
  Stop(t, wall0, cpu0, RUSAGE_SELF);
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeEditRec();
  return ok;
}

// perl -pi or sed -i over a copy of the files; the copy is not timed.
bool ToolRun(const std::string& tool, const fs::path& tree, const std::vector<fs::path>& files, const fs::path& out,
             Timing& t) {
  std::error_code ec;
  fs::remove_all(out, ec);
  std::string list;
  for (const fs::path& f : files) {
    fs::create_directories((out / f).parent_path());
    fs::copy_file(tree / f, out / f, ec);
    list += (out / f).string();
    list += '\0';
  }
  const fs::path listFile = out.string() + ".list";
  if (!WriteAll(listFile, list)) return false;
  const Cpu cpu0 = CpuSeconds(RUSAGE_CHILDREN);
  const auto wall0 = std::chrono::steady_clock::now();
  const int rc = Shell("LC_ALL=C xargs -0 -n 200 " + tool + " < " + Quoted(listFile.string()));
  Stop(t, wall0, cpu0, RUSAGE_CHILDREN);
  fs::remove(listFile, ec);
  return rc == 0;
}

bool SameTrees(const fs::path& a, const fs::path& b, const std::vector<fs::path>& files) {
  std::string x, y;
  for (const fs::path& f : files) {
    if (!ReadAll(a / f, x) || !ReadAll(b / f, y) || x != y) {
      std::printf("  differs: %s\n", f.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  StartKorvixProcess();
  InitSharedState();
  ResetContextStateForTests();
  SetLineEventInterval(std::chrono::milliseconds(50));
  bool engineOnly = false, plain = false;
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--engine-only") engineOnly = true;
    else if (a == "--plain") plain = true;
    else wanted.push_back(a);
  }
  const fs::path tree = Env("KORVIX_CORPUS", "/work/corpus/tree");
  const fs::path out = Env("KORVIX_BENCH_OUT", "/tmp/korvix_bench_tree");
  if (!fs::is_directory(tree)) {
    std::fprintf(stderr, "no corpus tree at %s\n", tree.c_str());
    return 2;
  }
  const std::vector<fs::path> files = Files(tree);
  std::uintmax_t bytes = 0;
  for (const fs::path& f : files) bytes += fs::file_size(tree / f);
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("corpus %s: %zu files, %ju bytes; load average %.2f %.2f %.2f\n", tree.c_str(), files.size(), bytes,
              load[0], load[1], load[2]);
  // Every run below finds the tree's files read once already.
  {
    std::string text;
    for (const fs::path& f : files) ReadAll(tree / f, text);
  }
  int status = 0;
  Timing floor;
  if (!engineOnly) {
    if (!EngineRun(nullptr, tree, files, out / "floor", floor)) status = 1;
    std::printf("floor    read, split, copy and write the lines: wall %.2f s  cpu %.2f s  user %.2f s\n", floor.wall,
                floor.cpu, floor.user);
  }
  for (const Job& job : Jobs) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), job.name) == wanted.end()) continue;
    Timing engine, perl, sed;
    const fs::path engineOut = out / (std::string(job.name) + "-korvix");
    const long peakBefore = PeakKb();
    if (!EngineRun(&job, tree, files, engineOut, engine)) status = 1;
    const long peakAfter = PeakKb();
    std::printf("%-8s korvix  wall %7.2f s  cpu %7.2f s  user %7.2f s  peak %ld KB (before the run %ld KB)\n",
                job.name, engine.wall, engine.cpu, engine.user, peakAfter, peakBefore);
    if (plain) {
      Timing walk;
      const fs::path walkOut = out / (std::string(job.name) + "-walk");
      SetDirectLineSteps(false);
      if (!EngineRun(&job, tree, files, walkOut, walk)) status = 1;
      SetDirectLineSteps(true);
      const bool same = SameTrees(engineOut, walkOut, files);
      std::printf("%-8s walk    wall %7.2f s  cpu %7.2f s  user %7.2f s  (direct step off; output %s)\n", job.name,
                  walk.wall, walk.cpu, walk.user, same ? "the same" : "DIFFERS");
      if (!same) status = 1;
    }
    if (engineOnly) continue;
    const fs::path perlOut = out / (std::string(job.name) + "-perl");
    const fs::path sedOut = out / (std::string(job.name) + "-sed");
    if (!ToolRun("perl -pi -e " + Quoted(job.perl), tree, files, perlOut, perl)) status = 1;
    if (!ToolRun("sed -E -i " + Quoted(job.sed), tree, files, sedOut, sed)) status = 1;
    std::printf("%-8s perl    wall %7.2f s  cpu %7.2f s  user %7.2f s\n", job.name, perl.wall, perl.cpu, perl.user);
    std::printf("%-8s sed     wall %7.2f s  cpu %7.2f s  user %7.2f s\n", job.name, sed.wall, sed.cpu, sed.user);
    std::printf("%-8s korvix / perl: wall %.2f  cpu %.2f  user %.2f;  korvix / sed: wall %.2f  cpu %.2f  user %.2f\n",
                job.name, engine.wall / perl.wall, engine.cpu / perl.cpu, engine.user / perl.user, engine.wall / sed.wall,
                engine.cpu / sed.cpu, engine.user / sed.user);
    const bool samePerl = SameTrees(engineOut, perlOut, files);
    const bool sameSed = SameTrees(engineOut, sedOut, files);
    std::printf("%-8s output %s perl's, %s sed's\n", job.name, samePerl ? "equals" : "DIFFERS FROM",
                sameSed ? "equals" : "DIFFERS FROM");
    if (!samePerl) status = 1;
  }
  return status;
}
