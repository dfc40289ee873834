/*
 * Manages the list of named text patterns and returns a chosen one to the caller. AutoTextList is
 * the shared store: the list box mirrors it row by row, so a row number serves as an index into
 * it, and changes are written to disk by Save at once. FormCreate refills both pages from the
 * store and from the selection in StrucRec, and runs at construction, after a deletion and after
 * an element is made from the selection. The insert and replace buttons just close with their own
 * result; RunAutoTextDialog then reads the pattern from the memo before it deletes the dialog.
 */
#include "editor/FormAutoText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/AutoReplace.h"
#include "editor/FormDialogSlot.h"
#include "editor/FormToolWindows.h"
#include "editor/Typing.h"
#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"

TFormAutoText* FormAutoText = nullptr;

namespace {

// Makes a named button with a translated caption. Auto-default is off because Enter in a name
// field of a QDialog would otherwise press a button.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = Named(new QPushButton(ToQt(TranslateStr(caption)), parent), name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TFormAutoText::TFormAutoText(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormAutoText"));
  setWindowTitle(ToQt(TranslateStr("Автотекст")));
  auto* top = new QVBoxLayout(this);
  pcOptions = Named(new QTabWidget(this), "pcOptions");
  top->addWidget(pcOptions, 1);

  // Made without a parent; addTab below hands the page over to the tab widget, which then owns it.
  tsSelectElement = Named(new QWidget, "tsSelectElement");
  auto* select = new QGridLayout(tsSelectElement);
  select->addWidget(NamedLabel(tsSelectElement, "lbElemAutoText", "Имя элемента автотекста:"), 0, 0);
  edElemAutoText = Named(new QLineEdit(tsSelectElement), "edElemAutoText");
  select->addWidget(edElemAutoText, 1, 0);
  lsbElemAutoText = Named(new QListWidget(tsSelectElement), "lsbElemAutoText");
  select->addWidget(lsbElemAutoText, 2, 0);
  select->addWidget(NamedLabel(tsSelectElement, "lbPattern", "Образец элемента автотекста:"), 0, 1);
  mmElemAutoText = Named(new QPlainTextEdit(tsSelectElement), "mmElemAutoText");
  // Spans grid rows 1 and 2, so the pattern stands beside both the name field and the list.
  select->addWidget(mmElemAutoText, 1, 1, 2, 1);
  select->setColumnStretch(1, 1);
  auto* selectButtons = new QHBoxLayout;
  bbAdd = Button(tsSelectElement, "bbAdd", "Добавить");
  bbDel = Button(tsSelectElement, "bbDel", "Удалить");
  bbIns = Button(tsSelectElement, "bbIns", "Вставить");
  bbRepl = Button(tsSelectElement, "bbRepl", "Заменить");
  bbCancelSelElem = Button(tsSelectElement, "bbCancelSelElem", "Выйти");
  for (QPushButton* b : {bbAdd, bbDel, bbIns, bbRepl}) selectButtons->addWidget(b);
  selectButtons->addStretch();
  selectButtons->addWidget(bbCancelSelElem);
  select->addLayout(selectButtons, 3, 0, 1, 2);
  pcOptions->addTab(tsSelectElement, ToQt(TranslateStr("Выбор элемента автотекста")));

  tsCreateElement = Named(new QWidget, "tsCreateElement");
  auto* create = new QVBoxLayout(tsCreateElement);
  create->addWidget(NamedLabel(tsCreateElement, "lbNameElemText", "Имя элемента автотекста:"));
  edNameElemText = Named(new QLineEdit(tsCreateElement), "edNameElemText");
  create->addWidget(edNameElemText);
  QLabel* from = NamedLabel(tsCreateElement, "lbSelAutoText",
                            "Элемент автотекста создается из образца на основе выделенного в Редакторе фрагмента текста:");
  from->setWordWrap(true);
  create->addWidget(from);
  mmSelAutoText = Named(new QPlainTextEdit(tsCreateElement), "mmSelAutoText");
  create->addWidget(mmSelAutoText, 1);
  QLabel* hint = NamedLabel(tsCreateElement, "lbAltF3",
                            "Выделенное в тексте имя элемента можно заменить на образец автотекста путем нажатия {Alt+F3}.");
  hint->setWordWrap(true);
  create->addWidget(hint);
  auto* createButtons = new QHBoxLayout;
  bbCreateElemText = Button(tsCreateElement, "bbCreateElemText", "Добавить");
  bbCancelCrtElem = Button(tsCreateElement, "bbCancelCrtElem", "Выйти");
  createButtons->addWidget(bbCreateElemText);
  createButtons->addStretch();
  createButtons->addWidget(bbCancelCrtElem);
  create->addLayout(createButtons);
  pcOptions->addTab(tsCreateElement, ToQt(TranslateStr("Создание элемента автотекста")));

  sbMesg = Named(new QLabel(this), "sbMesg");
  sbMesg->setFrameShape(QFrame::Panel);
  sbMesg->setFrameShadow(QFrame::Sunken);
  top->addWidget(sbMesg);
  resize(560, 360);

  // itemClicked is sent for the user's clicks and not for setCurrentRow, so ShowElement can move
  // the current row without calling itself again.
  connect(lsbElemAutoText, &QListWidget::itemClicked, this, [this] { lsbElemAutoTextClick(); });
  connect(bbAdd, &QPushButton::clicked, this, &TFormAutoText::bbAddClick);
  connect(bbDel, &QPushButton::clicked, this, &TFormAutoText::bbDelClick);
  connect(bbIns, &QPushButton::clicked, this, [this] { done(mrAutoTextInsert); });
  connect(bbRepl, &QPushButton::clicked, this, [this] { done(mrAutoTextReplace); });
  connect(bbCancelSelElem, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bbCreateElemText, &QPushButton::clicked, this, &TFormAutoText::bbCreateElemTextClick);
  connect(bbCancelCrtElem, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(pcOptions, &QTabWidget::currentChanged, this, [this] { pcOptionsChange(); });
  // Comes after all widgets and connections exist, because it fills controls on both pages and may
  // switch the page.
  FormCreate();
  if (ScaleWindows) ScaleForm(this, 110);
  InstallLayoutKeys(this);
}

// Resets the global pointer only while it names this object.
TFormAutoText::~TFormAutoText() {
  if (FormAutoText == this) FormAutoText = nullptr;
}

void TFormAutoText::Status(const char* text) { sbMesg->setText(ToQt(TranslateStr(text))); }

// Brings the dialog to its starting state: fields emptied, list rebuilt, first element shown,
// first page in front. With an empty AutoTextList the name and pattern stay blank. It also
// overwrites the status line, so a caller with a message of its own must set it afterwards.
void TFormAutoText::FormCreate() {
  edElemAutoText->clear();
  lsbElemAutoText->clear();
  mmElemAutoText->clear();
  for (int i = 0; i < AutoTextList.Count(); ++i) lsbElemAutoText->addItem(ToQt(AutoTextElementName(AutoTextList[i])));
  if (!AutoTextList.Empty()) ShowElement(0);
  mmSelAutoText->clear();
  edNameElemText->clear();
  std::string selected;
  // The presence of a selection decides which button works: with one, its text goes into the
  // second page's memo and replacing is enabled; without one, inserting is.
  const bool selection = SelectionText(StrucRec, selected);
  if (selection) SetMemoText(mmSelAutoText, selected);
  pcOptions->setCurrentWidget(tsSelectElement);
  Status("Элементы автотекста содержатся в файле AutoText.dot");
  bbRepl->setEnabled(selection);
  bbIns->setEnabled(!selection);
}

// Selects the element and fills the name field and memo. An index outside the list, such as the -1
// of a list box with no current row, changes nothing.
void TFormAutoText::ShowElement(int index) {
  if (index < 0 || index >= AutoTextList.Count()) return;
  lsbElemAutoText->setCurrentRow(index);
  const std::string name = AutoTextElementName(AutoTextList[index]);
  edElemAutoText->setText(ToQt(name));
  // Elements of one name all show the first one's pattern.
  std::string pattern;
  FindAutoTextPattern(AutoTextList, name, pattern);
  SetMemoText(mmElemAutoText, pattern);
}

void TFormAutoText::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (InterfaceLang == "EN") TranslateForm(this);
}

void TFormAutoText::lsbElemAutoTextClick() { ShowElement(lsbElemAutoText->currentRow()); }

std::string TFormAutoText::ElementText() const { return MemoText(mmElemAutoText); }

// Writes the whole list to disk. On failure it shows the error itself and returns false, so
// callers use the result just to choose the status text; the change in AutoTextList is not undone.
bool TFormAutoText::Save() {
  if (SaveProgramList(AutoTextList, "AutoText.dot")) return true;
  ShowMsg(TranslateStr("Ошибка записи файла") + " AutoText.dot", 2);
  return false;
}

// Makes an element of the name field and the memo as they stand now, edits included. The list box
// gets its row even if saving fails, since AutoTextList already holds the element and the rows
// must go on matching it. The fields need no refill: they hold what was just added.
void TFormAutoText::bbAddClick() {
  const std::string name = FromQt(edElemAutoText->text());
  AutoTextList.Add(AutoTextLine(name, ElementText()));
  if (Save()) Status("Элемент автотекста добавлен в файл AutoText.dot");
  lsbElemAutoText->addItem(ToQt(name));
  lsbElemAutoText->setCurrentRow(lsbElemAutoText->count() - 1);
  done(mrRetry);
}

// Deletes by the selected row, not by the name in the field. With no valid row nothing is removed,
// yet the dialog still closes with mrRetry and is shown again.
void TFormAutoText::bbDelClick() {
  const int index = lsbElemAutoText->currentRow();
  if (index >= 0 && index < AutoTextList.Count()) {
    AutoTextList.Delete(index);
    const bool saved = Save();
    FormCreate();
    // Set after FormCreate, which would replace it with the general text.
    if (saved) Status("Элемент автотекста удален из файла AutoText.dot");
  }
  done(mrRetry);
}

// Checks the selection and then the name; if either is missing it gives a message and returns with
// the dialog still open, so what was typed stays.
void TFormAutoText::bbCreateElemTextClick() {
  std::string selected;
  if (!SelectionText(StrucRec, selected)) {
    ShowMsg(TranslateStr("Нет выделенного текста"), 1);
    return;
  }
  const std::string name = FromQt(edNameElemText->text());
  if (name.empty()) {
    ShowMsg(TranslateStr("Не задано имя элемента"), 1);
    return;
  }
  // The selection is taken afresh: edits made in the memo do not count.
  AutoTextList.Add(AutoTextLine(name, selected));
  Save();
  // The selection is dropped before the view is redrawn and before FormCreate runs, so the editor
  // shows no marked text and the dialog comes back with inserting enabled and replacing disabled.
  ResetSelection(StrucRec);
  // The editor window may not exist, hence the check.
  if (FormShowFile2) FormShowFile2->DrawView();
  FormCreate();
  done(mrRetry);
}

// Changing the page puts the general text back, so a message about an earlier action does not
// linger.
void TFormAutoText::pcOptionsChange() { Status("Элементы автотекста содержатся в файле AutoText.dot"); }

TFormAutoText* GetFormAutoText() { return GetOrCreateDialog(FormAutoText); }

int RunAutoTextDialog(std::string& pattern) {
  // mrRetry as the first value makes the loop run at least once. done() hides the dialog without
  // freeing it, so its state carries over from one round to the next.
  int result = mrRetry;
  while (result == mrRetry) result = GetFormAutoText()->exec();
  // Must come before the delete, as the text is read from the dialog's memo. Edits made there
  // count even though they were not saved as an element. With other results pattern is left as the
  // caller passed it.
  if (result == mrAutoTextReplace || result == mrAutoTextInsert) pattern = FormAutoText->ElementText();
  delete FormAutoText;
  return result;
}
