// The controls of pages 0 to 4 of the page block and the window's handlers that keep them in
// step: the context grid's in-place editor and menus, the line range, page 1's code-page boxes,
// the list page's level controls and the file-operation page's content box.
#include <cmath>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "context/ContextTableFile.h"
#include "foundation/ControlKeys.h"
#include "foundation/TypingGrid.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/FileIO.h"
#include "foundation/TextHelpers.h"
#include "foundation/WindowSlots.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditBuild.h"
#include "pageblock/FormProtdebug.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/LineConvert.h"

using namespace complexedit;

namespace {

// "stem_p": the name of a control that exists once per page.
QByteArray N(const char* stem, int page) { return QByteArray(stem) + '_' + QByteArray::number(page); }

// The order fixes the item indexes of the cmbInpText boxes, so an insertion in the middle shifts
// the meaning of each later index.
const char* const kInputKinds[] = {"Входной каталог", "Входной файл", "Буфер Clipboard", "Левый список", "Правый список"};
const char* const kTemplates[] = {"*.*", "*.txt", "*.htm;*.html"};

// Given a widget, the grid becomes that widget's layout. BuildListPage passes null instead and
// gets a free grid, which it then nests in the page's own layout.
QGridLayout* GridOf(QWidget* w) {
  auto* g = new QGridLayout(w);
  g->setContentsMargins(6, 4, 6, 4);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  return g;
}

}  // namespace

// ---- Pages 0 to 2 ----

// The controls made once per page are made by name; their members are looked up afterwards, those
// of page p when it is made (a page's look-up of another page's names would walk the whole
// window for names not made yet).
void TFormComplexEdit::BindPageMembers(int p) {
// The member's own name is turned into the object name to look for, and its declared type into the
// type searched. findChild gives null when either does not match, so a renamed member or control
// ends as a null pointer at run time, not as a compile error.
#define KORVIX_BIND_ON(page, member)                                                                 \
  do {                                                                                               \
    if (p == (page)) member = findChild<std::remove_pointer_t<decltype(member)>*>(QString::fromLatin1(#member)); \
  } while (false)
// The page suffix is pasted on before the inner macro makes a string of the name: stem lbInpText
// and page 1 give the member lbInpText_1 and the search text "lbInpText_1".
#define KORVIX_BIND3(stem) KORVIX_BIND_ON(0, stem##_0); KORVIX_BIND_ON(1, stem##_1); KORVIX_BIND_ON(2, stem##_2)
  KORVIX_BIND3(lbInpText);
  KORVIX_BIND3(cmbInpText);
  KORVIX_BIND3(lbOutText);
  KORVIX_BIND3(cmbOutText);
  KORVIX_BIND3(gbInpParam);
  KORVIX_BIND3(gbOutParam);
  KORVIX_BIND3(lbInpdir);
  KORVIX_BIND3(edInpdir);
  KORVIX_BIND3(bbInpdir);
  KORVIX_BIND3(lbInpfile);
  KORVIX_BIND3(cmbInpfile);
  KORVIX_BIND3(cbSubdir);
  KORVIX_BIND3(lbRegim);
  KORVIX_BIND3(cmbRegim);
  // Page 1 is left out because BuildReplacePage assigns its code-page controls to their members
  // directly.
  KORVIX_BIND_ON(0, lbInpcode_0);
  KORVIX_BIND_ON(2, lbInpcode_2);
  KORVIX_BIND_ON(0, cmbInpcode_0);
  KORVIX_BIND_ON(2, cmbInpcode_2);
  KORVIX_BIND3(lbOutdir);
  KORVIX_BIND3(edOutdir);
  KORVIX_BIND3(bbOutdir);
  KORVIX_BIND3(lbRabdir);
  KORVIX_BIND3(edRabdir);
  KORVIX_BIND3(cbProtocol);
  KORVIX_BIND3(cbStatistic);
  // These names break the common pattern: page 0 writes "prot" in lower case, and page 2's
  // continue button below is bbContinue1_2. BuildReplacePage makes the same exceptions when it
  // names the controls.
  KORVIX_BIND_ON(0, lbViewprot_0);
  KORVIX_BIND_ON(1, lbViewProt_1);
  KORVIX_BIND_ON(2, lbViewProt_2);
  KORVIX_BIND3(cmbViewProt);
  KORVIX_BIND3(bbBegin);
  KORVIX_BIND_ON(0, bbContinue_0);
  KORVIX_BIND_ON(1, bbContinue_1);
  KORVIX_BIND_ON(2, bbContinue1_2);
  KORVIX_BIND3(lbProtoc);
  KORVIX_BIND3(bbProtoc);
  KORVIX_BIND3(bbSaveProt);
#undef KORVIX_BIND3
#undef KORVIX_BIND_ON
}

// Builds page 0, 1 or 2 from one plan. The shared controls are held in locals and named "stem_p";
// BindPageMembers fills the members near the end. Page 1 adds its recoding table and code pages,
// page 2 its two register groups, and page 0 leaves its lower part to BuildContextTable, which
// therefore has to come after this call.
void TFormComplexEdit::BuildReplacePage(int p) {
  QWidget* sheet = PageSheet(p);
  auto* lbInpText = Label(sheet, N("lbInpText", p).constData(), "Входной текст:");
  auto* cmbInpText = Combo(sheet, N("cmbInpText", p).constData(), {}, -1, false);
  for (const char* kind : kInputKinds) cmbInpText->addItem(ToQt(TranslateStr(kind)));
  cmbInpText->setCurrentIndex(0);
  auto* lbOutText = Label(sheet, N("lbOutText", p).constData(), "Выходной текст:");
  auto* cmbOutText =
      Combo(sheet, N("cmbOutText", p).constData(), {"Выходной каталог", "Буфер Clipboard", "Левый список", "Правый список"}, 0, false);

  // Input group.
  auto* gbInp = Group(sheet, N("gbInpParam", p).constData(), " Параметры ввода ");
  auto* lbInpdir = Label(gbInp, N("lbInpdir", p).constData(), "Входной каталог:");
  SetCaptionKey(lbInpdir, "Входной каталог:");
  auto* edInpdir = Edit(gbInp, N("edInpdir", p).constData());
  auto* bbInpdir = Button(gbInp, N("bbInpdir", p).constData(), "Выбрать");
  auto* lbInpfile = Label(gbInp, N("lbInpfile", p).constData(), "Шаблоны входных файлов:");
  auto* cmbInpfile = Combo(gbInp, N("cmbInpfile", p).constData(), {kTemplates[0], kTemplates[1], kTemplates[2]}, 0, true);
  auto* cbSubdir = Check(gbInp, N("cbSubdir", p).constData(), "Искать в подкаталогах", true);
  auto* lbRegim = Label(gbInp, N("lbRegim", p).constData(), "Режим замены:");
  auto* cmbRegim = Combo(gbInp, N("cmbRegim", p).constData(), {"По списку файлов", "По содержимому"}, 1, false);
  cmbRegim->setEnabled(false);
  auto* gi = GridOf(gbInp);
  gi->addWidget(lbInpdir, 0, 0, 1, 3);
  gi->addWidget(edInpdir, 1, 0, 1, 2);
  gi->addWidget(bbInpdir, 1, 2);
  gi->addWidget(lbInpfile, 2, 0);
  gi->addWidget(cmbInpfile, 2, 1, 1, 2);
  gi->addWidget(lbRegim, 3, 0);
  gi->addWidget(cmbRegim, 3, 1, 1, 2);
  gi->addWidget(cbSubdir, 4, 0, 1, 3);
  // Only page 1 has both an input and an output code page, with longer lists of its own; the other
  // pages get a single box of four items.
  if (p == 1) {
    cbTabuse_1 = Check(gbInp, "cbTabuse_1", "Использовать таблицу перекодировки", false);
    bbTabuse_1 = Button(gbInp, "bbTabuse_1", "Задать таблицу перекодировки");
    bbTabuse_1->setEnabled(false);
    lbInpCode_1 = Label(gbInp, "lbInpCode_1", "Входная кодировка:");
    cmbInpcode_1 = Combo(gbInp, "cmbInpcode_1", kInputCodeItems, 0, false);
    lbOutcode_1 = Label(gbInp, "lbOutcode_1", "Выходная кодировка:");
    cmbOutcode_1 = Combo(gbInp, "cmbOutcode_1", kOutputCodeItems, 0, false);
    bbListCode = Button(gbInp, "bbListCode", "Реестр кодов");
    // Hidden until CodePageCloseUp finds one of the two boxes on its typed-number item.
    bbListCode->hide();
    connect(bbListCode, &QPushButton::clicked, this, &TFormComplexEdit::bbListCodeClick);
    gi->addWidget(cbTabuse_1, 5, 0, 1, 2);
    gi->addWidget(bbTabuse_1, 6, 0, 1, 3);
    gi->addWidget(lbInpCode_1, 7, 0);
    gi->addWidget(cmbInpcode_1, 7, 1, 1, 2);
    gi->addWidget(lbOutcode_1, 8, 0);
    gi->addWidget(cmbOutcode_1, 8, 1, 1, 2);
    gi->addWidget(bbListCode, 9, 1, 1, 2);
  } else {
    auto* lbInpcode = Label(gbInp, N("lbInpcode", p).constData(), "Входная кодировка:");
    auto* cmbInpcode = Combo(gbInp, N("cmbInpcode", p).constData(), {"Win1251", "DOS", "KOI8-R", "Auto"}, 0, false);
    gi->addWidget(lbInpcode, 5, 0);
    gi->addWidget(cmbInpcode, 5, 1, 1, 2);
  }

  // Output group (the protocol kind lies in it: its hover rectangle is counted from the group).
  auto* gbOut = Group(sheet, N("gbOutParam", p).constData(), " Параметры вывода ");
  // Without tracking, moves would arrive only while a mouse button is held. eventFilter hands the
  // moves over this group to HoverDropDown.
  gbOut->setMouseTracking(true);
  gbOut->installEventFilter(this);
  auto* lbOutdir = Label(gbOut, N("lbOutdir", p).constData(), "Выходной (рабочий) каталог:");
  SetCaptionKey(lbOutdir, "Выходной (рабочий) каталог:");
  auto* edOutdir = Edit(gbOut, N("edOutdir", p).constData());
  auto* bbOutdir = Button(gbOut, N("bbOutdir", p).constData(), "Параметры");
  auto* lbRabdir = Label(gbOut, N("lbRabdir", p).constData(), "Рабочий каталог (для копий):");
  auto* edRabdir = Edit(gbOut, N("edRabdir", p).constData());
  auto* cbProtocol = Check(gbOut, N("cbProtocol", p).constData(), "Только протокол", false);
  auto* cbStatistic = Check(gbOut, N("cbStatistic", p).constData(), "Статистика для протокола", true);
  // The name has to match the spelling BindPageMembers looks for, which differs on page 0.
  auto* lbViewprot = Label(gbOut, p == 0 ? "lbViewprot_0" : N("lbViewProt", p).constData(), "Вид протокола:");
  auto* cmbViewProt = Combo(gbOut, N("cmbViewProt", p).constData(),
                            {"Кратко-информационный", "Строки поиска/замены", "Список измененных файлов",
                             "Список неизмененных файлов", "Без протокола"},
                            0, false);
  // The five common items have indexes 0 to 4, so this one gets 5, the index that ShowProtocolKind
  // and eventFilter test for.
  if (p == 0) cmbViewProt->addItem(ToQt(TranslateStr("Отладочный (DblClick)")));
  auto* go = GridOf(gbOut);
  go->addWidget(lbOutdir, 0, 0, 1, 3);
  go->addWidget(edOutdir, 1, 0, 1, 2);
  go->addWidget(bbOutdir, 1, 2);
  go->addWidget(lbRabdir, 2, 0, 1, 3);
  go->addWidget(edRabdir, 3, 0, 1, 3);
  go->addWidget(lbViewprot, 4, 0);
  go->addWidget(cmbViewProt, 4, 1, 1, 2);
  go->addWidget(cbProtocol, 5, 0);
  go->addWidget(cbStatistic, 5, 1, 1, 2);
  if (p == 0) {
    cbCase_0 = Check(gbOut, "cbCase_0", "Без учета регистра", false);
    cbSharfile_0 = Check(gbOut, "cbSharfile_0", "Сводный файл строк редакции", false);
    go->addWidget(cbCase_0, 6, 0);
    go->addWidget(cbSharfile_0, 6, 1, 1, 2);
  }
  // rowCount is one past the last row used, so the stretch falls on an empty row that takes the
  // spare height and keeps the controls together at the top. Page 1 fills rows 0 to 9 of the input
  // group, which puts the stretch on row 10.
  gi->setRowStretch(gi->rowCount(), 1);
  go->setRowStretch(go->rowCount(), 1);

  // Start, continue and the protocol.
  auto* bbBegin = Button(sheet, N("bbBegin", p).constData(), "Начать");
  // Page 2's name is an exception here as well, matched by the binding of bbContinue1_2.
  auto* bbContinue = Button(sheet, p == 2 ? "bbContinue1_2" : N("bbContinue", p).constData(), "Продолжить");
  auto* lbProtoc = Label(sheet, N("lbProtoc", p).constData(), "Протокол:");
  auto* bbProtoc = Button(sheet, N("bbProtoc", p).constData(), "Показать");
  auto* bbSaveProt = Button(sheet, N("bbSaveProt", p).constData(), "Сохранить");
  connect(bbProtoc, &QPushButton::clicked, this, &TFormComplexEdit::bbProtocClick);

  auto* top = new QHBoxLayout;
  top->addWidget(lbInpText);
  top->addWidget(cmbInpText, 1);
  top->addSpacing(12);
  top->addWidget(lbOutText);
  top->addWidget(cmbOutText, 1);
  auto* groups = new QHBoxLayout;
  groups->addWidget(gbInp, 1);
  groups->addWidget(gbOut, 1);
  auto* run = new QHBoxLayout;
  // On page 2 the two run buttons go into the group for the text inside the files, built further
  // down.
  if (p != 2) {
    run->addWidget(bbBegin);
    run->addWidget(bbContinue);
  }
  run->addStretch(1);
  run->addWidget(lbProtoc);
  run->addWidget(bbProtoc);
  run->addWidget(bbSaveProt);

  auto* lay = new QVBoxLayout(sheet);
  lay->setContentsMargins(6, 6, 6, 0);
  lay->setSpacing(4);
  lay->addLayout(top);
  lay->addLayout(groups);
  if (p == 2) {
    // The run inside the files and the renaming of their names.
    gbCaseText_2 = Group(sheet, "gbCaseText_2", " Замена регистра внутри файла ");
    auto* ct = new QHBoxLayout(gbCaseText_2);
    // The buttons were made as children of the sheet; adding them to this layout moves them into
    // the group. The look-up by name still finds them, as findChild searches all levels.
    ct->addWidget(bbBegin);
    ct->addWidget(bbContinue);
    ct->addStretch(1);
    gbCaseName_2 = Group(sheet, "gbCaseName_2", " Замена регистра в имени файла ");
    lbWork_2 = Label(gbCaseName_2, "lbWork_2", "Тип преобразования:");
    cmbWork_2 =
        Combo(gbCaseName_2, "cmbWork_2", {"На нижний регистр", "На верхний регистр", "Поменять регистры"}, 0, false);
    bbBegin2_2 = Button(gbCaseName_2, "bbBegin2_2", "Начать");
    auto* cn = new QHBoxLayout(gbCaseName_2);
    cn->addWidget(lbWork_2);
    cn->addWidget(cmbWork_2, 1);
    cn->addWidget(bbBegin2_2);
    lay->addWidget(gbCaseText_2);
    lay->addWidget(gbCaseName_2);
  }
  // The row belongs to no layout yet on page 0. BuildContextTable inserts the line range into it
  // and then adds it below the table.
  if (p == 0) {
    // Page 0 puts its run buttons under the context table (BuildContextTable).
    runRow0_ = run;
  } else {
    lay->addStretch(1);
    lay->addLayout(run);
    lay->addWidget(PageStatusBar(p));
  }
  // Runs once all controls of the page exist, since a name looked up earlier would give null.
  // BuildContextTable relies on cmbViewProt_0 being set here.
  BindPageMembers(p);

  if (p == 1) {
    // The activated signal comes from the user's choice only. Code that sets the index itself must
    // call the CloseUp handler if the box and the registry button are to follow.
    connect(cmbInpcode_1, &QComboBox::activated, this, &TFormComplexEdit::cmbInpcode_1CloseUp);
    connect(cmbOutcode_1, &QComboBox::activated, this, &TFormComplexEdit::cmbOutcode_1CloseUp);
  }
  // The conditionals pick the member pointers themselves, not copies, because MakeTemplateMenu
  // writes the new menu and actions into them. The action names take a trailing digit: page 1
  // gives "pmInpfile_11" and "pmInpfile_12".
  MakeTemplateMenu(cmbInpfile, p == 0 ? ppmInpfile_0 : p == 1 ? ppmInpfile_1 : ppmInpfile_2,
                   p == 0 ? pmInpfile_01 : p == 1 ? pmInpfile_11 : pmInpfile_21, (N("pmInpfile", p) + "1").constData(),
                   p == 0 ? pmInpfile_02 : p == 1 ? pmInpfile_12 : pmInpfile_22, (N("pmInpfile", p) + "2").constData(), p);
}

// Completes page 0 with the query row, the context grid and the line range. It needs
// BuildReplacePage(0) before it: that call leaves runRow0_, the bound cmbViewProt_0 and the
// sheet's vertical layout, all used below.
void TFormComplexEdit::BuildContextTable() {
  QWidget* sheet = tsConvCntx;
  lbQuery_0 = Label(sheet, "lbQuery_0", " Файл запроса:");
  cmbQuery_0 = Combo(sheet, "cmbQuery_0", {"Выбор в диалоге (DblClick)", "Системный файл", "База данных"}, 0, true);
  bbSavecntx_0 = Button(sheet, "bbSavecntx_0", "Сохранить запрос");
  bbLoadcntx_0 = Button(sheet, "bbLoadcntx_0", "Загрузить запрос");

  // Row 0 of the grid carries the titles as ordinary cells, which is why the real headers are
  // hidden and the code below treats rows from 1 on as data.
  sgTask_0 = Named(new TTypingGrid<QTableWidget>(2, 4, sheet), "sgTask_0");
  // Tab goes through the search, replacement and comment cells, from the cell editor as from the
  // grid itself, and past the last comment into the row for new entries: never into the page's
  // other controls.
  TypeAsContextGrid(sgTask_0, TaskColumnTyped, [this] { shCol_0->show(); });
  sgTask_0->horizontalHeader()->hide();
  sgTask_0->verticalHeader()->hide();
  sgTask_0->verticalHeader()->setDefaultSectionSize(22);
  sgTask_0->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own cell editors stay shut; edTask_0 is laid over the current cell in their place.
  sgTask_0->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgTask_0->setMouseTracking(true);
  sgTask_0->viewport()->setMouseTracking(true);
  // The filter on the viewport sees its resizing, which refits the columns, and its mouse moves,
  // which show the text of the cell underneath.
  sgTask_0->viewport()->installEventFilter(this);
  // A letter typed while the grid has the keyboard (after Enter or Alt+Del, after a click on a
  // row's number) goes into the current cell, of the row shown.
  TypeIntoCurrentCell(sgTask_0, [this]() -> QWidget* { return OpenTaskEditorForTyping(); });
  // Gives eventFilter the row keys, such as Alt+Del, while the grid and not the cell editor has
  // the keyboard.
  sgTask_0->installEventFilter(this);
  sgTask_0->setColumnWidth(0, 30);
  sgTask_0->setColumnWidth(1, 210);
  sgTask_0->setColumnWidth(2, 210);
  sgTask_0->setColumnWidth(3, 110);
  {
    // A new table has its titles and one empty row numbered 1. This first SetTaskTable runs before
    // edTask_0 is made, the case its test of the pointer is there for.
    ContextTable t;
    t.Titles = {TranslateStr("NN"), TranslateStr("КОНТЕКСТ ПОИСКА"), TranslateStr("КОНТЕКСТ ЗАМЕНЫ"),
                TranslateStr("КОММЕНТАРИЙ")};
    t.Rows.push_back({"1", "", "", ""});
    SetTaskTable(t);
  }
  edTask_0 = Edit(sheet, "edTask_0");
  edTask_0->setFrame(false);
  edTask_0->installEventFilter(this);
  // The function is asked for the current cell at the time of use, so the typing rules follow the
  // selection without being told of each change.
  TypingRulesOf(sgTask_0)->TakeCellEditor(edTask_0, [this] { return sgTask_0->currentIndex(); });
  ParkTaskEditor();
  // The red mark comes up when the table is edited and goes when it is clicked or the table is
  // cleared. The callback handed to the grid above reads this member when it is called, so no
  // typing may happen before the mark exists.
  shCol_0 = Named(new QFrame(sheet), "shCol_0");
  shCol_0->setFixedSize(12, 12);
  shCol_0->setStyleSheet(QStringLiteral("background-color: red; border-radius: 6px;"));
  SetHint(shCol_0, "Индикатор несоответствия Файла запроса и Таблицы контекстов");
  shCol_0->installEventFilter(this);
  shCol_0->hide();
  cbDiap_0 = Check(sheet, "cbDiap_0", "В диапазоне строк:", false);
  // 1 and -1 are the resting values of the range; cbDiap_0Click puts them back when the range is
  // switched off.
  edDiap1_0 = Edit(sheet, "edDiap1_0", "1");
  edDiap2_0 = Edit(sheet, "edDiap2_0", "-1");
  for (QLineEdit* e : {edDiap1_0, edDiap2_0}) {
    e->setEnabled(false);
    e->setFixedWidth(60);
    InstallKeyFilter(e, [e](QKeyEvent* k) { return FilterDigitKey(e, k, false, false); });
  }

  // The grid's menu.
  ppmTask_0 = Named(new QMenu(this), "ppmTask_0");
  // The caption is translated and the object name is not, so an action can be found by name in any
  // language.
  auto item = [this](const char* name, const char* caption) {
    QAction* a = ppmTask_0->addAction(ToQt(TranslateStr(caption)));
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  pmTask_0 = item("pmTask_0", "Развернуть таблицу");
  pmTask_1 = item("pmTask_1", "Очистить таблицу");
  ppmTask_0->addSeparator();
  pmTask_3 = item("pmTask_3", "Спецсимволы контекста поиска");
  pmTask_4 = item("pmTask_4", "Спецсимволы контекста замены");
  ppmTask_0->addSeparator();
  pmTask_6 = item("pmTask_6", "Добавить строку в таблицу");
  pmTask_7 = item("pmTask_7", "Удалить строку из таблицы");
  pmTask_8 = item("pmTask_8", "Вставить строку в таблицу");
  ppmTask_0->addSeparator();
  pmTask_10 = item("pmTask_10", "Копировать строку в буфер");
  pmTask_11 = item("pmTask_11", "Записать строку из буфера");
  pmTask_12 = item("pmTask_12", "Просмотреть в редакторе");
  ppmTask_0->addSeparator();
  pmTask14 = item("pmTask14", "Восстановить текущую строку");
  // There is no row to restore until sgTask_0Click has stored one.
  pmTask14->setEnabled(false);
  // The editor covers the current cell and receives the right click there, so it needs the same
  // menu; otherwise the line edit would show Qt's standard one.
  for (QWidget* w : {static_cast<QWidget*>(sgTask_0), static_cast<QWidget*>(edTask_0)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) {
      ppmTask_0->popup(w->mapToGlobal(pos));
    });
  }
  // The row keys of the grid, as the menu gives them. A command that moves the rows or the current
  // row parks the editor, which stood over the cell chosen before: what is typed next goes into
  // the grid's current cell.
  auto rowKey = [this](int key, Qt::KeyboardModifiers shift, bool park, bool indicator) {
    // The menu sends the grid the key that does the same job, so both ways share one
    // implementation. The two flags say whether the editor is parked and whether the red mark is
    // shown: copying a row does neither, pasting only parks, and adding, deleting or inserting a
    // row does both.
    HandleGridRowKey(sgTask_0, key, shift, 4, true);
    if (park) {
      // The grid takes the focus first, because hiding a widget that has the focus lets Qt pass it
      // on to another control of the page.
      sgTask_0->setFocus();
      ParkTaskEditor();
    }
    // Comes after the parking, as it opens the editor again over the cell that is current once the
    // row has gone.
    if (key == Qt::Key_Delete) ShowTaskCellAfterDelete();
    if (indicator) shCol_0->show();
  };
  connect(pmTask_6, &QAction::triggered, this, [rowKey] { rowKey(Qt::Key_Return, Qt::NoModifier, true, true); });
  connect(pmTask_7, &QAction::triggered, this, [rowKey] { rowKey(Qt::Key_Delete, Qt::AltModifier, true, true); });
  connect(pmTask_8, &QAction::triggered, this, [rowKey] { rowKey(Qt::Key_Insert, Qt::AltModifier, true, true); });
  connect(pmTask_10, &QAction::triggered, this, [rowKey] { rowKey(Qt::Key_C, Qt::ControlModifier, false, false); });
  connect(pmTask_11, &QAction::triggered, this, [rowKey] { rowKey(Qt::Key_V, Qt::ControlModifier, true, false); });
  connect(pmTask_0, &QAction::triggered, this, &TFormComplexEdit::pmTaskClick);
  connect(sgTask_0, &QTableWidget::cellDoubleClicked, this, [this](int, int) { pmTaskClick(); });
  connect(pmTask_1, &QAction::triggered, this, &TFormComplexEdit::pmTask_1Click);
  connect(pmTask_3, &QAction::triggered, this, [this] { InsertSearchContext(edTask_0); });
  connect(pmTask_4, &QAction::triggered, this, [this] { InsertReplaceContext(edTask_0); });
  connect(pmTask_12, &QAction::triggered, this, &TFormComplexEdit::pmTask_12Click);
  connect(pmTask14, &QAction::triggered, this, &TFormComplexEdit::pmTask14Click);

  // The query box's menu.
  ppmQuery_0 = Named(new QMenu(this), "ppmQuery_0");
  pmQuery_01 = ppmQuery_0->addAction(ToQt(TranslateStr("Добавить запрос")));
  pmQuery_01->setObjectName(QStringLiteral("pmQuery_01"));
  pmQuery_02 = ppmQuery_0->addAction(ToQt(TranslateStr("Удалить запрос")));
  pmQuery_02->setObjectName(QStringLiteral("pmQuery_02"));
  // Adding a query goes through the same handler as Enter in the box, and removing one, below,
  // through that of Alt+Del.
  connect(pmQuery_01, &QAction::triggered, this, [this] {
    HandleSourceComboKey(cmbQuery_0, Qt::Key_Return, Qt::NoModifier);
    PageSettingsChanged[0] = true;
  });
  connect(pmQuery_02, &QAction::triggered, this, [this] {
    HandleSourceComboKey(cmbQuery_0, Qt::Key_Delete, Qt::AltModifier);
    PageSettingsChanged[0] = true;
  });
  // The line edit inside an editable combo box is a widget of its own and gets the mouse events
  // over the text, so menu and filter are set on both.
  for (QWidget* w : {static_cast<QWidget*>(cmbQuery_0), static_cast<QWidget*>(cmbQuery_0->lineEdit())}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    w->installEventFilter(this);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) {
      ppmQuery_0->popup(w->mapToGlobal(pos));
    });
  }

  // Each move of the current cell, by mouse, key or code, leads to sgTask_0SelectCell, unless the
  // grid's signals are held at that moment.
  connect(sgTask_0, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { sgTask_0SelectCell(row, col); });
  // A click on the cell that is already current changes nothing and sends no currentCellChanged,
  // so the click is handled separately.
  connect(sgTask_0, &QTableWidget::cellClicked, this, [this](int, int) { sgTask_0Click(); });
  // The editor is a child of the sheet, not of the grid's viewport, so scrolling does not carry it
  // along; it has to be placed anew each time.
  connect(sgTask_0->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { PlaceTaskEditor(sgTask_0->currentRow(), sgTask_0->currentColumn()); });
  connect(sgTask_0->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { PlaceTaskEditor(sgTask_0->currentRow(), sgTask_0->currentColumn()); });
  connect(edTask_0, &QLineEdit::textChanged, this, [this](const QString& text) {
    // edTask_0Change: the cell follows its editor.
    const int r = sgTask_0->currentRow();
    const int c = sgTask_0->currentColumn();
    // A hidden editor stands for no cell, so whatever its text does then must not reach the grid.
    if (r < 1 || !TaskColumnTyped(c) || edTask_0->isHidden()) return;
    QTableWidgetItem* cell = sgTask_0->item(r, c);
    if (!cell) sgTask_0->setItem(r, c, cell = new QTableWidgetItem);
    // Equal text means nothing was edited, and the red mark has to stay as it is.
    if (cell->text() == text) return;
    cell->setText(text);
    NumberTypedGridRow(sgTask_0, r);
    shCol_0->show();
  });
  connect(cbDiap_0, &QCheckBox::toggled, this, &TFormComplexEdit::cbDiap_0Click);
  // Text that does not pass IsDigits leaves the last good value in place, so a half-typed entry
  // does not disturb the range.
  connect(edDiap1_0, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (IsDigits(FromQt(t))) LineRangeFirst = t.toInt();
  });
  // The last line also accepts "-1" as a whole, the value the field starts with; the first line
  // does not.
  connect(edDiap2_0, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (IsDigits(FromQt(t)) || t == QStringLiteral("-1")) LineRangeLast = t.toInt();
  });
  connect(cmbViewProt_0, &QComboBox::activated, this, &TFormComplexEdit::cmbViewProt_0Change);
  cmbViewProt_0->installEventFilter(this);

  auto* query = new QHBoxLayout;
  query->addWidget(lbQuery_0);
  query->addWidget(cmbQuery_0, 1);
  query->addWidget(bbSavecntx_0);
  query->addWidget(bbLoadcntx_0);
  query->addWidget(shCol_0);
  QHBoxLayout* range = runRow0_;
  // The row starts as begin, continue, stretch, protocol label and its buttons. Inserted at 2, 3
  // and 4, the range stands right after the continue button and pushes the stretch to 5, so the
  // protocol controls stay at the right edge.
  range->insertWidget(2, cbDiap_0);
  range->insertWidget(3, edDiap1_0);
  range->insertWidget(4, edDiap2_0);
  // BuildReplacePage gave the sheet a QVBoxLayout, and the cast holds only as long as it does.
  auto* lay = static_cast<QVBoxLayout*>(sheet->layout());
  lay->addLayout(query);
  lay->addWidget(sgTask_0, 1);
  lay->addLayout(range);
  lay->addWidget(sbMesg_0);
}

ContextTable TFormComplexEdit::TaskTable() const { return ReadContextGrid(sgTask_0); }

void TFormComplexEdit::SetTaskTable(const ContextTable& table) {
  WriteContextGrid(sgTask_0, table);
  // The grid's current cell moves to the first row without a word to the page: the cell editor,
  // still standing over the cell chosen before and taking the click there, would write what is
  // typed next into that other cell. A table put in whole has no cell being edited.
  if (edTask_0) ParkTaskEditor();
}

// The table's columns fill the grid's width: the number column keeps its width, the search,
// replacement and comment columns share the rest in the ratio of their designed widths (never
// narrower than those).
void TFormComplexEdit::FitTaskColumns() {
  // The designed widths for the number, search, replacement and comment columns; the last three
  // add up to 530, the divisor for sharing the room.
  const int base[4] = {30, 210, 210, 110};
  const double scale = ScaleWindows ? 1.2 : 1.0;
  const int number = static_cast<int>(std::lround(base[0] * scale));
  const int shared = base[1] + base[2] + base[3];
  // At scale 1 a viewport of 830 leaves 800 to share, while one of 500 would leave 470 and gets
  // 530 instead; the grid then scrolls sideways. At scale 1.2 the lower limit is 636.
  const int room = std::max(sgTask_0->viewport()->width() - number, static_cast<int>(std::lround(shared * scale)));
  sgTask_0->setColumnWidth(0, number);
  int given = 0;
  for (int c = 1; c <= 3; ++c) {
    // The division rounds down, so the last column takes what is left and the sum is exact: a room
    // of 800 gives 316, 316 and 168.
    const int width = c < 3 ? room * base[c] / shared : room - given;
    sgTask_0->setColumnWidth(c, width);
    given += width;
  }
  // The cell under the editor has just changed its place or size.
  if (edTask_0 && edTask_0->isVisible()) PlaceTaskEditor(sgTask_0->currentRow(), sgTask_0->currentColumn());
}

// ---- The grid's in-place editor ----

void TFormComplexEdit::ParkTaskEditor() {
  edTask_0->hide();
  edTask_0->move(274, 122);
}

// Columns 1 to 3, search, replacement and comment, are typed into; column 0 holds the row number.
bool TFormComplexEdit::TaskColumnTyped(int col) { return col >= 1 && col <= 3; }

// Lays the editor over a cell, and hides it when the cell has scrolled out of view. The text is
// not touched: loading it is the work of sgTask_0SelectCell. The title row and the number column
// are refused.
void TFormComplexEdit::PlaceTaskEditor(int row, int col) {
  if (row < 1 || !TaskColumnTyped(col)) return;
  const QRect cell = sgTask_0->visualRect(sgTask_0->model()->index(row, col));
  // The editor follows its cell while the grid scrolls; a cell out of view takes it along.
  if (!edTask_0->isVisible() && !sgTask_0->viewport()->rect().intersects(cell)) return;
  // The cell's rectangle counts from the viewport and the editor's from its parent sheet, so the
  // corner is translated first.
  const QPoint at = sgTask_0->viewport()->mapTo(tsConvCntx, cell.topLeft());
  // One pixel is left free on each side so that the grid lines stay visible: a cell of 210 by 22
  // gets an editor of 208 by 20.
  edTask_0->setGeometry(at.x() + 1, at.y() + 1, cell.width() - 2, cell.height() - 2);
  edTask_0->setVisible(sgTask_0->viewport()->rect().intersects(cell));
  edTask_0->raise();
}

// Opens the editor over a chosen cell. From the title row or the number column it moves the
// current cell instead and returns at once, because that move sends currentCellChanged and brings
// a second call with the final cell. A click on the corner (0, 0), for example, moves to (1, 1),
// and the second call opens the editor there.
void TFormComplexEdit::sgTask_0SelectCell(int row, int col) {
  // Row 0 holds the titles and column 0 the numbers: neither is selected.
  if (row == 0 && sgTask_0->rowCount() > 1) {
    sgTask_0->setCurrentCell(1, std::max(col, 1));
    return;
  }
  if (col == 0) {
    sgTask_0->setCurrentCell(row, 1);
    return;
  }
  if (row < 1) return;
  // eventFilter reads the column again when a key is typed, to tell a search cell from a
  // replacement cell.
  GridEditCol = col;
  GridEditRow = row;
  // The search, replacement and comment cells are typed into in place.
  if (TaskColumnTyped(col)) {
    const QTableWidgetItem* cell = sgTask_0->item(row, col);
    {
      // Loading the cell's text is not an edit, so the textChanged handler must not hear of it.
      const QSignalBlocker block(edTask_0);
      edTask_0->setText(cell ? cell->text() : QString());
    }
    // Shown before it is placed: PlaceTaskEditor gives up on a hidden editor whose cell is out of
    // view, and the editor would keep the position of an earlier cell.
    edTask_0->show();
    PlaceTaskEditor(row, col);
    edTask_0->setFocus();
    // Typing into a cell just chosen replaces its text, as in any grid.
    edTask_0->selectAll();
    // While this is set, the first left click in the editor selects the whole text again. That
    // click or any key ends it, after which clicks place the caret as usual.
    taskCellFresh_ = true;
  } else {
    edTask_0->hide();
  }
}

// After a deletion another row stands at the current position, and the parked editor would leave
// its cell closed. The cell is opened as if chosen, but for going on with its text, not for
// replacing it.
void TFormComplexEdit::ShowTaskCellAfterDelete() {
  const int row = sgTask_0->currentRow(), col = sgTask_0->currentColumn();
  if (row < 1 || !TaskColumnTyped(col)) return;
  sgTask_0SelectCell(row, col);
  // sgTask_0SelectCell selected the whole text, and the next letter would wipe it out. The
  // selection is dropped and the caret goes to the end, so that letter is added.
  edTask_0->deselect();
  edTask_0->end(false);
  taskCellFresh_ = false;
}

// Answers a letter typed while the grid has the keyboard. The cell is first brought into the typed
// area: from (3, 0) it becomes (3, 1), from (0, 2) it becomes (1, 2).
QWidget* TFormComplexEdit::OpenTaskEditorForTyping() {
  // The number column takes no typing: its row's search cell does, as a click on the number
  // gives it. The title row is no row to type into.
  const int row = std::max(sgTask_0->currentRow(), 1);
  const int col = TaskColumnTyped(sgTask_0->currentColumn()) ? sgTask_0->currentColumn() : 1;
  // A grid left with nothing but its title row has no cell to type into.
  if (row >= sgTask_0->rowCount()) return nullptr;
  // The grid's current cell may have been set with its signals held (a row key, a table put in
  // whole): the editor is opened over it here.
  if (sgTask_0->currentRow() != row || sgTask_0->currentColumn() != col)
    sgTask_0->setCurrentCell(row, col);
  else
    sgTask_0SelectCell(row, col);
  // The editor may still be hidden here, for instance when the cell lies out of view, and the
  // caller then gets null.
  return edTask_0->isVisible() ? edTask_0 : nullptr;
}

// Opens the editor over the clicked cell and keeps a copy of the row's three texts, which
// pmTask14Click can write back. A cell that has no item counts as empty.
void TFormComplexEdit::sgTask_0Click() {
  const int row = sgTask_0->currentRow();
  const int col = sgTask_0->currentColumn();
  if (TaskColumnTyped(col)) sgTask_0SelectCell(row, col);
  if (row < 1) return;
  auto text = [this, row](int c) {
    const QTableWidgetItem* item = sgTask_0->item(row, c);
    return item ? FromQt(item->text()) : std::string();
  };
  SavedContextRow = text(1) + "\r\n" + text(2) + "\r\n" + text(3);
  pmTask14->setEnabled(true);
}

// Writes the stored texts back into columns 1 to 3. A column for which the split gives no line,
// such as an empty comment at the end, becomes empty.
void TFormComplexEdit::pmTask14Click() {
  const int row = sgTask_0->currentRow();
  if (row >= 1) {
    const std::vector<std::string> saved = SplitLines(SavedContextRow);
    for (int c = 1; c <= 3; ++c) {
      QTableWidgetItem* item = sgTask_0->item(row, c);
      if (!item) sgTask_0->setItem(row, c, item = new QTableWidgetItem);
      const auto at = static_cast<size_t>(c - 1);
      item->setText(ToQt(at < saved.size() ? saved[at] : std::string()));
    }
    const int col = sgTask_0->currentColumn();
    // The cells already hold the restored texts; the editor only has to show its own without
    // reporting a change. The loop above has made sure that the item read here exists.
    const QSignalBlocker block(edTask_0);
    if (TaskColumnTyped(col)) edTask_0->setText(sgTask_0->item(row, col)->text());
  }
  // The copy serves once; the next click on a row stores a new one and enables the command again.
  pmTask14->setEnabled(false);
}

// Reached from the menu and by a double click in the grid.
void TFormComplexEdit::pmTaskClick() {
  // "Развернуть таблицу": the enlarged view gives its rows back when its window is closed. It
  // opens at the cell current here, so what is typed there goes into that cell.
  const int row = sgTask_0->currentRow();
  const int col = sgTask_0->currentColumn();
  ParkTaskEditor();
  // The rows can come back in two ways: with a true result the local table is put in at once, and
  // otherwise the callback puts in the rows it is handed. The callback holds only this window, not
  // the local table, so it may run after this method has returned.
  ContextTable table = TaskTable();
  if (OpenEnlargedContextTable(table, row, col, [this](const ContextTable& rows) { SetTaskTable(rows); }))
    SetTaskTable(table);
}

// The editor is hidden and then emptied with its signals held, so none of its old text gets back
// into the cleared rows. The red mark goes too, as nothing edited is left in the table.
void TFormComplexEdit::pmTask_1Click() {
  ClearGridRows(sgTask_0);
  ParkTaskEditor();
  {
    const QSignalBlocker block(edTask_0);
    edTask_0->clear();
  }
  shCol_0->hide();
}

void TFormComplexEdit::pmTask_12Click() {
  ProtocolShowing = true;
  const std::string file = ProgramFile(kContextExchangeFile);
  // When the table cannot be written there is no file worth showing, and the command ends here.
  if (!Raise(SaveContextTable(TaskTable(), file, true))) return;
  // The editor slot is tried first; the plain text window steps in when the slot is empty or
  // reports false.
  if (!OpenTaskFileInEditor || !OpenTaskFileInEditor(file))
    ShowTextFile(file, TranslateStr("Контексты поиска и замены"), true);
}

// Shows a hint for what lies under the pointer: advice over the title row, the full text over a
// search or replacement cell, and nothing over other places. Below the last row rowAt gives -1,
// which also ends in the empty hint.
void TFormComplexEdit::TaskGridMouseMove(const QPoint& pos) {
  const int row = sgTask_0->rowAt(pos.y());
  const int col = sgTask_0->columnAt(pos.x());
  std::string hint = "|";
  if (row == 0)
    hint += TranslateStr("Для удобства редактирования разверните таблицу, используя системное меню или DblClick по заголовку");
  else if (row > 0 && (col == 1 || col == 2) && sgTask_0->item(row, col))
    hint += FromQt(sgTask_0->item(row, col)->text());
  const QString tip = ToQt(hint.substr(1));
  // Moves come in quick succession, so the last hint is kept in the grid's status tip and shown
  // again only when it differs.
  if (sgTask_0->statusTip() != tip) {
    sgTask_0->setStatusTip(tip);
    ShowLongHint(hint.substr(1));
  }
}

// ---- Page 0's range and protocol kind ----

void TFormComplexEdit::cbDiap_0Click() {
  const bool on = cbDiap_0->isChecked();
  if (!on) {
    edDiap1_0->setText(QStringLiteral("1"));
    edDiap2_0->setText(QStringLiteral("-1"));
  }
  edDiap1_0->setEnabled(on);
  edDiap2_0->setEnabled(on);
}

void TFormComplexEdit::cmbViewProt_0Change() {
  ShowProtocolKind();
  PageSettingsChanged[0] = true;
}

// Only sets the look and hint of the box from its current index and does not mark the page, which
// is left to cmbViewProt_0Change.
void TFormComplexEdit::ShowProtocolKind() {
  QPalette pal = cmbViewProt_0->palette();
  if (cmbViewProt_0->currentIndex() == 5) {
    pal.setColor(QPalette::Button, QToolTip::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    SetHint(cmbViewProt_0, "|Заполнение параметров протокола отладки (DblClick)");
  } else {
    // Takes the application's palette afresh, since the box's own may still carry the tooltip
    // colours from the debug item.
    pal = QApplication::palette(cmbViewProt_0);
    SetHint(cmbViewProt_0, "|");
  }
  cmbViewProt_0->setPalette(pal);
}

// ---- Page 1's code pages ----

namespace {

// The last item of each code-page box ("CP_..._(Кодовая страница номер ...)") takes a typed number;
// the registry of code pages stays at hand while either box shows it (or shows no item).
void CodePageCloseUp(QComboBox* box, int byNumber, const QComboBox* other, int otherByNumber, QPushButton* registry) {
  // On the item that stands for a typed number the box becomes editable, so that the number can be
  // put in place of the dots.
  if (box->currentIndex() == byNumber) {
    registry->show();
    box->setEditable(true);
    SetHint(box, "|Задайте вместо точек числовой номер Кодовой страницы");
  } else {
    SetHint(box, "|");
    // The registry button is shared, so leaving the number item here is not enough. With the input
    // box moved to item 3 and the output box still on 12, the button stays; it is hidden once the
    // output box shows another item too.
    if (other->currentIndex() != otherByNumber && other->currentIndex() != -1) registry->hide();
    box->setEditable(false);
  }
}

}  // namespace

// 9 and 12 are positions in kInputCodeItems and kOutputCodeItems. An item added before them shifts
// both this call and the mirrored one below.
void TFormComplexEdit::cmbInpcode_1CloseUp() { CodePageCloseUp(cmbInpcode_1, 9, cmbOutcode_1, 12, bbListCode); }

void TFormComplexEdit::cmbOutcode_1CloseUp() { CodePageCloseUp(cmbOutcode_1, 12, cmbInpcode_1, 9, bbListCode); }

// The registry window is reached through a slot; while that is empty the click does nothing.
void TFormComplexEdit::bbListCodeClick() {
  if (ShowCodePageRegistry) ShowCodePageRegistry();
}

// ---- Page 3 ----

void TFormComplexEdit::BuildListPage() {
  QWidget* s = tsListFile;
  lbListSourse_3 = Label(s, "lbListSourse_3", "Источник списка:");
  // UpdateLevelControls tests these indexes: 0 is the walk through the input directory, 1 the
  // choice in a dialog.
  cmbListSourse_3 = Combo(s, "cmbListSourse_3",
                          {"Входной каталог", "Выбор в диалоге", "Файл со списком", "Протокол", "Буфер Clipboard",
                           "Абстрактный"},
                          0, false);
  lbInpdir_3 = Label(s, "lbInpdir_3", "Входной (базовый) каталог:");
  SetCaptionKey(lbInpdir_3, "Входной (базовый) каталог:");
  edInpdir_3 = Edit(s, "edInpdir_3");
  bbInpdir_3 = Button(s, "bbInpdir_3", "Выбрать");
  lbInpfile_3 = Label(s, "lbInpfile_3", "Шаблоны входных файлов:");
  cmbInpfile_3 = Combo(s, "cmbInpfile_3", {kTemplates[0], kTemplates[1], kTemplates[2]}, 0, true);
  lbListext_3 = Label(s, "lbListext_3", "Содержимое списка:");
  cmbListext_3 = Combo(s, "cmbListext_3", {"Файлы", "Каталоги"}, 0, false);
  lbLevelDir_3 = Label(s, "lbLevelDir_3", "Уровень от базы:");
  // A read-only field serves as a switch: a click reaches edLevelDir_3Click through the filter.
  // The leading blanks only place the sign, and the handler trims them off before comparing.
  edLevelDir_3 = Edit(s, "edLevelDir_3", "  >=");
  edLevelDir_3->setReadOnly(true);
  edLevelDir_3->setFixedWidth(40);
  edLevelDir_3->installEventFilter(this);
  SetHint(edLevelDir_3, "|Click - смена условия уровня");
  seLevelDir_3 = Spin(s, "seLevelDir_3", -100, 100, 0);
  cbSubDir_3 = Check(s, "cbSubDir_3", "Искать в подкаталогах", true);
  cbBasePath_3 = Check(s, "cbBasePath_3", "Путь доступа от базы", false);
  gbListType_3 = Group(s, "gbListType_3", " Список ");
  rbListType0_3 = Radio(gbListType_3, "rbListType0_3", "Левый список", true);
  rbListType1_3 = Radio(gbListType_3, "rbListType1_3", "Правый список", false);
  gbListRg_3 = Group(s, "gbListRg_3", " Режим ");
  rbListRg0_3 = Radio(gbListRg_3, "rbListRg0_3", "Новый список", true);
  rbListRg1_3 = Radio(gbListRg_3, "rbListRg1_3", "Добавить в список", false);
  // The radio buttons come back in the order they were made, so button 0 lands above button 1 in
  // each group.
  for (QGroupBox* g : {gbListType_3, gbListRg_3}) {
    auto* l = new QVBoxLayout(g);
    for (QRadioButton* r : g->findChildren<QRadioButton*>()) l->addWidget(r);
  }
  bb1ListCrte_3 = Button(s, "bb1ListCrte_3", "По входному каталогу");
  bb2ListCrte_3 = Button(s, "bb2ListCrte_3", "По выбору в диалоге");
  bb3ListCrte_3 = Button(s, "bb3ListCrte_3", "По файлу со списком");
  bb4ListCrte_3 = Button(s, "bb4ListCrte_3", "По протоколу");
  bb5ListCrte_3 = Button(s, "bb5ListCrte_3", "По буферу Clipboard");
  bb6ListCrte_3 = Button(s, "bb6ListCrte_3", "Абстрактный");
  // Only the button of the source selected at the start can be pressed.
  for (QPushButton* b : {bb2ListCrte_3, bb3ListCrte_3, bb4ListCrte_3, bb5ListCrte_3, bb6ListCrte_3}) b->setEnabled(false);
  bbShowProt_3 = Button(s, "bbShowProt_3", "Протокол работы");
  bbShowProt_3->setEnabled(false);
  bbUpdateArch_3 = Button(s, "bbUpdateArch_3", "Просмотр и редактирование архива");
  bbUpdateFile_3 = Button(s, "bbUpdateFile_3", "Просмотр и редактирование списков");
  bbUpdateFile1_3 = Button(s, "bbUpdateFile1_3", "Просмотр каталогов и файлов");

  // Built without a widget, because the sheet can have only one layout of its own; this grid is
  // nested in it below.
  auto* g = GridOf(nullptr);
  g->addWidget(lbListSourse_3, 0, 0);
  g->addWidget(cmbListSourse_3, 0, 1, 1, 2);
  g->addWidget(lbInpdir_3, 1, 0, 1, 3);
  g->addWidget(edInpdir_3, 2, 0, 1, 2);
  g->addWidget(bbInpdir_3, 2, 2);
  g->addWidget(lbInpfile_3, 3, 0);
  g->addWidget(cmbInpfile_3, 3, 1, 1, 2);
  g->addWidget(lbListext_3, 4, 0);
  g->addWidget(cmbListext_3, 4, 1, 1, 2);
  auto* level = new QHBoxLayout;
  level->addWidget(edLevelDir_3);
  level->addWidget(seLevelDir_3);
  level->addStretch(1);
  g->addWidget(lbLevelDir_3, 5, 0);
  g->addLayout(level, 5, 1, 1, 2);
  g->addWidget(cbSubDir_3, 6, 0, 1, 2);
  g->addWidget(cbBasePath_3, 7, 0, 1, 2);
  auto* radios = new QHBoxLayout;
  radios->addWidget(gbListType_3);
  radios->addWidget(gbListRg_3);
  g->addLayout(radios, 8, 0, 1, 3);
  auto* builds = new QGridLayout;
  // The place in this array sets both the position in the grid and the number passed on a click:
  // bb4ListCrte_3 has index 3, stands in row 1, column 1, and calls bbListCrte_3Click with 4.
  const std::array<QPushButton*, 6> bb = {bb1ListCrte_3, bb2ListCrte_3, bb3ListCrte_3,
                                          bb4ListCrte_3, bb5ListCrte_3, bb6ListCrte_3};
  for (int i = 0; i < 6; ++i) builds->addWidget(bb[static_cast<size_t>(i)], i / 2, i % 2);
  g->addLayout(builds, 9, 0, 1, 3);
  auto* tools = new QGridLayout;
  tools->addWidget(bbShowProt_3, 0, 0);
  tools->addWidget(bbUpdateArch_3, 0, 1);
  tools->addWidget(bbUpdateFile_3, 1, 0);
  tools->addWidget(bbUpdateFile1_3, 1, 1);
  auto* lay = new QVBoxLayout(s);
  lay->setContentsMargins(6, 6, 6, 0);
  lay->addLayout(g);
  lay->addStretch(1);
  lay->addLayout(tools);
  lay->addWidget(sbMesg_3);

  connect(cmbListext_3, &QComboBox::activated, this, &TFormComplexEdit::cmbListext_3Change);
  connect(cbSubDir_3, &QCheckBox::clicked, this, &TFormComplexEdit::cbSubDir_3Click);
  connect(bbShowProt_3, &QPushButton::clicked, this, &TFormComplexEdit::bbShowProt_3Click);
  connect(bbUpdateFile1_3, &QPushButton::clicked, this, &TFormComplexEdit::bbUpdateFile1Click);
  connect(cmbListSourse_3, &QComboBox::activated, this, &TFormComplexEdit::cmbListSourse_3Change);
  for (int i = 0; i < 6; ++i)
    connect(bb[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { bbListCrte_3Click(i + 1); });
  connect(bbInpdir_3, &QPushButton::clicked, this, &TFormComplexEdit::bbInpdir_3Click);
  connect(bbUpdateFile_3, &QPushButton::clicked, this, &TFormComplexEdit::bbUpdateFile_3Click);
  connect(bbUpdateArch_3, &QPushButton::clicked, this, &TFormComplexEdit::bbUpdateArch_3Click);
  MakeTemplateMenu(cmbInpfile_3, ppmInpfile_3, pmInpfile_31, "pmInpfile_31", pmInpfile_32, "pmInpfile_32", 3);
}

// Sets the level sign, its value and the mask controls from source, content and the subdirectory
// box together. It overwrites a level the user has chosen, so it belongs after a change of one of
// those three and not into a mere refresh.
void TFormComplexEdit::UpdateLevelControls() {
  const int source = cmbListSourse_3->currentIndex();
  const bool dirs = cmbListext_3->currentIndex() == 1;
  const bool sub = cbSubDir_3->isChecked();
  // Sign, value and enabled state are set in one go, so none of them can be left over from another
  // case.
  auto level = [this](const char* mode, int value, bool on) {
    edLevelDir_3->setText(QString::fromLatin1(mode));
    seLevelDir_3->setValue(value);
    for (QWidget* w : {static_cast<QWidget*>(lbLevelDir_3), static_cast<QWidget*>(edLevelDir_3),
                       static_cast<QWidget*>(seLevelDir_3)})
      w->setEnabled(on);
  };
  auto masks = [this](bool on) {
    lbInpfile_3->setEnabled(on);
    cmbInpfile_3->setEnabled(on);
  };
  // Of the other sources, only the dialog, source 1, has its masks set here, on for files and off
  // for directories. For sources 2 to 5 this method leaves the masks as they are.
  if (source != 0) {
    // The level belongs to the directory walk: other sources keep the files' preset, switched off.
    level("  >=", 0, false);
    if (source == 1) masks(!dirs);
  } else if (dirs) {
    // Masks apply to files, so a list of directories switches them off. Its level starts at 1 and
    // stays open to the user with or without subdirectories.
    masks(false);
    level(sub ? "  >=" : "   =", 1, true);
  } else {
    masks(true);
    // For files without subdirectories the level is fixed at "= 0" and cannot be changed; with
    // them it starts at ">= 0" and is open.
    if (sub)
      level("  >=", 0, true);
    else
      level("   =", 0, false);
  }
}

void TFormComplexEdit::cmbListext_3Change() {
  // The masks and the level follow the source and the content together.
  ShowListSource();
  PageSettingsChanged[3] = true;
}

// Goes round the signs in the order "=", ">=", "<=" and back to "=". Text that is none of these
// also ends at "=", so the field always gets back into the round.
void TFormComplexEdit::edLevelDir_3Click() {
  const QString mode = edLevelDir_3->text().trimmed();
  if (mode == QStringLiteral("="))
    edLevelDir_3->setText(QStringLiteral("  >="));
  else if (mode == QStringLiteral(">="))
    edLevelDir_3->setText(QStringLiteral("  <="));
  else
    edLevelDir_3->setText(QStringLiteral("   ="));
  // The focus moves on to the number, as the sign field itself takes no typing.
  seLevelDir_3->setFocus();
}

// The clicked signal comes from the user only; code that sets the box has to call
// UpdateLevelControls itself.
void TFormComplexEdit::cbSubDir_3Click() {
  UpdateLevelControls();
  PageSettingsChanged[3] = true;
}

// ---- Page 4 ----

void TFormComplexEdit::BuildFilePage() {
  QWidget* s = tsOperFile;
  lbWorkType_4 = Label(s, "lbWorkType_4", "Тип операции:");
  cmbWorkType_4 = Combo(s, "cmbWorkType_4",
                        {"С одним списком", "С двумя списками", "Без списков", "По дереву каталогов", "Внешний процесс"},
                        0, false);

  gbInpParam_4 = Group(s, "gbInpParam_4", " Параметры ввода ");
  SetCaptionKey(gbInpParam_4, "Параметры ввода");
  lbInpdir_4 = Label(gbInpParam_4, "lbInpdir_4", "Входной (базовый) каталог:");
  SetCaptionKey(lbInpdir_4, "Входной (базовый) каталог:");
  edInpdir_4 = Edit(gbInpParam_4, "edInpdir_4");
  bbInpdir_4 = Button(gbInpParam_4, "bbInpdir_4", "Выбрать");
  lbInpfile_4 = Label(gbInpParam_4, "lbInpfile_4", "Шаблоны входных файлов:");
  cmbInpfile_4 = Combo(gbInpParam_4, "cmbInpfile_4", {kTemplates[0], kTemplates[1], kTemplates[2]}, 0, true);
  lbListext_4 = Label(gbInpParam_4, "lbListext_4", "Содержимое списка:");
  cmbListext_4 = Combo(gbInpParam_4, "cmbListext_4", {"Файлы", "Каталоги"}, 0, false);
  cbBasePath_4 = Check(gbInpParam_4, "cbBasePath_4", "Базировать путь доступа", true);
  gbListType_4 = Group(gbInpParam_4, "gbListType_4", " Список ");
  rbListType0_4 = Radio(gbListType_4, "rbListType0_4", "Левый список", true);
  rbListType1_4 = Radio(gbListType_4, "rbListType1_4", "Правый список", false);
  {
    auto* l = new QVBoxLayout(gbListType_4);
    l->addWidget(rbListType0_4);
    l->addWidget(rbListType1_4);
  }
  lbRef1_4 = Label(gbInpParam_4, "lbRef1_4", "(*)");
  lbRef1_4->hide();
  auto* gi = GridOf(gbInpParam_4);
  gi->addWidget(lbInpdir_4, 0, 0, 1, 3);
  gi->addWidget(edInpdir_4, 1, 0, 1, 2);
  gi->addWidget(bbInpdir_4, 1, 2);
  gi->addWidget(lbInpfile_4, 2, 0);
  gi->addWidget(cmbInpfile_4, 2, 1, 1, 2);
  gi->addWidget(lbListext_4, 3, 0);
  gi->addWidget(cmbListext_4, 3, 1, 1, 2);
  gi->addWidget(cbBasePath_4, 4, 0, 1, 2);
  gi->addWidget(gbListType_4, 5, 0, 1, 2);
  gi->addWidget(lbRef1_4, 5, 2);
  gi->setRowStretch(6, 1);

  gbOutParam_4 = Group(s, "gbOutParam_4", " Параметры вывода ");
  SetCaptionKey(gbOutParam_4, "Параметры вывода");
  lbOutdir_4 = Label(gbOutParam_4, "lbOutdir_4", "Выходной каталог:");
  SetCaptionKey(lbOutdir_4, "Выходной каталог:");
  edOutdir_4 = Edit(gbOutParam_4, "edOutdir_4");
  SetHint(edOutdir_4, "|Доступ к режимам очистки подкаталогов открывается через кнопку 'Выбрать'");
  bbOutdir_4 = Button(gbOutParam_4, "bbOutdir_4", "Выбрать");
  cbBaseStrc_4 = Check(gbOutParam_4, "cbBaseStrc_4", "Структурировать по базе", true);
  lbOutfile_4 = Label(gbOutParam_4, "lbOutfile_4", "Шаблоны очистки:");
  cmbOutfile_4 = Combo(gbOutParam_4, "cmbOutfile_4", {"*.*", "*.", "*"}, 0, true);
  lbSubdir_4 = Label(gbOutParam_4, "lbSubdir_4", "Подкаталоги:");
  cmbSubdir_4 =
      Combo(gbOutParam_4, "cmbSubdir_4", {"Удалять при чистке", "Сохранять при чистке", "Не чистить"}, 0, true);
  // The cleaning masks and the rule for subdirectories start switched off; the hint of the output
  // directory field says how they are reached.
  for (QWidget* w : {static_cast<QWidget*>(lbOutfile_4), static_cast<QWidget*>(cmbOutfile_4),
                     static_cast<QWidget*>(lbSubdir_4), static_cast<QWidget*>(cmbSubdir_4)})
    w->setEnabled(false);
  cbReclBin_4 = Check(gbOutParam_4, "cbReclBin_4", "Использовать корзину", true);
  lbRef_4 = Label(gbOutParam_4, "lbRef_4", "(**)");
  lbRef_4->hide();
  auto* go = GridOf(gbOutParam_4);
  go->addWidget(lbOutdir_4, 0, 0, 1, 3);
  go->addWidget(edOutdir_4, 1, 0, 1, 2);
  go->addWidget(bbOutdir_4, 1, 2);
  go->addWidget(cbBaseStrc_4, 2, 0, 1, 2);
  go->addWidget(lbOutfile_4, 3, 0);
  go->addWidget(cmbOutfile_4, 3, 1, 1, 2);
  go->addWidget(lbSubdir_4, 4, 0);
  go->addWidget(cmbSubdir_4, 4, 1, 1, 2);
  go->addWidget(cbReclBin_4, 5, 0, 1, 2);
  go->addWidget(lbRef_4, 5, 2);
  go->setRowStretch(6, 1);

  gbOneList_4 = Group(s, "gbOneList_4", " Операции с одним списком ");
  bb1FileOper_4 = Button(gbOneList_4, "bb1FileOper_4", "Переписать");
  bb2FileOper_4 = Button(gbOneList_4, "bb2FileOper_4", "Переместить");
  bb3FileOper_4 = Button(gbOneList_4, "bb3FileOper_4", "Удалить");
  bb4FileOper_4 = Button(gbOneList_4, "bb4FileOper_4", "Объединить");
  bb41FileOper_4 = Button(gbOneList_4, "bb41FileOper_4", "Разделить");
  bb42FileOper_4 = Button(gbOneList_4, "bb42FileOper_4", "Изменить расширение");
  gbTwoList_4 = Group(s, "gbTwoList_4", " Операции с двумя списками ");
  bb5FileOper_4 = Button(gbTwoList_4, "bb5FileOper_4", "Переименовать*");
  bb51FileOper_4 = Button(gbTwoList_4, "bb51FileOper_4", "Переписать*");
  bb52FileOper_4 = Button(gbTwoList_4, "bb52FileOper_4", "Слить по строкам**");
  gbFileOper_4 = Group(s, "gbFileOper_4", " Файл ");
  bb61FileOper_4 = Button(gbFileOper_4, "bb61FileOper_4", "Переименовать");
  bb62FileOper_4 = Button(gbFileOper_4, "bb62FileOper_4", "Создать");
  bb63FileOper_4 = Button(gbFileOper_4, "bb63FileOper_4", "Удалить");
  bb64FileOper_4 = Button(gbFileOper_4, "bb64FileOper_4", "Дублировать");
  gbDirOper_4 = Group(s, "gbDirOper_4", " Каталог ");
  bb71FileOper_4 = Button(gbDirOper_4, "bb71FileOper_4", "Переименовать");
  bb72FileOper_4 = Button(gbDirOper_4, "bb72FileOper_4", "Создать");
  bb73FileOper_4 = Button(gbDirOper_4, "bb73FileOper_4", "Очистить");
  bb74FileOper_4 = Button(gbDirOper_4, "bb74FileOper_4", "Удалить");
  for (QGroupBox* group : {gbOneList_4, gbTwoList_4, gbFileOper_4, gbDirOper_4}) {
    auto* l = new QGridLayout(group);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(2);
    // Children come back in the order they were made, so the order of the Button calls above is
    // the order on screen. In the one-list group with its three columns, "Разделить" has index 4
    // and stands in row 1, column 1.
    const auto buttons = group->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    const int columns = group == gbOneList_4 ? 3 : 2;
    for (int i = 0; i < buttons.size(); ++i) l->addWidget(buttons[i], i / columns, i % columns);
  }
  // Work type 0 "С одним списком": the two-list and the list-free operations wait.
  for (QPushButton* b : {bb5FileOper_4, bb51FileOper_4, bb52FileOper_4, bb61FileOper_4, bb62FileOper_4, bb63FileOper_4,
                         bb64FileOper_4, bb71FileOper_4, bb72FileOper_4, bb73FileOper_4, bb74FileOper_4})
    b->setEnabled(false);
  bbTreeDirFile_4 = Button(s, "bbTreeDirFile_4", "Операции по дереву");
  bbWinExec_4 = Button(s, "bbWinExec_4", "Внешний процесс");
  bbTreeDirFile_4->setEnabled(false);
  bbWinExec_4->setEnabled(false);
  bbUpdateFile_4 = Button(s, "bbUpdateFile_4", "Системный файловый диалог");
  bbUpdateFile1_4 = Button(s, "bbUpdateFile1_4", "Просмотр каталогов и файлов");

  auto* type = new QHBoxLayout;
  type->addWidget(lbWorkType_4);
  type->addWidget(cmbWorkType_4, 1);
  auto* groups = new QHBoxLayout;
  groups->addWidget(gbInpParam_4, 1);
  groups->addWidget(gbOutParam_4, 1);
  auto* ops = new QGridLayout;
  ops->addWidget(gbOneList_4, 0, 0);
  ops->addWidget(gbTwoList_4, 0, 1);
  ops->addWidget(gbFileOper_4, 1, 0);
  ops->addWidget(gbDirOper_4, 1, 1);
  auto* tools = new QGridLayout;
  tools->addWidget(bbTreeDirFile_4, 0, 0);
  tools->addWidget(bbWinExec_4, 0, 1);
  tools->addWidget(bbUpdateFile_4, 1, 0);
  tools->addWidget(bbUpdateFile1_4, 1, 1);
  auto* lay = new QVBoxLayout(s);
  lay->setContentsMargins(6, 6, 6, 0);
  lay->setSpacing(4);
  lay->addLayout(type);
  lay->addLayout(groups);
  lay->addLayout(ops);
  lay->addStretch(1);
  lay->addLayout(tools);
  lay->addWidget(sbMesg_4);

  connect(cmbListext_4, &QComboBox::activated, this, &TFormComplexEdit::cmbListext_4Change);
  connect(cmbWorkType_4, &QComboBox::activated, this, &TFormComplexEdit::cmbWorkType_4Change);
  connect(cbBasePath_4, &QCheckBox::clicked, this, &TFormComplexEdit::cbBasePath_4Click);
  using Click = void (TFormComplexEdit::*)();
  // Pairs each operation button with its handler. A button added to a group above is laid out
  // without further work but does nothing until it has an entry here.
  const std::pair<QPushButton*, Click> operations[] = {
      {bb1FileOper_4, &TFormComplexEdit::bb1FileOper_4Click},   {bb2FileOper_4, &TFormComplexEdit::bb2FileOper_4Click},
      {bb3FileOper_4, &TFormComplexEdit::bb3FileOper_4Click},   {bb4FileOper_4, &TFormComplexEdit::bb4FileOper_4Click},
      {bb41FileOper_4, &TFormComplexEdit::bb41FileOper_4Click}, {bb42FileOper_4, &TFormComplexEdit::bb42FileOper_4Click},
      {bb5FileOper_4, &TFormComplexEdit::bb5FileOper_4Click},   {bb51FileOper_4, &TFormComplexEdit::bb51FileOper_4Click},
      {bb52FileOper_4, &TFormComplexEdit::bb52FileOper_4Click}, {bb61FileOper_4, &TFormComplexEdit::bb61FileOper_4Click},
      {bb62FileOper_4, &TFormComplexEdit::bb62FileOper_4Click}, {bb63FileOper_4, &TFormComplexEdit::bb63FileOper_4Click},
      {bb64FileOper_4, &TFormComplexEdit::bb64FileOper_4Click}, {bb71FileOper_4, &TFormComplexEdit::bb71FileOper_4Click},
      {bb72FileOper_4, &TFormComplexEdit::bb72FileOper_4Click}, {bb73FileOper_4, &TFormComplexEdit::bb73FileOper_4Click},
      {bb74FileOper_4, &TFormComplexEdit::bb74FileOper_4Click}};
  for (const auto& [button, click] : operations) connect(button, &QPushButton::clicked, this, click);
  connect(bbUpdateFile1_4, &QPushButton::clicked, this, &TFormComplexEdit::bbUpdateFile1Click);
  // "Операции по дереву": the directory manager, shown modally and freed when the user closed it.
  connect(bbTreeDirFile_4, &QPushButton::clicked, this, [] {
    if (ShowDirectoryManager) ShowDirectoryManager();
  });
  MakeTemplateMenu(cmbInpfile_4, ppmInpfile_4, pmInpfile_41, "pmInpfile_41", pmInpfile42, "pmInpfile42", 4);
  // The page has two template boxes, each with a menu of its own; both mark page 4 as changed.
  MakeTemplateMenu(cmbOutfile_4, ppmOutfile_4, pmOutfile_41, "pmOutfile_41", pmOutfile_42, "pmOutfile_42", 4);
}

// Masks make sense for files only, so they follow the content of the list.
void TFormComplexEdit::cmbListext_4Change() {
  const bool files = cmbListext_4->currentIndex() == 0;
  lbInpfile_4->setEnabled(files);
  cmbInpfile_4->setEnabled(files);
  // Joining, splitting and changing the extension also depend on the content, but only work type 0
  // may enable them. Without this test, choosing files during a two-list operation would switch on
  // buttons of the wrong group.
  if (cmbWorkType_4->currentIndex() == 0)
    for (QPushButton* b : {bb4FileOper_4, bb41FileOper_4, bb42FileOper_4}) b->setEnabled(files);
  PageSettingsChanged[4] = true;
}

// The single way out of this page's buttons: the control's name tells the action behind the slot
// what was pressed. While the slot is empty a click has no effect.
void TFormComplexEdit::FileOperPageClick(const std::string& control, const std::string& scriptArg) {
  if (FileOperPageAction) FileOperPageAction(this, control, scriptArg);
}

// The page is marked after the action, and also when the slot is empty, since the choice in the
// box has changed either way.
void TFormComplexEdit::cmbWorkType_4Change() {
  FileOperPageClick("cmbWorkType_4");
  PageSettingsChanged[4] = true;
}
void TFormComplexEdit::cbBasePath_4Click() {
  FileOperPageClick("cbBasePath_4");
  PageSettingsChanged[4] = true;
}
// This handler and those below pass on the object name that BuildFilePage gave their button; when
// a button is renamed, its text here has to change with it.
void TFormComplexEdit::bb1FileOper_4Click() { FileOperPageClick("bb1FileOper_4"); }
void TFormComplexEdit::bb2FileOper_4Click() { FileOperPageClick("bb2FileOper_4"); }
void TFormComplexEdit::bb3FileOper_4Click() { FileOperPageClick("bb3FileOper_4"); }
void TFormComplexEdit::bb4FileOper_4Click() { FileOperPageClick("bb4FileOper_4"); }
void TFormComplexEdit::bb41FileOper_4Click() { FileOperPageClick("bb41FileOper_4"); }
void TFormComplexEdit::bb42FileOper_4Click() { FileOperPageClick("bb42FileOper_4"); }
void TFormComplexEdit::bb5FileOper_4Click() { FileOperPageClick("bb5FileOper_4"); }
void TFormComplexEdit::bb51FileOper_4Click() { FileOperPageClick("bb51FileOper_4"); }
void TFormComplexEdit::bb52FileOper_4Click() { FileOperPageClick("bb52FileOper_4"); }
void TFormComplexEdit::bb61FileOper_4Click() { FileOperPageClick("bb61FileOper_4"); }
void TFormComplexEdit::bb62FileOper_4Click() { FileOperPageClick("bb62FileOper_4"); }
void TFormComplexEdit::bb63FileOper_4Click() { FileOperPageClick("bb63FileOper_4"); }
void TFormComplexEdit::bb64FileOper_4Click() { FileOperPageClick("bb64FileOper_4"); }
void TFormComplexEdit::bb71FileOper_4Click() { FileOperPageClick("bb71FileOper_4"); }
void TFormComplexEdit::bb72FileOper_4Click() { FileOperPageClick("bb72FileOper_4"); }
void TFormComplexEdit::bb73FileOper_4Click() { FileOperPageClick("bb73FileOper_4"); }
void TFormComplexEdit::bb74FileOper_4Click() { FileOperPageClick("bb74FileOper_4"); }

// Switches a group's caption between the normal and the greyed colour. The palette starts from the
// parent's, not from the group's own, so a caption greyed earlier gets its full colour back.
void TFormComplexEdit::SetGroupCaptionBlack(QGroupBox* group, bool black) {
  group->setProperty("InactiveCaption", !black);
  // The styles draw a group's caption in the (window) text colour of its palette; the groups
  // greyed hold buttons, or radio buttons that are disabled then, which keep their own colours.
  // A palette, not a style sheet: a style sheet would give the group's buttons other measures
  // than the other pages' (and the window would grow by them when the page first shows).
  QPalette palette = group->parentWidget() ? group->parentWidget()->palette() : QApplication::palette(group);
  // Only the active and inactive colours are changed; the disabled ones keep their values, so a
  // disabled group looks the same either way.
  if (!black)
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
      for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(g, role, palette.color(g, QPalette::Mid));
  group->setPalette(palette);
}

// ---- Shared by the pages ----

void TFormComplexEdit::MakeTemplateMenu(QComboBox* box, QMenu*& menu, QAction*& add, const char* addName,
                                        QAction*& del, const char* delName, int page) {
  // menu, add and del refer to the window's members, which are filled here, so the caller must
  // pass the members themselves.
  menu = new QMenu(this);
  // Drops the "cmb" of the box's name: "cmbInpfile_3" gives "ppmInpfile_3". A box whose prefix has
  // another length would get a crippled name.
  menu->setObjectName(QStringLiteral("ppm") + box->objectName().mid(3));
  add = menu->addAction(ToQt(TranslateStr("Добавить шаблон")));
  add->setObjectName(QString::fromLatin1(addName));
  del = menu->addAction(ToQt(TranslateStr("Удалить шаблон")));
  del->setObjectName(QString::fromLatin1(delName));
  // Both commands find the box by this name when they run, and their lambdas hold a copy because
  // the local is gone by then.
  const std::string name = box->objectName().toStdString();
  connect(add, &QAction::triggered, this, [this, name, page] {
    AddComboTemplate(name);
    PageSettingsChanged[page] = true;
  });
  connect(del, &QAction::triggered, this, [this, name, page] {
    DeleteComboTemplate(name);
    PageSettingsChanged[page] = true;
  });
  // The box must be editable: otherwise lineEdit() is null and the first call on it fails.
  for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(box->lineEdit())}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [menu, w](const QPoint& pos) { menu->popup(w->mapToGlobal(pos)); });
  }
  // The history keys: Enter stores the typed template, Alt+Del removes the current one.
  box->installEventFilter(this);
  // Marks the box as one with a history and tells eventFilter which page to mark as changed when
  // Enter or Alt+Del is used in it.
  box->setProperty("HistoryBox", page);
}

// Searches the finished sheets for their controls, so it has to run after all pages are built; a
// control made later would not mark its page.
void TFormComplexEdit::ConnectPageChanges() {
  // Page_NChange: any change of a page's settings marks the page for saving.
  for (int page = 0; page < 5; ++page) {
    auto mark = [page] { PageSettingsChanged[page] = true; };
    QWidget* sheet = PageSheet(page);
    // The line edits inside combo and spin boxes are left to the signals of those boxes. edTask_0
    // is left out because its text changes each time another cell is chosen.
    for (QLineEdit* e : sheet->findChildren<QLineEdit*>())
      if (!qobject_cast<QComboBox*>(e->parentWidget()) && !qobject_cast<QSpinBox*>(e->parentWidget()) && e != edTask_0)
        connect(e, &QLineEdit::textChanged, this, mark);
    // Boxes are caught by activated, which only a user's choice sends, so filling them from code
    // leaves the page unmarked.
    for (QComboBox* c : sheet->findChildren<QComboBox*>()) {
      // The input and output kinds mark their page themselves, once a choice is accepted.
      if (c->objectName().startsWith(QStringLiteral("cmbInpText_")) || c->objectName().startsWith(QStringLiteral("cmbOutText_")))
        continue;
      connect(c, &QComboBox::activated, this, mark);
      // Unlike activated, this signal also comes when code changes the text; only a box that has
      // the focus counts as being typed into.
      connect(c, &QComboBox::editTextChanged, this, [c, mark] {
        if (c->hasFocus() || (c->lineEdit() && c->lineEdit()->hasFocus())) mark();
      });
    }
    // clicked, unlike toggled, is silent when code checks a box, and isCheckable leaves the
    // ordinary push buttons out.
    for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>())
      if (b->isCheckable()) connect(b, &QAbstractButton::clicked, this, mark);
    // valueChanged comes for changes made by code too, so a level that UpdateLevelControls really
    // changes also marks page 3.
    for (QSpinBox* sp : sheet->findChildren<QSpinBox*>()) connect(sp, &QSpinBox::valueChanged, this, mark);
  }
}

// One filter serves the controls of all pages and tells them apart by pointer. Returning true ends
// the event here; returning false lets the control handle it as usual. The blocks are ordered by
// event type, and most return before the next, so a new case belongs inside the block of its type.
bool TFormComplexEdit::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A double click on the debug protocol kind opens the settings of the debug trace.
  if (type == QEvent::MouseButtonDblClick && watched == cmbViewProt_0 && cmbViewProt_0->currentIndex() == 5) {
    ShowProtDebugWindow();
    return true;
  }
  if (type == QEvent::Resize && watched == sgTask_0->viewport()) {
    FitTaskColumns();
    return false;
  }
  // Moves are only watched and always passed on. Those over the grid look for a cell's hint; those
  // over a group or a page sheet go to HoverDropDown.
  if (type == QEvent::MouseMove) {
    auto* w = qobject_cast<QWidget*>(watched);
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (w == sgTask_0->viewport()) {
      TaskGridMouseMove(pos);
    } else if (w && (qobject_cast<QGroupBox*>(w) || (pcComplexEdit->indexOf(w) >= 0))) {
      HoverDropDown(w, pos);
    }
    return false;
  }
  if (type == QEvent::MouseButtonPress) {
    if (watched == edTask_0 && taskCellFresh_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // A click on the chosen cell keeps it chosen whole: what is typed next replaces it.
      taskCellFresh_ = false;
      edTask_0->setFocus();
      edTask_0->selectAll();
      return true;
    }
    // A click on the red mark only puts it away; the table and the query stay as they are.
    if (watched == shCol_0) {
      shCol_0->hide();
      return true;
    }
    // The press is passed on after the sign has changed. When the field is disabled by the source
    // or the content, the sign must not move.
    if (watched == edLevelDir_3 && edLevelDir_3->isEnabled()) {
      edLevelDir_3Click();
      return false;
    }
    return false;
  }
  // The event ends here for the number fields, so the line edit does not go on to select the word
  // under the pointer.
  if (type == QEvent::MouseButtonDblClick) {
    for (int n = 1; n <= NumberRowCount; ++n) {
      if (watched == edInpCnst[static_cast<size_t>(n)]) {
        edInpCnstDblClick(edInpCnst[static_cast<size_t>(n)]);
        return true;
      }
      if (watched == edOutCnst[static_cast<size_t>(n)]) {
        edOutCnstDblClick(edOutCnst[static_cast<size_t>(n)]);
        return true;
      }
    }
    if (watched == cmbQuery_0 || watched == cmbQuery_0->lineEdit()) {
      // Only a file really picked marks the page; a dialog given up leaves it unchanged.
      if (PickFileForCombo(cmbQuery_0)) PageSettingsChanged[0] = true;
      return true;
    }
    return false;
  }
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Qt adds a keypad flag to keys from the number pad. It is taken off so that Enter there
    // counts as Enter without modifiers.
    const Qt::KeyboardModifiers shift = key->modifiers() & ~Qt::KeypadModifier;
    if (watched == edTask_0) {
      // edTask_0KeyDown: the row keys of the grid; after Enter, Alt+Ins and Alt+Del the editor is parked.
      const int k = key->key();
      taskCellFresh_ = false;
      // Tab goes from cell to cell as the grid's rules say (Shift+Tab from the first cell stays
      // there, TypingGrid.h).
      if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && (shift & ~Qt::ShiftModifier) == Qt::NoModifier &&
          TypingRulesOf(sgTask_0)->Tab(k == Qt::Key_Backtab || shift == Qt::ShiftModifier))
        return true;
      // Up and Down go to the row above or below, in the same column, as in the grid itself.
      if ((k == Qt::Key_Up || k == Qt::Key_Down) && shift == Qt::NoModifier) {
        // The grid has this filter too, so the key comes back here with the grid as its target and
        // passes HandleGridRowKey before the grid moves the current cell.
        QCoreApplication::sendEvent(sgTask_0, key);
        return true;
      }
      // Text of the clipboard goes into the cell at the caret; only a row copied from a grid is
      // written over the row, and the editor is parked as after the menu's paste.
      switch (HandleCellEditorKey(sgTask_0, edTask_0, k, shift, 4)) {
        // The rows under the editor have shifted, so it no longer stands over the cell it was
        // opened for. After a deletion it is opened again at once over the row now current.
        case CellEditorKey::RowsMoved:
          ParkTaskEditor();
          if (k == Qt::Key_Delete) ShowTaskCellAfterDelete();
          return true;
        case CellEditorKey::Taken:
          return true;
        case CellEditorKey::None:
          break;
      }
      // edTask_0KeyPress: a special character typed without "@" is pointed out (the comment
      // column is plain text).
      CheckContextSpecialChar(edTask_0, sbMesg_0, key, GridEditCol == 1 ? 0 : GridEditCol == 2 ? 1 : -1);
      // The key has only been looked at and still goes to the line edit, which types it.
      return false;
    }
    if (watched == sgTask_0) {
      // Keys that are not row commands go on to the grid's own handling.
      if (!HandleGridRowKey(sgTask_0, key->key(), shift, 4)) return false;
      if (key->key() == Qt::Key_Delete) ShowTaskCellAfterDelete();
      return true;
    }
    if (auto* box = qobject_cast<QComboBox*>(watched)) {
      const HistoryKey hk = HistoryKeyOf(key->key(), key->modifiers());
      // While the list is dropped down, Enter belongs to it and chooses an item, so the history
      // keys work only with the list closed.
      if (hk == HistoryKey::Other || box->view()->isVisible()) return false;
      if (box == cmbQuery_0) {
        HandleSourceComboKey(box, key->key(), key->modifiers());
        PageSettingsChanged[0] = true;
        return true;
      }
      // Only boxes set up by MakeTemplateMenu carry this property; other combo boxes fall through
      // and treat the key as usual.
      const QVariant page = box->property("HistoryBox");
      if (page.isValid()) {
        HandleHistoryComboKey(box, key->key(), key->modifiers(), 3);
        PageSettingsChanged[page.toInt()] = true;
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
