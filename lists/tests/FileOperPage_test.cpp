#include "lists/FileOperPage.h"

#include "FileOperTestSupport.h"

namespace {

class FileOperPageTest : public FileOperTest {};

// The enabled controls of the five work types, as a compact text: one letter per control group,
// upper case when on.
std::string Shape(const TFileOperPageView& v) {
  std::string s;
  auto put = [&](bool on, char c) { s += on ? static_cast<char>(c - 'a' + 'A') : c; };
  put(v.InpDirOn, 'i');
  put(v.ListContentOn, 'l');
  put(v.MasksOn, 'm');
  put(v.BasePathOn, 'b');
  put(v.ReclBinOn, 'r');
  put(v.OutDirOn && v.OutDirButtonOn, 'o');
  put(v.CleanOn, 'c');
  put(v.BaseStrcOn, 's');
  put(v.ListChoiceOn, 'h');
  s += ' ';
  put(v.OneListOn, 'a');
  put(v.ContentOpsOn, 'j');
  put(v.TwoListsOn, 'w');
  put(v.SingleOpsOn, 'f');
  put(v.TreeOn, 't');
  put(v.WinExecOn, 'x');
  put(v.MarksShown, 'k');
  s += ' ';
  put(v.ListChoiceBlack, 'h');
  put(v.FileGroupBlack, 'f');
  put(v.DirGroupBlack, 'd');
  return s;
}

TEST_F(FileOperPageTest, WorkTypesSetTheControls) {
  struct Case {
    int type;
    bool base;
    int content;
    std::string shape;
    std::string inpLabel;
  } cases[] = {
      {WorkOneList, true, 0, "ILMBROcSH AJwftxk Hfd", "Входной (базовый) каталог:"},
      {WorkOneList, false, 0, "iLMBROcsH AJwftxk Hfd", "Входной (базовый) каталог:"},
      {WorkOneList, true, 1, "ILmBROcSH Ajwftxk Hfd", "Входной (базовый) каталог:"},
      {WorkTwoLists, true, 0, "ILMBrOcsh ajWftxK hfd", "Входной (базовый) каталог:"},
      {WorkNoLists, false, 0, "IlmbROcsh ajwFtxk hFD", "Файл/каталог (с полным путем доступа):"},
      {WorkTree, false, 0, "ilmbrocsh ajwfTxk hfd", ""},
      {WorkExternal, false, 0, "ilmbrocsh ajwftXk hfd", ""},
  };
  for (const Case& c : cases) {
    TFileOperPage page;
    page.WorkType = c.type;
    page.BasePath = c.base;
    page.ListContent = c.content;
    const TFileOperPageView v = FileOperPageView(page);
    EXPECT_EQ(Shape(v), c.shape) << c.type << c.base << c.content;
    EXPECT_EQ(v.InpLabel, c.inpLabel);
  }
}

// Changing the work type: the list types empty both fields, "Без списков" puts the placeholders
// and clears the base flag, which stays cleared when the list type comes back.
TEST_F(FileOperPageTest, ChangingTheWorkType) {
  TFileOperPage page;
  page.InpDir = "/base/";
  page.OutDir = "/out/";
  page.BasePath = true;
  page.CleanMasksOn = true;
  page.WorkType = WorkNoLists;
  ChangeFileOperWorkType(page);
  EXPECT_EQ(page.InpDir, "Для работы с каталогами не задается");
  EXPECT_EQ(page.OutDir, "Для работы с файлами не задается");
  EXPECT_FALSE(page.BasePath);
  EXPECT_FALSE(page.CleanMasksOn);
  EXPECT_TRUE(FileOperPageView(page).FocusInput);
  page.WorkType = WorkOneList;
  ChangeFileOperWorkType(page);
  EXPECT_EQ(page.InpDir, "");
  EXPECT_EQ(page.OutDir, "");
  EXPECT_FALSE(page.BasePath);
  EXPECT_FALSE(FileOperPageView(page).InpDirOn);
  page.WorkType = WorkTree;
  page.InpDir = "/kept/";
  ChangeFileOperWorkType(page);
  EXPECT_EQ(page.InpDir, "/kept/");
}

// The page's parameter lines read back into a page give the same page; a work type line changes
// the type as the page does before the fields that follow it are set.
TEST_F(FileOperPageTest, ParameterLinesRoundTrip) {
  TFileOperPage page;
  page.WorkType = WorkTwoLists;
  page.InpDir = "/в/база/";
  page.InpMasks = "*.txt;*.doc";
  page.BasePath = false;
  page.OutDir = "/out/";
  page.CleanMasks = "*.tmp";
  page.CleanMode = CleanTopOnly;
  page.BaseStrc = true;
  page.RightList = true;
  page.ListContent = 1;
  page.RecycleBin = true;
  const Lines lines = FileOperPageParamLines(page);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[8], "/9/левый список (признак): 0");
  EXPECT_EQ(lines[9], "/10/правый список (признак): 1");
  TFileOperScriptState state;
  state.Page.InpDir = "/stale/";
  Replay(lines, state);
  const TFileOperPage& back = state.Page;
  EXPECT_EQ(back.WorkType, page.WorkType);
  EXPECT_EQ(back.InpDir, page.InpDir);
  EXPECT_EQ(back.InpMasks, page.InpMasks);
  EXPECT_EQ(back.BasePath, page.BasePath);
  EXPECT_EQ(back.OutDir, page.OutDir);
  EXPECT_EQ(back.CleanMasks, page.CleanMasks);
  EXPECT_EQ(back.CleanMode, page.CleanMode);
  EXPECT_EQ(back.BaseStrc, page.BaseStrc);
  EXPECT_EQ(back.RightList, page.RightList);
  EXPECT_EQ(back.ListContent, page.ListContent);
  EXPECT_EQ(back.RecycleBin, page.RecycleBin);
  EXPECT_FALSE(ApplyFileOperPageParam(state.Page, 13, "x"));
}

// Recording asks once; No records nothing and leaves the counter.
TEST_F(FileOperPageTest, RecordingAsksOnce) {
  ScriptRecording = true;
  TestUi().answers = {UiAnswer::No, UiAnswer::Yes};
  TFileOperPage page;
  RecordFileOperation(page, {">X"});
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(ScriptMacroCounter, 0);
  RecordFileOperation(page, {">Y"});
  const Lines recorded = Recorded();
  ASSERT_EQ(recorded.size(), 14u);
  EXPECT_EQ(recorded.front(), "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}");
  EXPECT_EQ(recorded.back(), ">Y");
  EXPECT_EQ(TestUi().Texts("ask"), (Lines(2, "Задан режим создания сценария. Записать\r\nоперацию на текущей странице в сценарий?")));
}

}  // namespace
