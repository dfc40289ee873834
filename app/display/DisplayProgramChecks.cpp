// Checks of the program started on its own beside the checks, as a user starts it from the command
// line on the desktop: a script replayed while the user closes the page block's window; the
// editor's window closed while a merge of PDF files runs, which ends the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtGui/qguiapplication_platform.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/display/DisplaySupport.h"
#include "context/ContextTableFile.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "typeset/FormFileMerge.h"

namespace {

// The program started with its arguments over the program folder home, its console (standard
// error) written to a file there; KORVIX_TEST_STOP_AT_ITEM given when stopAtItem is set, on the X
// server display when one is given. The process number, or none when it could not be started.
std::optional<pid_t> StartProgram(const fs::path& home, const std::vector<std::string>& args, int stopAtItem,
                                  const fs::path& console, const std::string& display = {}) {
  std::vector<std::string> env = {"KORVIX_HOME=" + home.string()};
  if (stopAtItem > 0) env.push_back("KORVIX_TEST_STOP_AT_ITEM=" + std::to_string(stopAtItem));
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "KORVIX_HOME=", 12) != 0 && std::strncmp(*e, "KORVIX_TEST_STOP_AT_ITEM=", 25) != 0 &&
        (display.empty() || std::strncmp(*e, "DISPLAY=", 8) != 0))
      env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = KORVIX_PROGRAM;
  std::vector<std::string> words = args;
  std::vector<char*> argv = {program.data()};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    if (FILE* f = std::freopen(console.c_str(), "w", stderr); !f) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// The largest window of the process shown on the screen (its main window beside the small ones).
std::optional<unsigned long> LargestWindowOf(pid_t pid) {
  std::optional<unsigned long> largest;
  long area = 0;
  const std::string ids = Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
  for (size_t from = 0; from < ids.size();) {
    const size_t end = ids.find('\n', from);
    const std::string id = ids.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? ids.size() : end + 1;
    if (id.empty()) continue;
    const std::string info = Output("xwininfo -id " + id + " 2>/dev/null");
    const std::vector<int> w = NumbersAfter(info, "Width:");
    const std::vector<int> h = NumbersAfter(info, "Height:");
    if (w.empty() || h.empty() || static_cast<long>(w[0]) * h[0] <= area) continue;
    area = static_cast<long>(w[0]) * h[0];
    largest = std::stoul(id);
  }
  return largest;
}



// The program folder of the merge check: its input folder, the stand-in for Ghostscript and the
// file where that writes its process number.
fs::path MergeFolder(const fs::path& home) { return home / "merge"; }
fs::path GhostscriptPid(const fs::path& home) { return home / "gs.pid"; }

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code err;
  for (const auto& entry : fs::directory_iterator(dir, err)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Clicks a widget of the program in the middle.
void Click(const std::function<QWidget*()>& widget) {
  const QRect r = OnGui([&] { return GlobalRect(widget()); });
  ASSERT_TRUE(ClickAt(r));
}

// A script of a context run over a tree of six large files (home/tree, into home/out), in
// home/script.txt.
void PutLongScriptRun(const fs::path& home) {
  const fs::path tree = home / "tree";
  fs::create_directories(tree);
  std::vector<std::string> lines(60000, "мир и снова мир");
  for (int k = 0; k < 6; ++k) ASSERT_TRUE(WriteBytes(tree / ("f" + std::to_string(k) + ".txt"), Lines(lines)));
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows.push_back({"1", "мир", "земля", ""});
  std::string cpHome;
  ASSERT_TRUE(FromFsPath(home, cpHome));
  ASSERT_TRUE(SaveContextTable(query, cpHome + "/query.txt", false).Ok());
  ASSERT_TRUE(WriteBytes(home / "script.txt",
                         Lines({"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/Входной текст: 0", "/2/Выходной текст: 0",
                                "/3/Входной каталог: " + cpHome + "/tree/", "/4/Шаблон: *.txt",
                                "/5/С подкаталогами: 1", "/13/вид протокола (индекс): 0", "/9/Выходной каталог: " + cpHome + "/out/",
                                "/15/Запрос: " + cpHome + "/query.txt", "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]",
                                "/1/запись измененных файлов (индекс): 0", "/2/выходной каталог: " + cpHome + "/out/",
                                "/4/рабочий каталог: " + cpHome + "/out/",
                                "/5/создать дерево исходного каталога (признак): 1", ">НАЧАТЬ: 14"})));
}

// A program this check started, killed if it is still there when the check ends.
struct TStarted {
  pid_t pid;
  ~TStarted() {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
};

}  // namespace

// Run by the check below in a start of its own over the program folder it prepared: the user
// opens "Объединить PDF файлы" from the editor's menu "Спецнабор", types the input folder, chooses
// two files in the file dialog, names the older output and starts the merge, which Ghostscript's
// stand-in keeps running. The editor's window is closed with the window manager's close: the
// merge is stopped and says so, and the program ends. A merge window still standing is left
// with its "Выйти", as a user leaves it.
TEST_F(EndsItself, ClosingTheEditorWhileAMergeRunsEndsTheProgram) {
  ASSERT_TRUE(StartMergeFromTheEditor(MergeFolder(g_home), GhostscriptPid(g_home))) << "the merge did not start";

  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormShowFile2->winId()); }));
  EXPECT_NE(AnswerMessage().find(Cp1251ToUtf8("Объединение PDF файлов прервано")), std::string::npos);
  // The program waited on that box; it ends now, or stands with the merge window left to leave.
  for (int waited = 0; waited < 20000 && !g_programEnded; waited += 100) Pause(100);
  if (!g_programEnded) {
    ADD_FAILURE() << "the program went on after its main window closed";
    if (OnGui([] { return FormFileMerge && FormFileMerge->isVisible(); })) Click([] { return FormFileMerge->bbCancel; });
    for (int waited = 0; waited < 20000 && !g_programEnded; waited += 100) Pause(100);
    EXPECT_TRUE(g_programEnded) << "the program went on without a window after the merge window's \"Выйти\"";
  }
}

// The check above, run in a start of the checks of its own, ends its program; that start ends
// with it, Ghostscript is ended, its work file gone and the older output as it was, and the
// program folder is free: the next start over it shows its window, and its close ends it.
TEST_F(RealDisplay, ClosingTheEditorWhileAMergeRunsEndsTheProgram) {
  const fs::path home = g_home / "ending", dir = MergeFolder(home);
  fs::create_directories(dir);
  const std::string older = "%PDF-1.4\n% the older output\n";
  ASSERT_TRUE(WriteBytes(dir / "a.pdf", "%PDF-1.4\n% first\n"));
  ASSERT_TRUE(WriteBytes(dir / "b.pdf", "%PDF-1.4\n% second\n"));
  ASSERT_TRUE(WriteBytes(dir / "all.pdf", older));
  ASSERT_TRUE(PutGhostscriptStandIn(home, GhostscriptPid(home)));

  const std::optional<int> end = RunEndingCheck(home, "EndsItself.ClosingTheEditorWhileAMergeRunsEndsTheProgram", 150000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, "EndsItself.ClosingTheEditorWhileAMergeRunsEndsTheProgram")) << EndingCheckConsole(home);
  ASSERT_TRUE(Read(GhostscriptPid(home)).ends_with('\n')) << EndingCheckConsole(home);
  EXPECT_FALSE(GhostscriptRuns(GhostscriptPid(home))) << "Ghostscript still runs";
  EXPECT_EQ(Read(dir / "all.pdf"), older);
  EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"a.pdf", "all.pdf", "b.pdf"}));
  EXPECT_FALSE(fs::exists(home / "Korvix.lock"));

  const fs::path nextConsole = home / "next.txt";
  const std::optional<pid_t> next = StartProgram(home, {"ED"}, 0, nextConsole);
  ASSERT_TRUE(next.has_value());
  std::optional<unsigned long> window;
  for (int waited = 0; waited < 60000 && !(window = LargestWindowOf(*next)); waited += 200) Pause(200);
  if (window) CloseAsTheWindowManagerDoes(*window);
  const std::optional<int> nextEnd = EndedStatus(*next, 60000);
  if (!nextEnd) {
    kill(*next, SIGKILL);
    waitpid(*next, nullptr, 0);
  }
  EXPECT_TRUE(window.has_value()) << "the next start showed no window: " << Read(nextConsole);
  ASSERT_TRUE(nextEnd.has_value()) << "the next start did not end with its window";
  EXPECT_TRUE(WIFEXITED(*nextEnd) && WEXITSTATUS(*nextEnd) == 0) << Read(nextConsole);
}

// Run by the check below in a start of its own: the program's code (its list of the files in use,
// which calls back) writes a file outside the door on the program's own thread; the file guard
// ends that start there.
TEST_F(EndsItself, AWriteOfTheProgramsOutsideTheDoorEndsTheProgram) {
  const std::string name = (g_home / "written-outside-the-door.txt").string();
  OnGui([&name] {
    TFilesInUseEntry entry([&name] {
      if (FILE* f = std::fopen(name.c_str(), "w")) std::fclose(f);
      return std::vector<std::string>{};
    });
    (void)FilesInUse();
  });
  ADD_FAILURE() << "the file guard let the program's write outside the door be";
}

// The checks' own program and every program they start run under the file guard and under test
// (the window check of the table of unsaved work included): the program's write outside the door
// ends a start of the checks; a program started beside them loads the guard and knows it is
// under test.
TEST_F(RealDisplay, TheProgramAndThoseTheChecksStartRunUnderTheFileGuardAndUnderTest) {
  EXPECT_STREQ(std::getenv("KORVIX_TEST_MODE"), "1");
  const fs::path home = g_home / "guarded";
  fs::create_directories(home);
  const std::optional<int> end = RunEndingCheck(home, "EndsItself.AWriteOfTheProgramsOutsideTheDoorEndsTheProgram", 120000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 86) << EndingCheckConsole(home);
  EXPECT_NE(EndingCheckConsole(home).find("written-outside-the-door.txt) outside the file door"), std::string::npos)
      << EndingCheckConsole(home);

  const fs::path beside = g_home / "guardedbeside";
  fs::create_directories(beside);
  const std::optional<pid_t> pid = StartProgram(beside, {"ED"}, 0, beside / "console.txt");
  ASSERT_TRUE(pid.has_value());
  std::optional<unsigned long> window;
  for (int waited = 0; waited < 60000 && !(window = LargestWindowOf(*pid)); waited += 200) Pause(200);
  const std::string maps = Read("/proc/" + std::to_string(*pid) + "/maps");
  std::string environment = Read("/proc/" + std::to_string(*pid) + "/environ");
  std::replace(environment.begin(), environment.end(), '\0', '\n');
  if (window) CloseAsTheWindowManagerDoes(*window);
  if (!EndedStatus(*pid, 60000)) {
    kill(*pid, SIGKILL);
    waitpid(*pid, nullptr, 0);
  }
  EXPECT_TRUE(window.has_value()) << "the program started beside showed no window: " << Read(beside / "console.txt");
  EXPECT_NE(maps.find("korvix_file_guard"), std::string::npos) << "the program started beside runs without the file guard";
  EXPECT_NE(("\n" + environment).find("\nKORVIX_TEST_MODE=1\n"), std::string::npos) << environment;
}

// "korvix ALL script" replays a context run over a tree of large files with its page block on the
// screen. As the run takes its third file (the program stops itself there) the user closes the
// page block's window: the run and the script stop, and the console, the script protocol and the
// run's protocol tell the window's close, none of them an Esc, which nobody pressed; the program
// ends with the status of a script that stopped short.
TEST_F(RealDisplay, AScriptStoppedByClosingThePageBlockSaysSoOnTheConsole) {
  const fs::path home = g_home / "closedscript";
  ASSERT_NO_FATAL_FAILURE(PutLongScriptRun(home));
  const fs::path console = home / "console.txt";
  const std::optional<pid_t> pid = StartProgram(home, {"ALL", (home / "script.txt").string()}, 3, console);
  ASSERT_TRUE(pid.has_value());
  const TStarted started{*pid};
  int status = 0;
  ASSERT_EQ(waitpid(*pid, &status, WUNTRACED), *pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the program ended before its third file: " << Read(console);
  const std::optional<unsigned long> page = LargestWindowOf(*pid);
  ASSERT_TRUE(page.has_value()) << "the page block is not on the screen";
  CloseAsTheWindowManagerDoes(*page);
  kill(*pid, SIGCONT);
  const std::optional<int> end = EndedStatus(*pid, 120000);
  ASSERT_TRUE(end.has_value()) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 1) << *end;
  const std::string said = Read(console);  // UTF-8
  EXPECT_NE(said.find(Cp1251ToUtf8("korvix: Выполнение сценария прервано закрытием окна")), std::string::npos) << said;
  EXPECT_EQ(said.find("Esc"), std::string::npos) << said;
  const std::string scriptProtocol = Read(home / "_protscr.txt"), protocol = Read(home / "_protoc.txt");
  EXPECT_NE(scriptProtocol.find("ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО ЗАКРЫТИЕМ ОКНА"), std::string::npos) << scriptProtocol;
  EXPECT_EQ(scriptProtocol.find("ESC"), std::string::npos) << scriptProtocol;
  EXPECT_NE(protocol.find("Процесс прерван закрытием окна"), std::string::npos);
  EXPECT_EQ(protocol.find("Esc"), std::string::npos);
}

// The X server ends (a logout, a remote display dropped) while "korvix ALL script" replays a
// context run over a tree of large files, as the run takes its third file (the program stops
// itself there, and goes on once the server has gone): the run stops as a signal stops it, its
// protocol and the script's closed with their stop lines, no work file of the run left in the
// tree, the console saying why; the program ends.
TEST_F(RealDisplay, TheXServersEndDuringARunStopsItAsASignalDoes) {
  TOwnXServer x;
  ASSERT_FALSE(x.display.empty()) << "no X server of its own";
  const fs::path home = g_home / "xendrun";
  ASSERT_NO_FATAL_FAILURE(PutLongScriptRun(home));
  const fs::path console = home / "console.txt";
  const std::optional<pid_t> pid = StartProgram(home, {"ALL", (home / "script.txt").string()}, 3, console, x.display);
  ASSERT_TRUE(pid.has_value());
  const TStarted started{*pid};
  int status = 0;
  ASSERT_EQ(waitpid(*pid, &status, WUNTRACED), *pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the program ended before its third file: " << Read(console);
  x.End();
  kill(*pid, SIGCONT);
  const std::optional<int> end = EndedStatus(*pid, 120000);
  ASSERT_TRUE(end.has_value()) << "the program did not end";
  const std::string said = Read(console);  // UTF-8
  EXPECT_NE(said.find(Cp1251ToUtf8("Соединение с X-сервером разорвано: работа останавливается")), std::string::npos) << said;
  const std::string scriptProtocol = Read(home / "_protscr.txt"), protocol = Read(home / "_protoc.txt");
  EXPECT_NE(protocol.find("Процесс прерван"), std::string::npos) << protocol;
  EXPECT_NE(scriptProtocol.find("ПРЕРВАНО"), std::string::npos) << scriptProtocol;
  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(home / "tree", ec))
    if (entry.path().filename().string().find("ququ") != std::string::npos) left.push_back(entry.path().string());
  EXPECT_TRUE(left.empty()) << "work files left: " << ::testing::PrintToString(left);
  int written = 0;
  for (const auto& entry : fs::recursive_directory_iterator(home / "out", ec)) written += entry.is_regular_file(ec) ? 1 : 0;
  EXPECT_LT(written, 6) << "the run did not stop";
}
