// The editor window's styling offscreen, questions and file choices answered from the UI port's
// queue: a Windows-1251 file styled by hand, saved as a format resource and
// shown again with the same codes; the tag menu's insertions and refusals; the context window.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "editor/EditOps.h"
#include "editor/FormContextFormat.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "editor/StyleTags.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"

namespace {

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return CanonicalFilePath(path);
}

class EditorStyles : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    TestUi().Clear();
    ClearStyledRange();
  }
  // Each line's text and style list.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    AdvanceIndex(StrucRec, 0);
    for (std::int64_t n = 1; n <= StrucRec.LineCount; ++n)
      out.push_back(GetLineTextChain(StrucRec, n, true) + "|" + LineStyleList(StrucRec, n));
    return out;
  }
  void Select(std::int64_t firstLine, TPos firstCol, std::int64_t lastLine, TPos lastCol) {
    StrucRec.SelFirstLine = firstLine;
    StrucRec.SelFirstCol = firstCol;
    StrucRec.SelLastLine = lastLine;
    StrucRec.SelLastCol = lastCol;
  }
  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }
};

TEST_F(EditorStyles, StyledByHandAndByContextSavedAndShownAgain) {
  const std::string source = WriteFile("styled-source.txt", "Первая строка текста\r\nвторая строка\r\nкот и кот\r\n");
  ASSERT_TRUE(w->OpenFormatResource(source));
  // A selection in italics; the word before the caret in bold.
  Select(1, 8, 1, 13);
  w->ApplyFragmentStyle(1);
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  EXPECT_TRUE(w->hmStlNone->isEnabled());
  w->PlaceCaret(2, 8);  // the caret behind "вторая" and its blank
  w->ApplyFragmentStyle(2);
  // The first "кот" underlined (styling by a context, through the editor's search, is tested
  // with the search window).
  Select(3, 1, 3, 3);
  w->ApplyFragmentStyle(3);
  const std::vector<std::string> styled = Shown();
  EXPECT_EQ(styled, (std::vector<std::string>{"Первая строка текста|00000001111110000000", "вторая строка|2222222000000",
                                              "кот и кот|333000000"}));
  // Saved as a format resource under another name: the file holds the tags, the new file is
  // shown with its tags as text.
  const std::string target = ProgramFile("styled.fmt");
  std::filesystem::remove(ToFsPath(target));
  TestUi().files.push_back(target);
  w->Action("hmSaveAsFmt")->trigger();
  std::string disk;
  ASSERT_TRUE(ReadWholeFile(target, disk));
  EXPECT_EQ(disk, "Первая [i]строка[/i] текста\r\n[b]вторая [/b]строка\r\n[u]кот[/u] и кот\r\n");
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(target));
  EXPECT_FALSE(StrucRec.HasStyles);
  EXPECT_EQ(GetLineTextChain(StrucRec, 1, true), "Первая [i]строка[/i] текста");
  // Shown again with styles: the same codes on the same characters.
  ASSERT_TRUE(w->OpenFormatResource(target));
  EXPECT_EQ(Shown(), styled);
  // Saving over an existing file asks first; No keeps it.
  TestUi().files.push_back(target);
  TestUi().answers.push_back(UiAnswer::No);
  w->hmSaveAsFmtClick();
  ASSERT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_NE(TestUi().Texts("ask").back().find("уже существует. Заменить его?"), std::string::npos);
  ASSERT_TRUE(ReadWholeFile(target, disk));
  EXPECT_EQ(disk, "Первая [i]строка[/i] текста\r\n[b]вторая [/b]строка\r\n[u]кот[/u] и кот\r\n");
}

TEST_F(EditorStyles, StylingIsUndoneAndRemoved) {
  const std::string source = WriteFile("styled-undo.txt", "abc def\r\n");
  ASSERT_TRUE(w->OpenFormatResource(source));
  w->PlaceCaret(1, 4);
  w->ApplyFragmentStyle(6);
  EXPECT_EQ(Shown(), std::vector<std::string>{"abc def|6660000"});
  // Removing with nothing selected takes the fragment styled last.
  w->PlaceCaret(1, 8);
  w->hmStlNoneClick();
  EXPECT_EQ(Shown(), std::vector<std::string>{"abc def|"});
  // Letter spacing moves the caret behind the spaced word.
  w->PlaceCaret(1, 8);
  w->ApplyFragmentStyle(7);
  EXPECT_EQ(Shown(), std::vector<std::string>{"abc d e f|"});
  std::int64_t line = 0;
  TPos column = 0;
  ASSERT_TRUE(CaretLineColumn(StrucRec, line, column));
  EXPECT_EQ(column, 10);
  ASSERT_TRUE(UndoEdit(StrucRec));
  ASSERT_TRUE(UndoEdit(StrucRec));
  EXPECT_EQ(Shown(), std::vector<std::string>{"abc def|6660000"});
  ASSERT_TRUE(UndoEdit(StrucRec));
  EXPECT_EQ(Shown(), std::vector<std::string>{"abc def|"});
  // The caret at the line's start: nothing to style.
  w->PlaceCaret(1, 1);
  w->ApplyFragmentStyle(1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Нет фрагмента стилевого оформления"});
}

TEST_F(EditorStyles, TagsInsertedAndRefused) {
  const std::string source = WriteFile("styled-tags.txt", "http://a.ru line\r\nsecond\r\n");
  ASSERT_TRUE(w->OpenFormatResource(source));
  // A fixed tag at the caret, the picture at the start of the caret's line.
  w->PlaceCaret(1, 13);
  w->hmSelTegClick(14);
  EXPECT_EQ(GetLineTextChain(StrucRec, 1, true), "http://a.ru [br]line");
  w->PlaceCaret(2, 4);
  TestUi().files.push_back(std::string("/p/x.jpg"));
  w->Action("hmTeg4")->trigger();
  EXPECT_EQ(GetLineTextChain(StrucRec, 2, true),
            "[g](src=\"/p/x.jpg\" width=\" \" height=\" \" hspace=\" \" vspace=\" \" align=\" \" border=\" \" "
            "offtitsz=\"-1\" title=\" \")second");
  // A selected address becomes a link without a question.
  Select(1, 1, 1, 11);
  w->InsertExternalLinkTag();
  EXPECT_EQ(GetLineTextChain(StrucRec, 1, true), "[hp](http://a.ru) [br]line");
  ASSERT_TRUE(UndoEdit(StrucRec));
  ASSERT_TRUE(UndoEdit(StrucRec));
  EXPECT_EQ(GetLineTextChain(StrucRec, 1, true), "http://a.ru [br]line");
  // No selection for a bookmark; the HEX view refuses the file tags.
  w->InsertBookmarkTag(false);
  w->aHEXExecute();
  w->hmSelTegClick(3);
  w->hmSelTegClick(22);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Нет выделенного текста", "В данном режиме операция запрещена!",
                                                  "В данном режиме операция запрещена!"}));
  EXPECT_TRUE(TestUi().files.empty());
  // The help text missing from the program folder.
  std::filesystem::remove(ToFsPath(ProgramFile("_frmreshlp.txt")));
  TestUi().Clear();
  w->hmHelpClick();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Нет файла справки: " + ProgramFile("_frmreshlp.txt")});
}

// The questions of the link and bookmark tags go through the UI port: its answers go into the
// tags, a cancelled question inserts nothing, and no window of their own waits for a person
// (the driver would count and close one).
TEST_F(EditorStyles, LinkAndBookmarkQuestionsGoThroughThePort) {
  ModalDriver driver;
  const std::string source = WriteFile("styled-links.txt", "Глава 1\r\nsecond\r\nthird\r\n");
  ASSERT_TRUE(w->OpenFormatResource(source));
  Select(1, 1, 1, 7);
  TestUi().inputs.push_back(std::string("https://b.example/"));
  w->InsertExternalLinkTag();
  EXPECT_EQ(GetLineTextChain(StrucRec, 1, true), "[hp](https://b.example/ Глава 1)");
  Select(2, 1, 2, 6);
  TestUi().inputs.push_back(std::string("part2"));
  w->InsertBookmarkTag(false);
  EXPECT_EQ(GetLineTextChain(StrucRec, 2, true), "[mr](part2 second)");
  Select(3, 1, 3, 5);
  TestUi().inputs.push_back(std::string("part2"));
  w->InsertBookmarkTag(true);
  EXPECT_EQ(GetLineTextChain(StrucRec, 3, true), "[hm](part2 third)");
  // Cancelled: nothing changes.
  const std::string before = StrucRec.Pieces.Read(0, StrucRec.Pieces.Size());
  Select(3, 1, 3, 4);
  TestUi().inputs.push_back(std::nullopt);
  w->InsertBookmarkTag(false);
  Select(3, 1, 3, 4);
  TestUi().inputs.push_back(std::nullopt);
  w->InsertExternalLinkTag();
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), before);
  EXPECT_EQ(TestUi().Texts("input"),
            (std::vector<std::string>{"Задайте URL-адрес гиперссылки", "Задайте имя закладки", "Выберите имя закладки",
                                      "Задайте имя закладки", "Задайте URL-адрес гиперссылки"}));
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(EditorStyles, ListMarkerPictureCopiedBesideTheDocument) {
  std::filesystem::create_directories(ToFsPath(ProgramFile("doc")));
  std::filesystem::create_directories(ToFsPath(ProgramFile("pics")));
  const std::string doc = WriteFile("doc/list.txt", "[l](type=\"9\" liurl=\"\")\r\n");
  const std::string pic = WriteFile("pics/Mark.GIF", "new picture");
  WriteFile("doc/Mark.GIF", "old picture");
  ASSERT_TRUE(w->OpenFormatResource(doc));
  w->PlaceCaret(1, 21);
  // Another file of that name: replaced only after Yes.
  TestUi().files.push_back(pic);
  TestUi().answers.push_back(UiAnswer::No);
  w->InsertListMarkerImage();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("doc/Mark.GIF"), bytes));
  EXPECT_EQ(bytes, "old picture");
  EXPECT_EQ(GetLineTextChain(StrucRec, 1, true), "[l](type=\"9\" liurl=\"\")");
  TestUi().files.push_back(pic);
  TestUi().answers.push_back(UiAnswer::Yes);
  w->InsertListMarkerImage();
  ASSERT_TRUE(ReadWholeFile(ProgramFile("doc/Mark.GIF"), bytes));
  EXPECT_EQ(bytes, "new picture");
  EXPECT_EQ(GetLineTextChain(StrucRec, 1, true), "[l](type=\"9\" liurl=\"Mark.GIF\")");
  EXPECT_EQ(w->PanelText(4), "Для продолжения работы сохраните формат-ресурс");
}

TEST_F(EditorStyles, ContextWindowTemplatesAndRefusal) {
  const int keep = HistorySize;
  HistorySize = 5;
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("ContextFormat", "Context03", "saved[ ]");
  }
  TFormContextFormat* f = GetFormContextFormat();
  EXPECT_EQ(f->Templates(), (std::vector<std::string>{"xxxxxx[ ,;.\\0d]", "{xxx[?* ]}",
                                                      "{xxx[?* ]}|{xxx[?*,]}|{xxx[?*.]}|{xxx[?*\\0d]} ", "saved[ ]",
                                                      "", ""}));
  EXPECT_EQ(FromQt(f->edExm->text()), "xxxxxx[ ,;.\\0d]");
  f->edExmDblClick();
  EXPECT_EQ(FromQt(f->edSrchContext->text()), "xxxxxx[ ,;.\\0d]");
  f->edSrchContext->setText(ToQt("new"));
  f->pmQuery_01Click();
  EXPECT_EQ(f->Templates()[3], "new");
  EXPECT_EQ(f->Templates()[4], "saved[ ]");
  EXPECT_EQ(FromQt(f->edExm->text()), "new");
  f->pmQuery_02Click();
  EXPECT_EQ(f->Templates()[3], "saved[ ]");
  f->pmQuery_01Click();
  f->SaveTemplates();
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    EXPECT_EQ(ini.ReadString("ContextFormat", "Context03", ""), "new");
    EXPECT_EQ(ini.ReadString("ContextFormat", "Context04", ""), "saved[ ]");
  }
  f->edSrchContext->setText(ToQt("  "));
  f->bbRunFrmtClick();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Не задан контекст поиска"});
  f->cmbStyle->setCurrentIndex(6);
  f->edSrchContext->setText(ToQt("кот"));
  EXPECT_EQ(f->Request().Style, 7);
  EXPECT_EQ(f->Request().Direction, CtxFromStart);
  delete f;
  // A history of three: adding does nothing.
  HistorySize = 3;
  f = GetFormContextFormat();
  const std::vector<std::string> before = f->Templates();
  f->edSrchContext->setText(ToQt("x"));
  f->pmQuery_01Click();
  EXPECT_EQ(f->Templates(), before);
  delete f;
  HistorySize = keep;
}

TEST_F(EditorStyles, MenuItemsAndScreenPicture) {
  // The seven styles and the removal, and every tag of the tag menu.
  const QMenu* styles = w->hmServiceMenu->findChild<QMenu*>(QStringLiteral("hmStl"));
  ASSERT_TRUE(styles);
  std::vector<std::string> texts;
  for (QAction* a : styles->actions())
    if (!a->isSeparator()) texts.push_back(FromQt(a->text()));
  EXPECT_EQ(texts, (std::vector<std::string>{"Курсив", "Полужирный", "Подчеркнутый", "Курсив&&Полужирный",
                                             "Курсив&&Подчеркнутый", "Полужирный&&Подчеркнутый", "Разрядка",
                                             "Снять стиль шрифта фрагмента"}));
  EXPECT_FALSE(w->hmStlNone->isEnabled());
  for (int tag = 1; tag <= 22; ++tag) EXPECT_TRUE(w->Action("hmTeg" + std::to_string(tag))) << tag;
  EXPECT_EQ(w->Action("hmSaveAsFmt")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));

  const std::string source =
      WriteFile("styled-picture.txt", "[h][b]Заголовок[/b]\r\n[p]Обычный текст, [i]курсив[/i] и [u]подчёркнутый[/u].\r\n"
                                      "[p][i][b]Курсив и полужирный[/b][/i] в одной строке.\r\n");
  ASSERT_TRUE(w->OpenFormatResource(source));
  w->move(0, 0);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  if (const char* shot = std::getenv("KORVIX_SCREENSHOT"); shot && *shot) {
    const std::string view = std::getenv("KORVIX_SCREENSHOT_VIEW") ? std::getenv("KORVIX_SCREENSHOT_VIEW") : "";
    TFormContextFormat* f = nullptr;
    if (view == "context") {
      f = GetFormContextFormat();
      f->edSrchContext->setText(ToQt("{xxx[?* ]}"));
      f->move(200, 150);
      f->show();
    } else {
      w->hmServiceMenu->popup(w->mapToGlobal(QPoint(200, 20)));
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
      QMenu* sub = w->hmServiceMenu->findChild<QMenu*>(QLatin1String(view == "tags" ? "hmFtg" : "hmStl"));
      sub->popup(w->hmServiceMenu->geometry().topRight());
    }
    for (int i = 0; i < 30; ++i) QCoreApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen && screen->grabWindow(0).save(QString::fromLocal8Bit(shot), "PNG"));
    delete f;
    w->hmServiceMenu->close();
  }
}

}  // namespace
