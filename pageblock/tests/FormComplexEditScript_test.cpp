// The pages of the page-block window as the script recorders read them: every control that a
// parameter line names is there and gives its value, and the lines follow what the user set. And
// as a replay sets them: the pages' choices run their change handlers, and the output-directory
// block ends in the options the output-directory window's own handlers make.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditScript.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/OutdirOptions.h"

namespace {

using Lines = std::vector<std::string>;

class PageScriptParams : public ::testing::Test {
 protected:
  void TearDown() override {
    delete FormComplexEdit;
    delete FormEditOutdir;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeEditRec();
  }
};

TEST_F(PageScriptParams, EveryNamedControlOfTheFivePagesGivesItsValue) {
  TScriptPageParams p;
  EXPECT_FALSE(ReadPageScriptParams(0, p));  // no window yet
  GetFormComplexEdit();
  for (int page = 0; page <= 4; ++page) {
    ASSERT_TRUE(ReadPageScriptParams(page, p));
    EXPECT_EQ(p.Page, page);
    for (const TScriptParamDef& d : ScriptPageParamTable(page)) {
      if (!*d.Control || d.Kind == ScriptParamKind::SummaryName || d.Kind == ScriptParamKind::OutputName) continue;
      EXPECT_TRUE(p.Controls.Values.count(d.Control)) << page << " " << d.Control;
    }
  }
  EXPECT_TRUE(p.Controls.Values.count("cmbWorkType_4"));
  EXPECT_FALSE(ReadPageScriptParams(5, p));
}

TEST_F(PageScriptParams, TheLinesFollowWhatTheUserSet) {
  TFormComplexEdit* f = GetFormComplexEdit();
  f->cbDiap_0->setChecked(true);
  f->edDiap1_0->setText(QStringLiteral(" 7"));
  f->edDiap2_0->setText(QStringLiteral("9 "));
  f->edInpdir_0->setText(ToQt("/дом/тексты/"));
  f->cbSharfile_0->setChecked(true);
  CreateEditRec();
  EDR->SummaryShortName = "_sharf.txt";
  EDR->OutputShortName = "";
  TScriptPageParams p;
  ASSERT_TRUE(ReadPageScriptParams(0, p));
  const Lines lines = ScriptPageParamLines(p, nullptr);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("/3/входной каталог: /дом/тексты/"));
  EXPECT_TRUE(has("/11/сводный файл строк редакции (признак): 1"));
  EXPECT_TRUE(has("/16/выходной сводный файл: _sharf.txt"));
  EXPECT_TRUE(has("/18/в диапазоне строк (признак): 1"));
  EXPECT_TRUE(has("/19/диапазон строк: 7..9"));
  EXPECT_FALSE(has("/17/выходной файл записи: "));

  f->cmbWorkType_4->setCurrentIndex(2);
  f->cbReclBin_4->setChecked(true);
  ASSERT_TRUE(ReadPageScriptParams(4, p));
  const Lines files = ScriptPageParamLines(p, nullptr);
  ASSERT_EQ(files.size(), 12u);
  EXPECT_EQ(files[0], "/1/тип операции (индекс): 2");
  EXPECT_EQ(files[11], "/12/использовать корзину (признак): 1");
}

TEST_F(PageScriptParams, TheOutdirOptionsAreRecordedAsThePageStoredThem) {
  GetFormComplexEdit();
  ActivateOutdirPage(1);
  OutdirOptions = TOutdirOptions{};
  OutdirOptions.RegWorkInd = RegWorkToSourceDir;
  OutdirOptions.SaveCopy = true;
  OutdirOptions.Rabdir = "/копии/";
  OutdirOptions.ContDirInd = ContDirMaskFiles;
  SaveOutdirOptions(false);
  TScriptPageParams p;
  ASSERT_TRUE(ReadPageScriptParams(1, p));
  const Lines lines = ScriptPageParamLines(p, nullptr);
  const auto block = std::find(lines.begin(), lines.end(), "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]");
  ASSERT_NE(block, lines.end());
  EXPECT_EQ(Lines(block + 1, lines.end()),
            (Lines{"/1/запись измененных файлов (индекс): 1", "/2/выходной каталог: ", "/3/сохранять копии (признак): 1",
                   "/4/рабочий каталог: /копии/", "/5/создать дерево исходного каталога (признак): 1",
                   "/6/копировать в рабочий каталог (индекс): 1", "/7/изменить имя файла (признак): 0",
                   "/8/переименовать после редакции (признак): 0", "/9/постфиксные символы имени файла записи: ",
                   "/10/расширение файла записи: "}));
}

// A replay of the context section with the given lines, then a command whose handler (here the
// test's) sees the page and the options a run of the page would read.
class PageReplay : public PageScriptParams {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), ""));
    OutdirOptions = TOutdirOptions{};
    RegisterPageBlockScriptHandlers();
    RegisterScriptHandler(ScriptHandler::SaveProtocol, [this](const TScriptCall&) {
      seen = ReadOutdirSection(0);
      inputField = FromQt(FormComplexEdit->edInpdir_0->text());
      inputReadOnly = FormComplexEdit->edInpdir_0->isReadOnly();
      outputField = FromQt(FormComplexEdit->edOutdir_0->text());
      outdirButton = FormComplexEdit->bbOutdir_0->isEnabled();
      ++calls;
    });
  }
  void TearDown() override {
    RegisterPageBlockScriptHandlers();
    PageScriptParams::TearDown();
  }
  TScriptEnd Replay(const Lines& body) {
    Lines lines = {"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/входной текст (индекс): 0", "/3/входной каталог: /дом/тексты/"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back(">СОХРАНИТЬ ПРОТОКОЛ: копия.txt");
    return ReplayScriptInWindow(GetFormComplexEdit(), "sbScript", lines, "тест");
  }
  TOutdirOptions seen;
  std::string inputField, outputField;
  bool inputReadOnly = false, outdirButton = false;
  int calls = 0;
};

TEST_F(PageReplay, TheOutdirBlockEndsInWhatTheWindowsHandlersMake) {
  const std::string block = "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]";
  struct Case {
    const char* what;
    Lines lines;
    int regWork;
    std::string outdir, rabdir;
    bool saveCopy, renameFile, fileRen;
    int contDir;
  } cases[] = {
      {"working mode", {block, "/1/: 0", "/2/: /вых/", "/4/: /вых/", "/5/: 1"}, RegWorkToWorkDir, "/вых/", "/вых/",
       false, false, false, ContDirAllFiles},
      // Choosing source mode puts the page's input folder into the output field.
      {"source mode with copies", {block, "/1/: 1", "/3/: 1", "/4/: /копии/", "/6/: 1"}, RegWorkToSourceDir,
       "/дом/тексты/", "/копии/", true, false, false, ContDirMaskFiles},
      // "Изменить имя" takes the place of the copies and checks "Переименовать после редакции".
      {"source mode, renamed", {block, "/1/: 1", "/3/: 1", "/7/: 1", "/10/: bak"}, RegWorkToSourceDir, "/дом/тексты/",
       "", false, true, true, ContDirAllFiles},
  };
  // What "Параметры" stored for the page before; the options last used were those of page 1.
  ActivateOutdirPage(0);
  OutdirOptions = TOutdirOptions{};
  OutdirOptions.Outdir = OutdirOptions.Rabdir = "/прежний/";
  SaveOutdirOptions(false);
  ActivateOutdirPage(1);
  OutdirOptions = ReadOutdirSection(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls = 0;
    EXPECT_EQ(Replay(c.lines), TScriptEnd::Ended);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(seen.RegWorkInd, c.regWork);
    EXPECT_EQ(seen.Outdir, c.outdir);
    EXPECT_EQ(seen.Rabdir, c.rabdir);
    EXPECT_EQ(seen.SaveCopy, c.saveCopy);
    EXPECT_EQ(seen.RenameFile, c.renameFile);
    EXPECT_EQ(seen.FileRen, c.fileRen);
    EXPECT_EQ(seen.ContDirInd, c.contDir);
    // The page keeps its own options once the replay is over.
    EXPECT_EQ(ReadOutdirSection(0).Outdir, "/прежний/");
    EXPECT_EQ(ReadOutdirSection(0).RegWorkInd, RegWorkToWorkDir);
  }
  // The output-directory window was used, never shown.
  ASSERT_NE(FormEditOutdir, nullptr);
  EXPECT_FALSE(FormEditOutdir->isVisible());
}

TEST_F(PageReplay, ThePagesChoicesRunTheirChangeHandlersAndArePutBackAfterwards) {
  TFormComplexEdit* w = GetFormComplexEdit();
  w->edInpdir_0->setText(QStringLiteral("/before/"));
  w->SaveComplexEditSettings();
  EXPECT_EQ(Replay({"/1/входной текст (индекс): 2", "/2/выходной текст (индекс): 1"}), TScriptEnd::Ended);
  ASSERT_EQ(calls, 1);
  // The clipboard as input and output, as after the user's choices.
  EXPECT_EQ(inputField, "Clipboard");
  EXPECT_TRUE(inputReadOnly);
  EXPECT_EQ(outputField, "Clipboard");
  EXPECT_FALSE(outdirButton);
  // The page shows again what it showed before the replay.
  EXPECT_EQ(FromQt(w->edInpdir_0->text()), "/before/");
  EXPECT_FALSE(w->edInpdir_0->isReadOnly());
}

}  // namespace
