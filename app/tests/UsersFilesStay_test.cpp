// No run writes over a file it did not make. The user's own files lie, before the run, under every
// name a run may write: the ".bak" beside a file edited in place, the copy in the working folder
// of "Сохранить копию" (of the changed files, and of all files before the run), and the result
// renamed after its edit with a new extension or a name postfix (where the user's file of that
// name is itself an input too). On the context, code and case pages, replayed by the built program
// ("korvix ALL script") and run in the page-block window as the user sets it up, paused at a find
// and continued or not: every file of the user stays as it was, each backup, copy or result that
// meets one takes the next free name, which the protocol names, no two inputs of one run write
// one name, and the run never takes a file it wrote as an input again. The trees are compared
// byte for byte.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <set>

#include "CommandLineReplay.h"
#include "PageRunsByHand.h"
#include "context/ContextTableFile.h"
#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/LineConvert.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/RunOptions.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Where a run writes, and the user's files it meets there.
enum Mode {
  InPlaceWithBak,    // in place, the original as a ".bak" beside it; the user's "a.bak", "readme.bak"
  CopiesOfChanged,   // in place, a copy of each changed file in work/ (flat); the user's work/a.txt,
                     // work/readme.txt
  CopiesOfAll,       // the same with every file copied before the run
  RenamedExtension,  // renamed after the edit to ".new" beside the input; the user's "a.new"
  RenamedPostfix,    // renamed with the postfix "_e"; the user's "a_e.txt", an input itself
};
const char* const kModes[] = {"in place with .bak", "copies of the changed files", "copies of all files",
                              "renamed to .new", "renamed with _e"};

const std::string kUsers = "USER FILE, KEEP ME\r\n";  // no page changes it
const std::string kA = "кот\r\nкот и кот\r\n", kH = "кот в htm\r\n", kR = "readme: кот\r\n", kB = "кот в sub\r\n";

// What the page makes of a text: "кот" -> "пёс", Windows-1251 -> code page 866, upper case.
std::string Edited(int page, const std::string& text) {
  if (page == 1) return ConvertCyrText(text, CyrPage::Win, CyrPage::Dos);
  if (page == 2) return UpperCaseRu(text);
  std::string s = text;
  for (size_t at = s.find("кот"); at != std::string::npos; at = s.find("кот", at + 1)) s.replace(at, 3, "пёс");
  return s;
}

// The files of a section before the run: the inputs in/a.txt, in/a.htm, in/readme.txt,
// in/sub/a.txt (every one of them changed by every page) and the user's files of the mode.
TTree Before(Mode mode) {
  TTree t = {{"in/a.txt", kA}, {"in/a.htm", kH}, {"in/readme.txt", kR}, {"in/sub/a.txt", kB}};
  switch (mode) {
    case InPlaceWithBak: t["in/a.bak"] = t["in/readme.bak"] = kUsers; break;
    case CopiesOfChanged:
    case CopiesOfAll: t["work/a.txt"] = t["work/readme.txt"] = kUsers; break;
    case RenamedExtension: t["in/a.new"] = kUsers; break;
    case RenamedPostfix: t["in/a_e.txt"] = kUsers; break;
  }
  return t;
}

// The files after the run (the walk takes every .txt of the tree, its files before its
// subfolder, then every .htm), and the free names the protocol tells: the name each was to take
// and the name it took.
struct TAfter {
  TTree files;
  std::set<std::pair<std::string, std::string>> told;
};
TAfter After(int page, Mode mode) {
  TAfter a;
  a.files = Before(mode);
  TTree& t = a.files;
  const auto edit = [&](const char* f) { t[std::string("in/") + f] = Edited(page, t[std::string("in/") + f]); };
  switch (mode) {
    case InPlaceWithBak:
      for (const char* f : {"a.txt", "a.htm", "readme.txt", "sub/a.txt"}) edit(f);
      t["in/a.txt.bak"] = kA;
      t["in/readme.txt.bak"] = kR;
      t["in/sub/a.bak"] = kB;
      t["in/a.htm.bak"] = kH;
      a.told = {{"in/a.bak", "in/a.txt.bak"}, {"in/readme.bak", "in/readme.txt.bak"}, {"in/a.bak", "in/a.htm.bak"}};
      break;
    case CopiesOfChanged:
    case CopiesOfAll:
      for (const char* f : {"a.txt", "a.htm", "readme.txt", "sub/a.txt"}) edit(f);
      t["work/a.txt.bak"] = kA;
      t["work/readme.txt.bak"] = kR;
      t["work/a.txt.bak-2"] = kB;  // two of one name copied flat
      t["work/a.htm"] = kH;
      a.told = {{"work/a.txt", "work/a.txt.bak"}, {"work/readme.txt", "work/readme.txt.bak"},
                {"work/a.txt", "work/a.txt.bak-2"}};
      break;
    case RenamedExtension:
      t["in/a-2.new"] = Edited(page, kA);
      t["in/readme.new"] = Edited(page, kR);
      t["in/sub/a.new"] = Edited(page, kB);
      t["in/a-3.new"] = Edited(page, kH);  // a.htm renamed as a.txt was
      a.told = {{"in/a.new", "in/a-2.new"}, {"in/a.new", "in/a-3.new"}};
      break;
    case RenamedPostfix:
      t["in/a_e-2.txt"] = Edited(page, kA);
      t["in/readme_e.txt"] = Edited(page, kR);
      t["in/sub/a_e.txt"] = Edited(page, kB);
      t["in/a_e.htm"] = Edited(page, kH);
      a.told = {{"in/a_e.txt", "in/a_e-2.txt"}};
      break;
  }
  return a;
}

// A tree as ReadTree gives it: every folder of its files too.
TTree WithFolders(const TTree& files) {
  TTree t = files;
  for (const auto& [path, bytes] : files)
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      t[path.substr(0, slash)] = "<dir>";
  return t;
}

void Lay(const std::string& base, const TTree& files) {
  fs::remove_all(ToFsPath(base));
  for (const auto& [path, bytes] : files) Put(base + path, bytes);
}

// The free names a protocol tells, below base.
std::set<std::pair<std::string, std::string>> ToldNames(const std::string& protocol, const std::string& base) {
  std::set<std::pair<std::string, std::string>> told;
  for (const std::string& line : SplitLines(protocol)) {
    const std::string head = "~~Имя " + base;
    const size_t mid = line.find(" занято: ");
    const size_t in = line.rfind(" в " + base);
    if (line.rfind(head, 0) != 0 || mid == std::string::npos || in == std::string::npos) continue;
    told.insert({line.substr(head.size(), mid - head.size()), line.substr(in + 3 + base.size())});
  }
  return told;
}

// ---- Replayed by the built program ----

class UsersFilesReplay : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  std::string home;  // the program folder, with a trailing "/"

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    home = tmp.path().toStdString() + "/";
  }

  std::string Base(int page, Mode mode) const {
    return home + "стр" + std::to_string(page) + "-" + std::to_string(static_cast<int>(mode)) + "/";
  }

  // The lines of a section that set page and its output for mode over Base(page, mode).
  Lines Section(int page, Mode mode) const {
    const std::string base = Base(page, mode), in = base + "in/", n = std::to_string(page);
    Lines s;
    if (page == 0)
      s = {"#[ЗАМЕНА КОНТЕКСТОВ] {" + n + "}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
           "/3/входной каталог: " + in, "/4/шаблоны входных файлов: *.txt;*.htm", "/5/искать в подкаталогах (признак): 1",
           "/7/режим замены (индекс): 1", "/9/выходной каталог: " + in, "/13/вид протокола (индекс): 0",
           "/15/файл запроса: " + home + "запрос.txt"};
    else if (page == 1)
      s = {"#[ЗАМЕНА КОДОВ] {" + n + "}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
           "/3/входной каталог: " + in, "/4/шаблоны входных файлов: *.txt;*.htm", "/5/искать в подкаталогах (признак): 1",
           "/6/использовать таблицу перекодировки (признак): 0", "/7/режим замены (индекс): 1",
           "/8/выходной каталог: " + in, "/10/только протокол (признак): 0", "/11/вид протокола (индекс): 0",
           "/13/входная кодировка (индекс): 0", "/14/выходная кодировка (индекс): 3"};
    else
      s = {"#[ЗАМЕНА РЕГИСТРА] {" + n + "}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
           "/3/входной каталог: " + in, "/4/шаблоны входных файлов: *.txt;*.htm", "/5/искать в подкаталогах (признак): 1",
           "/6/режим замены (индекс): 1", "/7/выходной каталог: " + in, "/9/только протокол (признак): 0",
           "/10/вид протокола (индекс): 0", "/12/тип преобразования (индекс): 1", "/13/входная кодировка (индекс): 0"};
    const bool copies = mode == CopiesOfChanged || mode == CopiesOfAll;
    const bool renamed = mode == RenamedExtension || mode == RenamedPostfix;
    s.insert(s.end(), {"[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]", "/1/запись измененных файлов (индекс): 1",
                       "/2/выходной каталог: " + in, std::string("/3/сохранять копии (признак): ") + (copies ? "1" : "0"),
                       "/4/рабочий каталог: " + (copies ? base + "work/" : std::string()),
                       "/5/создать дерево исходного каталога (признак): 0",
                       std::string("/6/копировать в рабочий каталог (индекс): ") + (mode == CopiesOfAll ? "0" : "2"),
                       std::string("/7/изменить имя файла (признак): ") + (renamed ? "1" : "0"),
                       std::string("/8/переименовать после редакции (признак): ") + (renamed ? "1" : "0"),
                       std::string("/9/постфиксные символы имени файла записи: ") + (mode == RenamedPostfix ? "_e" : ""),
                       std::string("/10/расширение файла записи: ") + (mode == RenamedExtension ? "new" : "")});
    return s;
  }

  // How a section's run goes: straight through ("Для всех файлов"), or paused at the first find
  // of the second file changed (the first taken to its end) and continued at the paused
  // position or from the start of the first file, a.txt, chosen from the changed files.
  enum How { Straight, AtThePausedPosition, FromAChangedFile };
  static std::vector<Mode> ModesOf(How how) {
    if (how == FromAChangedFile) return {RenamedExtension, RenamedPostfix};  // the inputs stay as they were
    return {InPlaceWithBak, CopiesOfChanged, CopiesOfAll, RenamedExtension, RenamedPostfix};
  }

  // Every section of how replayed in one script. Each run's protocol is saved beside its folder.
  void Replay(How how) {
    ContextTable query;
    query.Titles = {"", "Поиск", "Замена", ""};
    query.Rows.push_back({"1", "кот", "пёс", ""});
    ASSERT_TRUE(SaveContextTable(query, home + "запрос.txt", false).Ok());
    Lines script;
    for (int page = 0; page <= 2; ++page)
      for (const Mode mode : ModesOf(how)) {
        Lay(Base(page, mode), Before(mode));
        const Lines section = Section(page, mode);
        script.insert(script.end(), section.begin(), section.end());
        if (how == Straight) {
          script.insert(script.end(), {">НАЧАТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + Base(page, mode) + "protocol.txt"});
          continue;
        }
        script.insert(script.end(), {">НАЧАТЬ: 12: 11: 3", ">СОХРАНИТЬ ПРОТОКОЛ: " + Base(page, mode) + "paused.txt"});
        script.insert(script.end(), section.begin(), section.end());
        script.insert(script.end(), {"[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]",
                                     "/1/начало редактирования (индекс): " + std::string(how == FromAChangedFile ? "2" : "0"),
                                     "/4/каталог выбранного файла: ",
                                     "/5/имя выбранного файла: " + std::string(how == FromAChangedFile ? "a.txt" : ""),
                                     ">ПРОДОЛЖИТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + Base(page, mode) + "protocol.txt"});
      }
    std::string bytes;
    for (const std::string& line : script) bytes += line + "\r\n";
    Put(home + "сценарий.txt", bytes);
    const TCommandLineReplay r = RunCommandLineScript(tmp.path(), "сценарий.txt");
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 0) << r.err << Get(home + "_protscr.txt");
  }

  void ExpectUsersFilesStay(How how) {
    for (int page = 0; page <= 2; ++page)
      for (const Mode mode : ModesOf(how)) {
        SCOPED_TRACE("page " + std::to_string(page) + ", " + kModes[mode]);
        const std::string base = Base(page, mode);
        const TAfter want = After(page, mode);
        TTree got = ReadTree(base);
        std::string protocol = got["protocol.txt"] + got["paused.txt"];
        got.erase("protocol.txt");
        got.erase("paused.txt");
        EXPECT_EQ(got, WithFolders(want.files));
        EXPECT_EQ(ToldNames(protocol, base), want.told) << protocol;
      }
  }
};

TEST_F(UsersFilesReplay, NoReplayedRunWritesOverAFileItDidNotMake) {
  Replay(Straight);
  ExpectUsersFilesStay(Straight);
}

TEST_F(UsersFilesReplay, NoReplayedRunPausedAndContinuedWritesOverAFileItDidNotMake) {
  Replay(AtThePausedPosition);
  ExpectUsersFilesStay(AtThePausedPosition);
}

// Continued from the start of a.txt, whose result the paused run wrote under a free name, the run
// writes that result again under the same name: it is the run's own, and no other name is taken.
TEST_F(UsersFilesReplay, AContinueFromAChangedFileWritesItsResultAgainUnderTheSameName) {
  Replay(FromAChangedFile);
  ExpectUsersFilesStay(FromAChangedFile);
}

// A run in place over a symbolic link (in/a.txt -> ../real/a.txt), replayed on the context, code
// and case pages: the link stays as it was, the file behind it is edited, and the backup beside
// the link is a plain file with the original text.
TEST_F(UsersFilesReplay, ARunInPlaceOverALinkEditsTheFileBehindIt) {
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows.push_back({"1", "кот", "пёс", ""});
  ASSERT_TRUE(SaveContextTable(query, home + "запрос.txt", false).Ok());
  Lines script;
  for (int page = 0; page <= 2; ++page) {
    const std::string base = Base(page, InPlaceWithBak);
    Lay(base, {{"real/a.txt", kA}});
    fs::create_directories(ToFsPath(base + "in"));
    fs::create_symlink("../real/a.txt", ToFsPath(base + "in/a.txt"));
    const Lines section = Section(page, InPlaceWithBak);
    script.insert(script.end(), section.begin(), section.end());
    script.push_back(">НАЧАТЬ: 14");
  }
  std::string bytes;
  for (const std::string& line : script) bytes += line + "\r\n";
  Put(home + "сценарий.txt", bytes);
  const TCommandLineReplay r = RunCommandLineScript(tmp.path(), "сценарий.txt");
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err << Get(home + "_protscr.txt");
  for (int page = 0; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string base = Base(page, InPlaceWithBak);
    const fs::path link = ToFsPath(base + "in/a.txt");
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), fs::path("../real/a.txt"));
    EXPECT_EQ(Get(base + "real/a.txt"), Edited(page, kA));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ToFsPath(base + "in/a.bak"))));
    EXPECT_EQ(Get(base + "in/a.bak"), kA);
  }
}

// ---- In the page-block window ----

class UsersFilesByHand : public TPageBlockRunsTest {
 protected:
  // Page 0 ("кот" -> "пёс"), 1 (Windows-1251 -> DOS) or 2 (upper case) set by hand over base/in
  // ("*.txt;*.htm", subfolders too), in place with a copy of each changed file in base/work
  // (CopiesOfChanged) or renamed after the edit to ".new" (RenamedExtension), through
  // "Параметры" as the user sets the output.
  void SetUpByHand(int page, Mode mode, const std::string& base) {
    w->pcComplexEdit->setCurrentIndex(page);
    TypeInputFolderByHand(w, page, base + "in/");
    TypeOver(Named<QComboBox>(w, "cmbInpfile_" + std::to_string(page)), "*.txt;*.htm");
    ModalDriver modal;
    modal.Then([mode, base](QWidget* window) {
      auto* d = qobject_cast<TFormEditOutdir*>(window);
      ASSERT_NE(d, nullptr);
      ChooseItem(d->cmbRegWork, RegWorkToSourceDir);
      const auto check = [](QCheckBox* box, bool on) {
        if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on);
      };
      if (mode == CopiesOfChanged) {
        check(d->cbSaveCopy, true);
        TypeOver(d->edRabdir, base + "work/");
        QTest::mouseClick(d->rgContDirButtons->button(ContDirChangedFiles), Qt::LeftButton, {}, QPoint(6, 6));
        check(d->cbStructDir, false);
      } else {
        check(d->cbRenameFile, true);
        check(d->cbFileRen, true);
        TypeOver(d->edExtrRen, "new");
        TypeOver(d->edPostNameRen, "");
      }
      QTest::mouseClick(d->bbRun, Qt::LeftButton);
    });
    QTest::mouseClick(Named<QPushButton>(w, "bbOutdir_" + std::to_string(page)), Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    if (page == 0) {
      ContextTable t = w->TaskTable();
      t.Rows.assign(1, {"1", "кот", "пёс", ""});
      w->SetTaskTable(t);
    } else if (page == 1) {
      ChooseItem(w->cmbInpcode_1, InCodeWin);
      ChooseItem(w->cmbOutcode_1, OutCodeDos);
    } else {
      ChooseItem(w->cmbWork_2, CaseToUpper);
    }
  }

  // "Начать" and "Для всех файлов"; paused: the first find taken, "Приостановить", then
  // "Продолжить" at the paused position and "Для всех файлов".
  void Run(int page, bool paused) {
    TestUi().Clear();
    EXPECT_TRUE(BeginWithPresses(w, page, [paused](TFormEditControl2* d) {
      if (!paused) {
        QTest::mouseClick(d->sbRun4, Qt::LeftButton);
        return;
      }
      QTest::mouseClick(d->sbRun1, Qt::LeftButton);
      QTest::mouseClick(d->bbAbort, Qt::LeftButton);
    }));
    if (!paused) return;
    ASSERT_TRUE(FileExists(ProgramFile("_Ecntx" + std::to_string(page) + ".bnr")));
    TestUi().answers = {UiAnswer::Yes};  // "Будут восстановлены параметры редактирования ..."
    ModalDriver modal;
    modal.Then([](QWidget* d) {
      auto* c = qobject_cast<TFormEditContinue*>(d);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->rgEdCont->ItemIndex(), ContinueAtPausedPosition);
      QTest::mouseClick(c->bbOk, Qt::LeftButton);
    });
    modal.Then([](QWidget* d) { QTest::mouseClick(qobject_cast<TFormEditControl2*>(d)->sbRun4, Qt::LeftButton); });
    QTest::mouseClick(Named<QPushButton>(w, page == 2 ? "bbContinue1_2" : "bbContinue_" + std::to_string(page)),
                      Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(UsersFilesByHand, NoRunOfTheWindowWritesOverAFileItDidNotMake) {
  const struct {
    int page;
    Mode mode;
  } cases[] = {{0, CopiesOfChanged}, {0, RenamedExtension}, {1, RenamedExtension}, {2, CopiesOfChanged}};
  for (const auto& c : cases)
    for (const bool paused : {false, true}) {
      SCOPED_TRACE("page " + std::to_string(c.page) + ", " + kModes[c.mode] + (paused ? ", paused" : ""));
      const std::string base = root + "стр" + std::to_string(c.page) + "-" + std::to_string(c.mode) + "/";
      Lay(base, Before(c.mode));
      SetUpByHand(c.page, c.mode, base);
      Run(c.page, paused);
      const TAfter want = After(c.page, c.mode);
      EXPECT_EQ(ReadTree(base), WithFolders(want.files));
      EXPECT_EQ(ToldNames(Get(ProgramFile("_protoc.txt")), base), want.told) << Get(ProgramFile("_protoc.txt"));
    }
}

}  // namespace
