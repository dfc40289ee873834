// Shows one of Korvix's windows as a user meets it and saves a picture of the screen, so a
// change of a window's layout or texts can be looked at. Run it on a virtual X display
// (scripts/screenshot-window does); the program folder is KORVIX_HOME, the interface language
// that of its "Korvix.ini".
// Usage: korvix_window_shot WINDOW picture.png [page]
//        korvix_window_shot pagesamples FOLDER (writes the print design window's sample pages)
//        korvix_window_shot tableicons FOLDER (writes the web-table window's selection icons)
//        korvix_window_shot specexamples FOLDER (writes the special-set examples pictures)
//   WINDOW: pageblock (page 0..5 of the page block), lists, dirmanager, stepdialog, outdir,
//   changedfiles, editor, fileprogress (a copy's progress window over the directory manager),
//   specparams (tab 0..3 of the typeset parameters, as the editor opens it; tab 4..7: tab 0..3
//   as the viewer opens it), pagerange (the page-range dialog for 12 pages with a range chosen),
//   translate, email (the last two over the editor, the e-mail window with its settings open),
//   autoedit, autotext (the auto-replacement and autotext dialogs over the editor; autotext's
//   page 0..1),
//   symbols (page: the table, three symbols collected), codepages, webbrowser (a format
//   resource's HTML export), designprint (the text print design window; page 1..6: that
//   page-number place), specviewer (the page viewer over a document typeset from the editor's
//   menu; page: the page scrolled to, from 0), specobjects (the same over a document with a
//   picture, a table and a list with text beside each, and a frame), chartoptions (the table editor's chart dialog for
//   a table of 5 rows and 3 columns), webtables (the table editor's web-table window on a page of
//   three tables, the second picked and the pointer over the third's icon), compare (page 0..2:
//   the comparison dialog on that page; 3: the edit dialog over a comparison by lines; 4: F2's
//   popup there; 5: a fragment of two lines searched; 6: the edit dialog's search page; 7: that
//   search's find marked in F2), search (the editor's search window, page 0 or 1), blockeditor
//   (the editor as the page block's "Просмотреть в редакторе" opens its context table, the menu
//   "Блок-редактор" dropped down), filemerge (the PDF merge window with two files listed; page 1: its folder tree open),
//   formulaeditor (the formula editor opened on a formula, drawn and put on the clipboard),
//   zoomeditor (the zoom editor over the table editor's template, one font step up and typed in),
//   zoomline (the zoomed formula line over the page viewer, one font step up).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QDir>
#include <QPainter>
#include <QPolygon>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "editor/FormAutoEditOptions.h"
#include "editor/FormAutoText.h"
#include "compare/FormCompareMenus.h"
#include "context/ContextTable.h"
#include "compare/FormCompareView.h"
#include "compare/FormFragmentView.h"
#include "compare/FormMatchFileEdit.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "editor/FormSentEMail.h"
#include "editor/FormShowFile2.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProcessStart.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecViewerImage.h"
#include "foundation/FormFileProgress.h"
#include "editor/FormTranslateText.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/Startup.h"
#include "foundation/UiPort.h"
#include "foundation/RadioGroup.h"
#include "foundation/WindowSlots.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormUpdateFile.h"
#include "markup/FormDemoBrowser.h"
#include "markup/FormUTable.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "markup/FormDemoCodeBrowser.h"
#include "markup/FormDemoSSHBrowser.h"
#include "markup/MarkupExport.h"
#include "markup/FormGrafExlOptions.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormListChangeFiles.h"
#include "typeset/FormFileMerge.h"
#include "typeset/FormDesignListPrint.h"
#include "typeset/FormMathFormulEdit.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/FormSpecSetScaleEdit.h"
#include "typeset/FormSpecSetScaleRect.h"
#include "typeset/TextPrint.h"

namespace {

// The document opened in the editor and typeset by its menu's "Просмотр и печать", every page
// shown in the page viewer; false when the viewer did not open.
bool TypesetFromEditor(const std::string& source) {
  ShowFileEditorWindow();
  if (!OpenFileInEditor(source, false)) return false;
  SpecAskPageRange = [](int, std::string& range) {
    range.clear();
    return true;
  };
  FormShowFile2->hmShowFileClick();
  return FormShowFileC != nullptr;
}

// The progress window of a copy part-way through.
void ShowFileProgressSample() {
  auto* form = new TFormFileProgress;
  TFileProgressState s;
  s.operation = ShellCopy;
  s.sourceFolder = "/home/user/Документы/Отчеты";
  s.targetFolder = "/media/user/Архив/2026/Документы";
  s.file = "/home/user/Документы/Отчеты/Квартал 3/Сводная таблица.xlsx";
  s.counting = false;
  s.files = 1287;
  s.totalFiles = 3410;
  s.bytes = 734003200;
  s.totalBytes = 2147483648;
  form->ShowState(s);
  form->adjustSize();
  form->show();
  form->raise();
  form->activateWindow();
}

// The sample pages of the print design window, as "IMAGE/pg_*.jpg" under folder.
bool WritePageSamples(const QString& folder) {
  bool written = QDir().mkpath(folder + QStringLiteral("/IMAGE"));
  for (int place = -1; place <= 6; ++place) {
    TPageDecoration deco;
    deco.Identif = place < 0;
    deco.NumPage = std::max(place, 0);
    const QString file = folder + QLatin1Char('/') + QString::fromLatin1(PageSampleFile(deco));
    written = DrawPageSampleImage(deco, 240).save(file, "JPG", 90) && written;
  }
  return written;
}

// The selection icon before every table of a web page, as "IMAGE/tb_el.jpg" (not picked),
// "tb_mv.jpg" (the pointer over it) and "tb_gr.jpg" (picked): a small grid with an arrow.
bool WriteTableIcons(const QString& folder) {
  bool written = QDir().mkpath(folder + QStringLiteral("/IMAGE"));
  const struct {
    const char* file;
    QColor cells, frame, arrow;
  } looks[] = {{"tb_el.jpg", QColor(0xF4, 0xF4, 0xF4), QColor(0x70, 0x70, 0x70), QColor(0x20, 0x50, 0xC0)},
               {"tb_mv.jpg", QColor(0xFF, 0xF2, 0xB0), QColor(0x40, 0x40, 0x40), QColor(0xD0, 0x30, 0x20)},
               {"tb_gr.jpg", QColor(0xC0, 0xC0, 0xC0), QColor(0x20, 0x20, 0x20), QColor(0x10, 0x80, 0x20)}};
  for (const auto& look : looks) {
    QImage icon(26, 16, QImage::Format_RGB32);
    icon.fill(Qt::white);
    QPainter p(&icon);
    p.fillRect(QRect(10, 1, 15, 13), look.cells);
    p.setPen(look.frame);
    p.drawRect(QRect(10, 1, 15, 13));
    for (int y : {5, 9}) p.drawLine(10, y, 25, y);
    p.drawLine(17, 1, 17, 14);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.arrow);
    p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(5, 4), QPoint(5, 1), QPoint(9, 7), QPoint(5, 13), QPoint(5, 10), QPoint(1, 10)}));
    p.end();
    written = icon.save(folder + QStringLiteral("/IMAGE/") + QLatin1String(look.file), "JPG", 95) && written;
  }
  return written;
}

// The comparison over the editor: page 0..2 the dialog on that page; 3 two small files compared
// by lines with the edit dialog of F2 at its first difference; 4 the same with F2's popup; 5 the
// search of a fragment of two lines; 6 the edit dialog's page "Поиск" over F2 with a context
// typed; 7 that search run, its find marked in F2.
void ShowCompareSample(int page) {
  // The editor comes up as the program brings it up: shown, raised and made active (which
  // translates it under the English interface).
  ShowFileEditorWindow();
  TFormShowFile2* editor = FormShowFile2;
  if (page <= 2) {
    TFormMatchFiles* d = GetFormMatchFiles();
    d->pcMatch->setCurrentIndex(page);
    d->edInpfil1->setText(ToQt(ProgramFile("a.txt")));
    d->edInpfil2->setText(ToQt(ProgramFile("b.txt")));
    d->show();
    return;
  }
  (void)WriteFileAtomic(ProgramFile("a.txt"), "Привет мир\r\nвторая строка\r\nтретья\r\n");
  (void)WriteFileAtomic(ProgramFile("b.txt"), "Привет мыр\r\nвторая строка!\r\n");
  if (page == 5) {
    // A fragment of two lines of F1 searched in F2.
    (void)WriteFileAtomic(ProgramFile("f.txt"), "Текст для поиска: второй\r\nстроки фрагмента.\r\n");
    (void)WriteFileAtomic(ProgramFile("g.txt"),
                          "Начало, и вот второй\r\nстроки фрагмента. Потом\r\nещё второй и второй\r\n"
                          "строки фрагмента!\r\nконец\r\n");
    StrucRec.SelFirstLine = 1;
    StrucRec.SelLastLine = 2;
    StrucRec.SelFirstCol = 19;
    StrucRec.SelLastCol = 17;
    TFragSearchStart o;
    o.Options.IgnoreCase = true;
    StartFragmentSearch(editor, ProgramFile("f.txt"), ProgramFile("g.txt"), o);
    return;
  }
  if (!StartLineCompare(editor, ProgramFile("a.txt"), ProgramFile("b.txt"), {})) return;
  StrucRec.CaretX = 18 * StrucRec.CharWidth + 1;
  StrucRec.CaretY = StrucRec.RowHeight + 1;
  editor->DrawView();
  ActiveCompareFile = 2;
  if (page == 4) {
    RefreshCompareCommands(editor);
    ComparePopup(editor, 2)->popup(editor->pbInfo->mapToGlobal(QPoint(18 * StrucRec.CharWidth, 2 * StrucRec.RowHeight)));
    return;
  }
  TFormMatchFileEdit* e = GetFormMatchFileEdit();
  if (page == 6 || page == 7) {
    e->ShowPage(true);
    e->show();
    e->edTextFind->setText(ToQt("СТРОКА"));
    if (page == 6) return;
    e->RunCompareSearch(false);
    ShowComparePage(editor);
    return;
  }
  e->ShowPage(false);
  e->cbRegim->setChecked(true);
  e->cbRegimClick();
  e->show();
}

// The examples pictures of the special set, "image_hlp/spec_exmp.bmp" and "spec_exmp_en.bmp"
// under folder: a sample document in each language typeset by the program from the editor's
// menu, its first page reduced to the examples window's width.
bool WriteSpecExamples(const QString& folder) {
  const struct {
    const char* file;
    const char* text;
  } samples[] = {
      {"spec_exmp.bmp",
       "[h2]Примеры элементов спецнабора\r\n"
       "[p]Абзац с красной строкой выравнивается по ширине страницы, слова переносятся по слогам. "
       "В тексте выделяются [b]жирный шрифт[/b], [i]курсив[/i] и [u]подчеркивание[/u], а также "
       "[cl](red)цвет фрагмента[cl](none).[/p]\r\n"
       "[pp]Абзац без красной строки.[br]Принудительный перевод строки.[/p]\r\n"
       "[h1]Формулы\r\n"
       "[p]Формула в строке: [s]x^2 + y^2 = r^2[/s], дробь [s]a/b[/s] и индекс [s]x_1[/s].[/p]\r\n"
       "[h]Списки\r\n"
       "[l](type=\"1\" lipref=\"\" lidelim=\")\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")\r\n"
       "[li]Нумерованный пункт списка.\r\n"
       "[li]Второй пункт; пункты могут быть вложенными.\r\n"
       "[/l]\r\n"
       "[h]Ссылки и закладки\r\n"
       "[p]Ссылка на сайт [r](https://example.org,\"example.org\") и на закладку "
       "[r](bmark:end,\"в конце\").[/p]\r\n"
       "[m](end)\r\n"
       "[h3]Заголовок с закладкой\r\n"
       "[p]Кегль заголовка больше кегля текста на 0, 1, 2 или 3 пункта.[/p]\r\n"},
      {"spec_exmp_en.bmp",
       "[h2]Examples of special-set elements\r\n"
       "[p]A paragraph with an indent is justified to the page width. The text shows "
       "[b]bold[/b], [i]italic[/i] and [u]underlined[/u] words and "
       "[cl](red)a coloured fragment[cl](none).[/p]\r\n"
       "[pp]A paragraph without an indent.[br]A forced line break.[/p]\r\n"
       "[h1]Formulas\r\n"
       "[p]A formula in the line: [s]x^2 + y^2 = r^2[/s], a fraction [s]a/b[/s] and an index [s]x_1[/s].[/p]\r\n"
       "[h]Lists\r\n"
       "[l](type=\"1\" lipref=\"\" lidelim=\")\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")\r\n"
       "[li]A numbered item of a list.\r\n"
       "[li]The second item; items may be nested.\r\n"
       "[/l]\r\n"
       "[h]Links and bookmarks\r\n"
       "[p]A link to a site [r](https://example.org,\"example.org\") and to a bookmark "
       "[r](bmark:end,\"at the end\").[/p]\r\n"
       "[m](end)\r\n"
       "[h3]A heading with a bookmark\r\n"
       "[p]A heading's size is the text size plus 0, 1, 2 or 3 points.[/p]\r\n"},
  };
  if (!QDir().mkpath(folder + QStringLiteral("/image_hlp"))) return false;
  SpecAskPageRange = [](int, std::string& range) {
    range.clear();
    return true;
  };
  ShowFileEditorWindow();
  bool written = true;
  for (const auto& sample : samples) {
    const std::string source = ProgramFile(std::string(sample.file) + ".txt");
    if (!WriteFileAtomic(source, sample.text) || !OpenFileInEditor(source, false)) return false;
    FormShowFile2->hmShowFileClick();
    const QImage page = SpecViewerPages().PageImage(0);
    if (page.isNull()) return false;
    // The part of the page the examples fill, with a margin, at most as wide as the window's
    // picture.
    const QRgb paper = page.pixel(page.width() / 2, page.height() - 2);
    // The page's dotted frame runs along whole rows and columns; the text is what lies inside.
    std::vector<int> inRow(static_cast<size_t>(page.height())), inColumn(static_cast<size_t>(page.width()));
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (page.pixel(x, y) != paper) ++inRow[static_cast<size_t>(y)], ++inColumn[static_cast<size_t>(x)];
    QRect used;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (page.pixel(x, y) != paper && inRow[static_cast<size_t>(y)] < page.width() / 4 &&
            inColumn[static_cast<size_t>(x)] < page.height() / 4)
          used |= QRect(x, y, 1, 1);
    if (used.isEmpty()) return false;
    // The page's whole width, down to the last row of the examples.
    QImage shown = page.copy(QRect(0, 0, page.width(), std::min(page.height(), used.bottom() + 24)));
    if (shown.width() > 416) shown = shown.scaledToWidth(416, Qt::SmoothTransformation);
    shown = shown.convertToFormat(QImage::Format_RGB888);
    written = shown.save(folder + QStringLiteral("/image_hlp/") + QLatin1String(sample.file), "BMP") && written;
    if (FormShowFileC) FormShowFileC->close();
  }
  return written;
}

// Shows the named window the way its button shows it, modeless so the picture can be taken.
bool ShowWindow(const std::string& name, int page) {
  if (name == "compare") {
    ShowCompareSample(page);
    return true;
  }
  if (name == "editor" || name == "translate" || name == "email") {
    ShowFileEditorWindow();
    if (name == "translate") ShowFormTranslateText();
    if (name == "email") {
      ShowFormSentEMail();
      FormSentEMail->cbReloc->setChecked(true);
    }
    return true;
  }
  if (name == "blockeditor") {
    TFormComplexEdit* page = GetFormComplexEdit();
    page->SetTaskTable(ContextTable::OneRow("::1 abc", "xyz ::2"));
    page->pmTask_12Click();
    if (FormShowFile2) FormShowFile2->hmBlockEditor->popup(FormShowFile2->mapToGlobal(QPoint(300, 20)));
    return true;
  }
  if (name == "autoedit" || name == "autotext") {
    ShowFileEditorWindow();
    QDialog* d = name == "autoedit" ? static_cast<QDialog*>(GetFormAutoEditOptions()) : GetFormAutoText();
    if (name == "autotext") FormAutoText->pcOptions->setCurrentIndex(page % 2);
    d->show();
    return true;
  }
  if (name == "search") {
    // The editor's search and replacement window over the editor, on page 0 or 1 with a row.
    ShowFileEditorWindow();
    TFormUpdateFile2* dialog = GetFormUpdateFile2();
    dialog->SetPage(page);
    ContextTable table = ContextTable::OneRow("один", page == 1 ? "\"два\"" : "");
    table.Rows[0].Name = "пример";
    dialog->SetTable(page, table);
    dialog->show();
    dialog->raise();
    return true;
  }
  if (name == "specparams") {
    TFormSpecSetParams* w = EnsureFormSpecSetParams();
    w->SetOpenerButtons(page < 4 ? SpecParamsOpener::Editor : SpecParamsOpener::Viewer);
    w->pcParams->setCurrentIndex(page % 4);
    w->show();
    return true;
  }
  if (name == "filemerge") {
    TFormFileMerge* w = GetFormFileMerge();
    w->show();
    w->edInpdir->setText(QDir::homePath() + QStringLiteral("/"));
    w->edOutfile->setText(QStringLiteral("all.pdf"));
    if (page > 0) w->bbInpDirClick();
    return true;
  }
  if (name == "designprint") {
    TFormDesignListPrint* w = GetFormDesignListPrint();
    w->show();
    if (page > 0) {
      w->cbIdentif->setChecked(false);
      w->cmbNumPage->setCurrentIndex(page % 7);
    }
    return true;
  }
  if (name == "chartoptions") {
    ChartTableRows = 5;
    ChartTableCols = 3;
    TFormGrafExlOptions* w = GetFormGrafExlOptions();
    w->rgDgrDataLineClick();
    w->show();
    return true;
  }
  if (name == "specviewer") {
    // A document typeset from the editor's menu, all pages shown; page: the page scrolled to.
    const std::string source = ProgramFile("shot.txt");
    if (!WriteFileAtomic(source, "[h1]Просмотр спецнабора\r\n"
                                 "[p]Страницы документа стоят в окне одна под другой. Текст набран [b]жирным[/b], "
                                 "[i]курсивом[/i] и [u]подчеркиванием[/u]; ссылки ведут на закладку "
                                 "[r](bmark:end,\"в конце документа\"), на сайт [r](https://example.org,\"example.org\") "
                                 "и на почтовый адрес [r](mailto:info@example.org,\"info@example.org\").[/p]\r\n"
                                 "[p]Номер страницы в поле панели инструментов меняется стрелками, двойной щелчок "
                                 "по полю переводит показ на эту страницу. Клавиши Ctrl+Home и Ctrl+End ведут к "
                                 "началу и к последней странице.[/p]\r\n"
                                 "\r\n"
                                 "Строка без абзаца, длиннее ширины текста, со ссылкой [r](https://example.org/long,"
                                 "\"на длинную страницу\") в середине, переносится на следующие строки как абзац, и "
                                 "ссылка [r](bmark:end,\"к закладке\") остается над своими словами.\r\n"
                                 "[h]Вторая часть\r\n"
                                 "[p]Закладка стоит на второй странице, ссылка на нее показывает номер страницы: "
                                 "[r](bmark:end,\"pglink\").[/p]\r\n"
                                 "[pg]\r\n"
                                 "[m](end)\r\n"
                                 "[h]Конец документа\r\n"
                                 "[p]Здесь стоит закладка, на которую ведет ссылка первой страницы.[/p]\r\n"))
      return false;
    if (!TypesetFromEditor(source)) return false;
    FormShowFileC->SetScrollTop(page * SpecScreen().ScreenPageHeight);
    return true;
  }
  if (name == "specobjects") {
    // A document with a picture, a table, a list and a frame, text flowing beside each of the
    // first three; page: the page scrolled to.
    QImage picture(160, 100, QImage::Format_RGB32);
    picture.fill(QColor(70, 130, 180));
    TTableModel table;
    table.SetColCount(3);
    table.SetRowCount(3);
    table.SetFixedRows(1);
    for (int i = 0; i < 3; ++i) {
      table.SetColWidth(i, 60);
      table.SetRowHeight(i, 22);
    }
    for (TableFlag f : {TableFlag::FixedVertLine, TableFlag::FixedHorzLine, TableFlag::VertLine, TableFlag::HorzLine})
      table.SetFlag(f, true);
    table.SetTitleText("Таблица");
    const char* cells[3][3] = {{"Год", "План", "Факт"}, {"2025", "[fn](yellow)12", "11"}, {"2026", "14", "[dg](1)"}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) table.SetCell(c, r, cells[r][c]);
    table.SetOffsLeft(1);
    table.SetOffsRight(30);
    const std::string words =
        "Текст идет рядом с объектом, пока хватает его высоты, а затем продолжается под ним на всю "
        "ширину набора. Строки выравниваются по ширине своей колонки, последняя строка абзаца не "
        "растягивается.";
    const std::string source = ProgramFile("shot.txt");
    if (!picture.save(QString::fromStdString(ProgramFile("shot.png")), "png") ||
        !WriteFileTable(table, ProgramFile("shot.tbl")) ||
        !WriteFileAtomic(source, "[h1]Объекты спецнабора\r\n"
                                 "[g](src=\"shot.png\" align=\"right\" hspace=\"4\" title=\"Рисунок справа\")\r\n" +
                                     words + " " + words + "[/p]\r\n"
                                     "[t](shot.tbl)\r\n" + words + "[/p]\r\n"
                                     "[l](type=\"1\" lidelim=\".\" shift=\"55%\")\r\n"
                                     "[li]Первый пункт\r\n[li]Второй пункт\r\n[li]Третий пункт\r\n[/l]\r\n" +
                                     words + "[/p]\r\n"
                                     "[o](fgtype=\"1\" penclr=\"blue\" penwdh=\"2\" brushclr=\"yellow\" brushstl=\"bsSolid\")\r\n"
                                     "[pp]Абзац в рамке с желтой заливкой. " + words + "[/p]\r\n[/o]\r\n"))
      return false;
    if (!TypesetFromEditor(source)) return false;
    FormShowFileC->SetScrollTop(page * SpecScreen().ScreenPageHeight);
    return true;
  }
  if (name == "formulaeditor") {
    // The formula editor opened on a formula of the editor's text, drawn at size 16.
    ShowFileEditorWindow();
    OpenFormMathFormulEditOn("S=Summa(a_i*x^i, i=1, n) & space(15) & r=Sqrt(x^2+y^2)");
    FormMathFormulEdit->seSize->setValue(16);
    FormMathFormulEdit->bbGrafFormulClick();
    FormMathFormulEdit->bbBuffClick();
    return true;
  }
  if (name == "zoomeditor") {
    // The zoom editor over the table editor, on the table's template, one font step up.
    TFormUTable* table = GetFormUTable();
    table->show();
    table->mmStrs->setPlainText(ToQt("Итог по строке [s]S=Summa(a_i, i=1, n)[/s] руб.\nСтавка [s]p=r/100[/s] %"));
    ScaleEditTarget = "FormUtable_Patt";
    Ui().SetClipboardText(TableTextFromQt(table->mmStrs->toPlainText()));
    TFormSpecSetScaleEdit* w = EnsureFormSpecSetScaleEdit();
    w->setModal(false);
    w->show();
    w->bbPlusClick();
    w->mmInfo->moveCursor(QTextCursor::End);
    w->mmInfo->insertPlainText(ToQt(" годовых"));
    return true;
  }
  if (name == "zoomline") {
    // The zoomed formula line over the page viewer: the viewer's double click on a formula line.
    const std::string source = ProgramFile("shot.txt");
    if (!WriteFileAtomic(source, "[h1]Формулы\r\n"
                                 "[p]Площадь круга [s]S=pi*r^2[/s], длина окружности [s]L=2*pi*r[/s].[/p]\r\n"
                                 "[p]Сумма ряда: [s]Summa(1/Sqr(n), n=1, Inf)=Sqr(pi)/6[/s][/p]\r\n"))
      return false;
    const SpecRunState& run = SpecRun();
    if (!TypesetFromEditor(source) || run.SpecFormulaLineTops.Count() < 2) return false;
    ZoomLineY = std::atoi(run.SpecFormulaLineTops[1].c_str()) + 2;
    TFormSpecSetScaleRect* w = EnsureFormSpecSetScaleRect();
    w->setModal(false);
    w->show();
    w->bbPlusClick();
    return true;
  }
  if (name == "pagerange") {
    TFormSelectDocShow* w = EnsureFormSelectDocShow();
    w->SetPageCount(12);
    w->show();
    w->rgSelectSpan->SetItemIndex(1);
    return true;
  }
  if (name == "symbols") {
    TFormDemoSSHBrowser* w = GetFormDemoSSHBrowser();
    w->show();
    w->cmbTab->setCurrentIndex(page >= 0 && page < w->cmbTab->count() ? page : 0);
    w->cmbTabChange();
    for (int k = 0; k < 3 && k < static_cast<int>(w->SymbolLinks.size()); ++k) w->SymbolClick(k);
    if (!w->cbLine->isChecked()) w->cbLine->click();
    return true;
  }
  if (name == "codepages") {
    GetFormDemoCodeBrowser()->show();
    return true;
  }
  if (name == "webbrowser") {
    const std::string source = ProgramFile("shot.txt");
    if (!WriteFileAtomic(source, "[h]Показ формат-ресурса\r\n[p]Текст с [b]жирным[/b], [i]курсивом[/i] и "
                                 "[u]подчеркиванием[/u].\r\n[l](1)\r\n[li]Первый пункт\r\n[li]Второй пункт\r\n[/l]\r\n") ||
        !ExportMarkupFile(source, ProgramFile(kHtmlShowFile), true))
      return false;
    TFormDemoBrowser* w = GetFormDemoBrowser();
    w->Navigate(ProgramFile(kHtmlShowFile));
    w->show();
    return true;
  }
  if (name == "webtables") {
    const std::string page = ProgramFile("Склад.htm");
    if (!WriteFileAtomic(page, Cp1251ToUtf8(
                                   "<html><body><h3>Остатки на складах</h3>"
                                   "<table border=1><tr><th>Товар</th><th>Север</th><th>Юг</th></tr>"
                                   "<tr><td>Мука</td><td>120</td><td>85</td></tr><tr><td>Сахар</td><td>40</td><td>62</td></tr></table>"
                                   "<p>Поставщики:</p><table border=1><tr><td>ООО «Зерно»</td><td>Тверь</td></tr>"
                                   "<tr><td>АО «Сладко»</td><td>Липецк</td></tr></table>"
                                   "<p>Итоги месяца:</p><table border=1 bgcolor=\"#E8F0FF\"><tr><td>Приход</td><td>307</td></tr>"
                                   "<tr><td>Расход</td><td>251</td></tr></table></body></html>")))
      return false;
    GetFormUTable()->show();
    TFormDemoBrowser* w = GetFormDemoBrowser();
    w->EnterWebMode();
    w->cmbURL->setEditText(ToQt(page));
    w->show();
    if (!w->bbLoadFileClick()) return false;
    w->PickTable(1);
    w->HoverTable(2);
    w->resize(760, 560);
    return true;
  }
  TFormComplexEdit* block = GetFormComplexEdit();
  block->show();
  if (auto* tabs = block->findChild<QTabWidget*>(QStringLiteral("pcComplexEdit")); tabs && page >= 0 && page < tabs->count())
    tabs->setCurrentIndex(page);
  QWidget* over = nullptr;
  if (name == "lists") over = GetFormUpdateFile();
  else if (name == "dirmanager" || name == "fileprogress") over = GetFormDirFileOper();
  else if (name == "stepdialog") over = GetFormEditControl2();
  else if (name == "outdir") over = GetFormEditOutdir();
  else if (name == "changedfiles") over = GetFormListChangeFiles();
  else if (name != "pageblock") return false;
  if (over) {
    over->show();
    over->raise();
    over->activateWindow();
  }
  if (name == "fileprogress") ShowFileProgressSample();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s WINDOW picture.png [page]\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  StartKorvixProcess();
  InitKorvixResources();
  InitSharedState();
  // Messages are recorded, not shown: nothing may stand in front of the window.
  SetUiPort(std::make_unique<QueuedUiPort>());
  RegisterKorvixParts();
  const std::string name = argv[1];
  const QString picture = QString::fromLocal8Bit(argv[2]);
  if (name == "pagesamples") return WritePageSamples(picture) ? 0 : 1;
  if (name == "tableicons") return WriteTableIcons(picture) ? 0 : 1;
  if (name == "specexamples") return WriteSpecExamples(picture) ? 0 : 1;
  if (!ShowWindow(name, argc > 3 ? std::atoi(argv[3]) : 0)) {
    std::fprintf(stderr, "unknown window %s\n", name.c_str());
    return 2;
  }
  int rc = 0;
  QTimer::singleShot(1500, &app, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->repaint();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(picture, "PNG")) {
      std::fprintf(stderr, "no picture written to %s\n", argv[2]);
      rc = 1;
    }
    QCoreApplication::exit(rc);  // not quit(): that would ask the windows to close
  });
  app.exec();
  // The windows are left as they are: closing them would run their closing handlers (a run-step
  // dialog closing ends a run that never began).
  return rc;
}
