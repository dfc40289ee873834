// The script window driven with the mouse and keys as the page block's script button uses it:
// recording started into a new or appended file (and refused with a message where the file
// cannot be continued), the loop designer opened for the recording file, scripts loaded and
// saved in files, the system file and the script database, the replay handed to the replay
// (a test double here) with the end line, [ScriptEdit] kept between windows, the enlarged
// editor field and the page's action on the page block's script button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormSelectFile.h"
#include "foundation/FormShowFile1.h"
#include "foundation/IniFile.h"
#include "foundation/InputHelpers.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TypeText.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormScriptCycle.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/QueryStore.h"
#include "pageblock/ScriptWriter.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

std::string Read(const std::string& file) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(file, bytes)) << file;
  return bytes;
}

void Write(const std::string& file, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(file, bytes)); }

TFormScriptEdit* Edit(QWidget* w) {
  auto* f = qobject_cast<TFormScriptEdit*>(w);
  EXPECT_NE(f, nullptr);
  return f;
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }


QImage Glyph(QToolButton* b) { return b->icon().pixmap(b->iconSize()).toImage(); }

// The replay as the page block runs it, recorded.
struct ReplayCall {
  Lines lines;
  std::string name;
  bool running = false;  // ScriptRunning while it ran
};

class ScriptEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"Korvix.ini", "_tabscr.tab", "KorvixS.db"}) fs::remove(ToFsPath(ProgramFile(f)));
    script = ProgramFile("Мой сценарий.scr");
    fs::remove(ToFsPath(script));
    HistorySize = 7;  // CBSize 8
    KeyboardLayoutEnglish = true;  // typed file names stay as typed
    RunScriptEditorLines = [this](const Lines& lines, const std::string& name) {
      replays.push_back({lines, name, ScriptRunning});
    };
  }
  void TearDown() override {
    if (FormScriptEdit) FormScriptEdit->done(mrAbort);
    QApplication::processEvents();
    RunScriptEditorLines = nullptr;
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    EXPECT_TRUE(TestUi().answers.empty());
  }
  // [ScriptEdit] with the page, the chosen entries and the script file in both histories.
  void Settings(int page, int outIndex, int inpIndex, int outScrInd = 0) {
    Write(ProgramFile("Korvix.ini"), "[ScriptEdit]\r\nPageIndex=" + std::to_string(page) +
                                         "\r\nOutScrInd=" + std::to_string(outScrInd) +
                                         "\r\nOutScriptInd=" + std::to_string(outIndex) + "\r\nOutScript02=" + script +
                                         "\r\nInpScriptInd=" + std::to_string(inpIndex) + "\r\nInpScript03=" + script +
                                         "\r\n");
  }
  ModalDriver driver;
  std::string script;
  std::vector<ReplayCall> replays;
};

TEST_F(ScriptEditTest, RecordingStartsIntoANewOrAppendedFileWithItsCounter) {
  const std::string numbered =
      "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ\r\n#ЦИКЛ:1?{x}.txt\r\n#[ЗАМЕНА РЕГИСТРА] {2}\r\n#[СОЗДАНИЕ СПИСКОВ] {3}\r\n"
      "#КОНЕЦ:1\r\n#[ЗАМЕНА КОДОВ] { 4 }\r\n>НАЧАТЬ\r\n";
  struct Case {
    const char* what;
    int entry;           // of the recording box
    int mode;            // rgOutscr
    std::string before;  // the script file's bytes; "-" none
    bool starts;
    int counter;
    std::string after;  // the file's bytes afterwards; "-" none
    Lines messages;
  } cases[] = {
      {"system file, new", 1, 0, "old lines\r\n", true, 0, "", {}},
      {"new file made", 2, 0, "-", true, 0, "", {}},
      {"appended", 2, 1, numbered, true, 4, numbered, {}},
      {"appended to a missing file", 2, 1, "-", true, 0, "", {}},
      {"appended, header number not an integer", 2, 1, "#[ЗАМЕНА КОДОВ] {1}\r\n#[ЗАМЕНА КОДОВ] {2a}\r\n", false, 0,
       "#[ЗАМЕНА КОДОВ] {1}\r\n#[ЗАМЕНА КОДОВ] {2a}\r\n",
       {"Ошибка в сценарии: неверный номер макроса {2a}\r\n" + ProgramFile("Мой сценарий.scr")}},
      {"placeholder", 0, 0, "-", false, 0, "-",
       {"Сделайте DblClick на опции \"Выбор в диалоге\"\r\nи выберите имя файла сценария"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestUi().Clear();
    ScriptRecording = false;
    ScriptMacroCounter = 99;
    const std::string file = c.entry == 1 ? ProgramFile("_tabscr.tab") : script;
    fs::remove(ToFsPath(file));
    if (c.before != "-") Write(file, c.before);
    Settings(0, c.entry, 0, 1 - c.mode);
    driver.Then([&](QWidget* w) {
      TFormScriptEdit* f = Edit(w);
      EXPECT_EQ(f->pcScript->currentWidget(), f->tsScriptCrt);
      Click(c.mode == 1 ? f->rgOutscr_1 : f->rgOutscr_0);
      EXPECT_EQ(f->bbCycleScr->isEnabled(), c.mode == 1);
      Click(f->bbRuncrt);
    });
    // A refused start shows the window again.
    if (!c.starts) driver.Then([](QWidget* w) { Click(Edit(w)->bbCancelcrt); });
    EXPECT_EQ(OpenScriptEditor(), c.starts ? mrOk : mrCancel);
    EXPECT_EQ(FormScriptEdit, nullptr);  // freed
    EXPECT_EQ(ScriptRecording, c.starts);
    if (c.starts) {
      EXPECT_EQ(ScriptFileName, file);
      EXPECT_EQ(ScriptMacroCounter, c.counter);
    }
    EXPECT_EQ(FileExists(file), c.after != "-");
    if (c.after != "-") {
      EXPECT_EQ(Read(file), c.after);
    }
    EXPECT_EQ(TestUi().Texts("message"), c.messages);
  }
  // The next operation recorded continues the numbering.
  ScriptRecording = false;
  Write(script, numbered);
  Settings(0, 2, 0, 1);
  driver.Then([](QWidget* w) { Click(Edit(w)->bbRuncrt); });
  ASSERT_EQ(OpenScriptEditor(), mrOk);
  TestUi().answers = {UiAnswer::Yes};
  ASSERT_TRUE(RecordScriptOperation({ScriptOpCase, false, nullptr, "", nullptr, {">НАЧАТЬ2"}}));
  EXPECT_EQ(Read(script), numbered + "#[ЗАМЕНА РЕГИСТРА] {5}\r\n>НАЧАТЬ2\r\n");
}

// A new recording into a script the user recorded before (the box's default: the last script of
// its history, "Макрос сценария выводится в новый файл") asks first, naming the file: the
// question's default keeps the script and brings the window back; "Да" empties it for the new
// recording. An empty script is taken without a question.
TEST_F(ScriptEditTest, ANewRecordingEmptiesTheUsersScriptOnlyOnYes) {
  const std::string recorded = "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ\r\n#[ЗАМЕНА РЕГИСТРА] {2}\r\n>НАЧАТЬ\r\n";
  Write(script, recorded);
  Settings(0, 2, 0);
  TestUi().Clear();
  ScriptRecording = false;
  driver.Then([](QWidget* w) { Click(Edit(w)->bbRuncrt); });
  // The default answer: the window comes back, the script as it was.
  driver.Then([](QWidget* w) { Click(Edit(w)->bbCancelcrt); });
  EXPECT_EQ(OpenScriptEditor(), mrCancel);
  EXPECT_FALSE(ScriptRecording);
  EXPECT_EQ(Read(script), recorded);
  EXPECT_EQ(TestUi().Texts("ask"), Lines{"Файл " + ShortenPath(script, 50) + "\r\nуже существует. Заменить его?"});
  // "Да": the recording starts into the emptied script.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  driver.Then([](QWidget* w) { Click(Edit(w)->bbRuncrt); });
  EXPECT_EQ(OpenScriptEditor(), mrOk);
  EXPECT_TRUE(ScriptRecording);
  EXPECT_EQ(Read(script), "");
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  // An empty script is no work of the user's: no question.
  ScriptRecording = false;
  TestUi().Clear();
  driver.Then([](QWidget* w) { Click(Edit(w)->bbRuncrt); });
  EXPECT_EQ(OpenScriptEditor(), mrOk);
  EXPECT_TRUE(ScriptRecording);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  ScriptRecording = false;
}

// The recording file chosen in the picker opened by a double click on the placeholder: a full
// path typed into the name field is the file as it is, a bare name lies in the picker's folder;
// either way the recording starts into that file.
TEST_F(ScriptEditTest, TheRecordingFileTypedIntoThePickerIsUsedAsTyped) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  std::string root;
  ASSERT_TRUE(FromFsPath(fs::path(tmp.path().toStdString()), root));
  fs::create_directories(ToFsPath(root + "/S"));
  struct Case {
    std::string typed;
    std::string file;
  } cases[] = {
      {root + "/S/rec.txt", root + "/S/rec.txt"},
      {"rec.txt", root + "/rec.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptRecording = false;
    TestUi().Clear();
    Settings(0, 0, 0, 1);
    driver
        .Then([&](QWidget* w) {
          TFormScriptEdit* f = Edit(w);
          ASSERT_TRUE(IsPickInDialogEntry(FromQt(f->cmbOutscr->currentText())));
          QTest::mouseDClick(f->cmbOutscr->lineEdit(), Qt::LeftButton);  // the picker, below
          EXPECT_EQ(FromQt(f->cmbOutscr->currentText()), c.file);
          Click(f->bbRuncrt);
        })
        .Then([&](QWidget* w) {
          auto* picker = qobject_cast<TFormSelectFile*>(w);
          ASSERT_NE(picker, nullptr);
          picker->SetDirectory(root);
          picker->edSelectFile->clear();
          TypeText(picker->edSelectFile, c.typed);
          Click(picker->bbOK);
        });
    EXPECT_EQ(OpenScriptEditor(), mrOk);
    EXPECT_TRUE(TestUi().Texts("message").empty());
    EXPECT_TRUE(ScriptRecording);
    EXPECT_EQ(ScriptFileName, c.file);
    EXPECT_TRUE(FileExists(c.file));
  }
  ScriptRecording = false;
}

// The replay page's picker, opened at the program folder by a double click on the placeholder,
// with a full path typed into its name field key by key (the keys a keyboard sends): "Загрузить
// сценарий" loads that file, and one that is not there is named as typed, never below the
// picker's folder.
TEST_F(ScriptEditTest, AFullPathTypedIntoTheReplayPickerIsLoadedFromWhereItNames) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string jobs = tmp.path().toStdString() + "/jobs/";
  fs::create_directories(ToFsPath(jobs));
  Write(jobs + "convA.txt", "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ: 14\r\n");
  const struct {
    std::string typed;
    Lines lines;
    Lines messages;
  } cases[] = {
      {jobs + "convA.txt", {"#[ЗАМЕНА КОДОВ] {1}", ">НАЧАТЬ: 14"}, {}},
      {jobs + "convB.txt", {}, {"Нет файла сценария\r\n" + jobs + "convB.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TestUi().Clear();
    Settings(1, 0, 0);
    driver
        .Then([&](QWidget* w) {
          TFormScriptEdit* f = Edit(w);
          ASSERT_TRUE(IsPickInDialogEntry(FromQt(f->cmbInpscr->currentText())));
          QTest::mouseDClick(f->cmbInpscr->lineEdit(), Qt::LeftButton);  // the picker, below
          EXPECT_EQ(FromQt(f->cmbInpscr->currentText()), c.typed);
          Click(f->bbLoadscr);
          EXPECT_EQ(f->ScriptLines(), c.lines);
          Click(f->bbCancelexc);
        })
        .Then([&](QWidget* w) {
          auto* picker = qobject_cast<TFormSelectFile*>(w);
          ASSERT_NE(picker, nullptr);
          picker->SetDirectory(ProgramDir());
          picker->edSelectFile->setFocus();
          QTest::keyClicks(picker->edSelectFile, QString::fromStdString(c.typed));
          Click(picker->bbOK);
        });
    EXPECT_EQ(OpenScriptEditor(), mrCancel);
    EXPECT_EQ(TestUi().Texts("message"), c.messages);
  }
}

TEST_F(ScriptEditTest, TheLoopDesignerOpensForTheRecordingFile) {
  Settings(0, 0, 0);
  const std::string loops = "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ\r\n";
  driver
      .Then([&](QWidget* w) {
        TFormScriptEdit* f = Edit(w);
        EXPECT_FALSE(f->bbCycleScr->isEnabled());  // entry 0: a new file
        Click(f->rgOutscr_1);
        EXPECT_TRUE(f->bbCycleScr->isEnabled());
        // No file chosen yet: the two lines, no designer.
        Click(f->bbCycleScr);
        // The file entry, not there yet.
        f->cmbOutscr->setFocus();
        QTest::keyClick(f->cmbOutscr, Qt::Key_Down);
        QTest::keyClick(f->cmbOutscr, Qt::Key_Down);
        EXPECT_EQ(FromQt(f->cmbOutscr->currentText()), script);
        Click(f->bbCycleScr);
        Write(script, loops);
        Click(f->bbCycleScr);  // the designer, below
        EXPECT_EQ(ScriptFileName, script);
        Click(f->bbCancelcrt);
      })
      .Then([&](QWidget* w) {
        auto* designer = qobject_cast<TFormScriptCycle*>(w);
        ASSERT_NE(designer, nullptr);
        EXPECT_EQ(designer->ScriptLines(), (Lines{"#[ЗАМЕНА КОДОВ] {1}", ">НАЧАТЬ"}));
        Click(designer->bbCancel);
      });
  EXPECT_EQ(OpenScriptEditor(), mrCancel);
  EXPECT_EQ(TestUi().Texts("message"),
            (Lines{"Сделайте DblClick на опции \"Выбор в диалоге\"\r\nи выберите имя файла сценария",
                   "Нет файла сценария\r\n" + script}));
  EXPECT_FALSE(ScriptRecording);
  EXPECT_EQ(Read(script), loops);
}

TEST_F(ScriptEditTest, ReplayStartsWithTheFieldsLinesAndTheEndLine) {
  Write(script, "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ: 14\r\n");
  Settings(1, 0, 3);
  driver
      .Then([](QWidget* w) {
        // Nothing loaded: the warning, and the window comes back.
        Click(Edit(w)->bbRunexc);
      })
      .Then([&](QWidget* w) {
        TFormScriptEdit* f = Edit(w);
        Click(f->bbLoadscr);
        const std::string status = f->StatusText();
        EXPECT_EQ(status.rfind("Сценарий загружен из файла ", 0), 0u) << status;
        EXPECT_EQ(status.substr(status.size() - 16), "Мой сценарий.scr") << status;  // shown as it is on disk
        EXPECT_FALSE(f->shCol->isVisible());
        QTest::keyClick(f->mmScript, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(f->mmScript, Qt::Key_Return);
        TypeText(f->mmScript, "! edited");
        EXPECT_TRUE(f->shCol->isVisible());  // the field no longer is the file
        Click(f->bbRunexc);
      });
  EXPECT_EQ(OpenScriptEditor(), mrOk);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Не загружен файл сценария"});
  ASSERT_EQ(replays.size(), 1u);
  EXPECT_EQ(replays[0].lines, (Lines{"#[ЗАМЕНА КОДОВ] {1}", ">НАЧАТЬ: 14", "! edited", "#[КОНЕЦ СЦЕНАРИЯ]"}));
  EXPECT_EQ(replays[0].name, script);
  EXPECT_TRUE(replays[0].running);
  EXPECT_FALSE(ScriptRunning);  // cleared when the replay ended
  EXPECT_EQ(ScriptFileName, script);
  EXPECT_EQ(FormScriptEdit, nullptr);
  EXPECT_EQ(Read(script), "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ: 14\r\n");  // replaying saves nothing

  // Without a replay in the program the start is reported and nothing runs.
  RunScriptEditorLines = nullptr;
  TestUi().Clear();
  driver.Then([](QWidget* w) {
    TFormScriptEdit* f = Edit(w);
    Click(f->bbLoadscr);
    Click(f->bbRunexc);
  });
  EXPECT_EQ(OpenScriptEditor(), mrOk);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Выполнение сценария недоступно"});
  EXPECT_FALSE(ScriptRunning);
}

TEST_F(ScriptEditTest, ScriptsAreSavedAndLoadedInFilesAndTheSystemFile) {
  Settings(1, 0, 0);
  TFormScriptEdit* f = GetFormScriptEdit();
  f->show();
  QTest::mouseClick(f->bbSavescr, Qt::LeftButton);  // nothing to save
  f->mmScript->setFocus();
  TypeText(f->mmScript, "#[ЗАМЕНА РЕГИСТРА] {1}");
  QTest::keyClick(f->mmScript, Qt::Key_Return);
  TypeText(f->mmScript, ">НАЧАТЬ2");
  EXPECT_TRUE(f->shCol->isVisible());
  QTest::mouseClick(f->bbSavescr, Qt::LeftButton);  // the placeholder names no file
  EXPECT_EQ(TestUi().Texts("message"),
            (Lines{"Нет сценария редактирования",
                   "Сделайте DblClick на опции \"Выбор в диалоге\"\r\nи выберите имя файла сценария"}));

  // The system file: saved with CR LF, loaded back.
  f->cmbInpscr->setFocus();
  QTest::keyClick(f->cmbInpscr, Qt::Key_Down);
  EXPECT_TRUE(f->cmbInpscr->lineEdit()->isReadOnly());  // a fixed entry is not typed over
  Click(f->bbSavescr);
  EXPECT_EQ(Read(ProgramFile("_tabscr.tab")), "#[ЗАМЕНА РЕГИСТРА] {1}\r\n>НАЧАТЬ2\r\n");
  EXPECT_EQ(f->StatusText(), "Сценарий сохранен в файле с системным именем");
  EXPECT_FALSE(f->shCol->isVisible());
  f->mmScript->clear();
  Click(f->bbLoadscr);
  EXPECT_EQ(f->ScriptLines(), (Lines{"#[ЗАМЕНА РЕГИСТРА] {1}", ">НАЧАТЬ2"}));
  EXPECT_EQ(f->StatusText(), "Сценарий загружен из файла с системным именем");
  EXPECT_EQ(ScriptFileName, ProgramFile("_tabscr.tab"));
  EXPECT_FALSE(f->shCol->isVisible());

  // A file typed into an empty history entry and kept in the history with Enter.
  const std::string other = ProgramFile("другой.scr");
  for (int i = 0; i < 3; ++i) QTest::keyClick(f->cmbInpscr, Qt::Key_Down);
  EXPECT_EQ(f->cmbInpscr->currentIndex(), 4);
  EXPECT_FALSE(f->cmbInpscr->lineEdit()->isReadOnly());
  TypeText(f->cmbInpscr->lineEdit(), other);
  QTest::keyClick(f->cmbInpscr->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(FromQt(f->cmbInpscr->itemText(3)), other);
  EXPECT_EQ(FromQt(f->cmbInpscr->itemText(4)), script);
  EXPECT_EQ(FromQt(f->cmbInpscr->currentText()), other);
  QTest::mouseClick(f->bbSavescr, Qt::LeftButton);
  EXPECT_EQ(Read(other), "#[ЗАМЕНА РЕГИСТРА] {1}\r\n>НАЧАТЬ2\r\n");

  // The indicator goes at a click on it.
  TypeText(f->mmScript, "x");
  ASSERT_TRUE(f->shCol->isVisible());
  QTest::mousePress(f->shCol, Qt::LeftButton);
  EXPECT_FALSE(f->shCol->isVisible());

  // A missing file empties the field.
  fs::remove(ToFsPath(other));
  TestUi().Clear();
  Click(f->bbLoadscr);
  EXPECT_TRUE(f->ScriptLines().empty());
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Нет файла сценария\r\n" + other});

  // Every close keeps the boxes: the page, the chosen entries, the history.
  f->done(mrCancel);
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("ScriptEdit", "PageIndex", ""), "1");
  EXPECT_EQ(ini.ReadString("ScriptEdit", "InpScriptInd", ""), "3");
  EXPECT_EQ(ini.ReadString("ScriptEdit", "InpScriptTxt", ""), other);
  EXPECT_EQ(ini.ReadString("ScriptEdit", "InpScript03", ""), other);
  EXPECT_EQ(ini.ReadString("ScriptEdit", "InpScript04", ""), script);
  EXPECT_EQ(ini.ReadString("ScriptEdit", "OutScript02", ""), script);
}

TEST_F(ScriptEditTest, ScriptsGoToAndComeFromTheDatabase) {
  Settings(1, 0, 2);
  TFormScriptEdit* f = GetFormScriptEdit();
  f->show();
  EXPECT_EQ(f->ScriptName(), "База данных");
  f->SetScriptLines({"#[ЗАМЕНА КОДОВ] {1}", ">НАЧАТЬ"});
  const std::string text = "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ\r\n";
  driver
      .Then([&](QWidget* w) {
        auto* db = qobject_cast<TFormDataBase*>(w);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->TableFile(), ScriptDataBaseName);
        EXPECT_FALSE(db->bbExportBD->isEnabled());
        EXPECT_FALSE(db->bbGetBD->isEnabled());
        EXPECT_EQ(db->ScriptText(), text);
        Click(db->bbSetBD);  // the empty file's first record: nothing to ask about
        Click(db->bbApplyUpd);
        Click(db->bbCancel);
      })
      // Closed without storing: nothing is told as saved.
      .Then([](QWidget* w) { Click(qobject_cast<TFormDataBase*>(w)->bbCancel); });
  Click(f->bbSavescr);
  EXPECT_EQ(f->StatusText(), "Сценарий сохранен в базе данных");
  EXPECT_EQ(DataBaseTableName, ScriptDataBaseName);
  {
    TQueryStore store;
    ASSERT_TRUE(store.Open(ScriptDataBaseName));
    ASSERT_EQ(store.List().size(), 1u);
    EXPECT_EQ(store.List()[0].DataEdit, text);
  }
  f->SetScriptLines({"other"});
  Click(f->bbSavescr);
  EXPECT_EQ(f->StatusText(), "");

  // Loading: cancelled leaves the field; exported replaces it.
  driver
      .Then([](QWidget* w) {
        auto* db = qobject_cast<TFormDataBase*>(w);
        EXPECT_FALSE(db->bbSetBD->isEnabled());
        Click(db->bbCancel);
      })
      .Then([](QWidget* w) {
        auto* db = qobject_cast<TFormDataBase*>(w);
        Click(db->bbGetBD);
        Click(db->bbExportBD);
      });
  Click(f->bbLoadscr);
  EXPECT_EQ(f->ScriptLines(), Lines{"other"});
  EXPECT_EQ(f->StatusText(), "");
  Click(f->bbLoadscr);
  EXPECT_EQ(f->ScriptLines(), (Lines{"#[ЗАМЕНА КОДОВ] {1}", ">НАЧАТЬ"}));
  EXPECT_EQ(f->StatusText(), "Сценарий загружен из базы данных");
  EXPECT_FALSE(f->shCol->isVisible());
}

TEST_F(ScriptEditTest, TheWindowKeepsItsSettingsAndNamesItsPageOnTheScriptButton) {
  TFormComplexEdit* page = GetFormComplexEdit();
  page->show();
  Settings(0, 2, 3, 1);
  TFormScriptEdit* f = GetFormScriptEdit();
  f->show();
  // CBSize 8: two fixed entries and six of history; three fixed and five.
  EXPECT_EQ(f->cmbOutscr->count(), 8);
  EXPECT_EQ(f->cmbInpscr->count(), 8);
  EXPECT_EQ(FromQt(f->cmbInpscr->itemText(2)), "База данных");
  EXPECT_EQ(FromQt(f->cmbOutscr->currentText()), script);
  EXPECT_EQ(FromQt(f->cmbInpscr->currentText()), script);
  EXPECT_EQ(f->OutScrIndex(), 1);
  EXPECT_TRUE(f->bbCycleScr->isEnabled());

  const QImage recording = Glyph(page->sbScript);
  bool drawn = false;
  for (int y = 0; y < recording.height() && !drawn; ++y)
    for (int x = 0; x < recording.width() && !drawn; ++x) drawn = qGray(recording.pixel(x, y)) < 100;
  EXPECT_TRUE(drawn) << "no text on the button";
  QTabBar* tabs = f->pcScript->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
  EXPECT_EQ(f->pcScript->currentWidget(), f->tsScriptRun);
  const QImage replay = Glyph(page->sbScript);
  EXPECT_NE(replay, recording);
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
  EXPECT_NE(Glyph(page->sbScript), replay);

  // Alt+Del takes an entry out of the history.
  f->cmbOutscr->setFocus();
  QTest::keyClick(f->cmbOutscr->lineEdit(), Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(f->cmbOutscr->currentIndex(), 0);
  EXPECT_EQ(FromQt(f->cmbOutscr->itemText(2)), "");
  Click(f->rgOutscr_0);
  EXPECT_FALSE(f->bbCycleScr->isEnabled());
  f->done(mrAbort);
  QApplication::processEvents();
  EXPECT_EQ(FormScriptEdit, nullptr);

  f = GetFormScriptEdit();
  f->show();
  EXPECT_EQ(f->pcScript->currentWidget(), f->tsScriptCrt);
  EXPECT_EQ(f->cmbOutscr->currentIndex(), 0);
  EXPECT_EQ(FromQt(f->cmbOutscr->currentText()), "Выбор в диалоге (DblClick)");
  EXPECT_EQ(f->OutScrIndex(), 0);
  EXPECT_EQ(FromQt(f->cmbInpscr->currentText()), script);
  page->hide();
}

TEST_F(ScriptEditTest, TheEnlargedFieldCarriesItsChangesBackOnYes) {
  Settings(1, 0, 0);
  TFormScriptEdit* f = GetFormScriptEdit();
  f->show();
  f->SetScriptLines({"#[ЗАМЕНА КОДОВ] {1}"});
  driver
      .Then([](QWidget* w) {
        auto* viewer = qobject_cast<TFormShowFile1*>(w);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->windowTitle(), ToQt("Макросы сценария редактирования"));
        EXPECT_FALSE(viewer->mmInfo->isReadOnly());
        EXPECT_EQ(viewer->Lines(), Lines{"#[ЗАМЕНА КОДОВ] {1}"});
        QTest::keyClick(viewer->mmInfo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(viewer->mmInfo, Qt::Key_Return);
        TypeText(viewer->mmInfo, ">НАЧАТЬ");
        QTest::keyClick(viewer, Qt::Key_Escape);
      })
      .Then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); })  // unchanged: no question
      .Then([](QWidget* w) {
        auto* viewer = qobject_cast<TFormShowFile1*>(w);
        TypeText(viewer->mmInfo, "!");
        QTest::keyClick(viewer, Qt::Key_Escape);
      });
  TestUi().answers = {UiAnswer::Yes};
  f->pmScript->trigger();
  EXPECT_EQ(f->ScriptLines(), (Lines{"#[ЗАМЕНА КОДОВ] {1}", ">НАЧАТЬ"}));
  EXPECT_TRUE(f->shCol->isVisible());
  EXPECT_EQ(TestUi().Texts("ask"), Lines{"Перенести изменения в сценарий?"});
  f->pmScript->trigger();
  TestUi().answers = {UiAnswer::No};
  f->pmScript->trigger();
  EXPECT_EQ(f->ScriptLines(), (Lines{"#[ЗАМЕНА КОДОВ] {1}", ">НАЧАТЬ"}));
  EXPECT_EQ(TestUi().Texts("ask").size(), 2u);
}

}  // namespace
