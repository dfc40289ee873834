/*
 * Lets the user compose a search context with its style, direction and case rule, and keeps a
 * short list of context templates in Korvix.ini. The vector templates_ is the master copy: it is
 * filled from the settings, changed by the two menu actions and written back on run or close,
 * while the combo box is rebuilt from it after each change. A chosen template is shown in the
 * read-only edit, and a double click there carries it into the search context. A successful run
 * ends the dialog with mrOk, and Request then turns the fields into the values for the search.
 */
#include "editor/FormContextFormat.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/HelpViewer.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"

TFormContextFormat* FormContextFormat = nullptr;

namespace {

const char* const kSection = "ContextFormat";
// Both the number of fixed templates and the item number of the first user one, so a position in
// templates_ equals the number in its settings key.
constexpr int kFixed = 3;
constexpr int kUserMax = 16;

// Parallel to kTemplateHints: the text at an index explains the template at that index, so both
// arrays must keep one order.
const char* const kFixedTemplates[kFixed] = {"xxxxxx[ ,;.\\0d]", "{xxx[?* ]}",
                                             "{xxx[?* ]}|{xxx[?*,]}|{xxx[?*.]}|{xxx[?*\\0d]} "};
const char* const kTemplateHints[kFixed] = {
    "Лексема (xxxxxx) и перечень её конечных символов ([...]); \\0d - конец строки",
    "Часть лексемы (xxx) и произвольные символы до пробела ([?* ]) - это группа {...}",
    "Альтернативный перечень групп для разных окончаний лексемы"};

// The precision pads the number to two digits: 3 gives "Context03" and 16 gives "Context16".
std::string KeyOf(int item) {
  char key[24];
  std::snprintf(key, sizeof key, "Context%.2d", item);
  return key;
}

}  // namespace

TFormContextFormat::TFormContextFormat(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormContextFormat"));
  setWindowTitle(ToQt("Стилевое оформление файла по контексту поиска"));
  auto* form = new QFormLayout;
  edSrchContext = new QLineEdit(this);
  edSrchContext->setObjectName(QStringLiteral("edSrchContext"));
  form->addRow(NamedLabel(this, "lbSrchContext", "Контекст поиска:"), edSrchContext);
  cmbStyle = new QComboBox(this);
  cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
  // The order is part of the request: Request sends the index plus one, so "Курсив" goes out as 1
  // and "Разрядка" as 7.
  for (const char* s : {"Курсив", "Полужирный", "Подчеркнутый", "Курсив&Полужирный", "Курсив&Подчеркнутый",
                        "Полужирный&Подчеркнутый", "Разрядка"})
    cmbStyle->addItem(ToQt(s));
  form->addRow(NamedLabel(this, "lbStyle", "Стиль оформления:"), cmbStyle);
  cmbDrc = new QComboBox(this);
  cmbDrc->setObjectName(QStringLiteral("cmbDrc"));
  // Request passes the index on unchanged, so these lines must stay in the order of the direction
  // codes, which CtxFromStart below belongs to.
  for (const char* s : {"Вперед от курсора", "Назад от курсора", "От начала файла", "От конца файла", " "})
    cmbDrc->addItem(ToQt(s));
  cmbDrc->setCurrentIndex(CtxFromStart);
  form->addRow(NamedLabel(this, "lbDrc", "Направление поиска:"), cmbDrc);
  cbCase = new QCheckBox(ToQt("Без учета регистра"), this);
  cbCase->setObjectName(QStringLiteral("cbCase"));
  cbCase->setChecked(true);
  SetHint(cbCase, "Флаг не действует для 16-го контекста");
  form->addRow(QString(), cbCase);
  cmbExm = new QComboBox(this);
  cmbExm->setObjectName(QStringLiteral("cmbExm"));
  auto* lbExm = Named(new QLabel(ToQt("Шаблон спецконтекста:"), this), "lbExm");
  SetHint(lbExm, "|Перенос шаблона в контекст поиска - DblClick");
  form->addRow(lbExm, cmbExm);
  edExm = new QLineEdit(this);
  edExm->setObjectName(QStringLiteral("edExm"));
  edExm->setReadOnly(true);
  SetHint(edExm, "Коррекция переменной части списка через контекстное меню");
  // Replaces the line edit's built-in menu with a signal, which opens ppmQuery at the clicked
  // point further down.
  edExm->setContextMenuPolicy(Qt::CustomContextMenu);
  // Without tracking, Qt reports mouse moves only while a button is held, and eventFilter could
  // not renew the hint as the pointer moves over the field.
  edExm->setMouseTracking(true);
  edExm->installEventFilter(this);
  form->addRow(QString(), edExm);

  ppmQuery = new QMenu(this);
  ppmQuery->setObjectName(QStringLiteral("ppmQuery"));
  QAction* add = ppmQuery->addAction(ToQt("Добавить контекст"));
  add->setObjectName(QStringLiteral("pmQuery_01"));
  add->setShortcut(QKeySequence(Qt::Key_Return));
  QAction* remove = ppmQuery->addAction(ToQt("Удалить контекст"));
  remove->setObjectName(QStringLiteral("pmQuery_02"));
  remove->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));
  connect(add, &QAction::triggered, this, &TFormContextFormat::pmQuery_01Click);
  connect(remove, &QAction::triggered, this, &TFormContextFormat::pmQuery_02Click);
  connect(edExm, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmQuery->popup(edExm->mapToGlobal(at)); });

  bbRunFrmt = new QPushButton(ToQt("Выполнить"), this);
  bbRunFrmt->setObjectName(QStringLiteral("bbRunFrmt"));
  bbCancel = new QPushButton(ToQt("Выйти"), this);
  bbCancel->setObjectName(QStringLiteral("bbCancel"));
  bbHelp = new QPushButton(ToQt("Спецсимволы для поиска"), this);
  bbHelp->setObjectName(QStringLiteral("bbHelp"));
  SetHint(bbHelp, "Справочный материал");
  // QDialog makes its push buttons auto-default, so a focused "Выйти" would take Enter for itself.
  // Switched off here, Enter stays with "Выполнить".
  for (QPushButton* b : {bbCancel, bbHelp}) b->setAutoDefault(false);
  bbRunFrmt->setDefault(true);
  connect(bbRunFrmt, &QPushButton::clicked, this, &TFormContextFormat::bbRunFrmtClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bbHelp, &QPushButton::clicked, this, &TFormContextFormat::bbHelpClick);
  // activated comes only from a choice by the user. Code that calls setCurrentIndex must call
  // cmbExmChange itself, as the methods that rebuild the list do.
  connect(cmbExm, &QComboBox::activated, this, [this] { cmbExmChange(); });

  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);
  ShowStatusTipsIn(this, sbMesg);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbRunFrmt);
  buttons->addWidget(bbHelp);
  buttons->addStretch(1);
  buttons->addWidget(bbCancel);
  auto* top = new QVBoxLayout(this);
  top->addLayout(form);
  top->addLayout(buttons);
  top->addWidget(sbMesg);
  top->setContentsMargins(8, 8, 8, 0);

  // Needs cmbExm and edExm to exist already, since it ends by copying the current template into
  // the edit.
  FillTemplates();
  resize(560, sizeHint().height());
  if (ScaleWindows) ScaleForm(this, 120);
  if (InterfaceLang == "EN") TranslateForm(this);
  InstallLayoutKeys(this);
}

TFormContextFormat::~TFormContextFormat() {
  if (FormContextFormat == this) FormContextFormat = nullptr;
}

// The history length limits the user templates: with HistorySize 10 the items run from 3 to 10,
// which makes eight of them; with 40 they stop at 16. Below 3 there are none.
int TFormContextFormat::UserLast() const { return std::min(HistorySize, kUserMax); }

void TFormContextFormat::FillTemplates() {
  templates_.assign(kFixedTemplates, kFixedTemplates + kFixed);
  const TIniFile ini(ProgramFile("Korvix.ini"));
  // A key that is absent is read as an empty string and still takes its place, so later items keep
  // their numbers.
  for (int item = kFixed; item <= UserLast(); ++item) templates_.push_back(ini.ReadString(kSection, KeyOf(item), ""));
  cmbExm->clear();
  for (const std::string& t : templates_) cmbExm->addItem(ToQt(t));
  cmbExm->setCurrentIndex(0);
  cmbExmChange();
}

// Empty places are written too. After a removal the list has moved up and ends in an empty entry,
// and that entry must overwrite the old text under the last key.
void TFormContextFormat::SaveTemplates() const {
  TIniFile ini(ProgramFile("Korvix.ini"));
  for (int item = kFixed; item < static_cast<int>(templates_.size()); ++item)
    ini.WriteString(kSection, KeyOf(item), templates_[static_cast<size_t>(item)]);
}

TContextStyleRequest TFormContextFormat::Request() const {
  TContextStyleRequest r;
  // The text goes out untrimmed: blanks at its ends belong to the context, and only the emptiness
  // test in bbRunFrmtClick trims.
  r.Context = FromQt(edSrchContext->text());
  r.IgnoreCase = cbCase->isChecked();
  r.Direction = cmbDrc->currentIndex();
  r.Style = cmbStyle->currentIndex() + 1;
  return r;
}

void TFormContextFormat::cmbExmChange() {
  edExm->setText(cmbExm->currentText());
  edExm->raise();
}

void TFormContextFormat::edExmDblClick() { edSrchContext->setText(edExm->text()); }

void TFormContextFormat::pmQuery_01Click() {
  // A history of three or fewer entries keeps no user templates of its own: nothing to add.
  if (HistorySize <= kFixed || static_cast<int>(templates_.size()) <= kFixed) return;
  // The new entry goes in front of the user templates and the last one drops out, so the size
  // never changes: a, b, c with n added becomes n, a, b. The guard above ensures that the entry
  // dropped is not a fixed template.
  templates_.insert(templates_.begin() + kFixed, FromQt(edSrchContext->text()));
  templates_.pop_back();
  cmbExm->clear();
  for (const std::string& t : templates_) cmbExm->addItem(ToQt(t));
  cmbExm->setCurrentIndex(kFixed);
  cmbExmChange();
}

void TFormContextFormat::pmQuery_02Click() {
  // Covers the fixed templates and also -1, the index of a combo box with no selection.
  if (cmbExm->currentIndex() < kFixed) return;
  const std::string shown = FromQt(edExm->text());
  // The search goes by text and starts after the fixed templates; of several equal user templates
  // the first is removed.
  const auto it = std::find(templates_.begin() + kFixed, templates_.end(), shown);
  if (it == templates_.end()) return;
  templates_.erase(it);
  // Refills the place just freed, so the number of items stays the same: a, b, c without b becomes
  // a, c and an empty one.
  templates_.push_back("");
  cmbExm->clear();
  for (const std::string& t : templates_) cmbExm->addItem(ToQt(t));
  cmbExm->setCurrentIndex(0);
  cmbExmChange();
}

void TFormContextFormat::bbRunFrmtClick() {
  if (Trim(FromQt(edSrchContext->text())).empty()) {
    ShowMsg(TranslateStr("Не задан контекст поиска"), 1);
    edSrchContext->setFocus();
    return;
  }
  SaveTemplates();
  done(mrOk);
}

void TFormContextFormat::bbHelpClick() {
  // A help file set for the application wins; otherwise the interface language picks one from the
  // program folder.
  const std::string help = !ApplicationHelpFile.empty()
                               ? ApplicationHelpFile
                               : ProgramDir() + (InterfaceLang == "EN" ? "Korvix_in.hlp" : "Korvix.hlp");
  ShowHelp(help);
}

bool TFormContextFormat::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edExm) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      edExmDblClick();
      // The event ends here, so the line edit does not also select the word under the pointer.
      return true;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
      // A fixed template (0 to 2) shows its own explanation, a user template the general hint
      // about the context menu.
      const int at = cmbExm->currentIndex();
      sbMesg->showMessage(ToQt(TranslateStr(at >= 0 && at < kFixed ? kTemplateHints[at]
                                                                     : "Коррекция переменной части списка через контекстное меню")));
    } else if (event->type() == QEvent::Leave) {
      sbMesg->clearMessage();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormContextFormat::closeEvent(QCloseEvent* event) {
  SaveTemplates();
  QDialog::closeEvent(event);
}

TFormContextFormat* GetFormContextFormat() {
  // Made without a parent, so no other window frees it. The destructor clears the variable, and
  // the next call then makes a new dialog.
  if (!FormContextFormat) FormContextFormat = new TFormContextFormat;
  return FormContextFormat;
}
