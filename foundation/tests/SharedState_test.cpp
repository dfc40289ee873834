/*
 * Checks how the program-wide lists and options are filled from files in the program folder and
 * emptied again. Each test deletes the files left there, writes the ones it needs, calls
 * InitSharedState, looks at the globals and ends with ReleaseSharedState. The folder and the
 * globals are common to the tests, so the deletion has to come before the start, and the release
 * leaves the next test no loaded lists.
 */
#include <gtest/gtest.h>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/TextBoundary.h"

#include <filesystem>

namespace {
void RemoveHomeFiles() {
  // Removing a name that does not exist is no error, and an empty folder under one of these names
  // goes too.
  for (const char* f : {"Korvix.gls", "KorvixTab.gls", "KorvixBlf.gls", "AutoCorr.dot", "AutoText.dot", "Korvix.ini"})
    std::filesystem::remove(ToFsPath(ProgramFile(f)));
}
}  // namespace

TEST(SharedState, DefaultsWithoutFiles) {
  RemoveHomeFiles();
  InitSharedState();
  EXPECT_TRUE(InterfaceGlossary.Empty());
  EXPECT_EQ(InterfaceLang, "RU");
  EXPECT_EQ(PrevInterfaceLang, "RU");
  EXPECT_FALSE(ScaleWindows);
  EXPECT_EQ(ScriptParams, nullptr);
  ASSERT_NE(TrueCell, nullptr);
  EXPECT_EQ(*TrueCell, 1);
  EXPECT_EQ(*FalseCell, 0);
  ASSERT_EQ(TrueMarkerList->Count(), 1);
  // The marker list must carry the cell's own pointer, not another cell that also holds 1.
  EXPECT_EQ(TrueMarkerList->Object(0), TrueCell);
  EXPECT_EQ(FalseMarkerList->Object(0), FalseCell);
  ReleaseSharedState();
  EXPECT_EQ(ScriptParams, nullptr);
  EXPECT_EQ(TrueMarkerList, nullptr);
}

TEST(SharedState, LoadsListsAndOptions) {
  RemoveHomeFiles();
  // The line ends are mixed on purpose: CRLF, LF, a lone CR and none after the last line must
  // still give four entries.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.gls"), "Файл=File\r\nПравка=Edit\nВид=View\rx=y"));
  // The "#13#10" is plain text within one line, so the list gets one entry, not two.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("AutoText.dot"), "a=b#13#10c\r\n"));
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("AutoCorr.dot"), "тлько=только\r\nвобщем=в общем\r\n"));
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("KorvixBlf.gls"), "Блок=Block\n"));
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), "[Options]\r\nLangIntrf=EN\r\nLangIntrfPrev=EN\r\nScale=1\r\n"));
  InitSharedState();
  ASSERT_EQ(InterfaceGlossary.Count(), 4);
  EXPECT_EQ(InterfaceGlossary[1], "Правка=Edit");
  EXPECT_EQ(InterfaceGlossary[3], "x=y");
  EXPECT_EQ(AutoTextList.Count(), 1);
  ASSERT_EQ(AutoCorrList.Count(), 2);
  EXPECT_EQ(AutoCorrList[1], "вобщем=в общем");
  ASSERT_EQ(BlockFuncGlossary.Count(), 1);
  EXPECT_EQ(BlockFuncGlossary[0], "Блок=Block");
  EXPECT_TRUE(CodeTableGlossary.Empty());
  EXPECT_EQ(InterfaceLang, "EN");
  EXPECT_EQ(PrevInterfaceLang, "EN");
  EXPECT_TRUE(ScaleWindows);
  ReleaseSharedState();
  EXPECT_TRUE(InterfaceGlossary.Empty());
  EXPECT_TRUE(BlockFuncGlossary.Empty());
  EXPECT_TRUE(AutoCorrList.Empty());
  EXPECT_TRUE(AutoTextList.Empty());
  EXPECT_TRUE(InterfaceLang.empty());
  EXPECT_TRUE(PrevInterfaceLang.empty());
}

TEST(SharedState, UnreadableGlossaryIsReportedAndStartGoesOn) {
  RemoveHomeFiles();
  // A folder where the glossary should be: it exists but cannot be read.
  std::filesystem::create_directory(ToFsPath(ProgramFile("KorvixBlf.gls")));
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.gls"), "Файл=File\r\n"));
  InitSharedState();
  EXPECT_TRUE(BlockFuncGlossary.Empty());
  EXPECT_EQ(InterfaceGlossary.Count(), 1);
  auto messages = TestUi().Texts("message");
  // Exactly one message: the files that are simply absent are not reported, only the one that
  // exists and cannot be read.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("KorvixBlf.gls"), std::string::npos);
  std::filesystem::remove(ToFsPath(ProgramFile("KorvixBlf.gls")));
  ReleaseSharedState();
}
