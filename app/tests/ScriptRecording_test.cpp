// Recording through the program's wiring: a start of the external process made while a script is
// recorded writes the file-operation section with the lines of the page-block window's page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "app/Registration.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "lists/ProcessLauncher.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/ScriptWriter.h"

namespace {

using Lines = std::vector<std::string>;

TEST(ScriptRecordingInTheProgram, ALaunchRecordsTheFileOperationPageOfThePageBlock) {
  RegisterKorvixParts();
  TFormComplexEdit* page = GetFormComplexEdit();
  page->cmbWorkType_4->setCurrentIndex(2);
  page->edInpdir_4->setText(ToQt("/дом/"));
  page->cbReclBin_4->setChecked(true);
  ASSERT_TRUE(BeginScriptRecording(ProgramFile("запись.scr"), false));
  TestUi().answers.push_back(UiAnswer::Yes);

  TLaunchRequest r;
  r.Name = "/bin/true";
  r.Item = -1;
  r.ItemText = r.Name;
  r.Time = "5000";
  ASSERT_TRUE(RunExternalProcess(r).Started);

  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ScriptFileName, bytes));
  const Lines lines = SplitLinesAt(bytes, "\r\n");
  ASSERT_EQ(lines.size(), 1u + 12u + 9u) << bytes;
  EXPECT_EQ(lines[0], "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}");
  EXPECT_EQ(lines[1], "/1/тип операции (индекс): 2");
  EXPECT_EQ(lines[2], "/2/входной (базовый) каталог: /дом/");
  EXPECT_EQ(lines[12], "/12/использовать корзину (признак): 1");
  EXPECT_EQ(lines[13], "[ЗАПУСК ВНЕШНЕГО ПРОЦЕССА]");
  EXPECT_EQ(lines[14], "/1/имя внешнего процесса: /bin/true");
  EXPECT_EQ(lines.back(), ">ВНЕШНИЙ ПРОЦЕСС");
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);

  ScriptRecording = false;
  delete FormComplexEdit;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
