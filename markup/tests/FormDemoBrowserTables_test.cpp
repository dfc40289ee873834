// The web-table window as a table editor user meets it: "Записать в Таблицу данные из
// WEB-файла ..." opens it, a Windows-1251 page and a UTF-8 page are loaded, tables are picked by
// their icons (the pointer over an icon greys the table), exported into the table editor as a
// new table or appended, and the table saved as ".tbl" holds the cells as on the page. The
// document mode converts through a stand-in converter; bad input gets its message.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <filesystem>

#include "TableTestSupport.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/ModalDriver.h"
#include "markup/FormDemoBrowser.h"
#include "markup/FormUTable.h"
#include "markup/TableFile.h"

namespace {

void Flush() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two tables; the page names its code page.
const char* const Cp1251Page =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>"
    "<body><p>Отчёт</p>"
    "<table border=1><tr><th>Товар</th><th>Цена</th></tr><tr><td>Хлеб</td><td>30</td></tr></table>"
    "<p>Склады</p>"
    "<table><tr><td>Север</td><td>Тверь<br>центр</td><td>3</td></tr></table></body></html>";

class WebTablesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")), ec);
  }
  void TearDown() override {
    if (FormUTable) FormUTable->ClearChanged();
    CloseFormUTable();
    if (FormDemoBrowser) FormDemoBrowser->done(mrAbort);
    Flush();
  }
  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }
  TableFolder dir;
};

// Opens the window from the table editor's menu item and runs body in it; the window is then
// closed (hidden) as the user closes it.
void RunInWindow(QAction* item, const std::function<void(TFormDemoBrowser*)>& body) {
  ModalDriver driver;
  driver.Then([&](QWidget* w) {
    auto* browser = qobject_cast<TFormDemoBrowser*>(w);
    ASSERT_NE(browser, nullptr);
    body(browser);
    browser->done(mrCancel);
  });
  item->trigger();
  EXPECT_EQ(driver.Left(), 0u);
}

TEST_F(WebTablesWindow, PagesInTwoCodePagesPickedExportedAndSaved) {
  const std::string page1 = dir.Write("склад.htm", Cp1251Page);
  const std::string page2 = dir.Write("utf.html", Cp1251ToUtf8("<table><tr><td>Ёж</td><td>Юг</td><td>Я</td><td>№</td></tr></table>"));
  HistorySize = 5;
  TFormUTable* table = GetFormUTable();
  table->show();
  RunInWindow(table->hmOpt1_FromWEBFile, [&](TFormDemoBrowser* b) {
    EXPECT_EQ(FromQt(b->windowTitle()), "Файл-структура (разметка для экспорта таблиц)");
    EXPECT_TRUE(b->ControlBarShown());
    EXPECT_EQ(FromQt(b->bbSelFile->text()), "Выбрать Web-файл");
    EXPECT_EQ(FromQt(b->sbPanel1->text()), "Выберите Web-файл и нажмите кнопку [ Загрузить ]");
    TestUi().files.push_back(page1);
    b->bbSelFile->click();
    EXPECT_EQ(FromQt(b->cmbURL->currentText()), page1);
    b->bbLoadFile->click();
    ASSERT_EQ(b->Page.Tables.size(), 2u);
    EXPECT_EQ(FromQt(b->sbPanel0->text()), "склад.htm");
    EXPECT_EQ(FromQt(b->sbPanel1->text()), "Выберите таблицу по иконке со стрелкой и нажмите кнопку [ Экспорт ]");
    const QString shown = b->WebBrowser1->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Хлеб"))) << shown.toStdString();
    // The pointer over the second icon greys its table; the view stays where it was scrolled.
    b->WebBrowser1->resize(300, 80);
    Flush();
    QScrollBar* v = b->WebBrowser1->verticalScrollBar();
    v->setValue(v->maximum());
    const int scrolled = v->value();
    emit b->WebBrowser1->highlighted(QUrl(QStringLiteral("#1")));
    EXPECT_EQ(b->Page.Tables[1].Icon, TableIconState::Hovered);
    EXPECT_EQ(v->value(), scrolled);
    emit b->WebBrowser1->highlighted(QUrl());
    EXPECT_EQ(b->Page.Tables[1].Icon, TableIconState::Plain);
    // Picked: second, then first; exported as a new table.
    emit b->WebBrowser1->anchorClicked(QUrl(QStringLiteral("#1")));
    emit b->WebBrowser1->anchorClicked(QUrl(QStringLiteral("#0")));
    EXPECT_EQ(b->PickedTables.Tables, (std::vector<int>{1, 0}));
    EXPECT_TRUE(b->rbFlg1->isChecked());
    b->bbExrtFile->click();
    EXPECT_EQ(Messages().back(), "Экспорт завершен");
    // The UTF-8 page's table appended, wider than the table.
    b->cmbURL->setEditText(ToQt(page2));
    b->bbLoadFile->click();
    ASSERT_EQ(b->Page.Tables.size(), 1u);
    EXPECT_TRUE(b->PickedTables.Tables.empty());  // a new page starts without picks
    emit b->WebBrowser1->anchorClicked(QUrl(QStringLiteral("#0")));
    b->rbFlg2->setChecked(true);
    b->bbExrtFile->click();
  });
  EXPECT_EQ(table->Table.RowCount(), 4);
  EXPECT_EQ(table->Table.ColCount(), 4);
  EXPECT_EQ(table->Table.FixedRows(), 0);
  EXPECT_EQ(table->Table.Cell(0, 0), "Север");
  EXPECT_EQ(table->Table.Cell(1, 0), "Тверь\r\nцентр");
  EXPECT_EQ(table->Table.Cell(0, 1), "Товар");
  EXPECT_EQ(table->Table.Cell(1, 2), "30");
  EXPECT_EQ(table->Table.Cell(3, 1), "");  // the old rows' new cells are empty
  EXPECT_EQ(table->Table.Cell(0, 3), "Ёж");
  EXPECT_EQ(table->Table.Cell(3, 3), "№");
  EXPECT_TRUE(table->TableModified);
  // Saved as a table file, read back: the cells as on the pages.
  const std::string tbl = dir.Path("склад.tbl");
  TestUi().files.push_back(tbl);
  table->hmOpt1_SaveAStbl->trigger();
  TTableModel back;
  ASSERT_TRUE(ReadFileTable(back, tbl));
  EXPECT_EQ(back.Cell(1, 0), "Тверь\r\nцентр");
  EXPECT_EQ(back.Cell(0, 3), "Ёж");
  // The history and the choices are kept for the next run.
  FormDemoBrowser->done(mrAbort);
  Flush();
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("DemoBrws", "URL00", ""), page2);
  EXPECT_EQ(ini.ReadString("DemoBrws", "URL01", ""), page1);
  EXPECT_TRUE(ini.ReadBool("DemoBrws", "rbFlg2", false));
}

// Merged cells of a page: each cell comes into the table editor in the column the page shows it
// in, after the places a cell of a row above still holds (rowspan) and across the columns it
// spans (colspan); a merged cell's text stands in its first place, the places it covers besides
// are empty.
TEST_F(WebTablesWindow, CellsTakeTheColumnsThePageShowsAfterMergedCells) {
  const std::string page = dir.Write("города.htm", Cp1251ToUtf8(
      "<html><head><meta charset=\"utf-8\"></head><body><table border=1>"
      "<tr><td rowspan=2>Область</td><td>Город</td><td>Население</td></tr>"
      "<tr><td>первый ряд</td><td>второй ряд</td></tr>"
      "<tr><th colspan=2>Итого</th><td>9</td></tr>"
      "<tr><td>А</td><td rowspan=\"3\" colspan=\"2\">блок</td></tr>"
      "<tr><td>Б</td></tr>"
      "<tr><td>В</td></tr>"
      "<tr><td>Г</td><td>Д</td><td>Е</td></tr>"
      "</table></body></html>"));
  TFormUTable* table = GetFormUTable();
  table->show();
  RunInWindow(table->hmOpt1_FromWEBFile, [&](TFormDemoBrowser* b) {
    b->cmbURL->setEditText(ToQt(page));
    b->bbLoadFile->click();
    ASSERT_EQ(b->Page.Tables.size(), 1u);
    emit b->WebBrowser1->anchorClicked(QUrl(QStringLiteral("#0")));
    b->rbFlg1->setChecked(true);
    b->bbExrtFile->click();
  });
  const std::vector<std::vector<std::string>> expected = {
      {"Область", "Город", "Население"}, {"", "первый ряд", "второй ряд"}, {"Итого", "", "9"}, {"А", "блок", ""},
      {"Б", "", ""},                     {"В", "", ""},                   {"Г", "Д", "Е"}};
  ASSERT_EQ(table->Table.RowCount(), 7);
  ASSERT_EQ(table->Table.ColCount(), 3);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(table->Table.Cell(c, r), expected[static_cast<size_t>(r)][static_cast<size_t>(c)]) << r << " " << c;
}

TEST_F(WebTablesWindow, ClipboardAndRefusals) {
  TFormUTable* table = GetFormUTable();
  const std::string text = dir.Write("x.txt", "text");
  RunInWindow(table->hmOpt1_FromWEBFile, [&](TFormDemoBrowser* b) {
    const struct {
      std::string address;
      std::string message;
    } refused[] = {
        {text, "Файл загрузки должен иметь расширение .htm или .html"},
        {"http://example.org/t.htm", "Адрес сети не открывается в этом окне: http://example.org/t.htm"},
        {dir.Path("нет.htm"), "Нет файла просмотра: \r\n" + dir.Path("нет.htm")},
    };
    for (const auto& r : refused) {
      TestUi().Clear();
      b->cmbURL->setEditText(ToQt(r.address));
      EXPECT_FALSE(b->bbLoadFileClick()) << r.address;
      ASSERT_FALSE(Messages().empty()) << r.address;
      EXPECT_EQ(Messages().back(), r.message);
    }
    // Nothing picked, nothing on the clipboard.
    TestUi().Clear();
    b->bbExrtFile->click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Не выделена таблица для экспорта"});
    // The clipboard's text: a line of one blank ends a row; the clipboard is emptied after.
    TestUi().clipboard = "Имя\r\n  Анна\r\n \r\nГород\r\nТверь\r\n";
    b->bbExrtFile->click();
    EXPECT_TRUE(TestUi().clipboard.empty());
    // A table beyond 100 rows is cut, with the message.
    std::string big = "<table>";
    for (int r = 0; r < 120; ++r) big += "<tr><td>" + std::to_string(r) + "</td></tr>";
    b->cmbURL->setEditText(ToQt(dir.Write("big.htm", big + "</table>")));
    ASSERT_TRUE(b->bbLoadFileClick());
    emit b->WebBrowser1->anchorClicked(QUrl(QStringLiteral("#0")));
    TestUi().Clear();
    TestUi().answers.push_back(UiAnswer::No);  // the table from the clipboard is not kept
    b->bbExrtFile->click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Неполная загрузка Таблицы из Файла", "Экспорт завершен"}));
  });
  EXPECT_EQ(table->Table.RowCount(), 100);
  EXPECT_EQ(table->Table.Cell(0, 99), "99");
}

// An export as a new table takes the place of the table editor's table: a changed one is
// offered for saving first, and Cancel keeps it with the clipboard's text, nothing exported. An
// export appended to it asks nothing.
TEST_F(WebTablesWindow, AnExportAsANewTableAsksToSaveTheChangedTableFirst) {
  TFormUTable* table = GetFormUTable();
  table->Table.SetCell(0, 0, "набрано");
  table->MarkChanged();
  const std::string clip = "Имя\r\nАнна\r\n";
  RunInWindow(table->hmOpt1_FromWEBFile, [&](TFormDemoBrowser* b) {
    b->rbFlg1->setChecked(true);
    for (UiAnswer answer : {UiAnswer::Cancel, UiAnswer::No}) {
      TestUi().Clear();
      TestUi().clipboard = clip;
      TestUi().answers.push_back(answer);
      b->bbExrtFile->click();
      EXPECT_EQ(TestUi().Texts("ask"),
                std::vector<std::string>{"Интерактивная Таблица была создана.\r\nСохранить её в табличном файле?"});
      const bool kept = answer == UiAnswer::Cancel;
      EXPECT_EQ(table->Table.Cell(0, 0), kept ? "набрано" : "Имя");
      EXPECT_EQ(TestUi().clipboard, kept ? clip : std::string());
      EXPECT_EQ(Messages(), kept ? std::vector<std::string>{} : std::vector<std::string>{"Экспорт завершен"});
    }
    TestUi().Clear();
    TestUi().clipboard = clip;
    b->rbFlg2->setChecked(true);
    b->bbExrtFile->click();
    EXPECT_TRUE(TestUi().Texts("ask").empty());
    EXPECT_EQ(table->Table.Cell(1, 1), "Анна");
  });
}

TEST_F(WebTablesWindow, DocumentModeThroughTheConverter) {
  // The stand-in converter writes the page a real one would into the folder it is given.
  const std::string converter = dir.Write("conv.sh",
                                          "#!/bin/sh\n"
                                          "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
                                          "printf '<table><tr><td>doc cell</td></tr></table>' > \"$4/report.html\"\n");
  std::filesystem::permissions(ToFsPath(converter), std::filesystem::perms::owner_all);
  TIniFile(ProgramFile("Korvix.ini")).WriteString("DemoBrws", "DocConverter", converter + " --convert-to html");
  const std::string doc = dir.Write("отчёт.rtf", "{\\rtf1 doc cell}");
  TFormUTable* table = GetFormUTable();
  RunInWindow(table->hmOPT1_FromDOCFile, [&](TFormDemoBrowser* b) {
    EXPECT_EQ(FromQt(b->bbSelFile->text()), "Выбрать Doc-файл");
    b->cmbURL->setEditText(ToQt(dir.Write("x.odt", "odt")));
    EXPECT_FALSE(b->bbLoadFileClick());
    EXPECT_EQ(Messages().back(), "Файл загрузки должен иметь расширение .doc или .rtf");
    b->cmbURL->setEditText(ToQt(doc));
    ASSERT_TRUE(b->bbLoadFileClick());
    ASSERT_EQ(b->Page.Tables.size(), 1u);
    EXPECT_EQ(b->Page.Tables[0].Rows[0][0], "doc cell");
    emit b->WebBrowser1->anchorClicked(QUrl(QStringLiteral("#0")));
    b->bbExrtFile->click();
  });
  EXPECT_EQ(table->Table.Cell(0, 0), "doc cell");
  // The converter got the document and a private folder; nothing was written beside it.
  const std::string args = dir.Read("args.txt");
  EXPECT_NE(args.find("--convert-to\nhtml\n--outdir\n"), std::string::npos);
  EXPECT_NE(args.find(Cp1251ToUtf8(doc)), std::string::npos);
  EXPECT_EQ(args.find(Cp1251ToUtf8(dir.Path("")) + "\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(ToFsPath(dir.Path("report.html"))));
  // A converter that writes no page, and one that is not installed.
  TIniFile(ProgramFile("Korvix.ini")).WriteString("DemoBrws", "DocConverter", "true");
  RunInWindow(table->hmOPT1_FromDOCFile, [&](TFormDemoBrowser* b) {
    b->cmbURL->setEditText(ToQt(doc));
    EXPECT_FALSE(b->bbLoadFileClick());
    EXPECT_EQ(Messages().back(), "Ошибка работы в Приложении Word");
    TIniFile(ProgramFile("Korvix.ini")).WriteString("DemoBrws", "DocConverter", "no-such-converter --x");
    EXPECT_FALSE(b->bbLoadFileClick());
    EXPECT_EQ(Messages().back(), "Не найдена программа преобразования документов: no-such-converter --x");
  });
  // Without a converter the document mode does not open.
  FormDemoBrowser->done(mrAbort);
  Flush();
  TestUi().Clear();
  table->hmOPT1_FromDOCFile->trigger();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Не установлено приложение WORD!"});
}

}  // namespace
