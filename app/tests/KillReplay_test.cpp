// Whole replays of "korvix ALL script" over a Windows-1251 tree, killed at moments of their own
// progress, or starved of disk space. A replay is killed as it takes its n-th file (it stops
// itself there, KORVIX_TEST_STOP_AT_ITEM, and the test kills it with SIGKILL) or as its writing
// takes a file past a size inside a big file (the kernel ends it there, RLIMIT_FSIZE): either
// moment is the same however fast the machine is, so every moment is a kill. After each, every
// input file is its original or its whole result, every other file is whole, and a second replay
// of the same script ends with the tree an uninterrupted run gives.
//
// The CI size is small; a longer run by hand, for example:
//   KORVIX_KILL_FILES=300 KORVIX_KILL_BIG=4 KORVIX_KILL_BIG_KB=4096 KORVIX_KILL_MOMENTS=50
//     build/tests/korvix_app_window_tests --korvix_test_file=KillReplay_test
// (with those variables in the environment)
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "CommandLineReplay.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
// A tree: each file's path below the root (file-system bytes) and its contents.
using Tree = std::map<std::string, std::string>;

int EnvInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : def;
}

struct TSize {
  int files = EnvInt("KORVIX_KILL_FILES", 30);      // small files in three folders
  int big = EnvInt("KORVIX_KILL_BIG", 2);           // big files in a folder of their own
  int bigKb = EnvInt("KORVIX_KILL_BIG_KB", 1024);   // the size of each big file
  int moments = EnvInt("KORVIX_KILL_MOMENTS", 3);   // kills per way of writing
};

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Every file below root but those below the program folder "home".
Tree ReadTree(const fs::path& root) {
  Tree t;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (rel == "home") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) t[rel] = ReadBytes(it->path());
  }
  return t;
}

// The first few paths where two trees differ, for a failure message.
std::string TreeDiff(const Tree& got, const Tree& want) {
  std::string out;
  int n = 0;
  for (const auto& [path, bytes] : got)
    if (!want.count(path) || want.at(path) != bytes) {
      if (n++ < 8) out += (want.count(path) ? "differs: " : "extra: ") + path + "\n";
    }
  for (const auto& [path, bytes] : want)
    if (!got.count(path) && n++ < 8) out += "missing: " + path + "\n";
  return out;
}

bool IsTempName(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name.rfind(".ququ-", 0) == 0 || name.rfind(".korvix-", 0) == 0;
}

// The Windows-1251 tree: small files (Cyrillic names among them), CR LF and LF-only texts, some
// without the word the query replaces, and big files in "большие".
void MakeTree(const fs::path& tree, const TSize& size) {
  const std::string dirs[] = {"тексты", "тексты/под", "прочее"};
  for (int i = 0; i < size.files; ++i) {
    const std::string name = dirs[i % 3] + "/" + (i % 4 == 0 ? "файл" : "f") + std::to_string(i) + ".txt";
    const std::string eol = i % 5 == 0 ? "\n" : "\r\n";
    std::string bytes;
    const int lines = 3 + (i * 37) % 200;
    for (int k = 0; k < lines; ++k)
      bytes += (k % 3 == 0 && i % 7 != 0 ? "Привет, мир! строка " : "строка без слова ") + std::to_string(k) + eol;
    WriteBytes(tree / ToFsPath(name), bytes);
  }
  WriteBytes(tree / ToFsPath("тексты/заметка.dat"), "мир\r\n");  // not of the run's mask
  for (int b = 0; b < size.big; ++b) {
    std::string bytes;
    for (int k = 0; bytes.size() < static_cast<size_t>(size.bigKb) * 1024; ++k)
      bytes += "мир номер " + std::to_string(k) + ", и снова мир; строка большого файла\r\n";
    WriteBytes(tree / ToFsPath("большие/b" + std::to_string(b) + ".txt"), bytes);
  }
}

// A case of a table: what it is called and what it is.
template <class T>
struct TNamed {
  const char* name;
  T value;
};

// The ways a run writes its results.
enum class TWay { InPlaceWithBackups, InPlaceWithCopies, IntoOutputTree };
const TNamed<TWay> kWays[] = {{"in place, .bak backups", TWay::InPlaceWithBackups},
                          {"in place, copies in a work folder", TWay::InPlaceWithCopies},
                          {"into an output tree", TWay::IntoOutputTree}};

std::string Cp1251(const fs::path& p) {
  std::string s;
  FromFsPath(p, s);
  return s;
}

// The script of a run that replaces "мир" by "земля" over root/tree with its query in root/home.
Lines RunScript(TWay way, const fs::path& root) {
  const std::string tree = Cp1251(root / "tree") + "/", out = Cp1251(root / "out") + "/";
  Lines s = {"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/Входной текст: 0", "/2/Выходной текст: 0", "/3/Входной каталог: " + tree,
             "/4/Шаблон: *.txt",         "/5/С подкаталогами: 1", "/13/вид протокола (индекс): 0",
             "/15/Запрос: " + Cp1251(root / "home" / "query.txt")};
  s.push_back("/9/Выходной каталог: " + (way == TWay::IntoOutputTree ? out : tree));
  s.push_back("[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]");
  switch (way) {
    case TWay::InPlaceWithBackups:
      s.insert(s.end(), {"/1/запись измененных файлов (индекс): 1", "/2/выходной каталог: " + tree,
                         "/3/сохранять копии (признак): 0"});
      break;
    case TWay::InPlaceWithCopies:
      s.insert(s.end(), {"/1/запись измененных файлов (индекс): 1", "/2/выходной каталог: " + tree,
                         "/3/сохранять копии (признак): 1",
                         "/4/рабочий каталог: " + Cp1251(root / "copies") + "/",
                         "/5/создать дерево исходного каталога (признак): 1",
                         "/6/копировать в рабочий каталог (индекс): 2"});
      break;
    case TWay::IntoOutputTree:
      s.insert(s.end(), {"/1/запись измененных файлов (индекс): 0", "/2/выходной каталог: " + out,
                         "/4/рабочий каталог: " + out, "/5/создать дерево исходного каталога (признак): 1"});
      break;
  }
  s.push_back(">НАЧАТЬ: 14");
  return s;
}

// The file operations by list over the files of root/tree.
enum class TListOp { CopyIntoStructuredTree, MoveIntoStructuredTree, Join };
const TNamed<TListOp> kListOps[] = {{"copy into a structured tree", TListOp::CopyIntoStructuredTree},
                                {"move into a structured tree", TListOp::MoveIntoStructuredTree},
                                {"join", TListOp::Join}};

// The script: the left list made from the .txt files of the tree (relative to it), then the
// operation into root/out.
Lines ListScript(TListOp op, const fs::path& root) {
  const std::string tree = Cp1251(root / "tree") + "/", out = Cp1251(root / "out") + "/";
  const bool structured = op != TListOp::Join;
  return {"#[СОЗДАНИЕ СПИСКОВ] {1}",
          "/1/источник списка (индекс): 0",
          "/2/входной (базовый) каталог: " + tree,
          "/3/шаблоны входных файлов: *.txt",
          "/4/искать в подкаталогах (признак): 1",
          "/5/неполный путь к файлу (признак): 1",
          "/6/левый список (признак): 1",
          "/7/правый список (признак): 0",
          "/8/новый список (признак): 1",
          "/9/добавить в список (признак): 0",
          "/10/содержимое списка (индекс): 0",
          ">ПО ВХОДНОМУ КАТАЛОГУ",
          "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {2}",
          "/1/тип операции (индекс): 0",
          "/2/входной (базовый) каталог: " + tree,
          "/3/шаблоны входных файлов: *.txt",
          "/4/базировать путь к файлу (признак): 1",
          "/5/выходной каталог: " + out,
          std::string("/8/создать структуру базы (признак): ") + (structured ? "1" : "0"),
          "/9/левый список (признак): 1",
          "/10/правый список (признак): 0",
          "/11/содержимое списка (индекс): 0",
          op == TListOp::CopyIntoStructuredTree   ? ">ПЕРЕПИСАТЬ"
          : op == TListOp::MoveIntoStructuredTree ? ">ПЕРЕМЕСТИТЬ"
                                                  : ">ОБЪЕДИНИТЬ: " + out + "все.txt"};
}

// How a replay is started. limitBytes > 0 caps the size of every file the program writes: a
// write beyond it fails as on a full disk, or with limitEnds ends the process there as a kill
// would. stopAtItem > 0: the process stops itself as it takes that file.
struct TReplayStart {
  long limitBytes = 0;
  bool limitEnds = false;
  int stopAtItem = 0;
  int stopAtPlaced = 0;  // the process stops itself as it has put that result in place
};

// One trial: a copy of the tree under root, with its program folder root/home holding the query
// of the runs and the script.
class TTrial {
 public:
  TTrial(const fs::path& root, const fs::path& pristine, const std::function<Lines(const fs::path&)>& script,
         const char* replacement = "земля")
      : root_(root) {
    fs::create_directories(root / "home");
    fs::create_directories(root / "out");
    fs::copy(pristine, root / "tree", fs::copy_options::recursive);
    ContextTable query;
    query.Titles = {"", "Поиск", "Замена", ""};
    query.Rows.push_back({"1", "мир", replacement, ""});
    EXPECT_TRUE(SaveContextTable(query, Cp1251(root / "home" / "query.txt"), false).Ok());
    Script(script(root));
  }

  // The script the next replay replays.
  void Script(const Lines& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    WriteBytes(root_ / "home" / "script.txt", bytes);
  }

  const fs::path& Root() const { return root_; }
  fs::path Protocol() const { return root_ / "home" / "_protoc.txt"; }
  QString Home() const { return QString::fromStdString((root_ / "home").string()); }

  void Start(QProcess& p, const TReplayStart& how = {}) {
    if (how.limitBytes > 0)
      p.setChildProcessModifier([how] {
        ::signal(SIGXFSZ, how.limitEnds ? SIG_DFL : SIG_IGN);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        const rlimit r{static_cast<rlim_t>(how.limitBytes), static_cast<rlim_t>(how.limitBytes)};
        ::setrlimit(RLIMIT_FSIZE, &r);
      });
    QProcessEnvironment more;
    if (how.stopAtItem > 0)
      more.insert(QStringLiteral("KORVIX_TEST_STOP_AT_ITEM"), QString::number(how.stopAtItem));
    if (how.stopAtPlaced > 0)
      more.insert(QStringLiteral("KORVIX_TEST_STOP_AT_PLACED"), QString::number(how.stopAtPlaced));
    StartCommandLineScript(p, Home(), "script.txt", more);
    ASSERT_TRUE(p.waitForStarted(10000));
  }

  // A replay of the long version may take minutes on a busy machine.
  TCommandLineReplay Run() { return RunCommandLineScript(Home(), "script.txt", 900000); }

 private:
  fs::path root_;
};

using TScript = std::function<Lines(const fs::path&)>;

class KillReplay : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  TSize size;
  fs::path base, pristine;
  Tree original;  // the pristine tree as "tree/..."
  std::uintmax_t bigBytes = 0;
  int killsTotal = 0, momentsTotal = 0;

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    base = tmp.path().toStdString();
    pristine = base / "pristine";
    MakeTree(pristine, size);
    for (const auto& [path, bytes] : ReadTree(pristine)) original["tree/" + path] = bytes;
    bigBytes = static_cast<std::uintmax_t>(size.bigKb) * 1024;
    // What a replay puts into the desktop trash stays in the test's folder.
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
  }
  void TearDown() override {
    if (momentsTotal > 0) std::cout << "kills survived: " << killsTotal << " of " << momentsTotal << " moments\n";
  }

  // What an uninterrupted replay of the script leaves: its tree and its work protocol's size.
  Tree want;
  std::uintmax_t protocolSize = 0;
  void Reference(const TScript& script) {
    TTrial ref(base / "reference", pristine, script);
    const TCommandLineReplay r = ref.Run();
    ASSERT_TRUE(r.finished) << r.err;
    ASSERT_EQ(r.rc, 0) << r.err;
    want = ReadTree(ref.Root());
    std::error_code ec;
    protocolSize = fs::file_size(ref.Protocol(), ec);
    if (ec) protocolSize = 0;
    ASSERT_NE(TreeDiff(want, original), "") << "the reference replay changed nothing";
    fs::remove_all(ref.Root());
  }

  // The input files of the tree, which a run walks and a file operation's list holds.
  int Inputs() const {
    int n = 0;
    for (const auto& [path, bytes] : original) n += fs::path(path).extension() == ".txt";
    return n;
  }

  // Starts the trial's replay as how says and kills it at its moment: a replay that stops itself
  // as it takes its file is killed there with SIGKILL, one whose writing passes its limit is ended
  // there by the kernel. True when it was killed, false when it ended by itself.
  bool KillAt(TTrial& trial, const TReplayStart& how) {
    QProcess p;
    trial.Start(p, how);
    if (::testing::Test::HasFatalFailure()) return false;
    if ((how.stopAtItem > 0 || how.stopAtPlaced > 0) && StoppedItself(p))
      ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(900000);
    return p.exitStatus() == QProcess::CrashExit;
  }

  // The temporaries a stopped replay may leave are those a restart clears.
  static void ExpectTempClearable(const std::string& path) {
    long pid = 0;
    EXPECT_TRUE(IsProgramTempName(fs::path(path).filename().string(), pid)) << "not cleared by a restart: " << path;
  }

  // What a stopped run may leave: each input file its original or its whole result, every other
  // file (backup, copy, output) whole.
  void ExpectWhole(const Tree& got, const Tree& want) {
    for (const auto& [path, bytes] : original) {
      ASSERT_TRUE(got.count(path)) << "lost: " << path;
      EXPECT_TRUE(got.at(path) == bytes || got.at(path) == want.at(path)) << "half-written: " << path;
    }
    for (const auto& [path, bytes] : got) {
      if (original.count(path)) continue;
      if (IsTempName(path)) {
        ExpectTempClearable(path);
        continue;
      }
      ASSERT_TRUE(want.count(path)) << "unexpected: " << path;
      EXPECT_EQ(bytes, want.at(path)) << "incomplete: " << path;
    }
  }

  // What a stopped file operation may leave: every file at its source or at its target (after a
  // move), whole; the joined file whole or absent.
  void ExpectListOpWhole(TListOp op, const Tree& got, const Tree& want) {
    for (const auto& [path, bytes] : original) {
      const std::string target = "out/" + path.substr(5);
      const bool atSource = got.count(path) != 0;
      const bool atTarget = op != TListOp::Join && got.count(target) != 0;
      if (op != TListOp::MoveIntoStructuredTree) {
        ASSERT_TRUE(atSource) << "lost: " << path;
      }
      ASSERT_TRUE(atSource || atTarget) << "at neither place: " << path;
      if (atSource) {
        EXPECT_EQ(got.at(path), bytes) << "changed: " << path;
      }
      if (atTarget) {
        EXPECT_EQ(got.at(target), bytes) << "incomplete: " << target;
      }
    }
    for (const auto& [path, bytes] : got) {
      if (IsTempName(path)) {
        ExpectTempClearable(path);
      } else if (!original.count(path) && !original.count("tree/" + path.substr(4))) {
        EXPECT_TRUE(want.count(path) && want.at(path) == bytes) << "incomplete: " << path;
      }
    }
  }

  // The replay ends normally and leaves the reference tree.
  void ExpectReplayFinishes(TTrial& trial, const Tree& want) {
    const TCommandLineReplay r = trial.Run();
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 0) << r.err;
    const Tree got = ReadTree(trial.Root());
    EXPECT_TRUE(got == want) << TreeDiff(got, want);
  }

  // The share of the work done at moment j of the moments: spread over the whole run.
  double Share(int j) const { return (j + 1.0) / (size.moments + 1.0); }
  // Odd moments fall inside the writing of a big file, even ones between files.
  bool InBigFile(int j) const { return j % 2 == 1 && size.big > 0; }
  // The file a replay takes at that share of its calls of the stop point (ItemStarting).
  static int ItemAt(double share, int calls) { return std::clamp(static_cast<int>(share * calls) + 1, 1, calls); }
  // The moment inside a big file at that share of its bytes: the first file whose writing passes
  // them, the big files being the first of the tree and far larger than the rest.
  TReplayStart InBigFileAt(double share) const {
    return {static_cast<long>(static_cast<double>(bigBytes) * share), true, 0};
  }

  // At every moment: a replay of the script on a fresh copy of the tree, killed at
  // moment(inBigFile, share); what it left is checked with check, and a second replay must finish
  // the job.
  using TMoment = std::function<TReplayStart(bool inBig, double share)>;
  void KillAtEveryMoment(const TScript& script, const Tree& want, const TMoment& moment,
                         const std::function<void(const Tree&)>& check) {
    int kills = 0;
    for (int j = 0; j < size.moments; ++j) {
      SCOPED_TRACE("moment " + std::to_string(j));
      TTrial trial(base / ("k" + std::to_string(j)), pristine, script);
      kills += KillAt(trial, moment(InBigFile(j), Share(j)));
      ASSERT_NO_FATAL_FAILURE(check(ReadTree(trial.Root())));
      ASSERT_NO_FATAL_FAILURE(ExpectReplayFinishes(trial, want));
      fs::remove_all(trial.Root());
    }
    // Every moment lies inside the replay, however fast it goes.
    EXPECT_EQ(kills, size.moments);
    killsTotal += kills;
    momentsTotal += size.moments;
  }
};

TEST_F(KillReplay, EveryKilledRunLeavesFilesWholeAndAReplayFinishesIt) {
  for (const TNamed<TWay>& w : kWays) {
    SCOPED_TRACE(w.name);
    const TScript script = [&](const fs::path& root) { return RunScript(w.value, root); };
    ASSERT_NO_FATAL_FAILURE(Reference(script));
    ASSERT_GT(protocolSize, 0u);
    // A run takes its first file as it starts, every further one at the stop point.
    const int calls = Inputs() - 1;
    KillAtEveryMoment(
        script, want,
        [&](bool inBig, double share) {
          return inBig ? InBigFileAt(share) : TReplayStart{0, false, ItemAt(share, calls)};
        },
        [&](const Tree& got) { ExpectWhole(got, want); });
  }
}

TEST_F(KillReplay, EveryKilledFileOperationLeavesEachFileAtItsSourceOrItsTarget) {
  for (const TNamed<TListOp>& c : kListOps) {
    SCOPED_TRACE(c.name);
    const TScript script = [&](const fs::path& root) { return ListScript(c.value, root); };
    ASSERT_NO_FATAL_FAILURE(Reference(script));
    size_t outFiles = 0, joined = 0;
    for (const auto& [path, bytes] : want)
      if (path.rfind("out/", 0) == 0) ++outFiles, joined = bytes.size();
    ASSERT_GT(outFiles, 0u);
    // The operation takes every file of its list at the stop point; the join writes one file of
    // all of them, a move on one file system writes none.
    const int calls = Inputs();
    KillAtEveryMoment(
        script, want,
        [&](bool inBig, double share) {
          if (c.value == TListOp::Join)
            return TReplayStart{static_cast<long>(static_cast<double>(joined) * share), true, 0};
          if (inBig && c.value == TListOp::CopyIntoStructuredTree) return InBigFileAt(share);
          return TReplayStart{0, false, ItemAt(share, calls)};
        },
        [&](const Tree& got) { ExpectListOpWhole(c.value, got, want); });
  }
}

// A run paused at the find of its second file ("До конца текущего файла" in the first, then
// "Приостановить"), continued with "Для всех файлов" from a page set to write another way and
// killed (SIGKILL where it stopped itself) as it takes a file, or right after it has put a result
// in place, then continued again from that page: every file is edited once and written where the
// paused run writes it, as by the run without the pause ("мир" -> "мир2": a file edited twice reads
// "мир22"), in place with ".bak" backups, with copies, and into an output tree; the second
// continue says nothing of the paused file having changed, and its end counts the finds the run
// without the pause counts.
TEST_F(KillReplay, AContinueKilledAtAnyFileIsFinishedByTheNextWithEachFileEditedOnce) {
  TSize small = size;
  small.big = 0;
  const fs::path tree = base / "small";
  MakeTree(tree, small);
  Tree smallOriginal;
  for (const auto& [path, bytes] : ReadTree(tree)) smallOriginal["tree/" + path] = bytes;
  // The last count of finds a replay's protocol tells.
  const auto count = [](const fs::path& protocol) {
    const std::string text = ReadBytes(protocol), mark = "( найдено контекстов: ";
    const size_t at = text.rfind(mark);
    return at == std::string::npos ? std::string("none") : text.substr(at, text.find(')', at) - at);
  };
  for (size_t k = 0; k < std::size(kWays); ++k) {
    const TNamed<TWay>& w = kWays[k];
    SCOPED_TRACE(w.name);
    // The page of a way, without its ">НАЧАТЬ".
    const auto pageOf = [](TWay way, const fs::path& root) {
      Lines s = RunScript(way, root);
      s.pop_back();
      return s;
    };
    const auto page = [&](const fs::path& root) { return pageOf(w.value, root); };
    TTrial ref(base / "reference", tree, [&](const fs::path& root) {
      Lines s = page(root);
      s.push_back(">НАЧАТЬ: 14");
      return s;
    }, "мир2");
    const TCommandLineReplay whole = ref.Run();
    ASSERT_TRUE(whole.finished && whole.rc == 0) << whole.err;
    const Tree want = ReadTree(ref.Root());
    const std::string wantCount = count(ref.Protocol());
    ASSERT_NE(wantCount, "none");
    fs::remove_all(ref.Root());
    // Each file of the tree but the two of the pause is taken by the continue at the stop point;
    // the last ones are left for the second continue to find something.
    const int calls = static_cast<int>(std::count_if(smallOriginal.begin(), smallOriginal.end(), [](const auto& f) {
                        return fs::path(f.first).extension() == ".txt";
                      })) - 8;
    ASSERT_GT(calls, 1);
    int kills = 0;
    for (int j = 0; j < size.moments; ++j) {
      SCOPED_TRACE("moment " + std::to_string(j));
      TTrial trial(base / ("c" + std::to_string(j)), tree, [&](const fs::path& root) {
        Lines s = page(root);
        s.push_back(">НАЧАТЬ: 12: 3");
        return s;
      }, "мир2");
      const TCommandLineReplay paused = trial.Run();
      ASSERT_TRUE(paused.finished && paused.rc == 0) << paused.err;
      ASSERT_TRUE(fs::exists(trial.Root() / "home" / "_Ecntx0.bnr")) << "the run was not paused";
      // The continues replay the page set to write the next way: they write as the paused run.
      Lines resume = pageOf(kWays[(k + 1) % std::size(kWays)].value, trial.Root());
      resume.insert(resume.end(),
                    {"[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]", "/1/начало редактирования (индекс): 0", ">ПРОДОЛЖИТЬ: 14"});
      trial.Script(resume);
      // Odd moments right after a result is put in place, even ones as a file is taken.
      const int at = ItemAt(Share(j), j % 2 == 1 ? calls / 2 : calls);
      kills += KillAt(trial, j % 2 == 1 ? TReplayStart{0, false, 0, at} : TReplayStart{0, false, at, 0});
      const TCommandLineReplay again = trial.Run();
      ASSERT_TRUE(again.finished) << again.err;
      EXPECT_EQ(again.rc, 0) << again.err;
      EXPECT_EQ(again.err.find(Cp1251ToUtf8("изменен после приостановки")), std::string::npos) << again.err;
      const Tree got = ReadTree(trial.Root());
      EXPECT_TRUE(got == want) << TreeDiff(got, want);
      EXPECT_EQ(count(trial.Protocol()), wantCount);
      fs::remove_all(trial.Root());
    }
    EXPECT_EQ(kills, size.moments) << "a continue ended before its moment";
  }
}

TEST_F(KillReplay, AFullDiskStopsTheFileItHitsAndLosesNothing) {
  if (size.big == 0) GTEST_SKIP() << "no big files";
  for (const TNamed<TWay>& w : kWays) {
    SCOPED_TRACE(w.name);
    const TScript script = [&](const fs::path& root) { return RunScript(w.value, root); };
    ASSERT_NO_FATAL_FAILURE(Reference(script));
    TTrial trial(base / "full", pristine, script);
    QProcess p;
    // Every small file fits, no big one does.
    ASSERT_NO_FATAL_FAILURE(trial.Start(p, {static_cast<long>(bigBytes / 2), false, 0}));
    ASSERT_TRUE(p.waitForFinished(900000));
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_NE(err.find("korvix: "), std::string::npos) << "the failure was not reported: " << err;
    const Tree got = ReadTree(trial.Root());
    ASSERT_NO_FATAL_FAILURE(ExpectWhole(got, want));
    for (const auto& [path, bytes] : got) EXPECT_FALSE(IsTempName(path)) << "left behind: " << path;
    for (int b = 0; b < size.big; ++b) {
      const std::string big = "tree/" + ToFsPath("большие/b" + std::to_string(b) + ".txt").string();
      EXPECT_EQ(got.at(big), original.at(big)) << big;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectReplayFinishes(trial, want));
    fs::remove_all(trial.Root());
  }
}

TEST_F(KillReplay, AFileMadeReadOnlyMidRunIsReportedAndKeptWhole) {
  for (const TNamed<TWay>& w : kWays) {
    if (w.value == TWay::IntoOutputTree) continue;  // inputs are only read there
    SCOPED_TRACE(w.name);
    const TScript script = [&](const fs::path& root) { return RunScript(w.value, root); };
    ASSERT_NO_FATAL_FAILURE(Reference(script));
    TTrial trial(base / "readonly", pristine, script);
    QProcess p;
    // A quarter into the run, where it stops itself, the last input file in the tree's order that
    // the run changes is made read-only; the run goes on and meets it read-only, however fast it
    // goes.
    ASSERT_NO_FATAL_FAILURE(trial.Start(p, {0, false, ItemAt(0.25, Inputs() - 1)}));
    ASSERT_TRUE(StoppedItself(p)) << "the run ended before a quarter of its files";
    std::string victim;
    for (auto it = original.rbegin(); it != original.rend() && victim.empty(); ++it)
      if (it->second != want.at(it->first)) victim = it->first;
    ASSERT_FALSE(victim.empty());
    EXPECT_EQ(ReadBytes(trial.Root() / victim), original.at(victim)) << "the run was past the file";
    fs::permissions(trial.Root() / victim, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
    ASSERT_TRUE(p.waitForFinished(900000));
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_NE(err.find(Cp1251ToUtf8("korvix: Не удалось переименовать файл")), std::string::npos) << err;
    EXPECT_NE(err.find(fs::path(victim).filename().string()), std::string::npos) << err;
    Tree got = ReadTree(trial.Root());
    EXPECT_EQ(got.at(victim), original.at(victim)) << "the read-only file was changed";
    // Its result is kept whole beside it under a name a user sees ("name.edited") and reported;
    // every other file is whole.
    int keptResults = 0;
    for (auto it = got.begin(); it != got.end();) {
      if (it->first.rfind(victim + ".edited", 0) == 0) {
        EXPECT_EQ(it->second, want.at(victim)) << it->first;
        fs::remove(trial.Root() / it->first);
        it = got.erase(it);
        ++keptResults;
      } else {
        ++it;
      }
    }
    EXPECT_EQ(keptResults, 1);
    ASSERT_NO_FATAL_FAILURE(ExpectWhole(got, want));
    // Writable again, the file is done by a replay.
    fs::permissions(trial.Root() / victim, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_NO_FATAL_FAILURE(ExpectReplayFinishes(trial, want));
    fs::remove_all(trial.Root());
  }
}

}  // namespace
