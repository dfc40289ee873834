/*
 * Edits the typesetting record SpecSetParams in one modal dialog of four tabs, kept between
 * showings and built on first use. The constructor reads the record from the settings and
 * ShowSettings puts it into the controls; from then on a change in a control goes back through
 * Changed and StoreControls, which rewrites the whole record, and the destructor saves it to the
 * ini file. The flag syncing_ keeps the two directions apart while the controls are being filled.
 * Closing therefore stores nothing: its result only tells the opener what to do next. Printing,
 * PDF output and the zoom editor are reached through function objects that may be unset, in which
 * case a message is shown.
 */
#include "typeset/FormSpecSetParams.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecValues.h"

// Null until the first EnsureFormSpecSetParams(), and null again once the window is deleted or
// closed with mrAbort, so it must not be kept in a copy across a showing.
TFormSpecSetParams* FormSpecSetParams = nullptr;
// Output commands of the print tab. bbPrintPagesClick picks one by the PDF box and says that the
// output is unavailable when the one picked is empty.
std::function<void()> PrintSpecSetPages;
std::function<void()> WriteSpecSetPdf;
// Receives the name of the edited title and its box; TitleZoom puts the text on the clipboard
// before the call.
std::function<void(const std::string&, QComboBox*)> SpecParamsZoomEditor;
const TKeptStartState kKeptForTests(PrintSpecSetPages, WriteSpecSetPdf, SpecParamsZoomEditor);

// The window is made without a parent, so no other widget deletes it: it lives until
// FreeFormSpecSetParams() or a close with mrAbort.
TFormSpecSetParams* EnsureFormSpecSetParams() {
  if (!FormSpecSetParams) FormSpecSetParams = new TFormSpecSetParams;
  return FormSpecSetParams;
}

// The same window serves both openers, so the buttons have to be set again before each showing.
// The value returned is the code given to done().
int ShowFormSpecSetParams(SpecParamsOpener opener) {
  TFormSpecSetParams* w = EnsureFormSpecSetParams();
  w->SetOpenerButtons(opener);
  return w->exec();
}

// Deleting null does nothing, so this may be called when the window was never opened. The
// destructor saves the record and clears the pointer.
void FreeFormSpecSetParams() { delete FormSpecSetParams; }

namespace {

// The short part of a hint ("short|long"), in the interface language.
QString Hint(const char* hint) {
  // "Обновление спецнабора для первых трех страниц|" gives the text before the bar. Without a bar
  // find() returns npos and substr() takes the whole hint, as with kTitleHint.
  const std::string h = hint;
  return ToQt(TranslateStr(h.substr(0, h.find('|'))));
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr) {
  auto* b = Named(new QPushButton(ToQt(TranslateStr(caption)), parent), name);
  // Push buttons in a QDialog are auto-default; left so, Enter in a field could press one of them
  // and close the window.
  b->setAutoDefault(false);
  if (hint) b->setToolTip(Hint(hint));
  return b;
}

// The order of the items matters: the record keeps the index of the chosen line, not its text.
QComboBox* ChoiceBox(QWidget* parent, const char* name, const std::vector<const char*>& items) {
  auto* box = Named(new QComboBox(parent), name);
  for (const char* item : items) box->addItem(ToQt(TranslateStr(item)));
  return box;
}

// Positions in these two lists are the stored values of TopAlign, DownAlign, TopStyle and
// DownStyle: 0 is "По центру" and 3 "Книжное". Reordering or inserting a line changes the meaning
// of settings already saved.
const std::vector<const char*> kAlignItems = {"По центру", "Слева", "Справа", "Книжное"};
const std::vector<const char*> kStyleItems = {"Нет", "Курсив", "Полужирный", "Подчеркивание"};
const char* const kSetHint = "Установка новых значений параметров|";
const char* const kRefreshHint = "Обновление спецнабора для первых трех страниц|";
const char* const kTitleHint = "Используйте тег [br] как разделитель для строк многострочного колонтитула";

// A caption whose runs of blanks part its lines (" Число отступов      в начале абзаца:"): a
// column as wide as its widest part, where it wraps at those runs.
void BreakAtBlankRuns(QLabel* label) {
  int widest = 0;
  // Only runs of two or more blanks part the text. " Число отступов      в начале абзаца:" gives
  // two parts, the single blanks inside them stay, and the leading one is trimmed before
  // measuring.
  for (const QString& part : label->text().split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts))
    widest = std::max(widest, label->fontMetrics().horizontalAdvance(part.trimmed()));
  label->setWordWrap(true);
  // The 12 pixels are slack over the widest part, so that this part itself does not wrap.
  label->setFixedWidth(widest + 12);
}

// A row of buttons at the foot of a tab.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  // The stretch comes first and takes the spare width, which pushes the buttons to the right edge.
  row->addStretch(1);
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

}  // namespace

// The order of the steps matters: the tabs create the controls, the connections need them, and the
// record is read and shown only after that. The handlers are thus already live during the first
// ShowSettings(), which is why several of them look at syncing_.
TFormSpecSetParams::TFormSpecSetParams(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormSpecSetParams"));
  setWindowTitle(ToQt(TranslateStr("Параметры просмотра и печати спецнабора")));

  pcParams = Named(new QTabWidget(this), "pcParams");
  pcParams->setUsesScrollButtons(false);  // every tab's caption shows whole
  BuildFontTab();
  BuildNumberTab();
  BuildTitleTab();
  BuildPrintTab();
  bbCancel = Button(this, "bbCancel", "Выйти");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(pcParams);
  lay->addLayout(ButtonRow({bbCancel}));
  lay->addWidget(sbMesg);
  lay->setSizeConstraint(QLayout::SetFixedSize);  // a single border: the window keeps its size

  // The "Установить" buttons share one handler that ends with mrCancel, while the "Обновить"
  // buttons below end with mrOk. That result is how the opener learns that a refresh is wanted.
  for (QPushButton* b : {bbSetShwPar1, bbSetShwPar2, bbSetShwPar3, bbSetPrnPar})
    connect(b, &QPushButton::clicked, this, &TFormSpecSetParams::bbSetParClick);
  for (QPushButton* b : {bbOKFont, bbOKNumer, bbJRColont})
    connect(b, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bbPrintPages, &QPushButton::clicked, this, &TFormSpecSetParams::bbPrintPagesClick);
  connect(bbTopClear, &QPushButton::clicked, this, &TFormSpecSetParams::bbTopClearClick);
  connect(bbDownClear, &QPushButton::clicked, this, &TFormSpecSetParams::bbDownClearClick);
  connect(bbToDiap, &QPushButton::clicked, this, &TFormSpecSetParams::bbToDiapClick);
  connect(bbClear, &QPushButton::clicked, this, &TFormSpecSetParams::bbClearClick);

  // The switches act on their neighbours whenever they change; the font and size choice and the
  // PDF box only when the user (or an opener) changes them, not while the record is shown.
  connect(rgFont->Buttons, &QButtonGroup::idToggled, this, [this](int, bool on) {
    // A change of choice toggles two buttons, the old one off and the new one on. Testing on makes
    // the handler run once, when the new choice is in place.
    if (on && !syncing_) rgFontClick();
  });
  connect(rgSize->Buttons, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on && !syncing_) rgSizeClick();
  });
  // No test of syncing_ is needed here: the handler adjusts the range controls, which is wanted
  // while the record is shown too, and its store goes through Changed(), which tests the flag
  // itself.
  connect(rgSelectSpan->Buttons, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) rgSelectSpanClick();
  });
  connect(cbNumAllPage, &QCheckBox::toggled, this, &TFormSpecSetParams::cbNumAllPageClick);
  connect(cbTopColont, &QCheckBox::toggled, this, &TFormSpecSetParams::cbTopColontClick);
  connect(cbDownColont, &QCheckBox::toggled, this, &TFormSpecSetParams::cbDownColontClick);
  connect(cbCrtPdf, &QCheckBox::toggled, this, [this] {
    if (!syncing_) cbCrtPdfClick();
  });
  // Every other change goes into the record.
  for (TRadioGroup* g : {rgNumPage, rgSizeFont})
    connect(g->Buttons, &QButtonGroup::idToggled, this, [this] { Changed(); });
  for (QCheckBox* c : {cbNumOnePage, cbNumAllPage, cbTopColont, cbDownColont, cbTopOnePage, cbDownOnePage})
    connect(c, &QCheckBox::toggled, this, [this] { Changed(); });
  for (QSpinBox* s : {seAbzSize, seStartNum}) {
    connect(s, &QSpinBox::valueChanged, this, [this] { Changed(); });
    InstallKeyFilter(s, [s](QKeyEvent* k) { return FilterSpinDigitKey(s, k); });
  }
  for (QComboBox* c : {cmbTopColont, cmbDownColont, cmbTopAlign, cmbDownAlign, cmbTopStyle, cmbDownStyle})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  // Both the box and its inner line edit are watched, since keys and double clicks arrive at
  // whichever of them has the focus or lies under the mouse; eventFilter() treats the two alike.
  for (QComboBox* c : {cmbTopColont, cmbDownColont}) {
    connect(c, &QComboBox::editTextChanged, this, [this] { Changed(); });
    c->lineEdit()->installEventFilter(this);
    c->installEventFilter(this);
  }
  // The signal activated comes only from a choice by the user, not from filling the box. The index
  // therefore stays on the line last picked while its text is being edited, and
  // pmEditColontClick() replaces that line.
  connect(cmbTopColont, &QComboBox::activated, this, [this](int i) { TopColontSelIndex = i; });
  connect(cmbDownColont, &QComboBox::activated, this, [this](int i) { DownColontSelIndex = i; });
  connect(edSpan, &QLineEdit::textChanged, this, [this] { Changed(); });
  // These two fields are watched only for the tip that ShowTruncatedTextTip gives; eventFilter()
  // has no other use for their events.
  for (QWidget* w : {static_cast<QWidget*>(edSpan), static_cast<QWidget*>(edInfoDocPages)}) w->installEventFilter(this);

  // Creation: the section into the record, the font choice over the base values read with it.
  ReadSpecSetParams();
  ShowSettings();
  pcParams->setCurrentWidget(tsFontParams);
  // A starting state only: ShowFormSpecSetParams() sets the buttons for the real opener.
  SetOpenerButtons(SpecParamsOpener::Editor);
  // Scaling comes after the tabs are built and filled, so that it finds the whole tree of
  // controls.
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  // The radio groups and lists in English before the first activation, too.
  if (InterfaceLang == "EN") TranslateForm(this);
}

TFormSpecSetParams::~TFormSpecSetParams() {
  {
    // The record is saved, not the controls: Changed() has kept it up to date, so nothing has to
    // be read from the window here.
    TIniFile ini(ProgramFile("Korvix.ini"));
    SaveSpecSetParams(ini, SpecSetParams);
  }
  // After a close with mrAbort the pointer is already null and a new window may have been made
  // before this one is deleted. The test keeps the old window from clearing the pointer to the new
  // one.
  if (FormSpecSetParams == this) FormSpecSetParams = nullptr;
}

void TFormSpecSetParams::BuildFontTab() {
  tsFontParams = Named(new QWidget(pcParams), "tsFontParams");
  // A doubled ampersand shows as one "&"; a single one would be taken as the mark of a shortcut
  // letter.
  pcParams->addTab(tsFontParams, ToQt(TranslateStr("Имя && Размер шрифта")));
  rgFont = new TRadioGroup("rgFont", "~ имя шрифта ~", {"A (Arial)", "C (Courier New)", "T (Times New Roman)"}, -1,
                           tsFontParams);
  rgSize = new TRadioGroup("rgSize", "~ размер шрифта ~", {"Увеличенный", "Средний", "Уменьшенный"}, -1, tsFontParams);
  bbSetShwPar1 = Button(tsFontParams, "bbSetShwPar1", "Установить", kSetHint);
  bbOKFont = Button(tsFontParams, "bbOKFont", "Обновить", kRefreshHint);
  auto* groups = new QHBoxLayout;
  groups->addWidget(rgFont, 1);
  groups->addWidget(rgSize, 1);
  auto* lay = new QVBoxLayout(tsFontParams);
  lay->addLayout(groups);
  lay->addStretch(1);
  lay->addLayout(ButtonRow({bbSetShwPar1, bbOKFont}));
}

void TFormSpecSetParams::BuildNumberTab() {
  tsParNumr = Named(new QWidget(pcParams), "tsParNumr");
  pcParams->addTab(tsParNumr, ToQt(TranslateStr("Оформление страниц")));
  rgNumPage = new TRadioGroup("rgNumPage", "~ нумерация страниц ~",
                              {"Сверху в центре", "Сверху слева", "Сверху справа", "Сверху книжная", "Снизу в центре",
                               "Снизу слева", "Снизу справа", "Снизу книжная"},
                              -1, tsParNumr);
  // Two columns: the places above the text, then those below it.
  delete rgNumPage->layout();
  // A widget takes only one layout, hence the old one is deleted first. The buttons survive that,
  // as they belong to the group and not to its layout.
  auto* places = new QGridLayout(rgNumPage);
  // The remainder gives the row and the quotient the column: item 5, "Снизу слева", goes to row 1
  // of column 1, beside item 1, "Сверху слева".
  for (int i = 0; i < 8; ++i) places->addWidget(rgNumPage->Item(i), i % 4, i / 4);
  cbNumOnePage = Named(new QCheckBox(ToQt(TranslateStr("Номер на первой странице")), tsParNumr), "cbNumOnePage");
  cbNumAllPage = Named(new QCheckBox(ToQt(TranslateStr("Без нумерации страниц")), tsParNumr), "cbNumAllPage");
  lbAbzSize = NamedLabel(tsParNumr, "lbAbzSize", " Число отступов      в начале абзаца:");
  BreakAtBlankRuns(lbAbzSize);
  seAbzSize = Named(new QSpinBox(tsParNumr), "seAbzSize");
  // A stored value outside the range is clamped by setValue(): 12 would show as 10, and the store
  // at the end of ShowSettings() would put that 10 into the record. The same holds for the start
  // number below, where 0 becomes 1.
  seAbzSize->setRange(0, 10);
  lbStartNum = NamedLabel(tsParNumr, "lbStartNum", "Стартовый номер:");
  seStartNum = Named(new QSpinBox(tsParNumr), "seStartNum");
  seStartNum->setRange(1, 10000);
  seStartNum->setToolTip(Hint("Номер начальной страницы"));
  rgSizeFont = new TRadioGroup("rgSizeFont", "~ шрифт оформления ~",
                               {"+1 от исходного", "исходный", "-1 от исходного", "-2 от исходного"}, -1, tsParNumr);
  bbSetShwPar2 = Button(tsParNumr, "bbSetShwPar2", "Установить", kSetHint);
  bbOKNumer = Button(tsParNumr, "bbOKNumer", "Обновить");

  auto* numbers = new QGridLayout;
  numbers->addWidget(cbNumOnePage, 0, 0, 1, 2);
  numbers->addWidget(cbNumAllPage, 1, 0, 1, 2);
  numbers->addWidget(lbAbzSize, 2, 0);
  numbers->addWidget(seAbzSize, 2, 1);
  numbers->addWidget(lbStartNum, 3, 0);
  numbers->addWidget(seStartNum, 3, 1);
  numbers->setColumnStretch(0, 1);
  auto* lower = new QHBoxLayout;
  lower->addLayout(numbers, 1);
  lower->addWidget(rgSizeFont, 1);
  auto* lay = new QVBoxLayout(tsParNumr);
  lay->addWidget(rgNumPage);
  lay->addLayout(lower);
  lay->addStretch(1);
  lay->addLayout(ButtonRow({bbSetShwPar2, bbOKNumer}));
}

// Makes the menu of one title box and hands its three actions back through pointers to the members
// that hold them. The arrays go by position: 0 adds, 1 deletes, 2 edits, and the shortcuts shown
// depend on that order.
QMenu* TFormSpecSetParams::BuildTitleMenu(QComboBox* box, const char* menu, const char* const names[3],
                                          const char* const texts[3], QAction** actions[3]) {
  auto* m = Named(new QMenu(this), menu);
  for (int i = 0; i < 3; ++i) {
    *actions[i] = Named(m->addAction(ToQt(TranslateStr(texts[i]))), names[i]);
    // The keys themselves reach the box (TitleHistoryKey); the menu only names them.
    if (i == 0) (*actions[i])->setShortcut(QKeySequence(Qt::Key_Return));
    if (i == 1) (*actions[i])->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));
    (*actions[i])->setShortcutContext(Qt::WidgetShortcut);
  }
  // The line edit has a context menu of its own, so the policy is set on it as well as on the box;
  // otherwise a right click in the text would open the standard edit menu.
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  box->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position in the signal is relative to the widget that sent it, so a separate handler is
  // made for the box and for its line edit, each mapping from its own widget.
  const auto popup = [m](QWidget* at) {
    return [m, at](const QPoint& pos) { m->popup(at->mapToGlobal(pos)); };
  };
  connect(box, &QWidget::customContextMenuRequested, this, popup(box));
  connect(box->lineEdit(), &QWidget::customContextMenuRequested, this, popup(box->lineEdit()));
  return m;
}

void TFormSpecSetParams::BuildTitleTab() {
  tsColont = Named(new QWidget(pcParams), "tsColont");
  pcParams->addTab(tsColont, ToQt(TranslateStr("Колонтитулы")));
  // Builds the controls of one title and assigns them to the members passed by reference, so that
  // the upper and lower titles keep the same arrangement. The grid returned has no parent yet; the
  // caller must add it to the tab's layout.
  const auto side = [this](const char* check, const char* combo, const char* clear, const char* alignLabel,
                           const char* align, const char* styleLabel, const char* style, const char* onePage,
                           const char* caption, QCheckBox*& cb, QComboBox*& cmb, QPushButton*& bb, QLabel*& lba,
                           QComboBox*& cmba, QLabel*& lbs, QComboBox*& cmbs, QCheckBox*& cbo) {
    cb = Named(new QCheckBox(ToQt(TranslateStr(caption)), tsColont), check);
    cmb = Named(new QComboBox(tsColont), combo);
    cmb->setEditable(true);
    // Enter would otherwise make the box add the typed text by itself, beside the history handling
    // of TitleHistoryKey().
    cmb->setInsertPolicy(QComboBox::NoInsert);
    cmb->setToolTip(Hint(kTitleHint));
    cmb->setMinimumContentsLength(40);
    bb = Button(tsColont, clear, "Очистить");
    lba = NamedLabel(tsColont, alignLabel, "Размещение*");
    cmba = ChoiceBox(tsColont, align, kAlignItems);
    lbs = NamedLabel(tsColont, styleLabel, "Стиль");
    cmbs = ChoiceBox(tsColont, style, kStyleItems);
    cbo = Named(new QCheckBox(ToQt(TranslateStr("На первой странице")), tsColont), onePage);
    auto* grid = new QGridLayout;
    grid->addWidget(cb, 0, 0, 1, 4);
    grid->addWidget(cmb, 1, 0, 1, 4);
    grid->addWidget(bb, 1, 4);
    grid->addWidget(lba, 2, 0);
    grid->addWidget(cmba, 2, 1);
    grid->addWidget(lbs, 2, 2);
    grid->addWidget(cmbs, 2, 3);
    grid->addWidget(cbo, 2, 4);
    // The two lists share the spare width; labels, button and check box keep their own.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
  };
  QGridLayout* top = side("cbTopColont", "cmbTopColont", "bbTopClear", "lbTopAlign", "cmbTopAlign", "lbTopStyle",
                          "cmbTopStyle", "cbTopOnePage", "Верхний колонтитул с текстом:", cbTopColont, cmbTopColont,
                          bbTopClear, lbTopAlign, cmbTopAlign, lbTopStyle, cmbTopStyle, cbTopOnePage);
  QGridLayout* down = side("cbDownColont", "cmbDownColont", "bbDownClear", "lbDownAlign", "cmbDownAlign",
                           "lbDownStyle", "cmbDownStyle", "cbDownOnePage", "Нижний колонтитул с текстом:",
                           cbDownColont, cmbDownColont, bbDownClear, lbDownAlign, cmbDownAlign, lbDownStyle,
                           cmbDownStyle, cbDownOnePage);
  lbComment = NamedLabel(tsColont, "lbComment",
                         "*Внимание!       Размещение должно                          соответствовать нумерации");
  bbSetShwPar3 = Button(tsColont, "bbSetShwPar3", "Установить", kSetHint);
  bbJRColont = Button(tsColont, "bbJRColont", "Обновить", kRefreshHint);

  // These become the object names of the actions. pmEditColontClick() compares with
  // "pmEdtTopColont" to tell the titles apart, so renaming it here alone would send the upper edit
  // to the lower box.
  static const char* const topNames[3] = {"pmAddTopColont", "pmDelTopColont", "pmEdtTopColont"};
  static const char* const topTexts[3] = {"Добавить  колонтитул", "Удалить  колонтитул", "Отредактировать  колонтитул"};
  static const char* const downNames[3] = {"pmAddDownColont", "pmDelDownColont", "pmEdtDownColont"};
  static const char* const downTexts[3] = {"Добавить колонтитул", "Удалить колонтитул", "Отредактировать колонтитул"};
  QAction** topActions[3] = {&pmAddTopColont, &pmDelTopColont, &pmEdtTopColont};
  QAction** downActions[3] = {&pmAddDownColont, &pmDelDownColont, &pmEdtDownColont};
  pmTopColont = BuildTitleMenu(cmbTopColont, "pmTopColont", topNames, topTexts, topActions);
  pmDownColont = BuildTitleMenu(cmbDownColont, "pmDownColont", downNames, downTexts, downActions);
  connect(pmAddTopColont, &QAction::triggered, this, &TFormSpecSetParams::pmAddTopColontClick);
  connect(pmDelTopColont, &QAction::triggered, this, &TFormSpecSetParams::pmDelTopColontClick);
  connect(pmAddDownColont, &QAction::triggered, this, &TFormSpecSetParams::pmAddDownColontClick);
  connect(pmDelDownColont, &QAction::triggered, this, &TFormSpecSetParams::pmDelDownColontClick);
  // One handler serves both edit items and is given the action itself to tell which title is
  // meant.
  for (QAction* a : {pmEdtTopColont, pmEdtDownColont})
    connect(a, &QAction::triggered, this, [this, a] { pmEditColontClick(a); });

  BreakAtBlankRuns(lbComment);
  QHBoxLayout* foot = ButtonRow({bbSetShwPar3, bbJRColont});
  // Position 0 lies before the stretch of the row, so the note stands at the left and the buttons
  // stay at the right.
  foot->insertWidget(0, lbComment);
  auto* lay = new QVBoxLayout(tsColont);
  lay->addLayout(top);
  lay->addSpacing(8);
  lay->addLayout(down);
  lay->addStretch(1);
  lay->addLayout(foot);
}

void TFormSpecSetParams::BuildPrintTab() {
  tsNumPagePrn = Named(new QWidget(pcParams), "tsNumPagePrn");
  pcParams->addTab(tsNumPagePrn, ToQt(TranslateStr("Страницы печати")));
  rgSelectSpan = new TRadioGroup("rgSelectSpan", "~ выборка страниц печати ~",
                                 {"Все", "В заданном диапазоне страниц", "Только четные (с учетом диапазона)",
                                  "Только нечетные (с учетом диапазона)"},
                                 -1, tsNumPagePrn);
  // The range field, the page count and the two range buttons come from this call. It has to run
  // before the constructor connects them.
  QGridLayout* range = BuildRangeFields(this, tsNumPagePrn);
  cbCrtPdf = Named(new QCheckBox(ToQt(TranslateStr("Создать PDF-файл для страниц")), tsNumPagePrn), "cbCrtPdf");
  bbSetPrnPar = Button(tsNumPagePrn, "bbSetPrnPar", "Установить", kSetHint);
  bbPrintPages = Button(tsNumPagePrn, "bbPrintPages", "Печать", "Распечатать текст спецнабора|");

  auto* lay = new QVBoxLayout(tsNumPagePrn);
  lay->addWidget(rgSelectSpan);
  lay->addLayout(range);
  lay->addWidget(cbCrtPdf);
  lay->addStretch(1);
  lay->addLayout(ButtonRow({bbSetPrnPar, bbPrintPages}));
}

void TFormSpecSetParams::ShowSettings() {
  // A copy, because setting the controls fires their signals: values still to be shown must not
  // depend on anything a handler writes into the record meanwhile.
  const TSpecSetParams p = SpecSetParams;
  // While this is set Changed() stores nothing. Otherwise the first control filled would write the
  // record from a window whose other controls still hold old values.
  syncing_ = true;
  rgFont->SetItemIndex(p.NameFont);
  rgSize->SetItemIndex(p.SizeFont);
  rgNumPage->SetItemIndex(p.NumPage);
  cbNumOnePage->setChecked(p.OneNumPage);
  cbNumAllPage->setChecked(p.AllNumPage);
  seAbzSize->setValue(p.AbzSize);
  seStartNum->setValue(p.StartNum);
  rgSizeFont->SetItemIndex(p.DecorSize);
  cbTopColont->setChecked(p.TopColont);
  FillHistoryBox(cmbTopColont, p.TopTitle);
  cmbTopAlign->setCurrentIndex(p.TopAlign);
  cmbTopStyle->setCurrentIndex(p.TopStyle);
  cbTopOnePage->setChecked(p.TopOnePage);
  cbDownColont->setChecked(p.DownColont);
  FillHistoryBox(cmbDownColont, p.DownTitle);
  cmbDownAlign->setCurrentIndex(p.DownAlign);
  cmbDownStyle->setCurrentIndex(p.DownStyle);
  cbDownOnePage->setChecked(p.DownOnePage);
  rgSelectSpan->SetItemIndex(p.SelectSpan);
  cbCrtPdf->setChecked(p.CreatePdf);
  edSpan->setText(ToQt(p.Span));
  syncing_ = false;
  // The handlers are called directly, since a check box or radio group sends no signal when the
  // value shown equals the one it had. A box unticked before and after would leave its neighbours
  // in the wrong state.
  ShowPrintCaption();
  cbNumAllPageClick();
  cbTopColontClick();
  cbDownColontClick();
  // This comes last and after syncing_ is cleared, so it also stores: the record then holds
  // exactly what the controls show, clamped numbers included.
  rgSelectSpanClick();
}

// Rewrites all these fields whichever control changed. It mirrors ShowSettings(): a new setting
// needs a line in both, or it is either never shown or overwritten with what its control happens
// to hold.
void TFormSpecSetParams::StoreControls() {
  TSpecSetParams& p = SpecSetParams;
  p.NameFont = rgFont->ItemIndex();
  p.SizeFont = rgSize->ItemIndex();
  p.NumPage = rgNumPage->ItemIndex();
  p.OneNumPage = cbNumOnePage->isChecked();
  p.AllNumPage = cbNumAllPage->isChecked();
  p.AbzSize = seAbzSize->value();
  p.StartNum = seStartNum->value();
  p.DecorSize = rgSizeFont->ItemIndex();
  p.TopColont = cbTopColont->isChecked();
  p.TopTitle = ReadHistoryBox(cmbTopColont);
  p.TopAlign = cmbTopAlign->currentIndex();
  p.TopStyle = cmbTopStyle->currentIndex();
  p.TopOnePage = cbTopOnePage->isChecked();
  p.DownColont = cbDownColont->isChecked();
  p.DownTitle = ReadHistoryBox(cmbDownColont);
  p.DownAlign = cmbDownAlign->currentIndex();
  p.DownStyle = cmbDownStyle->currentIndex();
  p.DownOnePage = cbDownOnePage->isChecked();
  p.SelectSpan = rgSelectSpan->ItemIndex();
  p.Span = FromQt(edSpan->text());
  p.CreatePdf = cbCrtPdf->isChecked();
}

void TFormSpecSetParams::Changed() {
  if (!syncing_) StoreControls();
}

// From the editor the window only sets values, so the "Установить" buttons are shown; from another
// opener it prints or refreshes. The two sets exclude each other, and "Выйти" stays in both cases.
void TFormSpecSetParams::SetOpenerButtons(SpecParamsOpener opener) {
  const bool editor = opener == SpecParamsOpener::Editor;
  for (QPushButton* b : {bbSetPrnPar, bbSetShwPar1, bbSetShwPar2, bbSetShwPar3}) b->setVisible(editor);
  for (QPushButton* b : {bbPrintPages, bbOKFont, bbOKNumer, bbJRColont}) b->setVisible(!editor);
}

void TFormSpecSetParams::rgFontClick() {
  // The record comes first: ApplySpecFontChoice() gets no argument, so the new choice can reach it
  // only through shared state. rgSizeClick() keeps the same order.
  Changed();
  ApplySpecFontChoice();
}

void TFormSpecSetParams::rgSizeClick() {
  Changed();
  ApplySpecSizeChoice();
}

void TFormSpecSetParams::cbNumAllPageClick() {
  // The box says "without numbering", hence the negation: ticked, the place, first-page and
  // start-number controls are disabled. The paragraph indent on the same tab does not depend on
  // it.
  const bool on = !cbNumAllPage->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(rgNumPage), static_cast<QWidget*>(cbNumOnePage),
                     static_cast<QWidget*>(lbStartNum), static_cast<QWidget*>(seStartNum)})
    w->setEnabled(on);
}

// The array arrives as a plain pointer, so the compiler does not check its length: callers must
// pass exactly six controls.
void TFormSpecSetParams::TitleSwitch(QCheckBox* on, QWidget* const controls[6]) {
  for (int i = 0; i < 6; ++i) controls[i]->setEnabled(on->isChecked());
}

void TFormSpecSetParams::cbTopColontClick() {
  QWidget* const controls[6] = {bbTopClear, cmbTopColont, lbTopAlign, cmbTopAlign, lbTopStyle, cmbTopStyle};
  TitleSwitch(cbTopColont, controls);
}

void TFormSpecSetParams::cbDownColontClick() {
  QWidget* const controls[6] = {bbDownClear, cmbDownColont, lbDownAlign, cmbDownAlign, lbDownStyle, cmbDownStyle};
  TitleSwitch(cbDownColont, controls);
}

void TFormSpecSetParams::rgSelectSpanClick() {
  // Index 0 means all pages; 1 to 3 take the range into account, the even and odd choices
  // included. Going back to 0 disables the field but keeps its text.
  const bool range = rgSelectSpan->ItemIndex() > 0;
  bbToDiap->setVisible(range);
  bbClear->setVisible(range);
  edSpan->setEnabled(range);
  Changed();
}

// Also called by ShowSettings(), because the handler of the PDF box is skipped while the record is
// being shown.
void TFormSpecSetParams::ShowPrintCaption() {
  bbPrintPages->setText(ToQt(TranslateStr(cbCrtPdf->isChecked() ? "PDF-файл" : "Печать")));
}

// The range typed stays: ticked, it is the range the PDF file is written for.
void TFormSpecSetParams::cbCrtPdfClick() {
  const bool pdf = cbCrtPdf->isChecked();
  ShowPrintCaption();
  // Ticking moves the choice to the range and unticking to all pages, even from even or odd pages.
  // If the range was chosen already, the group sends no signal, so the Changed() that follows is
  // what stores the PDF flag.
  rgSelectSpan->SetItemIndex(pdf ? 1 : 0);
  Changed();
}

// Nothing is read from the controls here, as the changes are already in the record. The three
// assignments come after ApplySpecFontChoice(), so the screen size, printer size and font name end
// at their base values. The close gives mrCancel, the same as "Выйти", so the opener cannot tell
// the two apart by the result.
void TFormSpecSetParams::bbSetParClick() {
  ApplySpecFontChoice();
  cbNumAllPageClick();
  cbTopColontClick();
  cbDownColontClick();
  SpecScreenFontSize = SpecBaseScreenFontSize;
  SpecPrinterFontSize = SpecBasePrinterFontSize;
  SpecFontName = SpecBaseFontName;
  done(mrCancel);
}

// Empties only the typed text; the history lines of the box remain. The change of text reaches the
// record through editTextChanged.
void TFormSpecSetParams::bbTopClearClick() { cmbTopColont->setEditText(QString()); }

void TFormSpecSetParams::bbDownClearClick() { cmbDownColont->setEditText(QString()); }

// The second field holds the page count that showEvent() put there.
void TFormSpecSetParams::bbToDiapClick() { InsertPageCountAtCaret(edSpan, edInfoDocPages); }

void TFormSpecSetParams::bbClearClick() { edSpan->clear(); }

void TFormSpecSetParams::bbPrintPagesClick() {
  const bool pdf = cbCrtPdf->isChecked();
  // When only a range of pages was shown, all pages cannot be output: a show choice of 1 with
  // index 0 here ends with the message, and the window stays open for another choice.
  if (SpecShowChoice.SelectSpan == 1 && rgSelectSpan->ItemIndex() == 0) {
    ShowMsg(
        TranslateStr(pdf ? "Создать PDF-файл для всех страниц нельзя," : "Распечатать все страницы документа нельзя,") +
            "\r\n" + TranslateStr("т.к. был задан диапазон страниц показа."),
        4);
    return;
  }
  if (SpecRangeMissing(rgSelectSpan->ItemIndex(), FromQt(edSpan->text()))) {
    // The window stays for the range to be typed.
    ShowMsg(SpecRangeMissingText(), 4);
    edSpan->setFocus();
    return;
  }
  // Hidden before the output starts, so that the window does not stand over the work. exec()
  // returns only after this handler has, so the opener gets the mrOk set at the end, also when the
  // output was unavailable.
  hide();
  const std::function<void()>& output = pdf ? WriteSpecSetPdf : PrintSpecSetPages;
  if (output)
    output();
  else
    ShowMsg(TranslateStr(pdf ? "Запись PDF-файла спецнабора недоступна" : "Печать спецнабора недоступна"), 1);
  done(mrOk);
}

// The menu items and the keys typed in the box meet here, so both change the history in the same
// way. The menu handlers pass the very keys their items show: Return to add, Alt+Delete to delete.
void TFormSpecSetParams::TitleHistoryKey(QComboBox* box, int key, Qt::KeyboardModifiers shift) {
  HandleHistoryComboKey(box, key, shift, 0);
}

void TFormSpecSetParams::pmAddTopColontClick() { TitleHistoryKey(cmbTopColont, Qt::Key_Return, Qt::NoModifier); }

void TFormSpecSetParams::pmDelTopColontClick() { TitleHistoryKey(cmbTopColont, Qt::Key_Delete, Qt::AltModifier); }

void TFormSpecSetParams::pmAddDownColontClick() { TitleHistoryKey(cmbDownColont, Qt::Key_Return, Qt::NoModifier); }

void TFormSpecSetParams::pmDelDownColontClick() { TitleHistoryKey(cmbDownColont, Qt::Key_Delete, Qt::AltModifier); }

void TFormSpecSetParams::pmEditColontClick(QObject* item) {
  // Anything but the upper edit action, null included, means the lower title.
  const bool top = item && item->objectName() == QLatin1StringView("pmEdtTopColont");
  QComboBox* box = top ? cmbTopColont : cmbDownColont;
  const int index = top ? TopColontSelIndex : DownColontSelIndex;
  // The index may be out of date: it starts at 0 even when the list is empty, and lines may have
  // been deleted since it was noted.
  if (index < 0 || index >= box->count()) return;
  THistoryBox h = ReadHistoryBox(box);
  // The text in the edit line replaces the line picked. With the third line picked, index 2, and
  // its text altered, Items[2] takes the new text and stays the current line.
  h.Items[static_cast<size_t>(index)] = h.Text;
  h.Index = index;
  WriteHistoryBox(box, h);
  Changed();
}

void TFormSpecSetParams::TitleZoom(QComboBox* box, const char* target) {
  if (!SpecParamsZoomEditor) {
    ShowMsg(TranslateStr("Окно увеличения недоступно"), 1);
    return;
  }
  // The target name and the text must be in place before the editor is called. The text goes over
  // the clipboard, so whatever the user had there is replaced.
  ScaleEditTarget = target;
  Ui().SetClipboardText(FromQt(box->currentText()));
  SpecParamsZoomEditor(target, box);
}

void TFormSpecSetParams::cmbTopColontDblClick() { TitleZoom(cmbTopColont, "FormSpecSetParams_TopClnt"); }

void TFormSpecSetParams::cmbDownColontDblClick() { TitleZoom(cmbDownColont, "FormSpecSetParams_DownClnt"); }

void TFormSpecSetParams::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as a restore after minimizing. The
  // settings and picked lines are then left as they are.
  if (event->spontaneous()) return;
  edInfoDocPages->setText(QString::number(SpecShowChoice.PageCount));
  // Until the user picks a history line, the edit command applies to the first one.
  TopColontSelIndex = 0;
  DownColontSelIndex = 0;
  // The run's header line may have changed the font and size since the window was last shown.
  ShowSettings();
  PlaceOverActiveWindow(this);
}

void TFormSpecSetParams::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes both when the window gains and when it loses activation; the second test
  // limits the translation to the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormSpecSetParams::keyPressEvent(QKeyEvent* event) {
  // Plain Esc also raises the shared abort flag, besides closing the window through the base
  // class. Closing by the button or the window frame does not pass here and leaves the flag alone.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) SpecSetAbort = true;
  QDialog::keyPressEvent(event);
}

bool TFormSpecSetParams::eventFilter(QObject* watched, QEvent* event) {
  for (QComboBox* box : {cmbTopColont, cmbDownColont}) {
    // Events of other widgets fall through to the tip handling after the loop.
    if (watched != box->lineEdit() && watched != box) continue;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Ordinary typing is passed on to the box; only the history keys are taken.
      if (HistoryKeyOf(key->key(), key->modifiers()) != HistoryKey::Other) {
        TitleHistoryKey(box, key->key(), key->modifiers());
        Changed();
        return true;  // Enter stores the title; it does not close the window
      }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      if (box == cmbTopColont) cmbTopColontDblClick(); else cmbDownColontDblClick();
      // Taken, so the line edit does not select the word under the mouse as well.
      return true;
    }
    if (ShowTruncatedTextTip(box, event)) return true;
    return QDialog::eventFilter(watched, event);
  }
  if (auto* w = qobject_cast<QWidget*>(watched); w && ShowTruncatedTextTip(w, event)) return true;
  return QDialog::eventFilter(watched, event);
}

// Esc and the close button of the frame both arrive here in a QDialog, so they give the same
// result as "Выйти".
void TFormSpecSetParams::reject() { done(mrCancel); }

void TFormSpecSetParams::done(int result) {
  // mrIgnore leaves the window open with nothing changed.
  if (result == mrIgnore) return;
  QDialog::done(result);
  if (result == mrAbort) {
    // The pointer is cleared at once, so the next opener gets a new window, but the deletion waits
    // for the event loop: exec() and the calling handler are still running on this object.
    if (FormSpecSetParams == this) FormSpecSetParams = nullptr;
    deleteLater();
  }
}
