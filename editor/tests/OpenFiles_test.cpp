// The editor's open files without a window: the recent-files list, the identity of a window by
// its canonical path, the button captions, and the moves of a file's state between the record
// and its window (switching keeps text, caret, view and undo; parking drops only the history).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/EditOps.h"
#include "editor/OpenFiles.h"
#include "foundation/EditRec.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return path;
}

std::string Text(const TStrucRec& rec) { return rec.Pieces.Read(0, rec.Pieces.Size()); }

class OpenFiles : public ::testing::Test {
 protected:
  void SetUp() override { ReleaseOpenFiles(); }
  void TearDown() override {
    ReleaseOpenFiles();
    FreeEditRec();
  }
  // Loads a file into a record as the open request does.
  static void Load(TStrucRec& rec, const std::string& path) {
    ResetEditState(rec);
    TPos size = 0;
    ASSERT_TRUE(LoadFileIntoPieces(rec, path, size, false));
    rec.FileName = CanonicalFilePath(path);
    AdvanceIndex(rec, 0);
  }
};

TEST_F(OpenFiles, RecentListKeepsEightMostRecentFirst) {
  for (int i = 1; i <= 8; ++i) AddRecentFile("/f" + std::to_string(i));
  EXPECT_EQ(RecentFileList.front(), "/f8");
  EXPECT_EQ(RecentFileList.back(), "/f1");
  // A ninth drops the oldest; one already listed moves to the front without a copy.
  AddRecentFile("/f9");
  EXPECT_EQ(RecentFileList.size(), 8u);
  EXPECT_EQ(RecentFileList.back(), "/f2");
  AddRecentFile("/f5");
  EXPECT_EQ(RecentFileList.size(), 8u);
  EXPECT_EQ(RecentFileList[0], "/f5");
  EXPECT_EQ(std::count(RecentFileList.begin(), RecentFileList.end(), "/f5"), 1);
  EXPECT_EQ(RecentFileList.back(), "/f2");
}

TEST_F(OpenFiles, MissingRecentFilesAreDroppedAndTheListIsStored) {
  const std::string a = ProgramFile("gone.txt"), b = WriteFile("b.txt", "b"), c = WriteFile("c.txt", "c");
  AddRecentFile(c);
  AddRecentFile(b);
  AddRecentFile(a);
  EXPECT_EQ(PruneRecentFiles(), (std::vector<std::string>{b, c}));
  EXPECT_EQ(RecentFileList[0], b);
  EXPECT_EQ(RecentFileList[1], c);
  EXPECT_EQ(RecentFileList[2], "");
  EXPECT_EQ(RecentFileList.size(), 8u);
  ASSERT_TRUE(SaveRecentFiles());
  EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadString("ShowFile2", "Opf2", "?"), c);
  RecentFileList.assign(8, "");
  LoadRecentFiles();
  EXPECT_EQ(RecentFileList[0], b);
  EXPECT_EQ(RecentFileList[1], c);
}

TEST_F(OpenFiles, OneFileTwoWaysIsOneWindowAndLetterCaseMakesTwo) {
  const std::string file = WriteFile("Same.txt", "x");
  const std::string link = ProgramFile("link.txt");
  fs::create_symlink(ToFsPath(file), ToFsPath(link));
  const std::string viaDot = ProgramDir() + "./sub/../Same.txt";
  fs::create_directory(ToFsPath(ProgramFile("sub")));
  EXPECT_EQ(CanonicalFilePath(link), CanonicalFilePath(file));
  EXPECT_EQ(CanonicalFilePath(viaDot), CanonicalFilePath(file));
  AddFileWindow(CanonicalFilePath(file));
  EXPECT_EQ(FindFileWindow(CanonicalFilePath(link)), 0);
  WriteFile("same.txt", "y");
  EXPECT_EQ(FindFileWindow(CanonicalFilePath(ProgramFile("same.txt"))), -1);
  // A file that does not exist (yet) keeps its absolute name.
  EXPECT_EQ(CanonicalFilePath(ProgramFile("new.txt")), CanonicalFilePath(ProgramDir()) + "/new.txt");
}

TEST_F(OpenFiles, ButtonsCaptionsAndTheActiveWindow) {
  std::string caption, hint;
  FileButtonCaption("/home/User/ABC/d.txt", caption, hint);  // 20 characters
  EXPECT_EQ(caption, "/home/User/ABC/d.txt");  // as it is on disk
  EXPECT_EQ(hint, "");
  FileButtonCaption("/home/User/ABC/de.txt", caption, hint);  // 21
  EXPECT_EQ(caption, "/home/User/ABC/de.txt");
  EXPECT_EQ(hint, "");
  FileButtonCaption("/home/User/ABC/def.txt", caption, hint);  // 22
  EXPECT_LE(caption.size(), 21u);
  EXPECT_EQ(hint, "/home/User/ABC/def.txt|");
  // Longer paths lose their folders first, then the middle of the file name: the name's end
  // and its extension stay on the button, the whole path is its hint.
  const struct {
    const char* path;
    const char* caption;
  } shortened[] = {
      {"/home/user/work/texts/spell.txt", "/.../texts/spell.txt"},
      {"/home/user/work/spell_renamed.txt", "/.../spell_...med.txt"},
      {"/tmp/korvix-a1b2c3/a_very_long_file_name.text", "/.../a_very...me.text"},
      {"/a_very_long_file_name.text", "/a_very_l...name.text"},
  };
  for (const auto& c : shortened) {
    FileButtonCaption(c.path, caption, hint);
    EXPECT_EQ(caption, c.caption) << c.path;
    EXPECT_LE(caption.size(), 21u) << c.path;
    EXPECT_EQ(hint, std::string(c.path) + "|");
  }
  EXPECT_EQ(FileButtonLeft(0), 2);
  EXPECT_EQ(FileButtonLeft(2), 198);
  EXPECT_EQ(FileButtonPanelWidth(100, 3), 294);
  EXPECT_EQ(FileButtonPanelWidth(900, 3), 900);

  AddFileWindow("/a").Down = false;
  AddFileWindow("/b");
  AddFileWindow("/c").Down = false;
  EXPECT_EQ(FileWinList[2]->ButtonName(), "sbt3");
  EXPECT_EQ(FindFileWindow(""), 1);
  FileWinList[1]->Visible = false;  // a closed window is no active one, but keeps its name
  EXPECT_EQ(FindFileWindow(""), -1);
  EXPECT_EQ(FindFileWindow("/b"), 1);
  EXPECT_EQ(CountOpenFileTabs(), 2);
}

TEST_F(OpenFiles, SwitchingKeepsTextCaretViewAndUndo) {
  TStrucRec rec;
  Load(rec, WriteFile("one.txt", "первая\r\nстрока\r\n"));
  InsertLineChars(rec, 1, "АБ", 1);
  RecordTextEdit(rec, "АБ", 1, 1, false, 0);
  rec.CaretX = 30;
  rec.CaretY = 19;
  rec.ViewMode = 1;
  rec.CodePage = "KOI";
  rec.SelFirstLine = rec.SelLastLine = 2;
  rec.SelKind = 1;
  TFileWin& one = AddFileWindow(rec.FileName);
  SaveFileState(rec, one.State);
  // The record gave the file away: no text, no history of it stays behind.
  EXPECT_EQ(rec.Pieces.Size(), 0);
  EXPECT_TRUE(rec.History.empty());

  Load(rec, WriteFile("two.txt", "second\r\n"));
  rec.ViewMode = 2;
  rec.CodePage = "DOS";
  TFileWin& two = AddFileWindow(rec.FileName);
  SaveFileState(rec, two.State);

  RestoreFileState(rec, one.State, true);
  EXPECT_EQ(rec.FileName, CanonicalFilePath(ProgramFile("one.txt")));
  EXPECT_EQ(Text(rec), "АБпервая\r\nстрока\r\n");
  EXPECT_EQ(rec.CaretX, 30);
  EXPECT_EQ(rec.CaretY, 19);
  EXPECT_EQ(rec.ViewMode, 1);
  EXPECT_EQ(rec.CodePage, "KOI");
  EXPECT_EQ(rec.SelKind, 1);
  EXPECT_EQ(rec.OpenRequest, -1);
  EXPECT_TRUE(rec.Modified);
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(rec), "первая\r\nстрока\r\n");
  EXPECT_FALSE(rec.Modified);  // undo reached the text on disk
  SaveFileState(rec, one.State);

  RestoreFileState(rec, two.State, true);
  EXPECT_EQ(Text(rec), "second\r\n");
  EXPECT_EQ(rec.ViewMode, 2);
  EXPECT_EQ(rec.CodePage, "DOS");
  EXPECT_FALSE(UndoEdit(rec));
  SaveFileState(rec, two.State);
  RestoreFileState(rec, one.State, true);
  ASSERT_TRUE(RedoEdit(rec));
  EXPECT_EQ(Text(rec), "АБпервая\r\nстрока\r\n");
}

TEST_F(OpenFiles, ParkingKeepsTheEditsAndTheirHistory) {
  TStrucRec& rec = StrucRec;
  rec = TStrucRec{};
  Load(rec, WriteFile("p.txt", "abc\r\n"));
  AddFileWindow(rec.FileName);
  AddFileWindow("/other").Down = false;
  InsertLineChars(rec, 1, "X", 2);
  RecordTextEdit(rec, "X", 1, 2, false, 0);
  rec.CaretX = 10;
  ParkCurrentFile(rec);
  ASSERT_TRUE(ParkedFile);
  EXPECT_EQ(CountOpenFileTabs(), 0);
  EXPECT_EQ(HiddenFileButtons, (std::vector<int>{0, 1}));
  ParkCurrentFile(rec);  // a second parking changes nothing
  EXPECT_EQ(HiddenFileButtons, (std::vector<int>{0, 1}));

  // The comparison loads its files into the record.
  Load(rec, WriteFile("f1.txt", "compare\r\n"));
  UnparkCurrentFile(rec);
  EXPECT_FALSE(ParkedFile);
  EXPECT_EQ(CountOpenFileTabs(), 2);
  EXPECT_EQ(Text(rec), "aXbc\r\n");
  EXPECT_EQ(rec.CaretX, 10);
  EXPECT_EQ(rec.FileName, CanonicalFilePath(ProgramFile("p.txt")));
  EXPECT_TRUE(rec.Modified);
  // The edit made before the parking is taken back to the text on disk, and made again.
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(rec), "abc\r\n");
  EXPECT_FALSE(rec.Modified);
  EXPECT_FALSE(UndoEdit(rec));
  ASSERT_TRUE(RedoEdit(rec));
  EXPECT_EQ(Text(rec), "aXbc\r\n");
  EXPECT_TRUE(rec.Modified);
  rec = TStrucRec{};
}

TEST_F(OpenFiles, UnparkingWithNoOpenFileLeavesNoFileName) {
  TStrucRec& rec = StrucRec;
  rec = TStrucRec{};
  Load(rec, WriteFile("q.txt", "q\r\n"));
  ParkCurrentFile(rec);
  Load(rec, WriteFile("f2.txt", "f2\r\n"));
  UnparkCurrentFile(rec);
  EXPECT_EQ(rec.FileName, "");
  EXPECT_EQ(rec.Pieces.Size(), 0);
  EXPECT_FALSE(ParkedFile);
  rec = TStrucRec{};
}

TEST_F(OpenFiles, AnEditorRunLearnsTheFileAndGetsItsPartBack) {
  TStrucRec rec;
  Load(rec, WriteFile("run.txt", "12345\r\n"));
  AddFileToEditRec(rec);  // no run: nothing
  CreateEditRec();
  AddFileToEditRec(rec);
  ASSERT_TRUE(EDR->LDir);
  EXPECT_EQ((*EDR->LDir)[EDR->LDir->Count() - 1], AddBackslash(CanonicalFilePath(ProgramDir())));
  EXPECT_EQ(EDR->LDir->Object(EDR->LDir->Count() - 1), FalseCell);
  EXPECT_EQ(EDR->CurrentFileName, "run.txt");
  EXPECT_EQ(EDR->FileSearch.Name, "run.txt");
  EXPECT_EQ(EDR->FileSize, 7);
  Tldfile state;
  EDR->InputLine = "found here";
  SaveFileState(rec, state);
  EDR->InputLine = "other file";
  EDR->CurrentFileName = "other.txt";
  RestoreFileState(rec, state, true);
  EXPECT_EQ(EDR->InputLine, "found here");
  EXPECT_EQ(EDR->CurrentFileName, "run.txt");
}

TEST_F(OpenFiles, WorkFilesOfTheProgramFolder) {
  WriteFile("_tmp.txt", "t");
  WriteFile("_tmp.rtf", "r");
  WriteFile("query.tmp", "q");
  WriteFile("keep.txt", "k");
  const auto has = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), ProgramFile(name)) != list.end();
  };
  const std::vector<std::string> plain = EditorWorkFiles(false);
  EXPECT_TRUE(has(plain, "_tmp.txt"));
  EXPECT_TRUE(has(plain, "_tmp.rtf"));
  EXPECT_FALSE(has(plain, "query.tmp"));
  EXPECT_FALSE(has(plain, "keep.txt"));
  EXPECT_TRUE(has(EditorWorkFiles(true), "query.tmp"));
}

}  // namespace
