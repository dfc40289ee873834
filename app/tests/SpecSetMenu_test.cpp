// The editor's menu "Спецнабор" as the program wires it: a marked-up document opened in the
// editor, a tag inserted from the menu as one undoable paste, "Просмотр и печать" with the
// page-range dialog answered, the pages in the viewer, a page turned and a bookmark link
// followed, the viewer closed and a second run with new link objects; and the refusals.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <filesystem>

#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "editor/SpecSetTags.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormSelectDocShow.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/SpecLinks.h"

namespace fs = std::filesystem;

namespace {

const char* const kDocument =
    "[p]Начало. Ссылка [r](bmark:end,\"к концу\") ведет на третью страницу.\r\n"
    "[pg]\r\n"
    "[p]Вторая страница.\r\n"
    "[pg]\r\n"
    "[m](end)\r\n"
    "[p]Конец документа.\r\n";

class SpecSetMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    SpecOpenLinkTarget = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    std::error_code ec;
    fs::remove(ToFsPath(ProgramFile(kSpecSetWorkFile)), ec);
    source = ProgramFile("doc.txt");
    ASSERT_TRUE(WriteFileAtomic(source, kDocument));
    TestUi().Clear();
  }
  void TearDown() override {
    if (FormShowFile2) {
      StrucRec.Modified = false;
      FormShowFile2->close();
      delete FormShowFile2;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The editor closed the special set's windows with itself.
    EXPECT_EQ(FormShowFileC, nullptr);
    EXPECT_EQ(FormSelectDocShow, nullptr);
  }
  TFormShowFile2* Editor() {
    EXPECT_TRUE(OpenFileInEditor(source, false));
    TFormShowFile2* e = FormShowFile2;
    e->show();
    return e;
  }
  static void Trigger(TFormShowFile2* e, const char* item) {
    auto* action = e->findChild<QAction*>(QLatin1String(item));
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
  }
  // "Просмотр и печать" with all pages chosen in the page-range dialog.
  void ShowAllPages(TFormShowFile2* e) {
    driver.Then([](QWidget* w) {
      auto* d = qobject_cast<TFormSelectDocShow*>(w);
      ASSERT_NE(d, nullptr);
      d->bbOk->click();
    });
    driver.Then([](QWidget* w) { EXPECT_EQ(w, FormShowFileC); });  // the viewer, modal
    Trigger(e, "hmShowFile");
    // The viewer is shown without blocking once the run has drawn the pages.
    ASSERT_TRUE(QTest::qWaitFor([this] { return driver.Left() == 0; }, 60000));
    QTest::qWait(20);
  }
  static std::string Text() { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
  std::string source;
  std::vector<std::string> opened;
  ModalDriver driver;
};

TEST_F(SpecSetMenu, ATagIsInsertedTheTextTypesetAndALinkFollowed) {
  TFormShowFile2* e = Editor();
  // The list template goes in at the caret as one paste; one undo takes it back.
  Trigger(e, "hmSetTeg7");
  const std::string list =
      "[l](type=\"1\" lipref=\"\" lidelim=\"\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" listyle=\"\" "
      "lifont=\"\" lhsize=\"\" shift=\"\")";
  EXPECT_EQ(Text(), list + kDocument);
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_FALSE(StrucRec.PagesReady);
  Trigger(e, "aRet1");
  EXPECT_EQ(Text(), kDocument);

  // The text as it stands in the editor is typeset; the edited file is not saved.
  const std::string edited = Text();
  ShowAllPages(e);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile(kSpecSetWorkFile), bytes));
  EXPECT_EQ(bytes, edited);
  EXPECT_TRUE(StrucRec.SpecViewOpened);
  ASSERT_NE(FormShowFileC, nullptr);
  TFormShowFileC* viewer = FormShowFileC;
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(FromQt(viewer->sbMesg->currentMessage()), "Число страниц: 3");
  EXPECT_FALSE(e->ggSpecSet1->isVisible());
  EXPECT_EQ(e->PanelText(4), "");

  viewer->tbNextClick();
  EXPECT_EQ(FromQt(viewer->edNPage->text()), "2");
  QTest::mouseDClick(viewer->edNPage, Qt::LeftButton);
  const int pageArea = SpecScreen().ScreenPageHeight;
  EXPECT_EQ(viewer->ScrollTop(), pageArea);  // the top of the second page's area
  // The link on page 1 leads to the bookmark on page 3.
  ASSERT_EQ(SpecScreen().Targets.Count(), 1);
  const QPoint link((std::stoi(SpecScreen().Left[0]) + std::stoi(SpecScreen().Right[0])) / 2,
                    (std::stoi(SpecScreen().Top[0]) + std::stoi(SpecScreen().Bottom[0])) / 2);
  EXPECT_LT(link.y(), pageArea);
  QTest::mouseClick(viewer->Image, Qt::LeftButton, {}, link);
  EXPECT_GE(viewer->ScrollTop(), 2 * (pageArea - 3));
  EXPECT_LT(viewer->ScrollTop(), 3 * pageArea);
  EXPECT_TRUE(opened.empty());

  viewer->close();
  EXPECT_EQ(FindSpecLink(viewer->Image, 0), nullptr);
  // A second run puts new link objects over the new pages.
  ShowAllPages(e);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_NE(FindSpecLink(viewer->Image, 0), nullptr);
  EXPECT_EQ(viewer->findChildren<TLink*>().size(), 1);
  viewer->close();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(SpecSetMenu, CommandsWithoutAFileOrOutsideTheTextViewsAreRefused) {
  TFormShowFile2* e = EnsureFormShowFile2();
  e->show();
  Trigger(e, "hmShowFile");
  Trigger(e, "hmSetTeg1");
  EXPECT_EQ(TestUi().Texts("message"), (std::vector<std::string>{"Нет файла спецнабора", "Нет файла показа"}));

  Editor();
  TestUi().Clear();
  e->aHEXExecute();
  Trigger(e, "hmSetTeg1");
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Нет файла показа"});
  EXPECT_EQ(Text(), kDocument);
  EXPECT_FALSE(StrucRec.Modified);

  TestUi().Clear();
  Trigger(e, "hmInfo");
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Нет файла справки: " + ProgramFile("_spectags.txt")});
}

TEST_F(SpecSetMenu, AWorkFileThatCannotBeWrittenStopsTheRunAndKeepsTheFile) {
  TFormShowFile2* e = Editor();
  Trigger(e, "hmSetTeg1");
  // A folder in the work file's place cannot be replaced by the text.
  std::error_code ec;
  fs::create_directory(ToFsPath(ProgramFile(kSpecSetWorkFile)), ec);
  ASSERT_FALSE(ec);
  TestUi().Clear();
  Trigger(e, "hmShowFile");
  EXPECT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_TRUE(FormShowFileC == nullptr || !FormShowFileC->isVisible());
  EXPECT_EQ(e->PanelText(4), "");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(source, bytes));
  EXPECT_EQ(bytes, kDocument);
  EXPECT_EQ(Text(), std::string("[p]") + kDocument);
  fs::remove(ToFsPath(ProgramFile(kSpecSetWorkFile)), ec);
}

// The page block's context table waits in its exchange file "_tmp.txt" while it is open in the
// editor; typesetting another document from the editor leaves that file as it was, so the table
// the user goes on editing and saving back is still the page block's.
TEST_F(SpecSetMenu, TypesettingLeavesTheContextTableExchangeFileAsItWas) {
  const std::string exchange = ProgramFile("_tmp.txt");
  const std::string table = "1\tполе\tзамена\t\r\n";
  ASSERT_TRUE(WriteFileAtomic(exchange, table));
  TFormShowFile2* e = Editor();
  ShowAllPages(e);
  ASSERT_NE(FormShowFileC, nullptr);
  EXPECT_EQ(FromQt(FormShowFileC->sbMesg->currentMessage()), "Число страниц: 3");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(exchange, bytes));
  EXPECT_EQ(bytes, table);
  FormShowFileC->close();
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(SpecSetMenu, TheHyphenationSwitchIsKeptInTheSettings) {
  TFormShowFile2* e = Editor();
  const bool before = NoHyphenation;
  Trigger(e, "hmFlgHyph");
  EXPECT_NE(NoHyphenation, before);
  Trigger(e, "hmFlgHyph");
  EXPECT_EQ(NoHyphenation, before);
  Trigger(e, "hmFlgHyph");
  const auto write = [] {
    TIniFile ini(ProgramFile("Korvix.ini"));
    WriteNoHyphenation(ini);
    EXPECT_TRUE(ini.UpdateFile());
  };
  write();
  NoHyphenation = before;
  ReadNoHyphenation();
  EXPECT_NE(NoHyphenation, before);
  NoHyphenation = before;
  write();
}

TEST_F(SpecSetMenu, TheTableTagAsksForItsFileAndTheParametersOpenWithTheEditorsButtons) {
  TFormShowFile2* e = Editor();
  // A cancelled file choice leaves the text unchanged.
  TestUi().files.push_back(std::nullopt);
  Trigger(e, "hmSetTeg11");
  EXPECT_EQ(Text(), kDocument);
  EXPECT_FALSE(StrucRec.Modified);
  TestUi().files.push_back(ProgramFile("prices.tbl"));
  Trigger(e, "hmSetTeg11");
  EXPECT_EQ(Text().substr(0, 4), "[t](");
  EXPECT_NE(Text().find("prices.tbl"), std::string::npos);
  EXPECT_NE(Text().find(kDocument), std::string::npos);
  EXPECT_TRUE(StrucRec.Modified);

  driver.Then([](QWidget* w) {
    auto* params = qobject_cast<TFormSpecSetParams*>(w);
    ASSERT_NE(params, nullptr);
    // The buttons of the editor, on every tab.
    for (QPushButton* b : {params->bbSetPrnPar, params->bbSetShwPar1, params->bbSetShwPar2, params->bbSetShwPar3})
      EXPECT_FALSE(b->isHidden());
    for (QPushButton* b : {params->bbPrintPages, params->bbOKFont, params->bbOKNumer, params->bbJRColont})
      EXPECT_TRUE(b->isHidden());
    params->reject();
  });
  Trigger(e, "hmShowParams");
  EXPECT_EQ(driver.Left(), 0u);

  // The English interface reads the English help.
  TestUi().Clear();
  InterfaceLang = "EN";
  Trigger(e, "hmInfo");
  InterfaceLang = "RU";
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  const std::string message = TestUi().Texts("message")[0];
  EXPECT_EQ(message.substr(message.size() - ProgramFile("_spectags_in.txt").size()), ProgramFile("_spectags_in.txt"));
}

}  // namespace
