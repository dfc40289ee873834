// A script replayed from the command line by the built program, as a batch job runs it: no
// display but the offscreen one, the program's own UI port (nothing may wait for a person), a
// real Windows-1251 tree. The program ends by itself with the status of the replay.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <vector>

#include "CommandLineReplay.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"
#include "pageblock/tests/support/ReplacementCases.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class ScriptReplay : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  std::string home;  // the program folder, with a trailing "/"

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    home = tmp.path().toStdString() + "/";
  }

  // A Windows-1251 name below the program folder.
  std::string Path(const std::string& name) const { return home + name; }
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories(ToFsPath(Path(name)).parent_path());
    ASSERT_TRUE(WriteFileAtomic(Path(name), bytes)) << name;
  }
  std::string Read(const std::string& name) const {
    std::string bytes;
    ReadWholeFile(Path(name), bytes);
    return bytes;
  }
  bool Exists(const std::string& name) const { return fs::exists(ToFsPath(Path(name))); }

  void WriteScript(const Lines& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    Write("сценарий.txt", bytes);
  }

  TCommandLineReplay Run() { return RunCommandLineScript(tmp.path(), "сценарий.txt"); }

  // The script of one context run per table row over the ".txt" files of tree/, run k (from 1)
  // with the query file "query<k>.txt" of that one row, into out<k>/ with "Для всех файлов".
  void WriteRunsOverTree(const std::vector<std::pair<std::string, std::string>>& rows) {
    Lines script;
    for (size_t k = 0; k < rows.size(); ++k) {
      const std::string n = std::to_string(k + 1), out = Path("out" + n + "/");
      ContextTable query;
      query.Titles = {"", "Поиск", "Замена", ""};
      query.Rows.push_back({"1", rows[k].first, rows[k].second, ""});
      ASSERT_TRUE(SaveContextTable(query, Path("query" + n + ".txt"), false).Ok());
      script.insert(script.end(), {"#[ЗАМЕНА КОНТЕКСТОВ] {" + n + "}", "/1/Входной текст: 0", "/2/Выходной текст: 0",
                                   "/3/Входной каталог: " + Path("tree/"), "/4/Шаблон: *.txt",
                                   "/9/Выходной каталог: " + out, "/15/Запрос: " + Path("query" + n + ".txt"),
                                   "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]", "/1/запись измененных файлов (индекс): 0",
                                   "/2/выходной каталог: " + out, "/4/рабочий каталог: " + out, ">НАЧАТЬ: 14"});
    }
    WriteScript(script);
  }

  Lines ScriptProtocol() const { return SplitLines(Read("_protscr.txt")); }
};

// What Python's bytes.replace makes of a file's bytes: every occurrence of what replaced by by,
// CR LF in both standing for the line end of the file as a run reads it (CR LF in a file that
// holds a CR, else LF).
std::string PythonReplace(const std::string& file, const std::string& what, const std::string& by) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys\n"
                          "d = open(sys.argv[1], 'rb').read()\n"
                          "e = b'\\r\\n' if b'\\r' in d else b'\\n'\n"
                          "w, b = (bytes.fromhex(a).replace(b'\\r\\n', e) for a in sys.argv[2:4])\n"
                          "sys.stdout.buffer.write(d.replace(w, b))\n"),
           ToQt(file), QString::fromLatin1(QByteArray::fromStdString(what).toHex()),
           QString::fromLatin1(QByteArray::fromStdString(by).toHex())});
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return "<python3 failed>";
  return p.readAllStandardOutput().toStdString();
}

bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ScriptReplay, RecordedScriptReplaysUnattendedOverATree) {
  Write("tree/тексты/a.txt", "Привет, мир!\r\nмир и мир\r\n");
  Write("tree/тексты/под/b.txt", "мир\r\n");
  Write("tree/тексты/c.dat", "мир\r\n");
  // The query as "Сохранить запрос" writes it.
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows.push_back({"1", "мир", "земля", ""});
  ASSERT_TRUE(SaveContextTable(query, Path("query.txt"), false).Ok());
  // Two values, a blank line and a comment.
  Write("names.txt", "альфа\r\n\r\n!не значение\r\nбета\r\n");
  fs::create_directories(ToFsPath(Path("made")));
  WriteScript({"! Замена по дереву и каталоги по списку имен",
               "#[ЗАМЕНА КОНТЕКСТОВ] {1}",
               "/1/Входной текст: 0",
               "/2/Выходной текст: 0",
               "/3/Входной каталог: " + Path("tree/тексты/"),
               "/4/Шаблон: *.txt",
               "/5/С подкаталогами: 1",
               "/9/Выходной каталог: " + Path("out/"),
               "/15/Запрос: " + Path("query.txt"),
               // Where the run writes is what "Параметры" stores for the page: working mode.
               "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]",
               "/1/запись измененных файлов (индекс): 0",
               "/2/выходной каталог: " + Path("out/"),
               "/4/рабочий каталог: " + Path("out/"),
               "/5/создать дерево исходного каталога (признак): 1",
               ">НАЧАТЬ: 14",
               "{",
               ">НАЧАТЬ: 14",
               "#[НЕЧТО]",
               "}",
               "#ЦИКЛ:1?names.txt",
               "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {2}",
               "/5/Выходной каталог: " + Path("made/"),
               ">СОЗДАТЬ КАТАЛОГ: &1",
               "#КОНЕЦ:1"});
  const TCommandLineReplay r = Run();
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find(Cp1251ToUtf8("korvix: Выполнение сценария закончено!")), std::string::npos) << r.err;

  // The run replaced in the .txt files of the tree, subfolders too, into the output tree.
  EXPECT_EQ(Read("out/a.txt"), "Привет, земля!\r\nземля и земля\r\n");
  EXPECT_EQ(Read("out/под/b.txt"), "земля\r\n");
  EXPECT_FALSE(Exists("out/c.dat"));
  EXPECT_EQ(Read("tree/тексты/a.txt"), "Привет, мир!\r\nмир и мир\r\n");
  // The loop made one folder per value.
  EXPECT_TRUE(fs::is_directory(ToFsPath(Path("made/альфа"))));
  EXPECT_TRUE(fs::is_directory(ToFsPath(Path("made/бета"))));
  EXPECT_EQ(std::distance(fs::directory_iterator(ToFsPath(Path("made"))), fs::directory_iterator{}), 2);

  const Lines prot = ScriptProtocol();
  ASSERT_FALSE(prot.empty());
  EXPECT_TRUE(Contains(prot, "~~Сценарий редактирования из: " + Path("сценарий.txt"))) << Read("_protscr.txt");
  EXPECT_TRUE(Contains(prot, ">СОЗДАТЬ КАТАЛОГ: альфа"));
  EXPECT_TRUE(Contains(prot, ">СОЗДАТЬ КАТАЛОГ: бета"));
  EXPECT_EQ(prot.back(), "КОНЕЦ СЦЕНАРИЯ");
  // The pages show again what they showed before the replay.
  EXPECT_EQ(Read("Korvix.ini").find("tree/тексты"), std::string::npos) << Read("Korvix.ini");
}

TEST_F(ScriptReplay, ScriptThatStopsOnAnErrorEndsWithAFailureStatus) {
  fs::create_directories(ToFsPath(Path("made")));
  Write("пусто.txt", "");
  Write("значения.txt", "после\r\n");
  const std::string makeDir = ">СОЗДАТЬ КАТАЛОГ: после";
  struct Case {
    Lines script;
    std::string message;
  };
  const Case cases[] = {
      {{"#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}", "/5/Выходной каталог: " + Path("made/"), "#[ЗАПИСЬ НА ЛЕНТУ] {2}", makeDir},
       "Ошибка в сценарии: неверная операция "},
      {{"#ЦИКЛ:2?нет такого.txt", makeDir, "#КОНЕЦ:2"}, "Файл не существует"},
      // A loop without its end, whether its value file has values or none.
      {{"#ЦИКЛ:4?пусто.txt", "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}", "/5/Выходной каталог: " + Path("made/"), makeDir},
       "Ошибка в сценарии: неверный цикл 4"},
      {{"#ЦИКЛ:4?значения.txt", "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}", "/5/Выходной каталог: " + Path("made/"), makeDir},
       "Ошибка в сценарии: неверный цикл 4"},
      // The fault on the last line is an error too.
      {{"#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}", "/5/Выходной каталог: " + Path("made/"), "#КОНЕЦ:7"},
       "Ошибка в сценарии: неверный цикл "},
      // A run that the page refuses (the output kind is a folder, the field names the
      // clipboard) stops the script before the following commands.
      {{"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/Входной текст: 0", "/3/Входной каталог: " + Path("made/"),
        "/9/Выходной каталог: Clipboard", ">НАЧАТЬ: 14", "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {2}",
        "/5/Выходной каталог: " + Path("made/"), makeDir},
       "Переопределите параметры вывода"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    WriteScript(c.script);
    const TCommandLineReplay r = Run();
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find("korvix: " + Cp1251ToUtf8(c.message)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(Cp1251ToUtf8("korvix: Выполнение сценария прервано (см. протокол сценария)")), std::string::npos) << r.err;
    EXPECT_FALSE(Exists("made/после"));
    const Lines prot = ScriptProtocol();
    ASSERT_FALSE(prot.empty());
    EXPECT_EQ(prot.back(), "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО");
  }
}

// A run of a script whose "Входной файл" cannot be opened as a file — a folder in its place (said
// to be a folder), a list of files or a single file to edit that is not there — or whose walk
// meets a file that the system cannot read stops the script with the system's message of a file
// that cannot be opened: the program lives on to say so, ends with a failure status, writes
// nothing and runs no command after the run; the run's protocol says why it stopped.
TEST_F(ScriptReplay, ARunWhoseInputCannotBeReadStopsTheScriptWithTheIoMessage) {
  Write("tree/dir/a.txt", "мир\r\n");
  // A file that is there but gives a read no byte: the memory of the process that reads it.
  fs::create_directories(ToFsPath(Path("bad")));
  fs::create_symlink("/proc/self/mem", ToFsPath(Path("bad/m.txt")));
  fs::create_directories(ToFsPath(Path("made")));
  fs::create_directories(ToFsPath(Path("out")));
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows.push_back({"1", "мир", "земля", ""});
  ASSERT_TRUE(SaveContextTable(query, Path("query.txt"), false).Ok());
  // The page's section: input kind, mode (0 by the list of files, 1 by content) and input field.
  const auto section = [&](int page, int kind, int regime, const std::string& input) {
    const std::string n = std::to_string(page + 1);
    const char* headers[] = {"#[ЗАМЕНА КОНТЕКСТОВ] {", "#[ЗАМЕНА КОДОВ] {", "#[ЗАМЕНА РЕГИСТРА] {"};
    // The numbers of the mode and of the output folder on each page.
    const int regimeAt[] = {7, 7, 6}, outputAt[] = {9, 8, 7};
    Lines lines = {headers[page] + n + "}", "/1/входной текст (индекс): " + std::to_string(kind),
                   "/2/выходной текст (индекс): 0", "/3/входной каталог: " + input,
                   "/" + std::to_string(regimeAt[page]) + "/режим замены (индекс): " + std::to_string(regime),
                   "/" + std::to_string(outputAt[page]) + "/выходной каталог: " + Path("out/")};
    if (page == 0) lines.push_back("/15/файл запроса: " + Path("query.txt"));
    if (page == 1) lines.push_back("/14/выходная кодировка (индекс): 3");
    lines.insert(lines.end(), {"[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]", "/1/запись измененных файлов (индекс): 0",
                               "/2/выходной каталог: " + Path("out/"), "/4/рабочий каталог: " + Path("out/"),
                               "/5/создать дерево исходного каталога (признак): 0", ">НАЧАТЬ: 14"});
    return lines;
  };
  const std::string io5 = "Ошибка ввода/вывода N5 :\r\n";
  const auto folder = [](const std::string& dir) {
    return "Входной файл является каталогом:\r\n" + ShortenPath(dir, 40) + "\r\n(каталог задается как \"Входной каталог\")";
  };
  struct Case {
    Lines run;
    std::string message;  // as the script protocol holds it
  } cases[] = {
      {section(0, 1, 0, Path("tree/dir")), folder(Path("tree/dir"))},
      {section(1, 1, 0, Path("tree/dir/")), folder(Path("tree/dir/"))},
      {section(2, 1, 0, Path("tree/dir")), folder(Path("tree/dir"))},
      {section(1, 1, 1, Path("tree/dir")), folder(Path("tree/dir"))},
      {section(0, 1, 0, Path("tree/нет.lst")),
       "Ошибка ввода/вывода N2 :\r\n" + ShortenPath(Path("tree/нет.lst"), 40) + "\r\n(файл не найден)"},
      {section(1, 0, 1, Path("bad/")), io5 + Path("bad/m.txt")},
      {section(2, 1, 1, Path("bad/m.txt")), io5 + Path("bad/m.txt")},
      // A single file to edit that is not there, on each page; and one in a folder that is not.
      {section(0, 1, 1, Path("tree/dir/нет.txt")),
       "Ошибка ввода/вывода N2 :\r\n" + ShortenPath(Path("tree/dir/нет.txt"), 40) + "\r\n(файл не найден)"},
      {section(1, 1, 1, Path("tree/dir/нет.txt")),
       "Ошибка ввода/вывода N2 :\r\n" + ShortenPath(Path("tree/dir/нет.txt"), 40) + "\r\n(файл не найден)"},
      {section(2, 1, 1, Path("tree/dir/нет.txt")),
       "Ошибка ввода/вывода N2 :\r\n" + ShortenPath(Path("tree/dir/нет.txt"), 40) + "\r\n(файл не найден)"},
      {section(0, 1, 1, Path("tree/нет/a.txt")),
       "Ошибка ввода/вывода N3 :\r\n" + ShortenPath(Path("tree/нет/a.txt"), 40) + "\r\n(ошибочное имя файла)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run[0] + " " + c.run[3] + " " + c.run[4]);
    Lines script = c.run;
    script.insert(script.end(), {"#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {9}", "/5/Выходной каталог: " + Path("made/"),
                                 ">СОЗДАТЬ КАТАЛОГ: после"});
    WriteScript(script);
    const TCommandLineReplay r = Run();
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 1) << r.err;
    const std::string firstLine = c.message.substr(0, c.message.find("\r\n"));
    EXPECT_NE(r.err.find(Cp1251ToUtf8("korvix: " + firstLine)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(Cp1251ToUtf8("korvix: Выполнение сценария прервано (см. протокол сценария)")), std::string::npos)
        << r.err;
    EXPECT_NE(Read("_protscr.txt").find(c.message), std::string::npos) << Read("_protscr.txt");
    // The run's own protocol says why it stopped.
    EXPECT_NE(Read("_protoc.txt").find(c.message), std::string::npos) << Read("_protoc.txt");
    const Lines prot = ScriptProtocol();
    ASSERT_FALSE(prot.empty());
    EXPECT_EQ(prot.back(), "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО");
    EXPECT_FALSE(Exists("made/после"));
    EXPECT_EQ(Read("tree/dir/a.txt"), "мир\r\n");
    EXPECT_TRUE(fs::is_empty(ToFsPath(Path("out"))));
  }
}

// The entries below a folder of the program folder (folders with a trailing "/"), sorted.
Lines EntriesBelow(const std::string& root) {
  Lines names;
  if (!fs::exists(ToFsPath(root))) return names;
  for (const auto& entry : fs::recursive_directory_iterator(ToFsPath(root))) {
    std::string name;
    FromFsPath(entry.path(), name);
    names.push_back(name.substr(root.size()) + (entry.is_directory() ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// An output or working folder whose list parameter cannot be worked out ("&1" with no list
// behind it, "&9" inside a loop that gives only "&1") stops the run before anything is written:
// no folder named after the parameter, no result beside the input files, no file taken again
// as an input; the script stops there with a failure status and the run's protocol says why.
TEST_F(ScriptReplay, AnOutputFolderWhoseParameterCannotBeWorkedOutStopsTheRunBeforeItWrites) {
  Write("значения.txt", "один\r\nдва\r\nтри\r\n");
  fs::create_directories(ToFsPath(Path("made")));
  const Lines tree = {"a.txt", "sub/", "sub/b.txt"};
  struct Case {
    const char* name;
    std::string outdir, workdir;
    int regWork;  // 0 into the output folder, 1 back into the input folder (a copy kept)
    bool loop;
  } cases[] = {
      {"the output folder", Path("out/loop/&1/"), Path("out/loop/&1/"), 0, false},
      {"the output folder, in a loop", Path("out/&1/&9/"), Path("out/&1/&9/"), 0, true},
      {"the working folder of copies", Path("in/"), Path("копии/&2/"), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* dir : {"in", "out", "копии"}) fs::remove_all(ToFsPath(Path(dir)));
    Write("in/a.txt", "Кот\r\n");
    Write("in/sub/b.txt", "Пёс\r\n");
    std::remove(Path("_protoc.txt").c_str());
    Lines script;
    if (c.loop) script.push_back("#ЦИКЛ:1?значения.txt");
    script.insert(
        script.end(),
        {"#[ЗАМЕНА КОДОВ] {1}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
         "/3/входной каталог: " + Path("in/"), "/4/шаблоны входных файлов: *.txt;*",
         "/5/искать в подкаталогах (признак): 1", "/7/режим замены (индекс): 1", "/8/выходной каталог: " + c.outdir,
         "/9/рабочий каталог: ", "/13/входная кодировка (индекс): 0", "/14/выходная кодировка (индекс): 4",
         "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]", "/1/запись измененных файлов (индекс): " + std::to_string(c.regWork),
         "/2/выходной каталог: " + c.outdir, "/3/сохранять копии (признак): " + std::to_string(c.regWork),
         "/4/рабочий каталог: " + c.workdir, "/5/создать дерево исходного каталога (признак): 1",
         "/6/копировать в рабочий каталог (индекс): 2", ">НАЧАТЬ: 14"});
    if (c.loop) script.push_back("#КОНЕЦ:1");
    script.insert(script.end(),
                  {"#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {9}", "/5/Выходной каталог: " + Path("made/"), ">СОЗДАТЬ КАТАЛОГ: после"});
    WriteScript(script);
    const TCommandLineReplay r = Run();
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find(Cp1251ToUtf8("korvix: Ошибка подстановки параметров")), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(Cp1251ToUtf8("Ошибка подстановки параметров")),
              r.err.rfind(Cp1251ToUtf8("Ошибка подстановки параметров")))
        << "told once: " << r.err;
    EXPECT_EQ(EntriesBelow(Path("in/")), tree);
    EXPECT_EQ(Read("in/a.txt"), "Кот\r\n");
    EXPECT_FALSE(Exists("out"));
    EXPECT_FALSE(Exists("копии"));
    EXPECT_FALSE(Exists("made/после"));
    EXPECT_NE(Read("_protoc.txt").find("Ошибка подстановки параметров"), std::string::npos) << Read("_protoc.txt");
    EXPECT_EQ(ScriptProtocol().back(), "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО");
  }
}

// A run never takes a file it wrote as an input of its own, whatever its masks: a file of two
// masks edited in place is edited once (its backup the original, and taken for no input), and a
// result whose output folder cannot be made is kept in the program folder, out of the input tree
// the next mask's pass walks.
TEST_F(ScriptReplay, ARunNeverTakesAFileItWroteAsAnInput) {
  Write("blocker", "a file where the output folder should be");
  struct Case {
    const char* name;
    std::string outdir;
    int regWork;
    Lines in;       // the input folder after the run
    std::string a;  // a.txt after it
  } cases[] = {
      {"in place", Path("in/"), 1, {"a.bak", "a.txt", "b.bak", "b.txt"}, "кот2 и кот2"},
      {"the output folder cannot be made",
       Path("blocker/out/"),
       0,
       {"a.txt", "b.txt"},
       "кот и кот"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(ToFsPath(Path("in")));
    Write("in/a.txt", "кот и кот");
    Write("in/b.txt", "кот");
    ContextTable query;
    query.Titles = {"", "Поиск", "Замена", ""};
    query.Rows.push_back({"1", "кот", "кот2", ""});
    ASSERT_TRUE(SaveContextTable(query, Path("query.txt"), false).Ok());
    WriteScript({"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/Входной текст: 0", "/2/Выходной текст: 0",
                 "/3/Входной каталог: " + Path("in/"), "/4/Шаблон: *.txt;*", "/9/Выходной каталог: " + c.outdir,
                 "/15/Запрос: " + Path("query.txt"), "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]",
                 "/1/запись измененных файлов (индекс): " + std::to_string(c.regWork),
                 "/2/выходной каталог: " + c.outdir, "/4/рабочий каталог: " + c.outdir, ">НАЧАТЬ: 14"});
    const TCommandLineReplay r = Run();
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(EntriesBelow(Path("in/")), c.in);
    EXPECT_EQ(Read("in/a.txt"), c.a);
    EXPECT_EQ(Read("in/b.txt"), c.regWork == 1 ? "кот2" : "кот");
    if (c.regWork == 1) {
      EXPECT_EQ(Read("in/a.bak"), "кот и кот");
    }
  }
}

// A result that cannot be put into the output folder the run writes into (the folder cannot be
// made under a read-only one, a folder of the result's name stands there) is kept in the program
// folder as "name.edited", and the protocol says so and where it lies: the input tree gets
// nothing. Edited in place, a result that cannot replace its input stays beside it.
TEST_F(ScriptReplay, AResultNotPlacedIsKeptOutsideTheInputTreeWhenItGoesToAnOutputFolder) {
  // A read-only folder, writable again when the test ends however it ends.
  struct ReadOnly {
    std::string dir;
    bool mounted = false;
    explicit ReadOnly(std::string d) : dir(std::move(d)) {
      fs::create_directories(ToFsPath(dir));
      if (::geteuid() == 0) {
        // Permissions do not stop the superuser: a read-only file system does.
        mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
      } else {
        fs::permissions(ToFsPath(dir), fs::perms::owner_read | fs::perms::owner_exec);
      }
    }
    bool Made() const { return mounted || ::geteuid() != 0; }
    ~ReadOnly() {
      if (mounted) ::umount(dir.c_str());
      else fs::permissions(ToFsPath(dir), fs::perms::owner_all);
    }
  } readOnly(Path("ro"));
  struct Case {
    const char* name;
    std::string outdir;
    int regWork;        // 0 into the output folder, 1 back into the input folder
    bool tree;          // "создать дерево исходного каталога"
    const char* taken;  // a folder made where a result goes
    Lines kept;         // where the results not placed lie
    Lines in;           // the input folder after the run
  } cases[] = {
      {"the output folder under a read-only one", Path("ro/out/"), 0, false, nullptr,
       {Path("a.txt.edited"), Path("b.txt.edited")}, {"a.txt", "sub/", "sub/b.txt"}},
      {"a folder of the result's name, as a tree", Path("out/"), 0, true, "out/a.txt",
       {Path("a.txt.edited")}, {"a.txt", "sub/", "sub/b.txt"}},
      {"a folder of the result's name, flat", Path("out/"), 0, false, "out/b.txt",
       {Path("b.txt.edited")}, {"a.txt", "sub/", "sub/b.txt"}},
      // A folder under the backup's name stays: the backup takes the whole name, and the result
      // is in place.
      {"in place, a folder where the backup goes", Path("in/"), 1, false, "in/a.bak",
       {}, {"a.bak/", "a.txt", "a.txt.bak", "sub/", "sub/b.bak", "sub/b.txt"}},
  };
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows.push_back({"1", "кот", "пёс", ""});
  ASSERT_TRUE(SaveContextTable(query, Path("query.txt"), false).Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.outdir == Path("ro/out/") && !readOnly.Made()) {
      std::fprintf(stderr, "no read-only folder can be made here: case left out\n");
      continue;
    }
    for (const char* dir : {"in", "out"}) fs::remove_all(ToFsPath(Path(dir)));
    for (const char* f : {"a.txt.edited", "b.txt.edited", "_protoc.txt"}) std::remove(Path(f).c_str());
    Write("in/a.txt", "кот\r\n");
    Write("in/sub/b.txt", "кот кот\r\n");
    if (c.taken) fs::create_directories(ToFsPath(Path(c.taken)));
    WriteScript({"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/Входной текст: 0", "/2/Выходной текст: 0",
                 "/3/Входной каталог: " + Path("in/"), "/4/Шаблон: *.txt", "/5/С подкаталогами: 1",
                 "/9/Выходной каталог: " + c.outdir, "/15/Запрос: " + Path("query.txt"),
                 "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]",
                 "/1/запись измененных файлов (индекс): " + std::to_string(c.regWork),
                 "/2/выходной каталог: " + c.outdir, "/4/рабочий каталог: " + c.outdir,
                 "/5/создать дерево исходного каталога (признак): " + std::to_string(c.tree ? 1 : 0), ">НАЧАТЬ: 14"});
    const TCommandLineReplay r = Run();
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(EntriesBelow(Path("in/")), c.in) << r.err;
    EXPECT_EQ(Read("in/a.txt"), c.kept.empty() ? "пёс\r\n" : "кот\r\n");
    const Lines protocol = SplitLines(Read("_protoc.txt"));
    for (const std::string& kept : c.kept) {
      std::string bytes;
      EXPECT_TRUE(ReadWholeFile(kept, bytes)) << kept;
      EXPECT_EQ(bytes, kept.find("b.txt") != std::string::npos ? "пёс пёс\r\n" : "пёс\r\n") << kept;
      const auto at = std::find(protocol.begin(), protocol.end(), kept);
      ASSERT_NE(at, protocol.end()) << kept << "\n" << Read("_protoc.txt");
      EXPECT_EQ(*(at - 1), "Результат редактирования сохранен в файле");
    }
    EXPECT_EQ(std::count(protocol.begin(), protocol.end(), "Результат редактирования сохранен в файле"),
              static_cast<long>(c.kept.size()))
        << Read("_protoc.txt");
  }
}

// A run into an output folder inside its input folder never takes its results as inputs, also
// when a replayed script pauses it and continues it at the paused position: the continued run
// passes over the result written before the pause (the replacement would show it edited again).
TEST_F(ScriptReplay, AResultWrittenBeforeAPauseIsNoInputOfTheContinuedRun) {
  Write("in/a.txt", "кот ест\r\nкот\r\n");
  Write("in/b.txt", "кот ест кот\r\n");
  Write("in/под/c.txt", "кот\r\n");
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows.push_back({"1", "кот", "кот2", ""});
  ASSERT_TRUE(SaveContextTable(query, Path("query.txt"), false).Ok());
  const std::string out = Path("in/итог/");
  const Lines page = {"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/Входной текст: 0", "/2/Выходной текст: 0",
                      "/3/Входной каталог: " + Path("in/"), "/4/Шаблон: *.txt", "/5/С подкаталогами: 1",
                      "/9/Выходной каталог: " + out, "/15/Запрос: " + Path("query.txt"),
                      "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]", "/1/запись измененных файлов (индекс): 0",
                      "/2/выходной каталог: " + out, "/4/рабочий каталог: " + out,
                      "/5/создать дерево исходного каталога (признак): 0"};
  Lines script = page;
  // a.txt to its end, the first find of b.txt, the pause; then the rest at the paused position.
  script.push_back(">НАЧАТЬ: 12: 11: 3");
  script.insert(script.end(), page.begin(), page.end());
  script.insert(script.end(),
                {"[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]", "/1/начало редактирования (индекс): 0", ">ПРОДОЛЖИТЬ: 14"});
  WriteScript(script);
  const TCommandLineReplay r = Run();
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err << Read("_protscr.txt");
  EXPECT_EQ(EntriesBelow(out), (Lines{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(Read("in/итог/a.txt"), "кот2 ест\r\nкот2\r\n");
  EXPECT_EQ(Read("in/итог/b.txt"), "кот2 ест кот2\r\n");
  EXPECT_EQ(Read("in/итог/c.txt"), "кот2\r\n");
  EXPECT_EQ(Read("in/a.txt"), "кот ест\r\nкот\r\n");
}

// Replacement runs of a script over files of every kind of line end leave what Python's
// bytes.replace makes of them: a deletion never takes a context that an earlier deletion joined
// from the text around it, and a table that searches the line end finds the end each line has
// (CR LF, or LF in a Linux text file) and gives it back as it was, writing none after a last line
// that has none and taking no lone CR for one. (No line of these files ends empty, which would
// leave the file.)
TEST_F(ScriptReplay, ReplacementsOverFilesOfEveryLineEndLeaveWhatBytesReplaceLeaves) {
  // t1.txt with CR LF, t2.txt with LF, t3.txt with a lone CR, t4.txt and t5.txt without a last
  // line end.
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& text : ReplacementTexts())
    files.push_back({"t" + std::to_string(files.size() + 1) + ".txt", text});
  for (const auto& [name, bytes] : files) Write("tree/" + name, bytes);
  struct Job {
    std::string search, replace;  // the table's one row
    std::string what, by;         // the same as bytes.replace takes it
  };
  const Job runs[] = {
      {"кот", "%", "кот", ""},
      {"кот", "\"\"", "кот", ""},
      {"\\0d\\0a", ";\\0d\\0a", "\r\n", ";\r\n"},
      {"\\0d\\0a", "\\0d\\0a", "\r\n", "\r\n"},
  };
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Job& job : runs) rows.push_back({job.search, job.replace});
  WriteRunsOverTree(rows);
  const TCommandLineReplay r = Run();
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err;
  for (size_t k = 0; k < std::size(runs); ++k) {
    for (const auto& [name, bytes] : files) {
      SCOPED_TRACE(runs[k].search + " -> " + runs[k].replace + " in " + name);
      const std::string want = PythonReplace(Path("tree/" + name), runs[k].what, runs[k].by);
      // A file without a find is not written out.
      const std::string out = "out" + std::to_string(k + 1) + "/" + name;
      EXPECT_EQ(Exists(out) ? Read(out) : bytes, want);
    }
  }
  // Spot checks that the comparison is with the right bytes.
  EXPECT_EQ(Read("out1/t1.txt"), "xкотy\r\nккотот\r\n и \r\n");
  EXPECT_EQ(Read("out3/t2.txt"), "xккототy;\nкккототот;\nкоткот, ккот;\n");
  EXPECT_EQ(Read("out3/t4.txt"), "кккототот;\r\nпоследняя кот");
}

// Rows that can match the empty text, replayed with "Для всех файлов": each run takes each place
// of a line once and ends, and the script goes on to its end.
TEST_F(ScriptReplay, RowsThatCanMatchTheEmptyTextEndTheirRuns) {
  Write("tree/a.txt", "abc\r\n  de\r\n");
  const struct {
    const char* search;
    const char* replace;
    const char* written;
  } runs[] = {
      {"@", "X", "XaXbXc\r\nX X XdXe\r\n"},
      {"[a]*", "-", "--b-c\r\n- - -d-e\r\n"},
      {"%[ ]*", "%", "abc\r\nde\r\n"},
      {"x*", "%", "abc\r\n  de\r\n"},
  };
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& run : runs) rows.push_back({run.search, run.replace});
  WriteRunsOverTree(rows);
  const TCommandLineReplay r = RunCommandLineScript(tmp.path(), "сценарий.txt", 30000);
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err;
  for (size_t k = 0; k < std::size(runs); ++k)
    EXPECT_EQ(Read("out" + std::to_string(k + 1) + "/a.txt"), runs[k].written) << runs[k].search;
}

}  // namespace
