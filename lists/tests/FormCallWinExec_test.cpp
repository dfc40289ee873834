// The launcher window driven as a user drives it: the page's opener, typing and clicking, the
// items with their defaults, the settings of [CallWinExec], the picker for the program and the
// parameters, a failed start showing the window again, Esc on the real keyboard during the
// wait, and a script replay that never shows the window.
#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "StandIn.h"
#include "foundation/FileIO.h"
#include "foundation/FormSelectFile.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "lists/FormCallWinExec.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

TFormCallWinExec* Launcher(QWidget* w) { return qobject_cast<TFormCallWinExec*>(w); }

std::string Text(const QLineEdit* e) { return FromQt(e->text()); }

class LauncherWindowTest : public StandInTest {
 protected:
  // Fails a test whose queued handlers were not all used or that met a window nobody expected.
  // Tests that only show the window leave it open, so it is ended here, and events are processed
  // so that a pending deletion can happen before the pointer is checked.
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    if (FormCallWinExec) FormCallWinExec->done(mrAbort);
    QApplication::processEvents();
    EXPECT_EQ(FormCallWinExec, nullptr);
  }
  std::string Ini(const char* key) const {
    TIniFile ini(ProgramFile("Korvix.ini"));
    return ini.ReadString("CallWinExec", key, "<none>");
  }
  ModalDriver driver;
};

TEST_F(LauncherWindowTest, ThePageOpensItAndTheTypedProgramStarts) {
  driver.Then([&](QWidget* w) {
    TFormCallWinExec* l = Launcher(w);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(FromQt(l->windowTitle()), "Запуск внешнего процесса");
    EXPECT_EQ(FromQt(l->cmbNameProcess->currentText()), "Выбор в диалоге (DblClick)");
    EXPECT_EQ(FromQt(l->cmbRegOpen->currentText()), "SW_RESTORE");
    EXPECT_EQ(FromQt(l->lbRegOpen->text()),
              "Активизирует и отображает окно в своих первоначальных размерах; фокус передается окну.");
    EXPECT_TRUE(l->gbRegOpen->isEnabled());
    EXPECT_TRUE(l->gbComandParams->isEnabled());
    QTest::keyClicks(l->edNameProcess, ToQt(script));
    // The quotes hold the space inside one argument: the program must log <my file.txt> and <-v>,
    // two arguments and not three.
    QTest::keyClicks(l->edComParams, ToQt("\"my file.txt\" -v"));
    QTest::keyClicks(l->edCatalog, ToQt(dir + "base dir"));
    QTest::keyClicks(l->edTimeProc, QStringLiteral("1x00"));  // digits only
    EXPECT_EQ(Text(l->edTimeProc), "100");
    QTest::mouseClick(l->bbRunProcess, Qt::LeftButton);
  });
  EXPECT_EQ(RunCallWinExecFromPage(), mrOk);
  // The log holds the working folder first and then one line for each argument, so this one
  // comparison covers the base folder, the splitting and the order.
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + dir + "base dir", "<my file.txt>", "<-v>"}));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Внешний процесс завершен!"});
  EXPECT_EQ(TestUi().Texts("beep").size(), 1u);
  QApplication::processEvents();
  EXPECT_EQ(FormCallWinExec, nullptr);  // freed after use

  EXPECT_EQ(Ini("NameProcess"), script);
  EXPECT_EQ(Ini("NameProcessInd"), "0");
  EXPECT_EQ(Ini("ParamsProcess"), "\"my file.txt\" -v");
  EXPECT_EQ(Ini("Catalog"), dir + "base dir");
  EXPECT_EQ(Ini("TimeProc"), "100");
  EXPECT_EQ(Ini("AppWinWord"), "libreoffice --writer");  // the map is there for the user to change
}

// One call shows the window twice, before and after the failed start, so two handlers are queued.
// The result is that of the second showing, where Cancel is clicked.
TEST_F(LauncherWindowTest, AFailedStartComesBackWithWhatWasTyped) {
  const std::string missing = dir + "missing.exe";
  driver
      .Then([&](QWidget* w) {
        TFormCallWinExec* l = Launcher(w);
        // Selects the item's text so that the typed name replaces it instead of being inserted
        // into it.
        l->cmbNameProcess->lineEdit()->selectAll();
        QTest::keyClicks(l->cmbNameProcess, QStringLiteral("my tool"));  // a typed name: no item
        QTest::keyClicks(l->edNameProcess, ToQt(missing));
        QTest::keyClicks(l->edComParams, QStringLiteral("-v"));
        QTest::mouseClick(l->bbRunProcess, Qt::LeftButton);
      })
      .Then([&](QWidget* w) {
        TFormCallWinExec* l = Launcher(w);
        EXPECT_EQ(Text(l->edNameProcess), missing);
        EXPECT_EQ(Text(l->edComParams), "-v");
        EXPECT_EQ(FromQt(l->cmbNameProcess->currentText()), "my tool");
        QTest::mouseClick(l->bbCancel, Qt::LeftButton);
      });
  EXPECT_EQ(RunCallWinExecFromPage(), mrCancel);
  EXPECT_EQ(TestUi().Texts("message"),
            Lines{"Ошибка выполнения внешнего процесса: 2\r\nНе найден файл\r\nдля приложения " + missing + " -v"});
  // -1 stands for a typed name that matches no item. It is stored although the window ended with
  // Cancel.
  EXPECT_EQ(Ini("NameProcessInd"), "-1");

  // The typed name comes back with the next use; the item defaults of a listed item do not keep it.
  driver.Then([&](QWidget* w) {
    TFormCallWinExec* l = Launcher(w);
    EXPECT_EQ(Text(l->edNameProcess), missing);
    // With -1 stored, the list shows the stored program path; the words "my tool" typed over it
    // earlier do not return.
    EXPECT_EQ(FromQt(l->cmbNameProcess->currentText()), missing);
    w->close();
  });
  EXPECT_EQ(RunCallWinExecFromPage(), mrCancel);
}

TEST_F(LauncherWindowTest, ItemsSetTheirDefaultsAndGroups) {
  {
    // The inner block ends the TIniFile before the window is created, so the window starts from
    // these values.
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteInteger("CallWinExec", "NameProcessInd", 2);
    ini.WriteString("CallWinExec", "NameProcess", "stored name");
    ini.WriteString("CallWinExec", "ParamsProcess", "book.xlsx");
    ini.WriteString("CallWinExec", "WinRarPath", "/opt/rar/rar");
  }
  TFormCallWinExec* l = GetFormCallWinExec();
  l->show();
  EXPECT_EQ(Text(l->edNameProcess), "Excel");  // the item's defaults win over what was stored
  EXPECT_EQ(Text(l->edComParams), "");
  EXPECT_FALSE(l->gbRegOpen->isEnabled());
  EXPECT_FALSE(l->edTimeProc->isEnabled());

  // Each row is the state after one more Down key, starting from the stored item 2. The order
  // matters: item 5 has its parameters on here only because item 4 left them on.
  const struct {
    int index;
    std::string name;
    bool mode, params;
  } steps[] = {
      {3, "DOS Command", false, true}, {4, "Norton Commander", false, true}, {5, "Iexplore", false, true},
      {6, "/opt/rar/rar", true, true}, {7, "thunderbird", false, false},     {8, "Local Email", false, false},
  };
  l->cmbNameProcess->setFocus();
  for (const auto& s : steps) {
    QTest::keyClick(l->cmbNameProcess, Qt::Key_Down);
    // Stops the test on a wrong index, since each later row counts from this one.
    ASSERT_EQ(l->cmbNameProcess->currentIndex(), s.index);
    EXPECT_EQ(Text(l->edNameProcess), s.name) << s.index;
    EXPECT_EQ(l->cmbRegOpen->isEnabled(), s.mode) << s.index;
    EXPECT_EQ(l->bbComParams->isEnabled(), s.params) << s.index;
  }
  // Item 5 leaves the parameter groups as they were: after item 8 they stay off.
  l->cmbNameProcessChange(5);
  EXPECT_EQ(Text(l->edNameProcess), "Iexplore");
  EXPECT_FALSE(l->edComParams->isEnabled());
  // A typed text is no item: the fields stay.
  QTest::keyClicks(l->cmbNameProcess->lineEdit(), QStringLiteral("x"));
  EXPECT_EQ(Text(l->edNameProcess), "Iexplore");

  l->cmbRegOpen->setCurrentIndex(3);
  EXPECT_EQ(FromQt(l->lbRegOpen->text()), "Отображает окно в виде пиктограммы; фокус окну не передается.");
  l->cbFilePath->setChecked(true);
  l->edTimeProc->setText(QStringLiteral("5"));
  QTest::mouseClick(l->bbClear, Qt::LeftButton);
  EXPECT_EQ(l->cmbNameProcess->currentIndex(), 0);
  EXPECT_EQ(l->cmbRegOpen->currentIndex(), 0);
  EXPECT_FALSE(l->cbFilePath->isChecked());
  EXPECT_TRUE(Text(l->edNameProcess).empty() && Text(l->edTimeProc).empty());
  // The parameters were off after item 8; clearing goes back to item 0, which opens them again.
  EXPECT_TRUE(l->edComParams->isEnabled());
}

TEST_F(LauncherWindowTest, ThePickerChoosesTheProgramAndTheParameters) {
  fs::create_directories(dir + "base dir/sub");
  ASSERT_TRUE(WriteFileAtomic(dir + "base dir/sub/my data.txt", ""));
  // Builds a handler for the picker. The folder and name are captured by value because the handler
  // runs after this function has returned.
  auto pick = [](const std::string& folder, const std::string& name) {
    return [folder, name](QWidget* w) {
      auto* p = qobject_cast<TFormSelectFile*>(w);
      ASSERT_NE(p, nullptr);
      p->SetDirectory(folder);
      p->edSelectFile->setText(ToQt(name));
      QTest::mouseClick(p->bbOK, Qt::LeftButton);
    };
  };
  TFormCallWinExec* l = GetFormCallWinExec();
  l->show();
  // A double click on "Выбор в диалоге (DblClick)" picks the program.
  driver.Then(pick(dir.substr(0, dir.size() - 1), "stand in"));
  // The picker opens inside this click, so its handler must already be queued, and the field can
  // be checked as soon as the click returns.
  QTest::mouseDClick(l->cmbNameProcess->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(Text(l->edNameProcess), script);

  // " Файл " from the base: an empty base becomes the file's folder.
  l->cbFilePath->setChecked(true);
  driver.Then(pick(dir + "base dir/sub", "my data.txt"));
  QTest::mouseClick(l->bbComParams, Qt::LeftButton);
  EXPECT_EQ(Text(l->edCatalog), dir + "base dir/sub/");
  EXPECT_EQ(Text(l->edComParams), "\"my data.txt\"");
  // " Каталог " with a base set: kept (No), so the folder is added relative to it.
  l->edCatalog->setText(ToQt(dir + "base dir"));
  TestUi().answers = {UiAnswer::No};
  driver.Then(pick(dir + "base dir/sub", ""));
  QTest::mouseClick(l->bbComParamsDir, Qt::LeftButton);
  // The folder is appended after a space, not put in place of the file. With the base at "base
  // dir", the chosen "base dir/sub" becomes "sub/".
  EXPECT_EQ(Text(l->edComParams), "\"my data.txt\" sub/");
  EXPECT_EQ(TestUi().Texts("ask"), Lines{"Путь доступа от базы установлен.\r\nЗаменить его?"});

  // The parameters reach the program relative to the base.
  l->edTimeProc->setText(QStringLiteral("100"));
  // The quotes start in the middle of the argument; they are removed and the parts joined, giving
  // the single argument <sub/my data.txt>.
  l->edComParams->setText(QStringLiteral("sub/\"my data.txt\""));
  l->bbRunProcessClick();
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + dir + "base dir", "<sub/my data.txt>"}));
}

TEST_F(LauncherWindowTest, EscOnTheKeyboardStopsTheWaitNotTheProcess) {
  const std::string slow = dir + "slow";
  // The script writes its own process number and then uses exec, so sleep keeps that number and
  // the pid file names the process that is still running.
  ASSERT_TRUE(WriteLoggingScript(slow, log, "echo $$ > '" + dir + "pid'; exec sleep 30"));
  // The recording port only notes messages; the real one is needed for a message box that the
  // second handler can close. The old port is kept to be put back.
  auto queued = SetUiPort(std::make_unique<QtUiPort>());
  driver
      .Then([&](QWidget* w) {
        TFormCallWinExec* l = Launcher(w);
        l->edNameProcess->setText(ToQt(slow));
        l->edTimeProc->setText(QStringLiteral("100"));
        // Set before the click, because the wait runs inside the click. The key arrives 300 ms
        // later, while the process is still sleeping.
        QTimer::singleShot(300, l, [l] { QTest::keyClick(l, Qt::Key_Escape); });
        QTest::mouseClick(l->bbRunProcess, Qt::LeftButton);
      })
      .Then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(FromQt(box->text()), "Внешний процесс продолжает работу без ожидания");
        box->accept();
      });
  const int result = RunCallWinExecFromPage();
  // Put back before the checks, since a failed ASSERT leaves the test at once and would keep the
  // real port in place.
  SetUiPort(std::move(queued));
  EXPECT_EQ(result, mrOk);  // the Esc ended the wait, not the window
  std::string pidText;
  ASSERT_TRUE(ReadWholeFile(dir + "pid", pidText));
  const int pid = std::stoi(pidText);
  // Signal 0 sends nothing and only asks whether the process exists, which shows that Esc did not
  // end it.
  EXPECT_EQ(kill(pid, 0), 0);
  // Ends the sleeping process so that it does not outlive the test.
  kill(pid, SIGKILL);
}

// No handler is queued, so a window that did appear would be counted as unexpected in TearDown.
TEST_F(LauncherWindowTest, AScriptReplayStartsWithoutShowingTheWindow) {
  ScriptRunning = true;
  const struct {
    int number;
    std::string value;
  } block[] = {{1, script}, {2, "-1"}, {3, "a \"b c\""}, {4, dir + "base dir"}, {5, "0"}, {6, "1"}, {7, "100"}};
  // Setting the parameters also creates the hidden window, which the next checks read. Number 6
  // with the value "1" selects the second display mode, SW_HIDE.
  for (const auto& p : block) EXPECT_TRUE(ApplyCallWinExecParam(p.number, p.value)) << p.number;
  EXPECT_FALSE(ApplyCallWinExecParam(8, "x"));
  EXPECT_EQ(FromQt(FormCallWinExec->cmbRegOpen->currentText()), "SW_HIDE");
  EXPECT_EQ(RunCallWinExecFromPage(), mrOk);
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + dir + "base dir", "<a>", "<b c>"}));
  EXPECT_TRUE(TestUi().Texts("message").empty());
  QApplication::processEvents();
  EXPECT_EQ(FormCallWinExec, nullptr);
  EXPECT_EQ(Ini("NameProcess"), "<none>");  // a hidden start leaves the user's settings alone

  // This request goes straight to the script start, without the page or its parameters. A failed
  // start then returns mrAbort and asks the script to stop, where a user would get the window
  // back.
  TLaunchRequest missing;
  missing.Name = dir + "missing.exe";
  missing.Item = -1;
  EXPECT_EQ(RunCallWinExecScript(missing), mrAbort);
  EXPECT_TRUE(ScriptStopRequest);
}

TEST_F(LauncherWindowTest, EnglishInterface) {
  // The language and the glossary are set before the window is created, so its captions can be
  // translated from the start.
  InterfaceLang = "EN";
  InterfaceGlossary.Add("Запустить процесс=Start the process");
  InterfaceGlossary.Add("Окно делается невидимым; фокус окну не передается.=The window is hidden.");
  driver.Then([](QWidget* w) {
    TFormCallWinExec* l = Launcher(w);
    QApplication::setActiveWindow(l);
    QApplication::processEvents();
    EXPECT_EQ(l->bbRunProcess->text(), QStringLiteral("Start the process"));
    // The description is set when the mode changes, so it must be translated at that moment,
    // separately from the fixed captions.
    l->cmbRegOpen->setCurrentIndex(1);
    EXPECT_EQ(l->lbRegOpen->text(), QStringLiteral("The window is hidden."));
    w->close();
  });
  RunCallWinExecFromPage();
}

}  // namespace
