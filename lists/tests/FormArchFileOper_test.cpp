// The archiver window opened as the directory manager opens it, driven with keys and the mouse:
// the archiver (a stand-in script that logs its arguments) receives exactly the command built
// from the fields and the pane's selection, starts in the pane's directory without a window,
// and the pane is read again; the checks, the question about the rest of the folder, directory
// mode, the pickers, the settings of [CallWinExec], and the recording question of a script
// asked before the archiver runs.
#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <filesystem>

#include "StandIn.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormSelectFile.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "lists/FormArchFileOper.h"
#include "lists/FormCallWinExec.h"
#include "pageblock/ScriptWriter.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

TFormArchFileOper* Arch(QWidget* w) { return qobject_cast<TFormArchFileOper*>(w); }

// The log of an extraction: the archiver was given a folder of the run's own inside the unpack
// folder ("<out/.korvix-unpack-XXXXXX/>"), which is gone afterwards; the log with that folder
// read as the unpack folder it stands for.
Lines ExtractionLog(const std::string& log) {
  Lines lines = ReadLog(log);
  const std::string stem = ".korvix-unpack-";
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return lines;
  std::string& last = lines.back();
  const size_t at = last.find(stem);
  EXPECT_NE(at, std::string::npos) << last;
  if (at == std::string::npos || last.size() < at + stem.size() + 8) return lines;
  EXPECT_FALSE(fs::exists(ToFsPath(last.substr(1, last.size() - 2)))) << last;
  last.erase(at, stem.size() + 7);
  return lines;
}

std::string Text(const QLineEdit* e) { return FromQt(e->text()); }

// Chooses the command item by keys, from the first item down.
void ChooseCommand(TFormArchFileOper* a, int index) {
  a->cmbKey->setFocus();
  QTest::keyClick(a->cmbKey, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(a->cmbKey, Qt::Key_Down);
}

class ArchiverWindowTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    pane = dir + "pane dir";
    archDir = dir + "arch dir/";
    archiver = script;
    fs::create_directories(pane);
    fs::create_directories(archDir);
    for (const char* f : {"a.txt", "my file.txt", "$(touch pwned).txt", "backup.zip"})
      ASSERT_TRUE(WriteFileAtomic(pane + "/" + f, "x"));
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("CallWinExec", "WinRarPath", archiver);
    ini.WriteString("CallWinExec", "WinRarTime", "100");
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    QApplication::processEvents();
    EXPECT_EQ(FormArchFileOper, nullptr);
    EXPECT_EQ(FormCallWinExec, nullptr);
  }
  TArchiverOpening Files(const Lines& selection) {
    TArchiverOpening o;
    o.Side = 1;
    o.PaneDir = pane;
    o.Selection = selection;
    o.ArchDir = archDir;
    o.ArchName = "backup";
    o.ArchType = ArchZip;
    o.RefreshPane = [this](const std::string& base, int) { refreshed.push_back(base); };
    return o;
  }
  std::string pane, archDir, archiver;
  Lines refreshed;
  ModalDriver driver;
};

TEST_F(ArchiverWindowTest, SelectedFilesGoIntoTheArchiveAsTheyAreNamed) {
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FromQt(a->windowTitle()), "Работа в архиваторе WinRar");
    EXPECT_EQ(FromQt(a->cmbKey->currentText()), "u  (обновить файлы и добавить новые)");
    EXPECT_EQ(Text(a->edWinRarPath), archiver);
    EXPECT_EQ(Text(a->edWinRarTime), "100");
    EXPECT_FALSE(a->cbDir->isEnabled());
    EXPECT_FALSE(a->lblDir->isVisible());
    EXPECT_FALSE(a->edUnpacDir->isEnabled());
    EXPECT_FALSE(a->bbLstFile->isEnabled());
    a->edWinRarTime->selectAll();
    QTest::keyClicks(a->edWinRarTime, QStringLiteral("200"));
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  });
  EXPECT_EQ(OpenArchFileOper(Files({"a.txt", "my file.txt", "$(touch pwned).txt"})), mrOk);
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + pane, "<u>", "<-afzip>", "<-y>", "<-->", "<" + archDir + "backup>", "<a.txt>",
                                 "<my file.txt>", "<$(touch pwned).txt>"}));
  EXPECT_FALSE(FileExists(pane + "/pwned"));
  EXPECT_EQ(refreshed, Lines{pane + "/"});
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Внешний процесс завершен!"});
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("CallWinExec", "WinRarTime", ""), "200");
  EXPECT_EQ(ini.ReadString("CallWinExec", "NameProcess", "<none>"), "<none>");  // the launcher stayed hidden
}

TEST_F(ArchiverWindowTest, TheOneSelectedArchiveIsUpdatedWithTheRestOfTheFolder) {
  auto run = [&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    EXPECT_EQ(Text(a->edArhName), "backup");
    EXPECT_EQ(a->cmbType->currentText(), QStringLiteral("zip"));
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  };
  TArchiverOpening o = Files({"backup.zip"});
  o.ArchDir = pane + "/";
  o.ArchName.clear();
  o.ArchType = ArchRar;
  TestUi().answers = {UiAnswer::Yes};
  driver.Then(run);
  EXPECT_EQ(OpenArchFileOper(o), mrOk);
  EXPECT_EQ(TestUi().Texts("ask"),
            Lines{"Нет выделенных файлов для команды 'u'\r\nАрхивировать остальные файлы каталога архива?"});
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + pane, "<u>", "<-afzip>", "<-xbackup.zip>", "<-y>", "<-->", "<" + pane + "/backup>"}));

  // No: nothing runs, the window closes all the same.
  fs::remove(log);
  refreshed.clear();
  TestUi().Clear();
  TestUi().answers = {UiAnswer::No};
  driver.Then(run);
  EXPECT_EQ(OpenArchFileOper(o), mrOk);
  EXPECT_TRUE(ReadLog(log).empty());
  EXPECT_TRUE(refreshed.empty());
}

TEST_F(ArchiverWindowTest, DeleteAndExtractCommands) {
  const std::string archive = "<" + archDir + "backup>";
  // d: the names come from the multiple-choice picker, a name with a blank in quotes.
  TestUi().files = {pane + "/a.txt\n" + pane + "/my file.txt"};
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    ChooseCommand(a, 2);
    EXPECT_TRUE(a->edLstFile->isEnabled());
    EXPECT_FALSE(a->edUnpacDir->isEnabled());
    QTest::mouseClick(a->bbLstFile, Qt::LeftButton);
    EXPECT_EQ(Text(a->edLstFile), "a.txt \"my file.txt\"");
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  });
  OpenArchFileOper(Files({}));
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + pane, "<d>", "<-afzip>", "<-ep1>", "<-->", archive, "<a.txt>", "<my file.txt>"}));

  // e: a typed folder gets its "/"; x: the picker's folder.
  fs::remove(log);
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    ChooseCommand(a, 3);
    EXPECT_TRUE(a->edUnpacDir->isEnabled());
    QTest::keyClicks(a->edUnpacDir, ToQt(dir + "out dir"));
    a->cmbType->setCurrentIndex(ArchRar);
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  });
  OpenArchFileOper(Files({"a.txt"}));
  EXPECT_EQ(ExtractionLog(log), (Lines{"cwd=" + pane, "<e>", "<-afrar>", "<-y>", "<-->", archive, "<" + dir + "out dir/>"}));

  fs::remove(log);
  driver
      .Then([&](QWidget* w) {
        TFormArchFileOper* a = Arch(w);
        ChooseCommand(a, 4);
        QTest::mouseClick(a->bbUnpacDir, Qt::LeftButton);
        EXPECT_EQ(Text(a->edUnpacDir), dir + "arch dir/");
        QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
      })
      .Then([&](QWidget* w) {
        auto* p = qobject_cast<TFormSelectFile*>(w);
        ASSERT_NE(p, nullptr);
        p->SetDirectory(dir + "arch dir");
        QTest::mouseClick(p->bbOK, Qt::LeftButton);
      });
  OpenArchFileOper(Files({}));
  EXPECT_EQ(ExtractionLog(log), (Lines{"cwd=" + pane, "<x>", "<-afzip>", "<-y>", "<-->", archive, "<" + archDir + ">"}));
}

// A stand-in for a rar-compatible archiver that extracts zip archives as one does: it logs its
// arguments as the logging stand-in does, takes the archive with the type's extension when the
// name has none, writes into the last argument ("e" without the folders of the names), puts the
// names to lower case under "-cl" and overwrites under "-y".
const char* const kExtractingArchiver = R"(#!/usr/bin/python3
import os, sys, zipfile
log, args = sys.argv[1], sys.argv[2:]
with open(log, 'a', encoding='utf-8', errors='surrogateescape') as f:
    f.write('cwd=%s\n' % os.getcwd())
    for a in args: f.write('<%s>\n' % a)
end = args.index('--')
switches, archive, dest = args[1:end], args[end + 1], args[-1]
if not os.path.exists(archive):
    archive += '.' + [s[3:] for s in switches if s.startswith('-af')][0]
with zipfile.ZipFile(archive) as z:
    for info in z.infolist():
        name = info.filename.lower() if '-cl' in switches else info.filename
        if args[0] == 'e': name = os.path.basename(name)
        target = os.path.join(dest, name)
        if info.is_dir() or (os.path.exists(target) and '-y' not in switches): continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, 'wb') as f: f.write(z.read(info))
)";

// "x" and "e" give every name as the archive holds it: capitals stay, and two names that differ
// only in letter case are two files, neither overwriting the other.
// The extracting stand-in as the archiver, and the archive "backup.zip" of the members (name,
// text) in the archive folder.
void ExtractingArchiverOf(const std::string& dir, const std::string& archiver, const std::string& log,
                          const std::string& archDir, const std::vector<std::pair<std::string, std::string>>& members) {
  ASSERT_TRUE(WriteFileAtomic(archiver, "#!/bin/sh\nexec '" + dir + "rar.py' '" + log + "' \"$@\"\n"));
  ASSERT_EQ(chmod(archiver.c_str(), 0755), 0);
  ASSERT_TRUE(WriteFileAtomic(dir + "rar.py", kExtractingArchiver));
  ASSERT_EQ(chmod((dir + "rar.py").c_str(), 0755), 0);
  QProcess zip;
  QStringList arguments = {QStringLiteral("-c"),
                           QStringLiteral("import sys, zipfile\n"
                                          "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                          "    for i in range(2, len(sys.argv), 2): z.writestr(sys.argv[i], sys.argv[i + 1])\n"),
                           ToQt(archDir + "backup.zip")};
  for (const auto& [name, text] : members) arguments << ToQt(name) << ToQt(text);
  zip.start(QStringLiteral("/usr/bin/python3"), arguments);
  ASSERT_TRUE(zip.waitForFinished(-1));
  ASSERT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
}

TEST_F(ArchiverWindowTest, ExtractedNamesKeepTheirLetterCase) {
  // The archive: a folder and a name with capitals, and two names one letter case apart.
  const std::string report = "Отчёты 2024/Итог Года.txt";
  ExtractingArchiverOf(dir, archiver, log, archDir, {{report, "total"}, {"README.TXT", "upper"}, {"readme.txt", "lower"}});
  const struct {
    int item;  // of the command box: 3 "e", 4 "x"
    const char* command;
    std::string reportLands;  // where the report lands below the folder
  } cases[] = {{4, "x", report}, {3, "e", "Итог Года.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string out = dir + "out " + c.command + "/";
    fs::create_directories(ToFsPath(out));
    fs::remove(log);
    driver.Then([&](QWidget* w) {
      TFormArchFileOper* a = Arch(w);
      ChooseCommand(a, c.item);
      QTest::keyClicks(a->edUnpacDir, ToQt(out));
      QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
    });
    EXPECT_EQ(OpenArchFileOper(Files({})), mrOk);
    EXPECT_EQ(ExtractionLog(log), (Lines{"cwd=" + pane, "<" + std::string(c.command) + ">", "<-afzip>", "<-y>", "<-->",
                                         "<" + archDir + "backup>", "<" + out + ">"}));
    std::vector<std::string> landed;
    for (const auto& entry : fs::recursive_directory_iterator(ToFsPath(out))) {
      std::string name;
      if (entry.is_regular_file() && FromFsPath(entry.path().lexically_relative(ToFsPath(out)), name))
        landed.push_back(name);
    }
    std::sort(landed.begin(), landed.end());
    EXPECT_EQ(landed, (Lines{"README.TXT", "readme.txt", c.reportLands}));
    std::string text;
    EXPECT_TRUE(ReadWholeFile(out + "README.TXT", text));
    EXPECT_EQ(text, "upper");
    EXPECT_TRUE(ReadWholeFile(out + "readme.txt", text));
    EXPECT_EQ(text, "lower");
    EXPECT_TRUE(ReadWholeFile(out + c.reportLands, text));
    EXPECT_EQ(text, "total");
  }
}

// "x" into a folder that holds the user's file of a member's name: the archiver never replaces it
// itself; each file is placed as the list operations place theirs: the question about the one
// that stands ("Нет" by default keeps it, the others land), "Да" replaces it and, with
// "Использовать корзину" (its setting kept on), the earlier file is in the desktop trash whole.
TEST_F(ArchiverWindowTest, AnExtractionAsksBeforeItReplacesTheUsersFile) {
  const ScopedEnv trash("XDG_DATA_HOME", dir + "xdg");
  ExtractingArchiverOf(dir, archiver, log, archDir, {{"README.TXT", "upper"}, {"sub/new.txt", "new"}});
  const std::string out = dir + "out/";
  fs::create_directories(ToFsPath(out));
  ASSERT_TRUE(WriteFileAtomic(out + "README.TXT", "МОЙ файл"));
  const std::string asked = "Файл " + ShortenPath(out + "README.TXT", 50) + "\r\nуже существует. Заменить его?";
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Да" : "the default");
    fs::remove_all(ToFsPath(out + "sub"));
    TestUi().Clear();
    if (yes) TestUi().answers = {UiAnswer::Yes};
    driver.Then([&](QWidget* w) {
      TFormArchFileOper* a = Arch(w);
      ChooseCommand(a, 4);
      QTest::keyClicks(a->edUnpacDir, ToQt(out));
      QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
    });
    EXPECT_EQ(OpenArchFileOper(Files({})), mrOk);
    EXPECT_EQ(TestUi().Texts("ask"), Lines{asked});
    std::string text;
    EXPECT_TRUE(ReadWholeFile(out + "README.TXT", text));
    EXPECT_EQ(text, yes ? "upper" : "МОЙ файл");
    EXPECT_TRUE(ReadWholeFile(out + "sub/new.txt", text));
    EXPECT_EQ(text, "new");
    EXPECT_EQ(ReadWholeFile(dir + "xdg/Trash/files/README.TXT", text) ? text : std::string("(none)"),
              yes ? "МОЙ файл" : "(none)");
    // Nothing of the extraction's own folder is left.
    for (const auto& e : fs::directory_iterator(ToFsPath(out)))
      EXPECT_EQ(e.path().filename().string().find(".korvix-unpack-"), std::string::npos);
  }
}

TEST_F(ArchiverWindowTest, ADirectoryWithItsSubdirectories) {
  TArchiverOpening o;
  o.DirectoryMode = 1;
  o.PaneDir = pane;
  o.DirCaption = pane + "/";
  o.ArchDir = dir;
  o.ArchName = "pane dir";
  o.RefreshPane = [this](const std::string& base, int) { refreshed.push_back(base); };
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    EXPECT_EQ(a->cmbType->currentText(), QStringLiteral("rar"));
    EXPECT_TRUE(a->cbDir->isEnabled());
    EXPECT_TRUE(a->lblDir->isVisible());
    EXPECT_EQ(FromQt(a->lblDir->text()), pane + "/");
    QTest::mouseClick(a->cbDir, Qt::LeftButton);
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  });
  OpenArchFileOper(o);
  EXPECT_EQ(ReadLog(log),
            (Lines{"cwd=" + pane, "<u>", "<-afrar>", "<-y>", "<-r>", "<-ap>", "<-->", "<" + dir + "pane dir>", "<*.*>"}));

  // Extracting is not for a directory.
  fs::remove(log);
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    ChooseCommand(a, 4);
    EXPECT_FALSE(a->lblDir->isEnabled());
    EXPECT_FALSE(a->cbDir->isEnabled());
    a->edUnpacDir->setText(QStringLiteral("/tmp"));
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  });
  EXPECT_EQ(OpenArchFileOper(o), mrOk);
  EXPECT_EQ(TestUi().Texts("message").back(), "Допустимые команды при архивировании директории: 'a','u'");
  EXPECT_TRUE(ReadLog(log).empty());
  EXPECT_EQ(refreshed.size(), 1u);
}

TEST_F(ArchiverWindowTest, WithoutAnArchiverTheWindowSaysSo) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("CallWinExec", "WinRarPath", "");
  }
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    EXPECT_EQ(FromQt(a->sbMesg->currentMessage()), "Не задан архиватор (поле \"Доступ\")");
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  });
  OpenArchFileOper(Files({"a.txt"}));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Не задан архиватор (поле \"Доступ\")"});

  // A path where no archiver is: the launcher says so, and the pane is not read again.
  TestUi().Clear();
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    a->edWinRarPath->setText(ToQt(dir + "no rar"));
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  });
  OpenArchFileOper(Files({"a.txt"}));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Не найден exe-файл приложения \r\nWinRar"});
  EXPECT_TRUE(refreshed.empty());
}

// A queued port that notes what the archiver window's status bar says when a message comes.
class StatusAtMessagePort : public QueuedUiPort {
 public:
  std::vector<std::string> statusAtMessage;
  void Message(MsgKind kind, const std::string& text, const std::string& caption) override {
    statusAtMessage.push_back(FormArchFileOper ? FromQt(FormArchFileOper->sbMesg->currentMessage()) : "<no window>");
    QueuedUiPort::Message(kind, text, caption);
  }
};

// The status bar follows the field "Доступ": it says that the archiver is missing while the field
// is empty and no more once the user fills it; while the run's "Внешний процесс завершен!" is
// shown, it does not say so either.
TEST_F(ArchiverWindowTest, TheStatusFollowsTheArchiverFieldAndTheRun) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("CallWinExec", "WinRarPath", "");
  }
  auto* port = new StatusAtMessagePort;
  SetUiPort(std::unique_ptr<UiPort>(port));
  const std::string missing = "Не задан архиватор (поле \"Доступ\")";
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    EXPECT_EQ(FromQt(a->sbMesg->currentMessage()), missing);
    a->edWinRarPath->setFocus();
    TypeText(a->edWinRarPath, archiver);
    EXPECT_EQ(FromQt(a->sbMesg->currentMessage()), "");
    a->edWinRarPath->selectAll();
    QTest::keyClick(a->edWinRarPath, Qt::Key_Backspace);
    EXPECT_EQ(FromQt(a->sbMesg->currentMessage()), missing);
    TypeText(a->edWinRarPath, archiver);
    EXPECT_EQ(FromQt(a->sbMesg->currentMessage()), "");
    QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
  });
  EXPECT_EQ(OpenArchFileOper(Files({"a.txt"})), mrOk);
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + pane, "<u>", "<-afzip>", "<-y>", "<-->", "<" + archDir + "backup>", "<a.txt>"}));
  EXPECT_EQ(port->Texts("message"), Lines{"Внешний процесс завершен!"});
  ASSERT_EQ(port->statusAtMessage.size(), 1u);
  EXPECT_NE(port->statusAtMessage[0], missing);
  EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadString("CallWinExec", "WinRarPath", ""), archiver);
}

// A queued port that notes, at each question, whether the archiver has run already (its log is
// there).
class RunAtQuestionPort : public QueuedUiPort {
 public:
  explicit RunAtQuestionPort(std::string log) : log_(std::move(log)) {}
  std::vector<bool> archiverRan;
  UiAnswer Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) override {
    archiverRan.push_back(FileExists(log_));
    return QueuedUiPort::Ask(text, caption, buttons, def);
  }

 private:
  std::string log_;
};

// While a script is being recorded, the question whether to record the run comes before the
// archiver runs, as before every other operation, never after a long packing; the archiver runs
// either way, and only a Yes puts its lines into the script.
TEST_F(ArchiverWindowTest, TheScriptQuestionComesBeforeTheArchiverRuns) {
  const std::string question = "Задан режим создания сценария. Записать\r\nоперацию на текущей странице в сценарий?";
  for (const UiAnswer answer : {UiAnswer::Yes, UiAnswer::No}) {
    const bool yes = answer == UiAnswer::Yes;
    SCOPED_TRACE(yes ? "Yes" : "No");
    fs::remove(log);
    const std::string scriptFile = dir + (yes ? "yes.scr" : "no.scr");
    ASSERT_TRUE(BeginScriptRecording(scriptFile, false));
    auto* port = new RunAtQuestionPort(log);
    port->answers.push_back(answer);
    auto before = SetUiPort(std::unique_ptr<UiPort>(port));
    driver.Then([&](QWidget* w) { QTest::mouseClick(Arch(w)->bbRunWinRar, Qt::LeftButton); });
    EXPECT_EQ(OpenArchFileOper(Files({"a.txt"})), mrOk);
    ScriptRecording = false;
    EXPECT_EQ(port->Texts("ask"), Lines{question});
    EXPECT_EQ(port->archiverRan, std::vector<bool>{false});
    EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + pane, "<u>", "<-afzip>", "<-y>", "<-->", "<" + archDir + "backup>", "<a.txt>"}));
    std::string script;
    ASSERT_TRUE(ReadWholeFile(scriptFile, script));
    EXPECT_EQ(script.find("/1/имя внешнего процесса: " + archiver) != std::string::npos, yes) << script;
    EXPECT_EQ(script.find(">ВНЕШНИЙ ПРОЦЕСС") != std::string::npos, yes) << script;
    SetUiPort(std::move(before));
  }
}

TEST_F(ArchiverWindowTest, FieldChecksAndThePickers) {
  TArchiverOpening o = Files({"a.txt", "my file.txt"});
  o.ArchDir = "Определите архив для работы с файлами";
  o.ArchName = "( выбрано файлов: 2 )";
  o.HintFields = true;
  TestUi().files = {archDir + "Old.Backup.RAR", std::string("/usr/local/bin/rar")};
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    EXPECT_TRUE(a->edArhDir->font().italic());
    QTest::mouseClick(a->bbArhName, Qt::LeftButton);
    EXPECT_EQ(Text(a->edArhDir), archDir);
    EXPECT_EQ(Text(a->edArhName), "Old.Backup");
    EXPECT_EQ(a->cmbType->currentText(), QStringLiteral("rar"));
    EXPECT_TRUE(a->edArhName->font().bold());
    EXPECT_FALSE(a->edArhName->font().italic());
    QTest::mouseClick(a->bbWinRarPath, Qt::LeftButton);
    EXPECT_EQ(Text(a->edWinRarPath), "/usr/local/bin/rar");
    QTest::mouseClick(a->bbCancel, Qt::LeftButton);
  });
  EXPECT_EQ(OpenArchFileOper(o), mrCancel);
  EXPECT_TRUE(ReadLog(log).empty());
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    EXPECT_EQ(ini.ReadString("CallWinExec", "WinRarPath", ""), "/usr/local/bin/rar");
  }

  // The hint texts are no archive folder.
  driver.Then([&](QWidget* w) { QTest::mouseClick(Arch(w)->bbRunWinRar, Qt::LeftButton); });
  EXPECT_EQ(OpenArchFileOper(o), mrOk);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Не задан каталог архива"});
  EXPECT_TRUE(ReadLog(log).empty());
}

TEST_F(ArchiverWindowTest, EscStopsWaitingForTheArchiverNotTheWindow) {
  ASSERT_TRUE(WriteLoggingScript(archiver, log, "echo $$ > '" + dir + "pid'; exec sleep 30"));
  auto queued = SetUiPort(std::make_unique<QtUiPort>());
  driver
      .Then([&](QWidget* w) {
        TFormArchFileOper* a = Arch(w);
        QTimer::singleShot(300, a, [a] { QTest::keyClick(a, Qt::Key_Escape); });
        QTest::mouseClick(a->bbRunWinRar, Qt::LeftButton);
      })
      .Then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(FromQt(box->text()), "Внешний процесс продолжает работу без ожидания");
        box->accept();
      });
  const int result = OpenArchFileOper(Files({"a.txt"}));
  SetUiPort(std::move(queued));
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(refreshed, Lines{pane + "/"});
  std::string pidText;
  ASSERT_TRUE(ReadWholeFile(dir + "pid", pidText));
  kill(std::stoi(pidText), SIGKILL);
}

TEST_F(ArchiverWindowTest, EnglishInterfaceAndTheWholeTextOfANarrowField) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  InterfaceLang = "EN";
  TArchiverOpening o = Files({"a.txt"});
  o.ArchDir = dir + std::string(200, 'x');
  driver.Then([&](QWidget* w) {
    TFormArchFileOper* a = Arch(w);
    QApplication::setActiveWindow(a);
    QApplication::processEvents();
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Working with the WinRar archiver"));
    EXPECT_EQ(a->bbRunWinRar->text(), QStringLiteral("Run"));
    EXPECT_EQ(a->cmbKey->itemText(2), QStringLiteral("d  (delete the listed files)"));
    EXPECT_EQ(a->bbLstFile->toolTip(), QStringLiteral("Adds the chosen file names to the list, separated by blanks"));
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), a->edArhDir->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(a->edArhDir, &tip);
    EXPECT_EQ(FromQt(QToolTip::text()), dir + std::string(200, 'x'));
    QTest::mouseClick(a->bbCancel, Qt::LeftButton);
  });
  EXPECT_EQ(OpenArchFileOper(o), mrCancel);
}

}  // namespace
