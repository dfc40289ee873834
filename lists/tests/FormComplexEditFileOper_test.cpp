// The file-operation page of the page-block window driven offscreen: the work types and the base
// flag set the page's controls, the operation buttons run the file operations on the list, and
// what they record replays through the same page.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <map>
#include <vector>

#include "FileOperTestSupport.h"
#include "foundation/FileUtils.h"
#include "foundation/FormOptions.h"
#include "foundation/ModalResult.h"
#include "foundation/testing/ModalDriver.h"
#include "lists/FileOperWindows.h"
#include "lists/FormChangeListExtn.h"
#include "lists/FormPartListFiles.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/tests/support/PageBlockTesting.h"

namespace {

std::string Text(const QLineEdit* e) { return FromQt(e->text()); }

class FileOperPageWindow : public FileOperTest {
 protected:
  void SetUp() override {
    FileOperTest::SetUp();
    ASSERT_TRUE(WriteFileAtomic(IniPath(), ""));
    RegisterFileOperWindows();
    w = GetFormComplexEdit();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ActivateComplexEditTab(4);
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    ScriptRunning = false;
    delete FormComplexEdit;
    delete FormOptions;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FileOperPageAction = nullptr;
    FileOperBlockParam = nullptr;
    PartListFilesDialog = nullptr;
    ChangeListExtnDialog = nullptr;
    MergeListLinesDialog = nullptr;
    FileOperTest::TearDown();
  }
  std::string Status() const { return FromQt(w->sbMesg_4->currentMessage()); }
  // The page set as the user sets it: work type 0, the base and the fields typed.
  void OneList(const std::string& base, const std::string& masks, const std::string& out, bool structure) {
    Choose(w->cmbWorkType_4, WorkOneList);
    if (!w->cbBasePath_4->isChecked()) QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton);
    w->edInpdir_4->setText(ToQt(tree(base)));
    w->cmbInpfile_4->setEditText(ToQt(masks));
    w->edOutdir_4->setText(ToQt(tree(out)));
    w->cbBaseStrc_4->setChecked(structure);
  }
  // Replays recorded lines through the page: a section's parameter lines set the page's
  // controls, its blocks the dialogs' replay fields, and its command presses the button.
  void ReplayThroughThePage(const Lines& lines) {
    ScriptRunning = true;
    std::string block;
    for (const std::string& raw : lines) {
      const std::string line = Trim(raw);
      if (line.rfind("#[", 0) == 0) {
        block.clear();
      } else if (line.front() == '[') {
        block = line.substr(1, line.size() - 2);
      } else if (line.front() == '/') {
        int n = 0;
        ASSERT_TRUE(ParseIntText(line.substr(1, line.find('/', 1) - 1), n));
        const std::string value = Trim(line.substr(line.find(':') + 1));
        if (!block.empty()) {
          ASSERT_TRUE(FileOperBlockParam(block, n, value)) << line;
          continue;
        }
        TFileOperPage page = ReadFileOperPage(w);
        ASSERT_TRUE(ApplyFileOperPageParam(page, n, value));
        WriteFileOperPage(w, page);
        if (n == 1) ShowFileOperPageView(w, page);
      } else if (line.front() == '>') {
        const size_t colon = line.find(':');
        const std::string word = Trim(line.substr(1, colon == std::string::npos ? std::string::npos : colon - 1));
        const std::string arg = colon == std::string::npos ? std::string() : Trim(line.substr(colon + 1));
        const TFileOperCommand* c = FileOperCommandOfWord(word);
        ASSERT_NE(c, nullptr) << line;
        w->FileOperPageClick(c->Control, arg);
      }
    }
    // The end of a replay gives the normal cursor back.
    ScriptRunning = false;
    Ui().BusyCursor(false);
  }
  // "Изменить расширение" pressed, the new extension for all files typed into its dialog and
  // "Изменить" pressed there.
  void ChangeExtensions(const char* extension) {
    driver.Then([extension](QWidget* d) {
      auto* f = qobject_cast<TFormChangeListExtn*>(d);
      ASSERT_NE(f, nullptr);
      f->edExtAll->clear();
      QTest::keyClicks(f->edExtAll, QString::fromLatin1(extension));
      QTest::mouseClick(f->bbRunExtAll, Qt::LeftButton);
    });
    QTest::mouseClick(w->bb42FileOper_4, Qt::LeftButton);
  }
  TFormComplexEdit* w = nullptr;
  ModalDriver driver;
};

// The page follows its work type from the start as choosing the type shows it: at a fresh start
// (nothing stored, the stored states' defaults all "usable": the two-list, file, folder, tree
// and process buttons too) and with each type, the base flag and the list's content stored.
TEST_F(FileOperPageWindow, TheWorkTypeIsFollowedFromTheStart) {
  struct Start {
    std::string stored;  // the page's section; empty: a fresh start
    std::function<void(TFormComplexEdit*)> choose;
  };
  std::vector<Start> starts = {{"", [](TFormComplexEdit* p) { Choose(p->cmbWorkType_4, WorkOneList); }}};
  for (int type : {WorkOneList, WorkTwoLists, WorkNoLists, WorkTree, WorkExternal})
    starts.push_back({"[OperFile]\r\nWorkTypeInd=" + std::to_string(type) + "\r\n",
                      [type](TFormComplexEdit* p) { Choose(p->cmbWorkType_4, type); }});
  starts.push_back({"[OperFile]\r\nBasePath=0\r\n", [](TFormComplexEdit* p) {
                      for (int i = 0; i < 2; ++i)
                        QTest::mouseClick(p->cbBasePath_4, Qt::LeftButton, {}, QPoint(6, p->cbBasePath_4->height() / 2));
                    }});
  starts.push_back({"[OperFile]\r\ncmbListextInd=1\r\n", [](TFormComplexEdit* p) { Choose(p->cmbListext_4, 1); }});
  for (const Start& start : starts) {
    SCOPED_TRACE(start.stored.empty() ? std::string("fresh start") : start.stored);
    delete FormComplexEdit;
    ASSERT_TRUE(WriteFileAtomic(IniPath(), start.stored));
    w = GetFormComplexEdit();
    w->show();
    ActivateComplexEditTab(4);
    const std::map<std::string, std::string> atStart = ControlLooks(w->tsOperFile);
    start.choose(w);
    const std::map<std::string, std::string> chosen = ControlLooks(w->tsOperFile);
    for (const auto& [name, look] : chosen) EXPECT_EQ(atStart.at(name), look) << name;
  }
  // "Удалить" of the folder group waits at a fresh start: it would delete the output field's
  // folder.
  delete FormComplexEdit;
  ASSERT_TRUE(WriteFileAtomic(IniPath(), ""));
  w = GetFormComplexEdit();
  EXPECT_FALSE(w->bb74FileOper_4->isEnabled());
  EXPECT_TRUE(w->bb1FileOper_4->isEnabled());
}

// The page block keeps its height whatever the user does on its pages: opened on the first page,
// then every page brought to the front, every work type chosen and an operation run (the greyed
// group captions and the status text once made the window a few pixels taller each time).
TEST_F(FileOperPageWindow, TheWindowKeepsItsHeightOverThePagesAndTheOperations) {
  tree.Write("in/a.txt", "A");
  tree.Mkdir("o1");
  Fill({"a.txt"});
  delete FormComplexEdit;
  w = GetFormComplexEdit();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const int height = w->height();
  for (int page : {1, 2, 3, 5, 4}) {
    ActivateComplexEditTab(page);
    QTest::qWait(20);
    EXPECT_EQ(w->height(), height) << "page " << page;
  }
  for (int type : {WorkTwoLists, WorkNoLists, WorkTree, WorkExternal, WorkOneList}) {
    Choose(w->cmbWorkType_4, type);
    QTest::qWait(20);
    EXPECT_EQ(w->height(), height) << "work type " << type;
  }
  OneList("in", "*.txt", "o1", true);
  QTest::mouseClick(w->bb1FileOper_4, Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_FALSE(Status().empty());
  EXPECT_EQ(w->height(), height) << "after the operation";
}

// The five work types set the page's parameters and buttons; the base flag follows; the fields
// are emptied for the list types and get their placeholders without lists.
TEST_F(FileOperPageWindow, WorkTypesAndTheBaseFlag) {
  w->edInpdir_4->setText(QStringLiteral("/typed/"));
  w->edOutdir_4->setText(QStringLiteral("/out/"));
  QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton);
  if (!w->cbBasePath_4->isChecked()) QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton);
  Choose(w->cmbWorkType_4, WorkNoLists);
  EXPECT_FALSE(w->cbBasePath_4->isChecked());
  EXPECT_FALSE(w->cbBasePath_4->isEnabled());
  EXPECT_EQ(Text(w->edInpdir_4), "Для работы с каталогами не задается");
  EXPECT_EQ(Text(w->edOutdir_4), "Для работы с файлами не задается");
  EXPECT_EQ(FromQt(w->lbInpdir_4->text()), "Файл/каталог (с полным путем доступа):");
  EXPECT_EQ(FromQt(w->gbOutParam_4->title()), " Параметры каталога ");
  EXPECT_EQ(w->CaptionKey(w->lbOutdir_4), "Каталог (с полным путем доступа):");
  EXPECT_TRUE(w->edInpdir_4->isEnabled());
  EXPECT_TRUE(w->bb61FileOper_4->isEnabled());
  EXPECT_TRUE(w->bb74FileOper_4->isEnabled());
  EXPECT_FALSE(w->bb1FileOper_4->isEnabled());
  EXPECT_FALSE(w->gbFileOper_4->property("InactiveCaption").toBool());
  EXPECT_TRUE(w->gbListType_4->property("InactiveCaption").toBool());
  EXPECT_TRUE(w->edInpdir_4->hasFocus());

  // Back to one list: the base stays cleared, so the input directory stays closed.
  Choose(w->cmbWorkType_4, WorkOneList);
  EXPECT_EQ(Text(w->edInpdir_4), "");
  EXPECT_EQ(Text(w->edOutdir_4), "");
  EXPECT_FALSE(w->cbBasePath_4->isChecked());
  EXPECT_FALSE(w->edInpdir_4->isEnabled());
  EXPECT_FALSE(w->cbBaseStrc_4->isEnabled());
  EXPECT_TRUE(w->bb1FileOper_4->isEnabled());
  EXPECT_FALSE(w->bb61FileOper_4->isEnabled());
  EXPECT_EQ(FromQt(w->lbInpdir_4->text()), "Входной (базовый) каталог:");
  QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton);
  EXPECT_TRUE(w->edInpdir_4->isEnabled());
  EXPECT_TRUE(w->bbInpdir_4->isEnabled());
  EXPECT_TRUE(w->cbBaseStrc_4->isEnabled());

  // Directories: no masks, no join, split or extension.
  Choose(w->cmbListext_4, 1);
  Choose(w->cmbWorkType_4, WorkOneList);
  EXPECT_FALSE(w->cmbInpfile_4->isEnabled());
  for (QPushButton* b : {w->bb4FileOper_4, w->bb41FileOper_4, w->bb42FileOper_4}) EXPECT_FALSE(b->isEnabled());
  Choose(w->cmbListext_4, 0);

  // Two lists: the marks shown, the structure closed, the base kept; the base flag does not
  // open the structure here.
  Choose(w->cmbWorkType_4, WorkTwoLists);
  EXPECT_TRUE(w->lbRef_4->isVisibleTo(w));
  EXPECT_TRUE(w->lbRef1_4->isVisibleTo(w));
  EXPECT_TRUE(w->bb52FileOper_4->isEnabled());
  EXPECT_FALSE(w->cbReclBin_4->isEnabled());
  QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton);
  QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton);
  EXPECT_FALSE(w->cbBaseStrc_4->isEnabled());

  Choose(w->cmbWorkType_4, WorkTree);
  EXPECT_TRUE(w->bbTreeDirFile_4->isEnabled());
  EXPECT_FALSE(w->bbWinExec_4->isEnabled());
  EXPECT_FALSE(w->edOutdir_4->isEnabled());
  Choose(w->cmbWorkType_4, WorkExternal);
  EXPECT_TRUE(w->bbWinExec_4->isEnabled());
  EXPECT_FALSE(w->bbTreeDirFile_4->isEnabled());
  EXPECT_TRUE(PageSettingsChanged[4]);
}

// From the page: a list of files copied into an output tree with the source structure, moved,
// joined and deleted to the trash, each recorded; the recorded script replays through the page
// to the same files.
TEST_F(FileOperPageWindow, OperationsRecordedAndReplayedThroughThePage) {
  auto build = [&] {
    for (const char* d : {"in", "o1", "o2", "xdg"}) std::filesystem::remove_all(tree(d));
    tree.Write("in/a.txt", "A");
    tree.Write("in/sub/b.txt", "BB");
    tree.Write("in/c.dat", "CCC");
    tree.Write("o1/stale.txt", "stale");
    tree.Mkdir("o2");
  };
  build();
  Fill({"a.txt", "sub/b.txt", "c.dat"});
  ScriptRecording = true;

  OneList("in", "*.txt", "o1", true);
  // Recorded, and the output's old file goes to the trash on the user's "Да".
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  QTest::mouseClick(w->bb1FileOper_4, Qt::LeftButton);
  ASSERT_EQ(TestUi().Texts("ask").size(), 2u);
  EXPECT_EQ(TestUi().Texts("ask")[1], "Каталог " + tree("o1/") + "\r\nсодержит файлов: 1\r\nПеренести их в корзину перед записью?");
  EXPECT_EQ(tree.List("o1"), (Lines{"a.txt", "sub/", "sub/b.txt"}));
  EXPECT_EQ(tree.Read("xdg/Trash/files/stale.txt"), "stale");
  EXPECT_EQ(Status(),
            "Переписаны файлы заданного вида по левому списку. Старых файлов выходного каталога перенесено в корзину: 1");
  EXPECT_EQ(Text(w->edInpdir_4), tree("in/"));

  OneList("o1", "*.*", "o2", false);
  QTest::mouseClick(w->bb2FileOper_4, Qt::LeftButton);
  EXPECT_EQ(tree.List("o2"), (Lines{"a.txt", "b.txt"}));
  EXPECT_EQ(tree.List("o1"), (Lines{"sub/"}));

  OneList("in", "*.*", "o2", false);
  TestUi().inputs = {"joined.txt"};
  QTest::mouseClick(w->bb4FileOper_4, Qt::LeftButton);
  EXPECT_EQ(tree.Read("o2/joined.txt"), "ABBCCC");
  EXPECT_EQ(Status(), "Из файлов левого списка создан объединенный файл: " + tree("o2/joined.txt") + " , размер 6 байт");

  OneList("in", "*.dat", "", false);
  w->cbReclBin_4->setChecked(true);
  QTest::mouseClick(w->bb3FileOper_4, Qt::LeftButton);
  EXPECT_FALSE(tree.Exists("in/c.dat"));
  EXPECT_EQ(tree.Read("xdg/Trash/files/c.dat"), "CCC");
  EXPECT_EQ(Status(), "Удалены файлы заданного вида по левому списку");
  ScriptRecording = false;
  const Lines recorded = Recorded();
  ASSERT_EQ(recorded.size(), 4u * 14);

  const Lines in = tree.List("in"), o1 = tree.List("o1"), o2 = tree.List("o2");
  build();
  Choose(w->cmbWorkType_4, WorkNoLists);
  TestUi().Clear();
  ReplayThroughThePage(recorded);
  EXPECT_EQ(tree.List("in"), in);
  EXPECT_EQ(tree.List("o1"), o1);
  EXPECT_EQ(tree.List("o2"), o2);
  EXPECT_EQ(tree.Read("o2/joined.txt"), "ABBCCC");
  EXPECT_EQ(tree.Read("xdg/Trash/files/c.dat"), "CCC");
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_TRUE(TestUi().Texts("input").empty());
  EXPECT_TRUE(Messages().empty());
}

// "Переписать" and "Переместить" of a list onto the user's files in the output folder: each file
// that stands under a name is asked about ("Нет" by default), "Нет" keeps it and the operation
// goes on, "Все" replaces it and every later one without a question, "Отмена" ends the operation
// there; a new name is written without a question. The same for a listed folder merged into the
// output folder's folder of its name. Into the output tree structured by the base, "Нет" to the
// emptying of the output copies nothing and leaves its files as they were.
TEST_F(FileOperPageWindow, AListsOperationReplacesTheUsersFilesOnlyOnTheirWord) {
  using TTree = std::map<std::string, std::string>;
  // The files of a folder's tree with their bytes.
  const auto files = [this](const std::string& folder) {
    TTree found;
    for (const std::string& name : tree.List(folder))
      if (name.back() != '/') found[name] = tree.Read(folder + "/" + name);
    return found;
  };
  const auto asked = [this](const std::string& file) {
    return "Файл " + ShortenPath(tree(file), 50) + "\r\nуже существует. Заменить его?";
  };
  const struct {
    const char* what;
    QPushButton* TFormComplexEdit::*button;
    int content;     // files 0, folders 1
    bool structure;  // into the output tree structured by the base
    std::vector<UiAnswer> answers;
    Lines asked;     // the questions, in order
    std::map<std::string, std::string> out;  // the output folder afterwards
    std::map<std::string, std::string> in;   // the list's folder afterwards
    Lines messages;
  } cases[] = {
      {"copy, \"Нет\" then \"Да\"", &TFormComplexEdit::bb1FileOper_4, 0, false, {UiAnswer::No, UiAnswer::Yes},
       {asked("out/a.txt"), asked("out/b.txt")},
       {{"a.txt", "МОЙ a"}, {"b.txt", "B"}, {"c.txt", "C"}, {"d/x.txt", "МОЙ x"}},
       {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}, {"d/x.txt", "X"}, {"d/y.txt", "Y"}}, {}},
      {"copy, nothing answered", &TFormComplexEdit::bb1FileOper_4, 0, false, {},
       {asked("out/a.txt"), asked("out/b.txt")},
       {{"a.txt", "МОЙ a"}, {"b.txt", "МОЙ b"}, {"c.txt", "C"}, {"d/x.txt", "МОЙ x"}},
       {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}, {"d/x.txt", "X"}, {"d/y.txt", "Y"}}, {}},
      {"move, \"Все\"", &TFormComplexEdit::bb2FileOper_4, 0, false, {UiAnswer::All},
       {asked("out/a.txt")},
       {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}, {"d/x.txt", "МОЙ x"}},
       {{"d/x.txt", "X"}, {"d/y.txt", "Y"}}, {}},
      {"move, \"Отмена\"", &TFormComplexEdit::bb2FileOper_4, 0, false, {UiAnswer::Cancel},
       {asked("out/a.txt")},
       {{"a.txt", "МОЙ a"}, {"b.txt", "МОЙ b"}, {"d/x.txt", "МОЙ x"}},
       {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}, {"d/x.txt", "X"}, {"d/y.txt", "Y"}},
       {"Операция прервана пользователем"}},
      {"a folder copied, \"Нет\"", &TFormComplexEdit::bb1FileOper_4, 1, false, {UiAnswer::No},
       {asked("out/d/x.txt")},
       {{"a.txt", "МОЙ a"}, {"b.txt", "МОЙ b"}, {"d/x.txt", "МОЙ x"}, {"d/y.txt", "Y"}},
       {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}, {"d/x.txt", "X"}, {"d/y.txt", "Y"}}, {}},
      {"a folder moved, \"Да\"", &TFormComplexEdit::bb2FileOper_4, 1, false, {UiAnswer::Yes},
       {asked("out/d/x.txt")},
       {{"a.txt", "МОЙ a"}, {"b.txt", "МОЙ b"}, {"d/x.txt", "X"}, {"d/y.txt", "Y"}},
       {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}}, {}},
      {"into the output tree, \"Нет\" to its emptying", &TFormComplexEdit::bb1FileOper_4, 0, true, {UiAnswer::No},
       {"Каталог " + tree("out/") + "\r\nсодержит файлов: 3\r\nПеренести их в корзину перед записью?"},
       {{"a.txt", "МОЙ a"}, {"b.txt", "МОЙ b"}, {"d/x.txt", "МОЙ x"}},
       {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}, {"d/x.txt", "X"}, {"d/y.txt", "Y"}},
       {"Каталог записи не очищен\r\n" + tree("out/")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* d : {"in", "out"}) std::filesystem::remove_all(tree(d));
    for (const auto& [name, bytes] : TTree{{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}, {"d/x.txt", "X"}, {"d/y.txt", "Y"}})
      tree.Write("in/" + name, bytes);
    for (const auto& [name, bytes] : TTree{{"a.txt", "МОЙ a"}, {"b.txt", "МОЙ b"}, {"d/x.txt", "МОЙ x"}})
      tree.Write("out/" + name, bytes);
    Fill(c.content == 1 ? Lines{"d"} : Lines{"a.txt", "b.txt", "c.txt"});
    OneList("in", "*.*", "out", c.structure);
    Choose(w->cmbListext_4, c.content);
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    QTest::mouseClick(w->*c.button, Qt::LeftButton);
    EXPECT_EQ(TestUi().Texts("ask"), c.asked);
    EXPECT_EQ(files("out"), c.out);
    EXPECT_EQ(files("in"), c.in);
    EXPECT_EQ(Messages(), c.messages);
  }
}

// "Переписать" by two lists and "Изменить расширение" onto the user's files: each file under a
// name the operation would take is asked about ("Нет" by default) and kept on "Нет", replaced on
// "Да"; replayed, nothing is asked, nothing replaced, and the reason said for each.
TEST_F(FileOperPageWindow, TwoListsAndTheChangeOfExtensionReplaceTheUsersFilesOnlyOnTheirWord) {
  const auto files = [this](const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const std::string& name : tree.List(folder))
      if (name.back() != '/') found[name] = tree.Read(folder + "/" + name);
    return found;
  };
  const auto refused = [this](const std::string& file) {
    return "Файл " + tree(file) + " уже существует.\r\nСценарий не заменяет существующие файлы";
  };
  const struct {
    const char* what;
    bool extension;   // "Изменить расширение" to ".bak"; else "Переписать" by two lists
    bool replayed;    // the recorded operation replayed through the page
    std::vector<UiAnswer> answers;
    size_t asked;
    std::map<std::string, std::string> in;
    Lines messages;
  } cases[] = {
      {"two lists, \"Нет\" then \"Да\"", false, false, {UiAnswer::No, UiAnswer::Yes}, 2,
       {{"a.bak", "МОЙ a"}, {"a.txt", "A"}, {"b.bak", "B"}, {"b.txt", "B"}}, {}},
      {"two lists, replayed", false, true, {}, 0, {{"a.bak", "МОЙ a"}, {"a.txt", "A"}, {"b.bak", "МОЙ b"}, {"b.txt", "B"}},
       {refused("in/a.bak"), refused("in/b.bak")}},
      {"extension, nothing answered", true, false, {}, 2,
       {{"a.bak", "МОЙ a"}, {"a.txt", "A"}, {"b.bak", "МОЙ b"}, {"b.txt", "B"}}, {}},
      {"extension, \"Да\" then \"Нет\"", true, false, {UiAnswer::Yes, UiAnswer::No}, 2,
       {{"a.bak", "A"}, {"b.bak", "МОЙ b"}, {"b.txt", "B"}}, {}},
      {"extension, replayed", true, true, {}, 0, {{"a.bak", "МОЙ a"}, {"a.txt", "A"}, {"b.bak", "МОЙ b"}, {"b.txt", "B"}},
       {refused("in/a.bak"), refused("in/b.bak")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tree("in"));
    for (const char* n : {"a", "b"}) {
      tree.Write(std::string("in/") + n + ".txt", std::string(1, static_cast<char>(std::toupper(*n))));
      tree.Write(std::string("in/") + n + ".bak", std::string("МОЙ ") + n);
    }
    if (c.extension) {
      Fill({"a.txt", "b.txt"});
      OneList("in", "*.*", "", false);
    } else {
      Fill({"a.txt", "b.txt"}, {"a.bak", "b.bak"});
      Choose(w->cmbWorkType_4, WorkTwoLists);
      if (!w->cbBasePath_4->isChecked()) QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton);
      w->edInpdir_4->setText(ToQt(tree("in")));
      w->cmbInpfile_4->setEditText(QStringLiteral("*.*"));
    }
    std::remove(ScriptFileName.c_str());
    ScriptRecording = c.replayed;
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    if (c.replayed) TestUi().answers = {UiAnswer::Yes};  // the recording's own question
    if (c.extension)
      ChangeExtensions("bak");
    else
      QTest::mouseClick(w->bb51FileOper_4, Qt::LeftButton);
    if (c.replayed) {
      ScriptRecording = false;
      const Lines recorded = Recorded();
      for (const char* n : {"a", "b"}) {
        tree.Write(std::string("in/") + n + ".txt", std::string(1, static_cast<char>(std::toupper(*n))));
        tree.Write(std::string("in/") + n + ".bak", std::string("МОЙ ") + n);
      }
      TestUi().Clear();
      ReplayThroughThePage(recorded);
    }
    EXPECT_EQ(TestUi().Texts("ask").size(), c.asked);
    EXPECT_EQ(files("in"), c.in);
    EXPECT_EQ(Messages(), c.messages);
  }
}

// "Объединить" into an output folder that is not there, by hand and replayed: the box says the
// folder is missing (never "ошибочное имя файла"), no name is asked for a file that cannot be
// written, and nothing is made.
TEST_F(FileOperPageWindow, JoiningIntoAFolderThatIsNotThereSaysTheFolderIsMissing) {
  tree.Write("in/a.txt", "A");
  tree.Write("in/b.txt", "B");
  Fill({"a.txt", "b.txt"});
  const struct {
    const char* how;
    std::string out;       // the page's output folder
    Lines replayed;        // the script lines, none: pressed by hand
    std::string missing;   // the folder the box names
  } cases[] = {
      {"by hand", "нет/", {}, tree("нет/")},
      {"by hand, a folder below one that is not there", "нет/и нет/", {}, tree("нет/и нет/")},
      {"replayed", "in/", {">ОБЪЕДИНИТЬ: " + tree("нет/joined.txt")}, tree("нет/")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TestUi().Clear();
    OneList("in", "*.*", c.out, false);
    TestUi().inputs = {"joined.txt"};
    if (c.replayed.empty())
      QTest::mouseClick(w->bb4FileOper_4, Qt::LeftButton);
    else
      ReplayThroughThePage(c.replayed);
    EXPECT_EQ(Messages(), Lines{"Каталог не существует\r\n" + c.missing});
    EXPECT_TRUE(TestUi().Texts("input").empty());
    EXPECT_FALSE(tree.Exists("нет"));
    EXPECT_EQ(tree.List("in"), (Lines{"a.txt", "b.txt"}));
  }
}

// "Изменить расширение" from the page, its dialog's "Изменить" pressed: the end says how many
// files got their new extension, and that none did when every entry of the list is out of date.
TEST_F(FileOperPageWindow, ChangeOfExtensionSaysHowManyFilesItChanged) {
  tree.Write("in/a.txt", "a");
  tree.Write("in/b.txt", "b");
  const struct {
    Lines list;
    const char* extension;
    std::string status;
    Lines files;
  } cases[] = {
      {{"gone1.txt", "gone2.txt"}, "new", "Расширение не изменено ни у одного файла списка", {"a.txt", "b.txt"}},
      {{"a.txt", "gone.txt"}, "new", "Изменено расширение файлов списка, удовлетворяющих шаблону: 1", {"a.new", "b.txt"}},
      {{"a.new", "b.txt"}, "z", "Изменено расширение всех файлов списка: 2", {"a.z", "b.z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    Fill(c.list);
    OneList("in", "*.*", "out", false);
    ChangeExtensions(c.extension);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(tree.List("in"), c.files);
  }
}

// The dialog of "Изменить расширение" shows every column title of its two grids whole, in
// either language: "РАСШИРЕНИЕ" of the size grid was cut to "РАСШИ".
TEST_F(FileOperPageWindow, TheExtensionDialogsGridsShowTheirColumnTitlesWhole) {
  tree.Write("in/a.txt", "a");
  Fill({"a.txt"});
  OneList("in", "*.*", "out", false);
  for (const char* lang : {"RU", "EN"}) {
    SCOPED_TRACE(lang);
    InterfaceLang = lang;
    if (InterfaceLang == "EN") {
      ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
    }
    std::vector<std::string> cut;
    driver.Then([&](QWidget* d) {
      auto* f = qobject_cast<TFormChangeListExtn*>(d);
      ASSERT_NE(f, nullptr);
      QTest::qWait(50);  // laid out at the size it is shown with
      for (QTableWidget* grid : {f->sgExtSize, f->sgExtPatt}) {
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < grid->columnCount(); ++c) {
          const int right = header->sectionViewportPosition(c) + header->sectionSize(c);
          if (header->sectionSize(c) < header->sectionSizeHint(c) || right > header->viewport()->width())
            cut.push_back(FromQt(grid->horizontalHeaderItem(c)->text()));
        }
      }
      QTest::mouseClick(f->bbCancel, Qt::LeftButton);
    });
    QTest::mouseClick(w->bb42FileOper_4, Qt::LeftButton);
    EXPECT_EQ(cut, std::vector<std::string>{});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  InterfaceLang = "RU";
}

// A file of the list that already has the new extension ends the change at its row: a message
// names it, says how many files got the extension before it and that the rest of the list was
// left as it was, whole (the page's status line cut it at the window's edge, in either language),
// and the status keeps no end text.
TEST_F(FileOperPageWindow, ChangeOfExtensionStoppedByAFileThatHasItSaysWhatItDid) {
  for (const char* f : {"in/a.dat", "in/b.htm", "in/c.txt", "in/d.htm", "in/e.dat"}) tree.Write(f, "x");
  const struct {
    Lines list;
    std::string message;
    Lines files;
  } cases[] = {
      {{"a.dat", "b.htm", "c.txt", "d.htm"},
       "Файл уже имеет заданное расширение: c.txt.\r\nИзменено расширение файлов до него: 2,\r\n"
       "остальные файлы списка не обработаны",
       {"a.txt", "b.txt", "c.txt", "d.htm", "e.dat"}},
      {{"c.txt", "e.dat"},
       "Файл уже имеет заданное расширение: c.txt.\r\nИзменено расширение файлов до него: 0,\r\n"
       "остальные файлы списка не обработаны",
       {"a.txt", "b.txt", "c.txt", "d.htm", "e.dat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.front());
    Fill(c.list);
    OneList("in", "*.*", "out", false);
    TestUi().Clear();
    ChangeExtensions("txt");
    EXPECT_EQ(TestUi().Texts("message"), Lines{c.message});
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(tree.List("in"), c.files);
  }
}

// A dialog operation from the page: the split dialog opens, its button splits; replayed, the
// block's fields are used and no dialog opens.
TEST_F(FileOperPageWindow, SplitFromThePage) {
  tree.Write("in/d.bin", std::string(10, 'x'));
  tree.Mkdir("out");
  Fill({"d.bin"});
  OneList("in", "*.*", "out", false);
  ScriptRecording = true;
  driver.Then([](QWidget* d) {
    auto* f = qobject_cast<TFormPartListFiles*>(d);
    ASSERT_NE(f, nullptr);
    f->edNamefile->setText(QStringLiteral("q"));
    f->edByte->setText(QStringLiteral("4"));
    f->bbRunByte->click();
  });
  QTest::mouseClick(w->bb41FileOper_4, Qt::LeftButton);
  ScriptRecording = false;
  EXPECT_EQ(tree.List("out"), (Lines{"q1", "q2", "q3"}));
  EXPECT_EQ(Status(), "Файлы списка разбиты на 3 файлов");

  std::filesystem::remove_all(tree("out"));
  tree.Mkdir("out");
  ReplayThroughThePage(Recorded());
  EXPECT_EQ(tree.List("out"), (Lines{"q1", "q2", "q3"}));
}

// "Разделить" into an output folder that holds the user's file of a part's name asks about it as
// the other file operations ask: the default keeps the file and the other parts are written, "Да"
// replaces it. A replay refuses it, the reason in its protocol (an error: the script stops).
TEST_F(FileOperPageWindow, SplitAsksBeforeAPartTakesTheUsersFile) {
  tree.Write("in/big.bin", std::string(10, 'x'));
  Fill({"big.bin"});
  OneList("in", "*.*", "out", false);
  const auto split = [this] {
    driver.Then([](QWidget* d) {
      auto* f = qobject_cast<TFormPartListFiles*>(d);
      ASSERT_NE(f, nullptr);
      f->edNamefile->setText(QStringLiteral("big_"));
      f->edByte->setText(QStringLiteral("4"));
      f->bbRunByte->click();
    });
    QTest::mouseClick(w->bb41FileOper_4, Qt::LeftButton);
  };
  const std::string mine = "МОЙ big_1\r\n";
  const std::string asked = "Файл " + ShortenPath(tree("out/big_1"), 50) + "\r\nуже существует. Заменить его?";
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Да" : "the default");
    std::filesystem::remove_all(tree("out"));
    tree.Write("out/big_1", mine);
    TestUi().Clear();
    if (yes) TestUi().answers = {UiAnswer::Yes};
    ScriptRecording = !yes;
    split();
    ScriptRecording = false;
    // Recorded with the default, after the recording's own question.
    ASSERT_FALSE(TestUi().Texts("ask").empty());
    EXPECT_EQ(TestUi().Texts("ask").back(), asked);
    EXPECT_EQ(TestUi().Texts("ask").size(), yes ? 1u : 2u);
    EXPECT_EQ(tree.Read("out/big_1"), yes ? "xxxx" : mine);
    EXPECT_EQ(tree.Read("out/big_2"), "xxxx");
    EXPECT_EQ(tree.Read("out/big_3"), "xx");
  }
  // Replayed: refused, the user's file as it was, the reason told, the script stopped.
  std::filesystem::remove_all(tree("out"));
  tree.Write("out/big_1", mine);
  TestUi().Clear();
  ScriptStopRequest = false;
  ReplayThroughThePage(Recorded());
  EXPECT_EQ(tree.Read("out/big_1"), mine);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(TestUi().Texts("message"),
            Lines{"Файл " + tree("out/big_1") + " уже существует.\r\nСценарий не заменяет существующие файлы"});
  EXPECT_TRUE(ScriptStopRequest);
  ScriptStopRequest = false;
}

}  // namespace
