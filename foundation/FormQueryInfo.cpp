/*
 * Asks the user for one line of text. QueryInput packs its arguments and gives them to the UI
 * port; AskQueryWindow is the window's side of that, preparing the single FormQueryInfo window,
 * running it until the answer is acceptable and then closing it with mrAbort. The edit line or the
 * list must be chosen before the window is shown, because showing it sets height, focus and
 * pattern history from that choice. Confirm, FormShow and done share QueryConfirmed, which tells a
 * confirmed close from a cancelled one.
 */
#include "foundation/FormQueryInfo.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <cerrno>

#include "foundation/ControlKeys.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/QueryLists.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

bool QueryNameFilterOn = false;
bool QueryConfirmed = false;
int QueryExtraHeight = 0;
TFormQueryInfo* FormQueryInfo = nullptr;

namespace {

const char* const kBreak = "<break>";

// The keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys count.
// Shift+Enter or Ctrl+Enter does not.
bool PlainEnter(const QKeyEvent* e) {
  return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
         (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TFormQueryInfo::TFormQueryInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormQueryInfo"));
  setWindowTitle(ToQt("Информационный запрос"));
  // setWindowFlags replaces the whole set, so Qt::Dialog has to be repeated here along with the
  // title bar parts.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  lbQuery = new QLabel(this);
  lbQuery->setObjectName(QStringLiteral("lbQuery"));
  lbQuery->setWordWrap(true);
  edQuery = new QLineEdit(this);
  edQuery->setObjectName(QStringLiteral("edQuery"));
  cmbQuery = new QComboBox(this);
  cmbQuery->setObjectName(QStringLiteral("cmbQuery"));
  cmbQuery->setEditable(true);
  cmbQuery->setInsertPolicy(QComboBox::NoInsert);
  // The list starts hidden to match editShown_, which is initially true.
  cmbQuery->hide();
  lbPatt = new QLabel(ToQt("Список шаблонов:"), this);
  lbPatt->setObjectName(QStringLiteral("lbPatt"));
  cmbPatt = new QComboBox(this);
  cmbPatt->setObjectName(QStringLiteral("cmbPatt"));
  cmbPatt->setEditable(true);
  cmbPatt->setInsertPolicy(QComboBox::NoInsert);
  cmbPatt->setToolTip(ToQt(TranslateStr("Обмен между окнами запроса и шаблона - DblClick")));
  ppmPatt = new QMenu(this);
  ppmPatt->setObjectName(QStringLiteral("ppmPatt"));
  pmPatt_1 = ppmPatt->addAction(ToQt("Добавить шаблон"));
  pmPatt_1->setObjectName(QStringLiteral("pmPatt_1"));
  pmPatt_1->setShortcut(QKeySequence(Qt::Key_Return));
  // The widget context confines the shortcut to the menu. With a window-wide one, Return would be
  // taken from the query line, where it confirms the answer.
  pmPatt_1->setShortcutContext(Qt::WidgetShortcut);
  pmPatt_2 = ppmPatt->addAction(ToQt("Удалить шаблон"));
  pmPatt_2->setObjectName(QStringLiteral("pmPatt_2"));
  pmPatt_2->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));
  pmPatt_2->setShortcutContext(Qt::WidgetShortcut);
  cmbPatt->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cmbPatt, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ppmPatt->popup(cmbPatt->mapToGlobal(p)); });
  connect(pmPatt_1, &QAction::triggered, this, &TFormQueryInfo::pmPatt_1Click);
  connect(pmPatt_2, &QAction::triggered, this, &TFormQueryInfo::pmPatt_2Click);
  bbOk = new QPushButton(ToQt("Ok!"), this);
  bbOk->setObjectName(QStringLiteral("bbOk"));
  // Keeps QDialog from pressing this button on Enter. What Enter does depends on the box that has
  // the focus, and eventFilter decides it.
  bbOk->setAutoDefault(false);
  bbOk->setDefault(false);
  connect(bbOk, &QPushButton::clicked, this, &TFormQueryInfo::bbOkClick);
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 0);
  layout->addWidget(lbQuery);
  layout->addWidget(edQuery);
  layout->addWidget(cmbQuery);
  layout->addWidget(lbPatt);
  auto* row = new QHBoxLayout;
  row->addWidget(cmbPatt, 1);
  row->addWidget(bbOk);
  layout->addLayout(row);
  layout->addStretch(1);
  layout->addWidget(sbMesg);

  // An editable combo box has an inner line edit that receives the typing and the double-clicks,
  // so the filter goes on both the box and its editor.
  for (QWidget* w : {static_cast<QWidget*>(edQuery), static_cast<QWidget*>(cmbQuery->lineEdit()),
                     static_cast<QWidget*>(cmbPatt->lineEdit()), static_cast<QWidget*>(cmbQuery),
                     static_cast<QWidget*>(cmbPatt)})
    w->installEventFilter(this);
  InstallLayoutKeys(this);

  // FormCreate
  QueryExtraHeight = 0;
  setFixedSize(296, 204);
  if (ScaleWindows) {
    ScaleForm(this, ScaleSmall);
    // FormActivate later sets absolute heights, so the allowance for scaling is kept here and
    // added there: 174 becomes 194 and 204 becomes 224.
    QueryExtraHeight = 20;
  }
}

TFormQueryInfo::~TFormQueryInfo() {
  if (FormQueryInfo == this) FormQueryInfo = nullptr;
}

// Makes the edit line the answering control. Call it before the window is shown, since
// FormActivate reads the mode at that moment.
void TFormQueryInfo::ShowEditLine(const std::string& text) {
  editShown_ = true;
  cmbQuery->hide();
  edQuery->show();
  edQuery->setText(ToQt(text));
}

void TFormQueryInfo::ShowList(const std::vector<std::string>& items, int selected) {
  editShown_ = false;
  edQuery->hide();
  cmbQuery->show();
  cmbQuery->clear();
  for (const std::string& item : items) cmbQuery->addItem(ToQt(item));
  // An empty list gets no current item; otherwise selected must be a valid index into items.
  cmbQuery->setCurrentIndex(items.empty() ? -1 : selected);
}

std::string TFormQueryInfo::AnswerText() const {
  return FromQt(editShown_ ? edQuery->text() : cmbQuery->currentText());
}

// Runs again on each exec of the asking loop. FormShow supplies the status message and
// FormActivate may translate the form and sets its height, so the width is fitted last, to the
// final text.
void TFormQueryInfo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
  FormActivate();
  FitStatusBar();
}

void TFormQueryInfo::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The title changes with the Russian key map, whose mark then comes into the status bar.
  if (event->type() == QEvent::WindowTitleChange && isVisible()) FitStatusBar();
}

// The status bar's hint is seen whole, beside the Russian key map's mark while that is on: the
// window widens where its fixed width would cut them.
void TFormQueryInfo::FitStatusBar() {
  const QMargins margins = layout()->contentsMargins();
  // A message 300 pixels wide with side margins of 8 needs 300 + 16 + 32 = 348, so a window 296
  // wide is widened.
  int need = sbMesg->fontMetrics().horizontalAdvance(sbMesg->currentMessage()) + margins.left() + margins.right() + 32;
  const auto* mark = sbMesg->findChild<QLabel*>(QStringLiteral("lbLayoutState"));
  // isVisibleTo asks whether the mark would show once its bar does, so it also counts while the
  // window is not yet on the screen.
  if (mark && mark->isVisibleTo(sbMesg)) need += mark->sizeHint().width() + 16;
  // The window only grows here. FormActivate keeps the current width, so a widening survives the
  // next show.
  if (width() < need) setFixedSize(need, height());
}

void TFormQueryInfo::FormShow() {
  // A hint placed by AskQueryWindow before exec is kept; the standard text fills an empty bar
  // only.
  if (sbMesg->currentMessage().isEmpty())
    sbMesg->showMessage(ToQt(TranslateStr("Ввод  -  ENTER (клавиатура) | Ok! (кнопка)")));
  // Cleared on each show, since a true left from an earlier round would make done treat a cancel
  // as confirmed.
  QueryConfirmed = false;
  MouseSelecting = false;
}

void TFormQueryInfo::FormActivate() {
  if (InterfaceLang == "EN") TranslateForm(this);
  // The list needs no pattern row, so the window is 30 pixels lower and the pattern history is not
  // loaded at all.
  if (!editShown_) {
    lbPatt->hide();
    cmbPatt->hide();
    setFixedSize(width(), 174 + QueryExtraHeight);
    cmbQuery->setFocus();
    return;
  }
  setFixedSize(width(), 204 + QueryExtraHeight);
  // The history is read once per window: a pattern added before the window comes back stays.
  if (!patternsLoaded_) {
    FillHistoryBox(cmbPatt, LoadQueryPatterns());
    patternsLoaded_ = true;
  }
  edQuery->setFocus();
}

// The flag has to be set before done, which reads it to decide whether the entered text is kept.
void TFormQueryInfo::Confirm() {
  QueryConfirmed = true;
  done(mrOk);
}

void TFormQueryInfo::bbOkClick() { Confirm(); }

// The menu commands pass the matching key to the handler that eventFilter uses, so menu and
// keyboard change the history in the same way.
void TFormQueryInfo::pmPatt_1Click() { HandleHistoryComboKey(cmbPatt, Qt::Key_Return, Qt::NoModifier, 0); }

void TFormQueryInfo::pmPatt_2Click() { HandleHistoryComboKey(cmbPatt, Qt::Key_Delete, Qt::AltModifier, 0); }

void TFormQueryInfo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    done(mrCancel);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormQueryInfo::reject() { done(mrCancel); }

// Handles keys, double-clicks and tooltips for the query and pattern boxes; returning true stops
// the event from reaching the control. Enter means confirm in a query box but is a history command
// in the pattern box.
bool TFormQueryInfo::eventFilter(QObject* watched, QEvent* event) {
  const bool query = watched == edQuery || watched == cmbQuery || watched == cmbQuery->lineEdit();
  const bool patt = watched == cmbPatt || watched == cmbPatt->lineEdit();
  if (event->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(event);
    if (query && PlainEnter(e)) {
      Confirm();
      return true;
    }
    if (patt && HistoryKeyOf(e->key(), e->modifiers()) != HistoryKey::Other) {
      HandleHistoryComboKey(cmbPatt, e->key(), e->modifiers(), 0);
      return true;
    }
    // The combo box itself is left out so that its inner editor is the one place where a typed
    // character is filtered.
    if (query && QueryNameFilterOn && watched != cmbQuery && FilterNameKey(static_cast<QWidget*>(watched), e, false, false))
      return true;
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    // A double-click copies one way: from the query line to the pattern box, or from the pattern
    // box to the query line. Consuming it also suppresses the usual word selection.
    if (watched == edQuery) {
      cmbPatt->setEditText(edQuery->text());
      return true;
    }
    if (patt) {
      edQuery->setText(cmbPatt->currentText());
      return true;
    }
  } else if (event->type() == QEvent::ToolTip && (query || patt)) {
    QWidget* control = watched == cmbQuery->lineEdit() ? cmbQuery : watched == cmbPatt->lineEdit() ? cmbPatt
                                                                                                    : static_cast<QWidget*>(watched);
    // An empty result means there is no hint to give, and the event goes on to the ordinary
    // tooltip.
    const std::string full = ShowTruncatedTextHint(control);
    if (!full.empty()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ToQt(full), control);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// mrAbort is the final close, which stores the history and frees the window. Other results just
// end the current exec, and the window can be shown again.
void TFormQueryInfo::done(int result) {
  if (result == mrAbort) {
    // In list mode the pattern box was never filled, so saving it would replace the stored history
    // with blanks.
    if (editShown_) {
      THistoryBox h = ReadHistoryBox(cmbPatt);
      // Pads the history with empty strings up to the last entry index plus one, so that each
      // stored position gets a value.
      if (h.Items.size() < static_cast<size_t>(HistoryLastEntry()) + 1) h.Items.resize(HistoryLastEntry() + 1);
      if (!SaveQueryPatterns(h)) ReportFileNotWritten(ProgramFile("Korvix.ini"), errno);
    }
    QDialog::done(result);
    // Cleared before the deferred deletion, so a new question asked in the meantime creates its
    // own window.
    if (FormQueryInfo == this) FormQueryInfo = nullptr;
    deleteLater();
    return;
  }
  // An unconfirmed close that cancels leaves nothing behind for the next show; without cancel
  // the close box and Esc keep the text, which is then the answer.
  if (!QueryConfirmed && CancelAllowed) {
    if (editShown_)
      edQuery->clear();
    else if (cmbQuery->count() > 0)
      cmbQuery->setCurrentIndex(0);
  }
  QDialog::done(result);
}

TFormQueryInfo* GetFormQueryInfo(bool englishLayout) {
  // No parent: a window freed later must not take this one with it.
  if (!FormQueryInfo) {
    FormQueryInfo = new TFormQueryInfo;
    PlaceOverActiveWindow(FormQueryInfo);
  }
  // Done on each call, not just on creation, because one question may want the English layout and
  // the next one not.
  SetKeyboardLayout(englishLayout ? 1 : 0);
  return FormQueryInfo;
}

// Fills the window for the kind of question, then shows it until there is an acceptable answer or
// a permitted cancel. On a cancel value keeps what the caller put in.
bool AskQueryWindow(const TInputQuery& query, std::string& value) {
  TFormQueryInfo* f = GetFormQueryInfo(query.EnglishLayout);
  f->CancelAllowed = query.CancelAllowed;
  const std::string initialText = value;
  bool proposedExisted = false;
  if (query.Kind == 0) {
    f->ShowEditLine(initialText);
  } else {
    std::vector<std::string> items;
    int selected = 0;
    if (query.Kind == 1) {
      items = CollectUrlShortcuts(FavoritesFolder());
    } else {
      items = EditorBookmarkNames();
      // Gives the index to select and reports in proposedExisted whether the proposed name was
      // already there, which the loop below checks against the answer.
      if (query.Kind == 3) selected = PlaceProposedBookmark(items, initialText, proposedExisted);
    }
    f->ShowList(items, selected);
  }
  // Takes effect for the edit line; for a list FormActivate hides both again when the window is
  // shown.
  f->lbPatt->setVisible(query.ShowPatterns);
  f->cmbPatt->setVisible(query.ShowPatterns);
  f->lbQuery->setText(ToQt(query.Prompt));
  if (!query.Hint.empty()) f->sbMesg->showMessage(ToQt(TranslateStr("Ввод  -  ENTER") + "; " + query.Hint));
  QueryNameFilterOn = !query.AnyChars;

  bool answered = true;
  // Each continue shows the same window again with its current contents.
  for (;;) {
    const int result = f->exec();
    const std::string text = f->AnswerText();
    // When cancelling is not allowed, Esc counts as an answer: with "abc" in the line the result
    // is "abc". If text is required and the line is empty, the question comes back instead.
    const bool cancelled = result != mrOk && query.CancelAllowed;
    if (!cancelled && query.RequireText && text.empty()) continue;
    if (cancelled) {
      answered = false;
      break;
    }
    // Only the proposed name left unchanged is refused here, and the user is asked again.
    if (!f->EditShown() && query.Kind == 3 && proposedExisted && text == initialText) {
      ShowMsg(TranslateStr("Закладка с таким именем уже есть!"), 1);
      continue;
    }
    value = text;
    break;
  }
  // The answer has been copied by now. This call stores the patterns and schedules the deletion,
  // so f must not be used after it.
  f->done(mrAbort);
  return answered;
}

std::string QueryInput(const std::string& prompt, const std::string& initialText, const std::string& hint,
                       bool showPatterns, int kind, bool anyChars, bool englishLayout, bool requireText,
                       bool cancelAllowed) {
  // The port in force asks: the window build shows the query window, an unattended run or a
  // test takes its queued or default answer.
  const TInputQuery query{prompt, hint, kind, showPatterns, anyChars, englishLayout, requireText, cancelAllowed};
  // Kinds 1 and 2 choose from a list and start with an empty value, so initialText has no effect
  // for them.
  std::string value = kind == 0 || kind == 3 ? initialText : std::string();
  if (Ui().QueryLine(query, value)) return value;
  // If the port gives no answer although cancelling is not allowed, the caller gets value as it
  // stands, not the cancel mark.
  return cancelAllowed ? kBreak : value;
}
