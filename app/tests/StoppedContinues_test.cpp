// A continue of a paused run that is stopped by a signal, ended outright, or left without its
// record, and the continue after it, made as a user makes them: "korvix ALL script" replays over a
// folder of twenty files edited in place with ".bak" backups ("мир" -> "мир2": a file edited twice
// reads "мир22"), the run paused at the find of its second file and continued with "Для всех
// файлов". Each time the files at the end are those of the run without a pause.
//
// - The continue stopped by SIGTERM, SIGHUP or SIGINT as it edits its big tenth file (sent where
//   it has stopped itself as it takes that file): it leaves a pause of what is left, which the
//   next continue finishes (one that heard the signal only after its last file left nothing).
// - The continue killed as it takes a file, its record of the files it finished then damaged (a
//   byte changed, cut to half, emptied): the next continue is refused as a damaged state file is,
//   and changes nothing; with the record put back it finishes the run.
// - The continue whose record cannot be written (its writes capped below the size the record
//   reaches, as on a full disk): it stops at the failure, told, and the next continue finishes the
//   run without editing a file twice, even when the first was killed later.
// - A file the killed continue finished, touched or edited by hand before the next continue,
//   stays as it is.
// - The code page's run with the user code table a -> b, paused, continued after a table a -> c
//   was compiled: the continue converts with the run's table.
// - A continue that pauses again, killed at each step of its pause's writing, or its disk full
//   from each step on (a small tree of five files of three lines each, the lines of each its own):
//   one whole pause stands, the new one or the one before it, and the next continue finishes the
//   run; a pause not written is said. One that finishes every file and then finds its disk full
//   as it marks its pause spent is reported as finished, and the next continue edits nothing; so
//   does the next continue after one killed at any step of marking its pause spent.
// - One file under several names (links in the folder and to a file outside it) is edited once, in
//   the run and in its continues; a continue from a file chosen from the list of changed files
//   edits the files from there on from their originals, also after it was killed.
// - A second run of the page paused while the first's pause stands keeps that pause (a replay
//   stops, saying why); a new run over the paused folder killed outright after its first result
//   has marked the pause overtaken, so the continue asks first.
// - Pause files changed by hand (the partial output emptied or longer, the state cut at a field's
//   end) are refused with nothing written; a continue with the page's patterns and no table on the
//   page is refused, the pause kept.
// - The summary file of a run in place stays one file with every line across the pause and the
//   continues stopped, killed or paused again, also after a continue from a chosen file.
// - In the page-block window, the continue stopped by Esc or by the window's close inside its big
//   file, heard by the table's walk: the pause stays, and "Продолжить" finishes the run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CommandLineReplay.h"
#include "PageRunsByHand.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/UserCodeTable.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The first few paths where two trees differ, for a failure message.
std::string Differences(const TTree& got, const TTree& want) {
  std::string out;
  int n = 0;
  for (const auto& [path, bytes] : got)
    if ((!want.count(path) || want.at(path) != bytes) && n++ < 6)
      out += (want.count(path) ? "differs: " : "extra: ") + path + " = " + bytes.substr(0, 40) + "\n";
  for (const auto& [path, bytes] : want)
    if (!got.count(path) && n++ < 6) out += "missing: " + path + "\n";
  return out;
}

class StoppedContinues : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  std::string home, in;
  // The input folder's name: a long one makes the record of each file large beside the rest the
  // continue writes.
  std::string folder = "тексты";
  int protocolKind = 0;
  // The small tree: five files of three lines each, the lines of each file its own ("мир b 2"),
  // so that a file's text put into another shows.
  bool small = false;
  // The summary file "итог.txt" of the changed lines, into the input folder.
  bool summary = false;
  // Files with other names beside them (Fresh): a symbolic link met before its file, a hard and a
  // symbolic link met after it, and two symbolic links to a file outside the input folder.
  bool links = false;
  // Edited in place with a copy of each changed file in the working folder "копии" (else with
  // ".bak" backups).
  bool copies = false;
  std::string Outside() const { return home + "вне/общий.txt"; }

  static constexpr int kFiles = 20;
  static constexpr int kBigLines = 60000;

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    home = tmp.path().toStdString() + "/";
    ContextTable query;
    query.Titles = {"", "Поиск", "Замена", ""};
    query.Rows.push_back({"1", "мир", "мир2", ""});
    ASSERT_TRUE(SaveContextTable(query, home + "query.txt", false).Ok());
  }

  static std::string Name(int i) { return (i < 10 ? "f0" : "f") + std::to_string(i) + ".txt"; }
  static std::string BigText() {
    std::string bytes;
    for (int k = 0; k < kBigLines; ++k) bytes += "мир номер " + std::to_string(k) + "\r\n";
    return bytes;
  }

  static std::string SmallText(const std::string& name) {
    std::string bytes;
    for (int k = 1; k <= 3; ++k) bytes += "мир " + name + " " + std::to_string(k) + "\r\n";
    return bytes;
  }

  // The twenty files, the tenth a big one (or the small tree), and no pause of the page.
  void Fresh() {
    in = home + folder + "/";
    fs::remove_all(ToFsPath(in));
    fs::remove_all(ToFsPath(home + "копии/"));
    if (small) {
      for (const char* name : {"a", "b", "c", "d", "e"}) Put(in + name + ".txt", SmallText(name));
    } else {
      for (int i = 1; i <= kFiles; ++i) Put(in + Name(i), i == 10 ? BigText() : "мир\r\n");
    }
    if (links) {
      Put(Outside(), "мир\r\n");
      fs::create_symlink(Name(5), ToFsPath(in + "a_link.txt"));
      fs::create_hard_link(ToFsPath(in + Name(3)), ToFsPath(in + "z_hard.txt"));
      fs::create_symlink(Name(3), ToFsPath(in + "z_link.txt"));
      for (const char* name : {"b_out.txt", "y_out.txt"}) fs::create_symlink(ToFsPath(Outside()), ToFsPath(in + name));
    }
    for (const char* f : {"_Ecntx0.bnr", "_Efile0.txt", "_Efout0.txt", "_Edone0.bnr", "_Epause0.bnr"})
      std::remove((home + f).c_str());
  }

  Lines Page() const {
    Lines page = {"#[ЗАМЕНА КОНТЕКСТОВ] {1}",
                  "/1/входной текст (индекс): 0",
                  "/2/выходной текст (индекс): 0",
                  "/3/входной каталог: " + in,
                  "/4/шаблоны входных файлов: *.txt",
                  "/5/искать в подкаталогах (признак): 1",
                  "/7/режим замены (индекс): 1",
                  "/8/входная кодировка (индекс): 0",
                  "/9/выходной каталог: " + in,
                  "/13/вид протокола (индекс): " + std::to_string(protocolKind),
                  "/15/файл запроса: " + home + "query.txt",
                  "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]",
                  "/1/запись измененных файлов (индекс): 1",
                  "/2/выходной каталог: " + in,
                  "/3/сохранять копии (признак): 0"};
    if (copies) {
      page.back() = "/3/сохранять копии (признак): 1";
      page.insert(page.end(), {"/4/рабочий каталог: " + home + "копии/", "/5/создать дерево исходного каталога (признак): 1",
                               "/6/копировать в рабочий каталог (индекс): 2"});
    }
    if (summary)
      page.insert(page.begin() + 9, {"/11/сводный файл строк редакции (признак): 1", "/16/выходной сводный файл: итог.txt"});
    return page;
  }
  Lines Run(const char* steps) const {
    Lines s = Page();
    s.push_back(steps);
    return s;
  }
  // The continue from the file chosen from the list of changed files, with the steps given (every
  // find taken).
  Lines ContinueFrom(const std::string& name, const char* steps = ">ПРОДОЛЖИТЬ: 14") const {
    Lines s = Page();
    s.insert(s.end(), {"[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]", "/1/начало редактирования (индекс): 2",
                       "/2/шаблоны поиска и замены (индекс): 0", "/4/каталог выбранного файла: ",
                       "/5/имя выбранного файла: " + name, steps});
    return s;
  }
  // The continue at the paused position with the steps given, the patterns of the paused run (0)
  // or those of the page (1).
  Lines Continue(const char* steps = ">ПРОДОЛЖИТЬ: 14", int patterns = 0) const {
    Lines s = Page();
    s.insert(s.end(), {"[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]", "/1/начало редактирования (индекс): 0",
                       "/2/шаблоны поиска и замены (индекс): " + std::to_string(patterns), steps});
    return s;
  }

  void Script(const Lines& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    Put(home + "script.txt", bytes);
  }
  TCommandLineReplay Replay(const Lines& lines) {
    Script(lines);
    return RunCommandLineScript(tmp.path(), "script.txt");
  }

  // The files as the run without a pause leaves them.
  TTree Whole() {
    Fresh();
    const TCommandLineReplay r = Replay(Run(">НАЧАТЬ: 14"));
    EXPECT_TRUE(r.finished && r.rc == 0) << r.err;
    const TTree whole = ReadTree(in);
    if (!small) {
      EXPECT_EQ(whole.at(Name(kFiles)), "мир2\r\n");
    }
    return whole;
  }

  // The run over fresh files to the end of its first file and paused at the find of its second
  // (in the small tree: at the second line of b.txt, its first replaced).
  void Pause() {
    Fresh();
    const TCommandLineReplay r = Replay(Run(small ? ">НАЧАТЬ: 12: 11: 3" : ">НАЧАТЬ: 12: 3"));
    ASSERT_TRUE(r.finished && r.rc == 0) << r.err;
    ASSERT_TRUE(FileExists(home + "_Ecntx0.bnr")) << "the run was not paused";
    if (small) ASSERT_EQ(Get(in + "b.txt"), SmallText("b"));
    else ASSERT_EQ(Get(in + Name(2)), "мир\r\n");
  }

  // In the small tree, over a fresh pause at b.txt's second line, the continue that finishes
  // b.txt, takes c.txt's first find and pauses again at its second, stopping itself before the
  // step-th step of its pause's writing, where act acts on it (its process number given); then
  // the next continue, which must finish the run. True when it stopped there (the writing has that
  // many steps); console: what the first continue said.
  bool ContinuePausingAgainActedOnAt(int step, const std::function<void(pid_t)>& act, std::string& console) {
    bool stopped = false;
    [&] {
      ASSERT_NO_FATAL_FAILURE(Pause());
      Script(Continue(">ПРОДОЛЖИТЬ: 12: 11: 3"));
      QProcess p;
      p.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_IGN); });
      QProcessEnvironment more;
      more.insert(QStringLiteral("KORVIX_TEST_STOP_IN_PAUSE"), QString::number(step));
      StartCommandLineScript(p, tmp.path(), "script.txt", more);
      ASSERT_TRUE(p.waitForStarted(10000));
      stopped = StoppedItself(p);
      if (stopped) act(static_cast<pid_t>(p.processId()));
      ASSERT_TRUE(p.waitForFinished(60000));
      console = p.readAllStandardError().toStdString();
      ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue after it"));
    }();
    return stopped;
  }

  // The replay of script started, stopping itself at the n-th moment of the stop point named
  // (KORVIX_TEST_STOP_...), where the test acts on it.
  void StartStopping(QProcess& p, const Lines& script, const char* stop, int n) {
    Script(script);
    p.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_IGN); });
    QProcessEnvironment more;
    more.insert(QString::fromLatin1(stop), QString::number(n));
    StartCommandLineScript(p, tmp.path(), "script.txt", more);
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(StoppedItself(p)) << "the replay ended before it stopped at " << stop << " " << n;
  }
  // The same replay killed outright where it stopped itself.
  void KilledWhereItStops(const Lines& script, const char* stop, int n) {
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(StartStopping(p, script, stop, n));
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(60000);
  }

  // The continue started, stopping itself as it takes its item-th file (the third of the folder is
  // its first), its writes capped at limit bytes a file when limit > 0 (a write past it fails).
  void StartContinue(QProcess& p, int item, long limit = 0) {
    Script(Continue());
    if (limit > 0)
      p.setChildProcessModifier([limit] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        ::setrlimit(RLIMIT_FSIZE, &r);
      });
    QProcessEnvironment more;
    more.insert(QStringLiteral("KORVIX_TEST_STOP_AT_ITEM"), QString::number(item));
    StartCommandLineScript(p, tmp.path(), "script.txt", more);
    ASSERT_TRUE(p.waitForStarted(10000));
  }

  // The continue killed outright as it takes its item-th file.
  void KilledAt(int item) {
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(StartContinue(p, item));
    ASSERT_TRUE(StoppedItself(p)) << "the continue ended before its file " << item;
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(60000);
  }

  // The next continue ends as done.
  void ContinueFinishes(const char* what) {
    const TCommandLineReplay r = Replay(Continue());
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 0) << what << "\n" << r.err;
  }
};

TEST_F(StoppedContinues, ASignalInsideABigFileLeavesAPauseTheNextContinueFinishes) {
  const TTree whole = Whole();
  const struct {
    const char* name;
    int signal;
  } stops[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
  for (const auto& s : stops) {
    SCOPED_TRACE(s.name);
    ASSERT_NO_FATAL_FAILURE(Pause());
    QProcess p;
    // Files 3 to 9 are the continue's first seven; it stops itself as it takes the big one, and
    // hears the signal as it next looks at its events (the line cycle or the table's walk, which
    // look every 50 ms), most often inside the big file.
    ASSERT_NO_FATAL_FAILURE(StartContinue(p, 8));
    ASSERT_TRUE(StoppedItself(p)) << "the continue ended before its big file";
    ASSERT_EQ(Get(in + Name(9)), "мир2\r\n");
    ::kill(static_cast<pid_t>(p.processId()), s.signal);
    ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
    ASSERT_TRUE(p.waitForFinished(120000));
    const std::string console = p.readAllStandardError().toStdString();
    SCOPED_TRACE(console);
    if (ReadTree(in) != whole) {
      // The pause the signal made says so, naming the signal, in the protocol and on the console.
      const std::string protocol = Get(home + "_protoc.txt");
      EXPECT_NE(protocol.find(std::string("Процесс прерван сигналом ") + s.name), std::string::npos) << Cp1251ToUtf8(protocol);
      EXPECT_EQ(protocol.find("по Esc"), std::string::npos) << Cp1251ToUtf8(protocol);
      EXPECT_NE(console.find(Cp1251ToUtf8("Выполнение сценария прервано сигналом")), std::string::npos);
    }
    if (ReadTree(in) == whole) {
      // Heard only as the continue had edited every file: there is nothing left to continue.
      const TCommandLineReplay r = Replay(Continue());
      EXPECT_NE(r.err.find(Cp1251ToUtf8("Нет приостановленного сеанса")), std::string::npos) << r.err;
    } else {
      ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue after the signal"));
    }
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == whole) << Differences(got, whole);
  }
}

TEST_F(StoppedContinues, ADamagedRecordOfAKilledContinueIsRefusedAndChangesNothing) {
  const TTree whole = Whole();
  ASSERT_NO_FATAL_FAILURE(Pause());
  // Files 3 to 7 finished, the eighth taken.
  ASSERT_NO_FATAL_FAILURE(KilledAt(6));
  ASSERT_EQ(Get(in + Name(7)), "мир2\r\n");
  const std::string record = Get(home + "_Edone0.bnr");
  ASSERT_GT(record.size(), 200u);
  const TTree killed = ReadTree(in);
  std::string changed = record;
  changed[changed.size() * 2 / 3] ^= 0x20;
  const struct {
    const char* name;
    std::string bytes;
  } damages[] = {{"a byte changed", changed}, {"cut to half", record.substr(0, record.size() / 2)}, {"emptied", ""}};
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    Put(home + "_Edone0.bnr", d.bytes);
    const TCommandLineReplay r = Replay(Continue());
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_NE(r.rc, 0) << "the continue of a damaged record ended as done";
    EXPECT_NE(r.err.find(Cp1251ToUtf8("Файл состояния прерванного сеанса испорчен")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("_Edone0.bnr"), std::string::npos) << r.err;
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == killed) << Differences(got, killed);
  }
  Put(home + "_Edone0.bnr", record);
  ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue of the record put back"));
  const TTree got = ReadTree(in);
  EXPECT_TRUE(got == whole) << Differences(got, whole);
}

TEST_F(StoppedContinues, AContinueWhoseRecordCannotBeWrittenStopsAndTheNextFinishesIt) {
  // Long paths make the record the largest file the continue writes, and no protocol is kept.
  folder = std::string(120, 'd') + "/" + std::string(60, 'e');
  protocolKind = 4;
  const TTree whole = Whole();
  ASSERT_NO_FATAL_FAILURE(Pause());
  // Each file finished puts more than a kilobyte on record: the cap comes at the continue's fifth
  // file or so, long before its fifteenth, where it is killed if it gets there.
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartContinue(p, 15, 6000));
  if (StoppedItself(p)) ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
  ASSERT_TRUE(p.waitForFinished(60000));
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_NE(err.find("_Edone0.bnr"), std::string::npos) << "the failed record was not told: " << err;
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "the continue went on without its record";
  ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue after the failed record"));
  const TTree got = ReadTree(in);
  EXPECT_TRUE(got == whole) << Differences(got, whole);
}

TEST_F(StoppedContinues, AFileTheKilledContinueFinishedStaysFinishedWhenTouchedOrEditedByHand) {
  TTree want = Whole();
  ASSERT_NO_FATAL_FAILURE(Pause());
  ASSERT_NO_FATAL_FAILURE(KilledAt(6));
  ASSERT_EQ(Get(in + Name(6)), "мир2\r\n");
  // f04 touched, f05 written anew by an editor, f06 added to where it lies.
  fs::last_write_time(ToFsPath(in + Name(4)), fs::last_write_time(ToFsPath(in + Name(4))) + std::chrono::seconds(5));
  Put(in + Name(5), "мир2\r\nправка\r\n");
  {
    std::ofstream more(ToFsPath(in + Name(6)), std::ios::binary | std::ios::app);
    more << "ещё\r\n";
  }
  want[Name(5)] = "мир2\r\nправка\r\n";
  want[Name(6)] = "мир2\r\nещё\r\n";
  ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue after the files were touched"));
  const TTree got = ReadTree(in);
  EXPECT_TRUE(got == want) << Differences(got, want);
}

// The code page's run through the user code table the template file names (script parameter 15).
TEST_F(StoppedContinues, AContinueConvertsWithTheUserCodeTableOfItsRun) {
  const std::string codes = home + "коды/", out = home + "вывод/";
  // Templates of Windows-1251 to itself with "a" replaced by "b", or by "c".
  const auto tableOf = [&](const std::string& name, int code) {
    std::vector<std::string> lines = MakeCodeTableTemplate(TabUserWin1251, TabUserWin1251);
    std::string& a = lines.at('a');
    a = a.substr(0, a.rfind(' ') + 1) + std::to_string(code).insert(0, 3 - std::to_string(code).size(), '0');
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    Put(home + name, bytes);
  };
  tableOf("t1.txt", 'b');
  tableOf("t2.txt", 'c');
  const auto page = [&](const char* table) {
    return Lines{"#[ЗАМЕНА КОДОВ] {1}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
                 "/3/входной каталог: " + codes, "/4/шаблоны входных файлов: *.txt",
                 "/5/искать в подкаталогах (признак): 1", "/6/использовать таблицу перекодировки (признак): 1",
                 "/7/режим замены (индекс): 1", "/8/выходной каталог: " + out, "/9/рабочий каталог: ",
                 "/10/только протокол (признак): 0", "/13/входная кодировка (индекс): 0",
                 "/14/выходная кодировка (индекс): 0", "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]",
                 "/1/запись измененных файлов (индекс): 0", "/2/выходной каталог: " + out,
                 "/3/сохранять копии (признак): 0", "/4/рабочий каталог: " + out,
                 "/5/создать дерево исходного каталога (признак): 1",
                 std::string("/15/таблица перекодировки пользователя: ") + home + table};
  };
  const auto fresh = [&] {
    fs::remove_all(ToFsPath(codes));
    fs::remove_all(ToFsPath(out));
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) Put(codes + f, "aaa\r\n");
    std::remove((home + "_Ecntx1.bnr").c_str());
  };
  fresh();
  Lines whole = page("t1.txt");
  whole.push_back(">НАЧАТЬ: 14");
  TCommandLineReplay r = Replay(whole);
  ASSERT_TRUE(r.finished && r.rc == 0) << r.err;
  const TTree want = ReadTree(out);
  ASSERT_EQ(want.at("c.txt"), "bbb\r\n");
  fresh();
  Lines paused = page("t1.txt");
  paused.push_back(">НАЧАТЬ: 12: 3");
  r = Replay(paused);
  ASSERT_TRUE(r.finished && r.rc == 0) << r.err;
  ASSERT_TRUE(FileExists(home + "_Ecntx1.bnr")) << "the run was not paused";
  Lines resumed = page("t2.txt");
  resumed.insert(resumed.end(), {"[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]", "/1/начало редактирования (индекс): 0", ">ПРОДОЛЖИТЬ: 14"});
  r = Replay(resumed);
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err;
  const TTree got = ReadTree(out);
  EXPECT_TRUE(got == want) << Differences(got, want);
}

// A continue that pauses again (b.txt finished, c.txt's first find replaced, paused at its second)
// killed at each step of its pause's writing, where it stopped itself: the pause before it stands
// whole, with the record of b.txt finished, or the new one does; the next continue finishes the
// run as the run without a pause, no file holding another's lines.
TEST_F(StoppedContinues, AContinueKilledWhileItWritesItsPauseLeavesOneWholePause) {
  small = true;
  const TTree whole = Whole();
  int killed = 0;
  for (int step = 1; step < 40; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step) + " of the pause's writing");
    std::string console;
    const bool stopped = ContinuePausingAgainActedOnAt(step, [](pid_t pid) { ::kill(pid, SIGKILL); }, console);
    ASSERT_FALSE(HasFatalFailure());
    killed += stopped;
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == whole) << Differences(got, whole);
    // Past the writing's last step the continue paused whole, and the one after it finished.
    if (!stopped) break;
  }
  EXPECT_GE(killed, 8) << "the pause's writing stopped at too few steps";
}

// The same continue whose disk fills at each step of its pause's writing (where it stopped
// itself, its file-size limit set to nothing): a pause that cannot be written whole is said with
// the pause that stands instead, the one before it, which the next continue finishes as the run
// without a pause.
TEST_F(StoppedContinues, APauseThatCannotBeWrittenWholeLeavesThePauseBeforeItAndSaysSo) {
  small = true;
  const TTree whole = Whole();
  int failed = 0;
  const auto fill = [](pid_t pid) {
    const rlimit full{0, 0};
    EXPECT_EQ(::prlimit(pid, RLIMIT_FSIZE, &full, nullptr), 0);
    ::kill(pid, SIGCONT);
  };
  for (int step = 1; step < 40; ++step) {
    SCOPED_TRACE("the disk full from step " + std::to_string(step) + " of the pause's writing");
    std::string err;
    const bool stopped = ContinuePausingAgainActedOnAt(step, fill, err);
    ASSERT_FALSE(HasFatalFailure());
    const bool notWritten = err.find(Cp1251ToUtf8("Приостановка сеанса не записана")) != std::string::npos;
    if (notWritten) {
      ++failed;
      EXPECT_NE(err.find(Cp1251ToUtf8("Прежний приостановленный сеанс сохранен")), std::string::npos) << err;
    }
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == whole) << Differences(got, whole);
    // A step from which the pause was written whole comes after its last write.
    if (!stopped || !notWritten) break;
  }
  EXPECT_GE(failed, 4) << "no write of the pause failed";
}

// A continue that edits every file and then finds its disk full as it marks its pause spent (where
// it stopped itself before the first step of that writing, its files capped below the size of the
// pause's state: the state cannot be written again, the few bytes more of the protocols and the
// record can). The job is done and reported as done (status 0, a warning); the files are those of
// the run without a pause, and the next "Продолжить" edits nothing and says the pause was continued
// to its end.
TEST_F(StoppedContinues, AContinueThatFinishesOnAFullDiskIsReportedAsFinished) {
  small = true;
  // Rows that find nothing make the state, which keeps the run's table, larger than the rest.
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows.push_back({"1", "мир", "мир2", ""});
  for (int k = 2; k <= 300; ++k) query.Rows.push_back({std::to_string(k), "нет такого " + std::to_string(k), "x", ""});
  ASSERT_TRUE(SaveContextTable(query, home + "query.txt", false).Ok());
  const TTree whole = Whole();
  ASSERT_NO_FATAL_FAILURE(Pause());
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartStopping(p, Continue(), "KORVIX_TEST_STOP_IN_PAUSE", 1));
  ASSERT_TRUE(ReadTree(in) == whole) << "the continue stopped before its end";
  const rlim_t cap = Get(home + "_Ecntx0.bnr").size() - 1;
  for (const char* file : {"_Edone0.bnr", "_protoc.txt", "_protscr.txt", "Korvix.ini"})
    ASSERT_LT(Get(home + file).size() + 1024, cap) << file;
  const rlimit full{cap, cap};
  EXPECT_EQ(::prlimit(static_cast<pid_t>(p.processId()), RLIMIT_FSIZE, &full, nullptr), 0);
  ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
  ASSERT_TRUE(p.waitForFinished(60000));
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << "the finished continue was reported as failed\n" << err;
  EXPECT_NE(err.find(Cp1251ToUtf8("отметка об этом не записана")), std::string::npos) << err;
  EXPECT_TRUE(ReadTree(in) == whole);
  const TCommandLineReplay next = Replay(Continue());
  ASSERT_TRUE(next.finished) << next.err;
  EXPECT_NE(next.err.find(Cp1251ToUtf8("уже продолжен и закончен")), std::string::npos) << next.err;
  const TTree got = ReadTree(in);
  EXPECT_TRUE(got == whole) << Differences(got, whole);
}

// A continue that edits every file (the summary "итог.txt" gathered into the input folder), killed
// at each step of marking its pause spent, where it stopped itself: the job was done, so the next
// "Продолжить" edits and writes nothing (the summary stays whole) and says the pause was continued
// to its end, as it does after the continue that was not killed.
TEST_F(StoppedContinues, AContinueKilledAsItMarksItsPauseSpentLeavesNothingToContinue) {
  small = summary = true;
  const TTree whole = Whole();
  ASSERT_EQ(whole.count("итог.txt"), 1u);
  int killed = 0;
  for (int step = 1; step < 40; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step) + " of marking the pause spent");
    ASSERT_NO_FATAL_FAILURE(Pause());
    Script(Continue());
    QProcess p;
    QProcessEnvironment more;
    more.insert(QStringLiteral("KORVIX_TEST_STOP_IN_PAUSE"), QString::number(step));
    StartCommandLineScript(p, tmp.path(), "script.txt", more);
    ASSERT_TRUE(p.waitForStarted(10000));
    const bool stopped = StoppedItself(p);
    if (stopped) ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(60000));
    killed += stopped;
    TTree got = ReadTree(in);
    ASSERT_TRUE(got == whole) << "the continue stopped before its end\n" << Differences(got, whole);
    const auto summaryWritten = fs::last_write_time(ToFsPath(in + "итог.txt"));
    const TCommandLineReplay next = Replay(Continue());
    ASSERT_TRUE(next.finished) << next.err;
    EXPECT_NE(next.err.find(Cp1251ToUtf8("уже продолжен и закончен")), std::string::npos) << next.err;
    got = ReadTree(in);
    EXPECT_TRUE(got == whole) << Differences(got, whole);
    EXPECT_TRUE(fs::last_write_time(ToFsPath(in + "итог.txt")) == summaryWritten) << "the summary was written again";
    if (!stopped) break;
  }
  EXPECT_GE(killed, 2) << "marking the pause spent stopped at too few steps";
}

// One file under several names in the input folder, each a file the run edits in place: a
// symbolic link met before the file, a hard link and a symbolic link met after it, two symbolic
// links to a file outside the folder. Each file is edited once (no text reads "мир22"), its other
// names passed over with the protocol saying whose file they are (the hard link keeps the text the
// file had); paused and continued, or its continue killed and continued again, the run leaves what
// it leaves without the pause.
TEST_F(StoppedContinues, AFileUnderSeveralNamesIsEditedOnce) {
  links = true;
  const TTree whole = Whole();
  for (const auto& [path, bytes] : whole) EXPECT_EQ(bytes.find("мир22"), std::string::npos) << path << " edited twice";
  EXPECT_EQ(whole.at(Name(5)), "мир2\r\n");
  EXPECT_EQ(whole.at("z_hard.txt"), "мир\r\n");
  EXPECT_EQ(Get(Outside()), "мир2\r\n");
  EXPECT_TRUE(fs::is_symlink(ToFsPath(in + "a_link.txt")) && fs::is_symlink(ToFsPath(in + "y_out.txt")));
  const std::string protocol = Get(home + "_protoc.txt");
  for (const std::string& same : {Name(5), std::string("y_out.txt"), std::string("z_hard.txt"), std::string("z_link.txt")})
    EXPECT_NE(protocol.find(", повторно не редактируется: " + in + same), std::string::npos) << same << "\n"
                                                                                             << Cp1251ToUtf8(protocol);
  ASSERT_NO_FATAL_FAILURE(Pause());
  ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue"));
  EXPECT_TRUE(ReadTree(in) == whole) << Differences(ReadTree(in), whole);
  EXPECT_EQ(Get(Outside()), "мир2\r\n");
  ASSERT_NO_FATAL_FAILURE(Pause());
  ASSERT_NO_FATAL_FAILURE(KilledAt(15));
  ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue after the killed one"));
  EXPECT_TRUE(ReadTree(in) == whole) << Differences(ReadTree(in), whole);
  EXPECT_EQ(Get(Outside()), "мир2\r\n");
}

// A continue from a file chosen from the list of changed files, over a run paused at the find of
// its fourth file: the files the paused run edited in place are edited again from their originals
// (their backups), so each reads as the run without a pause leaves it. So after a chosen continue
// killed as it takes its third file (its original put back already), whether the next continue
// goes back to the chosen file again or goes on at the paused position. With a backup gone, the
// file would be edited a second time: a replay, which cannot ask, says so naming it and stops with
// nothing written.
TEST_F(StoppedContinues, AContinueFromAChosenFileEditsFromTheOriginals) {
  const TTree whole = Whole();
  const auto pauseAtTheFourth = [&] {
    Fresh();
    const TCommandLineReplay r = Replay(Run(">НАЧАТЬ: 12: 12: 12: 3"));
    ASSERT_TRUE(r.finished && r.rc == 0) << r.err;
    ASSERT_EQ(Get(in + Name(3)), "мир2\r\n");
    ASSERT_EQ(Get(in + Name(4)), "мир\r\n");
  };
  const auto expectWhole = [&](const char* what) {
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == whole) << what << "\n" << Differences(got, whole);
  };
  ASSERT_NO_FATAL_FAILURE(pauseAtTheFourth());
  TCommandLineReplay r = Replay(ContinueFrom(Name(1)));
  EXPECT_EQ(r.rc, 0) << r.err;
  expectWhole("the continue from the first file");
  for (const bool backToTheChosen : {true, false}) {
    SCOPED_TRACE(backToTheChosen ? "then back to the chosen file" : "then at the paused position");
    ASSERT_NO_FATAL_FAILURE(pauseAtTheFourth());
    ASSERT_NO_FATAL_FAILURE(KilledWhereItStops(ContinueFrom(Name(1)), "KORVIX_TEST_STOP_AT_ITEM", 2));
    ASSERT_EQ(Get(in + Name(3)), "мир\r\n") << "the original of the third file is not in its place";
    r = Replay(backToTheChosen ? ContinueFrom(Name(1)) : Continue());
    EXPECT_EQ(r.rc, 0) << r.err;
    expectWhole("the continue after the killed one");
  }
  ASSERT_NO_FATAL_FAILURE(pauseAtTheFourth());
  std::string backup;
  for (const auto& entry : fs::directory_iterator(ToFsPath(in)))
    if (const std::string name = entry.path().filename().string(); name.rfind("f02.", 0) == 0 && name.find(".bak") != std::string::npos)
      backup = in + name;
  ASSERT_FALSE(backup.empty());
  fs::remove(ToFsPath(backup));
  const TTree paused = ReadTree(in);
  r = Replay(ContinueFrom(Name(1)));
  EXPECT_EQ(r.rc, 1) << r.err;
  EXPECT_NE(r.err.find(Cp1251ToUtf8("будут отредактированы повторно")), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(Cp1251ToUtf8(in + Name(2))), std::string::npos) << r.err;
  const TTree got = ReadTree(in);
  EXPECT_TRUE(got == paused) << Differences(got, paused);
}

// Edited in place with copies in a working folder, the original of each changed file is gone once
// its result takes its place, and the file system may give its node's number to a result made
// after it. A run paused at the first find of d.txt (a.txt replaced whole, the first and last lines
// of b.txt, the second of c.txt), continued from a.txt with the same answers: b.txt and c.txt,
// whose results a later continue meets, are each a file of its own, offered their finds again and
// edited from their originals. The files and copies are those of the run without the pause, and
// the protocol says no file was met again under another name. (Each round over fresh files: the
// number is given again as the file system chooses.)
TEST_F(StoppedContinues, AContinueFromAChosenFileMeetsEachLaterResultAsAFileOfItsOwn) {
  small = copies = true;
  const char* answers = "12: 11: 21: 11: 21: 11: 21";
  const auto trees = [&] {
    TTree both = ReadTree(in);
    for (const auto& [path, bytes] : ReadTree(home + "копии/")) both["копии/" + path] = bytes;
    return both;
  };
  Fresh();
  TCommandLineReplay r = Replay(Run((">НАЧАТЬ: " + std::string(answers) + ": 14").c_str()));
  ASSERT_TRUE(r.finished && r.rc == 0) << r.err;
  const TTree whole = trees();
  ASSERT_EQ(whole.at("b.txt"), "мир2 b 1\r\nмир b 2\r\nмир2 b 3\r\n");
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    Fresh();
    r = Replay(Run((">НАЧАТЬ: " + std::string(answers) + ": 3").c_str()));
    ASSERT_TRUE(r.finished && r.rc == 0) << r.err;
    ASSERT_EQ(Get(in + "d.txt"), SmallText("d")) << "the run was not paused in d.txt";
    r = Replay(ContinueFrom("a.txt", (">ПРОДОЛЖИТЬ: " + std::string(answers) + ": 14").c_str()));
    EXPECT_EQ(r.rc, 0) << r.err;
    const TTree got = trees();
    EXPECT_TRUE(got == whole) << Differences(got, whole);
    const std::string protocol = Get(home + "_protoc.txt");
    EXPECT_EQ(protocol.find("повторно не редактируется"), std::string::npos) << Cp1251ToUtf8(protocol);
  }
}

// A second run of the page over another folder, paused at its second file while the pause of the
// first stands: a replay cannot ask whether to replace that pause, so it keeps it, says why (naming
// the first run's folder) and stops with status 1; "Продолжить" then finishes the first run.
TEST_F(StoppedContinues, ASecondRunsPauseKeepsThePauseThatStandsAndSaysSo) {
  const TTree whole = Whole();
  ASSERT_NO_FATAL_FAILURE(Pause());
  const std::string first = in, pause = Get(home + "_Ecntx0.bnr");
  in = home + "другие/";
  for (const char* name : {"g1.txt", "g2.txt", "g3.txt"}) Put(in + name, "мир\r\n");
  const TCommandLineReplay second = Replay(Run(">НАЧАТЬ: 12: 3"));
  in = first;
  ASSERT_TRUE(second.finished) << second.err;
  EXPECT_EQ(second.rc, 1) << second.err;
  EXPECT_NE(second.err.find(Cp1251ToUtf8("приостановлен другой сеанс")), std::string::npos) << second.err;
  EXPECT_NE(second.err.find(Cp1251ToUtf8(folder)), std::string::npos) << "the earlier run's folder was not named";
  EXPECT_EQ(Get(home + "_Ecntx0.bnr"), pause) << "the pause of the first run was replaced";
  ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue of the first run"));
  const TTree got = ReadTree(in);
  EXPECT_TRUE(got == whole) << Differences(got, whole);
}

// A new run of the page over the paused run's folder, killed outright right after its first result
// is in place (over a file the paused run had edited): the continue asks first (a replay's answer
// is "Нет") and changes nothing.
TEST_F(StoppedContinues, ANewRunOverThePausedFolderKilledOutrightHasLeftItsMark) {
  const auto withoutWorkFiles = [](TTree tree) {
    for (auto it = tree.begin(); it != tree.end();)
      it = it->first.find("ququ") != std::string::npos ? tree.erase(it) : std::next(it);
    return tree;
  };
  ASSERT_NO_FATAL_FAILURE(Pause());
  ASSERT_NO_FATAL_FAILURE(KilledWhereItStops(Run(">НАЧАТЬ: 14"), "KORVIX_TEST_STOP_AT_PLACED", 1));
  ASSERT_EQ(Get(in + Name(1)), "мир22\r\n");
  const TTree killed = withoutWorkFiles(ReadTree(in));
  const TCommandLineReplay r = Replay(Continue());
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_NE(r.rc, 0) << "the continue went on over the new run's files";
  const std::string asked = Get(home + "_protscr.txt");
  EXPECT_NE(asked.find("изменил файлы"), std::string::npos) << Cp1251ToUtf8(asked);
  const TTree got = withoutWorkFiles(ReadTree(in));
  EXPECT_TRUE(got == killed) << Differences(got, killed);
}

// Pause files changed by hand after the pause: the partial output emptied or a line added to it,
// the state file cut exactly at the end of a field (as a pause of an older form would end), the
// manifest removed and the partial output cut (a state of today's form without its manifest is
// no pause of the older form). Each is refused as damaged with nothing written; put back, the
// pause is continued to the end.
TEST_F(StoppedContinues, PauseFilesChangedByHandAreRefusedWithNothingWritten) {
  small = true;
  const TTree whole = Whole();
  ASSERT_NO_FATAL_FAILURE(Pause());
  const TTree paused = ReadTree(in);
  const std::string output = Get(home + "_Efout0.txt"), state = Get(home + "_Ecntx0.bnr");
  ASSERT_EQ(output, "мир2 b 1\r\n");
  TPauseState s;
  std::string error;
  ASSERT_TRUE(DecodePauseState(state, s, error)) << error;
  s.HasStart = false;
  const std::string older = EncodePauseState(s);
  ASSERT_TRUE(older.size() < state.size() && state.compare(0, older.size(), older) == 0);
  const std::string manifest = home + "_Epause0.bnr", manifestBytes = Get(manifest);
  ASSERT_FALSE(manifestBytes.empty());
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    bool noManifest = false;
  } damages[] = {{"the partial output emptied", "_Efout0.txt", ""},
                 {"a line added to the partial output", "_Efout0.txt", output + "мир2 b 2\r\n"},
                 {"the state cut at the end of a field", "_Ecntx0.bnr", older},
                 {"the manifest removed, the partial output cut", "_Efout0.txt", output.substr(0, 5), true}};
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    const std::string file = home + d.file, before = Get(file);
    Put(file, d.bytes);
    if (d.noManifest) std::remove(manifest.c_str());
    const TCommandLineReplay r = Replay(Continue());
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_NE(r.rc, 0) << "the continue of a damaged pause ended as done";
    EXPECT_NE(r.err.find(Cp1251ToUtf8("Файл состояния прерванного сеанса испорчен")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(d.noManifest ? "_Epause0.bnr" : d.file), std::string::npos) << r.err;
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == paused) << Differences(got, paused);
    Put(file, before);
    if (d.noManifest) Put(manifest, manifestBytes);
  }
  ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue of the pause put back"));
  const TTree got = ReadTree(in);
  EXPECT_TRUE(got == whole) << Differences(got, whole);
}

// "Шаблоны текущего сеанса" after the query file of the page was moved away, or emptied: the page
// has no table, and the continue is refused as a new run is, with nothing written and the pause
// kept; with the query file back it finishes the run.
TEST_F(StoppedContinues, AContinueWithThePagesEmptyTableIsRefusedAndThePauseStays) {
  small = true;
  const TTree whole = Whole();
  ASSERT_NO_FATAL_FAILURE(Pause());
  const TTree paused = ReadTree(in);
  const std::string query = home + "query.txt", bytes = Get(query);
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved ? "the query file moved" : "the query file emptied");
    if (moved) fs::rename(ToFsPath(query), ToFsPath(home + "elsewhere.txt"));
    else Put(query, "");
    const TCommandLineReplay r = Replay(Continue(">ПРОДОЛЖИТЬ: 14", 1));
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_NE(r.rc, 0) << "the continue ran without a table";
    EXPECT_NE(r.err.find(Cp1251ToUtf8("Не задана таблица контекстов")), std::string::npos) << r.err;
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == paused) << Differences(got, paused);
    if (moved) fs::remove(ToFsPath(home + "elsewhere.txt"));
    Put(query, bytes);
  }
  const TCommandLineReplay r = Replay(Continue(">ПРОДОЛЖИТЬ: 14", 1));
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err;
  const TTree got = ReadTree(in);
  EXPECT_TRUE(got == whole) << Differences(got, whole);
}

// The summary file "итог.txt" of a run in place: the run paused and continued, its continue paused
// again and continued, killed as it takes a file and continued, or stopped by a signal and
// continued, leaves one "итог.txt" with every line, as the run without a pause does.
TEST_F(StoppedContinues, TheSummaryOfAPausedRunIsTheRunsOneFileWithEveryLine) {
  small = summary = true;
  const TTree whole = Whole();
  ASSERT_EQ(whole.count("итог.txt"), 1u);
  ASSERT_EQ(whole.at("b.txt"), SmallText("b")) << "the summary run changed its inputs";
  const struct {
    const char* name;
    std::function<void()> between;
  } ways[] = {
      {"continued", [] {}},
      {"its continue paused again",
       [this] {
         const TCommandLineReplay r = Replay(Continue(">ПРОДОЛЖИТЬ: 12: 11: 3"));
         EXPECT_TRUE(r.finished && r.rc == 0) << r.err;
       }},
      {"its continue killed", [this] { KilledAt(2); }},
      {"its continue stopped by SIGTERM",
       [this] {
         QProcess p;
         ASSERT_NO_FATAL_FAILURE(StartContinue(p, 2));
         ASSERT_TRUE(StoppedItself(p));
         ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
         ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
         ASSERT_TRUE(p.waitForFinished(60000));
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    ASSERT_NO_FATAL_FAILURE(Pause());
    ASSERT_NO_FATAL_FAILURE(w.between());
    if (ReadTree(in) != whole) {
      ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue to the end"));
    }
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == whole) << Differences(got, whole);
  }
}

// The summary file "итог.txt" of a run paused at the first find of its fourth file, continued from
// its first file (chosen from the list of changed files), which edits the files from there on
// again and gathers their lines anew: that continue paused again at the first find of the second
// file, or killed as it takes the second file (the first finished), and then continued at the
// paused position, leaves every line of every file once, as the run without a pause does. The
// files the paused run had finished after the chosen one are not passed over: their lines left
// the summary with the continue's going back.
TEST_F(StoppedContinues, TheSummaryOfAContinueFromAChosenFileStoppedHasEveryLine) {
  small = summary = true;
  const TTree whole = Whole();
  ASSERT_EQ(whole.count("итог.txt"), 1u);
  const auto pauseAtTheFourth = [&] {
    Fresh();
    const TCommandLineReplay r = Replay(Run(">НАЧАТЬ: 12: 12: 12: 3"));
    ASSERT_TRUE(r.finished && r.rc == 0) << r.err;
    ASSERT_TRUE(FileExists(home + "_Ecntx0.bnr")) << "the run was not paused";
  };
  const struct {
    const char* name;
    std::function<void()> stop;
  } ways[] = {
      {"paused again",
       [this] {
         const TCommandLineReplay r = Replay(ContinueFrom("a.txt", ">ПРОДОЛЖИТЬ: 12: 3"));
         EXPECT_TRUE(r.finished && r.rc == 0) << r.err;
       }},
      {"killed", [this] { KilledWhereItStops(ContinueFrom("a.txt"), "KORVIX_TEST_STOP_AT_ITEM", 1); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    ASSERT_NO_FATAL_FAILURE(pauseAtTheFourth());
    ASSERT_NO_FATAL_FAILURE(w.stop());
    ASSERT_FALSE(FileExists(in + "итог.txt")) << "the stopped continue delivered its summary";
    ASSERT_NO_FATAL_FAILURE(ContinueFinishes("the continue at the paused position"));
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == whole) << Differences(got, whole)
                              << Cp1251ToUtf8(got.count("итог.txt") ? got.at("итог.txt") : "");
  }
}

// The context page set by hand to edit a folder in place with ".bak" backups, paused at the find
// of its second file, and continued with "Для всех файлов": Esc, or the page block's close, as
// the run edits its big third file stops it there. The pause stays to be continued (none is
// spent), and "Продолжить" then finishes the run as the run without a pause leaves it.
class StoppedContinuesByHand : public TPageBlockRunsTest {};

TEST_F(StoppedContinuesByHand, EscOrTheWindowsCloseInsideABigFileLeavesAPauseOfTheRest) {
  const std::string in = root + "тексты/";
  SetUpContextInPlaceByHand(w, in);
  std::string big;
  for (int k = 0; k < 5000; ++k) big += "кот номер " + std::to_string(k) + "\r\n";
  const auto fresh = [&] {
    fs::remove_all(ToFsPath(in));
    for (const char* f : {"a.txt", "b.txt", "d.txt", "e.txt", "под/f.txt"}) Put(in + f, "кот\r\n");
    Put(in + "c.txt", big);
    std::remove(ProgramFile("_Ecntx0.bnr").c_str());
    std::remove(ProgramFile("_Edone0.bnr").c_str());
    TestUi().Clear();
  };
  const auto allFiles = [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); };
  fresh();
  ASSERT_TRUE(BeginWithPresses(w, 0, allFiles));
  const TTree whole = ReadTree(in);
  ASSERT_EQ(whole.at("под/f.txt"), "кот2\r\n");
  const struct {
    const char* name;
    std::function<void()> stop;
  } stops[] = {{"Esc", [] { EscKeys().PressEsc(); }}, {"the window's close", [this] { w->close(); }}};
  for (const auto& s : stops) {
    SCOPED_TRACE(s.name);
    fresh();
    ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) {
      QTest::mouseClick(d->sbRun2, Qt::LeftButton);
      ASSERT_TRUE(d->isVisible()) << "no find in the second file";
      QTest::mouseClick(d->bbAbort, Qt::LeftButton);
    }));
    ASSERT_TRUE(FileExists(ProgramFile("_Ecntx0.bnr"))) << "the run was not paused";
    TestUi().Clear();
    // The table's walk lets the window's events through at each row, the line cycle (nearly)
    // never: the walk hears the stop, as it mostly does in a run of the program. The thousandth
    // time falls inside the big file.
    StopsHeardByTheWalk(true);
    std::string stoppedIn;
    ContinueWithPresses(w, 0, [&](TFormEditControl2* d) {
      EscKeys().DoAtEvents(1000, [&] {
        if (EDR) stoppedIn = EDR->CurrentFileName;
        s.stop();
      });
      QTest::mouseClick(d->sbRun4, Qt::LeftButton);
    });
    EscKeys().CancelEscToCome();
    StopsHeardByTheWalk(false);
    ASSERT_NO_FATAL_FAILURE(ExpectAPauseOfTheRest(in, big, stoppedIn));
    ASSERT_TRUE(w->isVisible());
    TestUi().Clear();
    ASSERT_TRUE(ContinueWithPresses(w, 0, allFiles));
    const TTree got = ReadTree(in);
    EXPECT_TRUE(got == whole) << Differences(got, whole);
    EXPECT_TRUE(TestUi().Texts("ask").size() == 1) << TestUi().Texts("ask").back();
  }
}

}  // namespace
