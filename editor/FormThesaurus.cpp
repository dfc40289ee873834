/*
 * Looks up synonyms and antonyms of a word and hands the chosen one to the editor or the
 * clipboard. The word in edCurntWord goes through ThesaurusFor and Lookup into the two lists, a
 * click there fills edReplWord, and a change of that field decides which of the buttons bbOk and
 * bbToBuffer are live. Words with results are gathered in ThesaurusHistory, and the arrow buttons
 * move ThesaurusHistoryIndex through it. The window is a single shared object: closing it normally
 * only hides it, so the word and the history last until it is closed with mrAbort.
 */
#include "editor/FormThesaurus.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/Thesaurus.h"
#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/InputHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormThesaurus* FormThesaurus = nullptr;

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  return Named(new QPushButton(ToQt(TranslateStr(text)), parent), name);
}

std::string Tr(const char* text) { return TranslateStr(text); }

}  // namespace

// Builds the widgets first, then connects them, then sets the starting state. The handlers called
// at the end touch nearly all the widgets, so they have to come after the layout code.
TFormThesaurus::TFormThesaurus(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormThesaurus"));
  setWindowTitle(ToQt(Tr("Тезаурус (синонимы и антонимы)")));
  auto* column = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(NamedLabel(this, "lbCurntWord", "Текущее слово:"));
  edCurntWord = Named(new QLineEdit(this), "edCurntWord");
  top->addWidget(edCurntWord, 1);
  cmbInpLang = Named(new QComboBox(this), "cmbInpLang");
  for (const TThesaurusLanguage& l : ThesaurusLanguages) cmbInpLang->addItem(QLatin1String(l.Code));
  cmbInpLang->setToolTip(ToQt(Tr("Выбор языка: ru - русский, en - английский, de - немецкий, fr - французский, "
                                 "es - испанский, it - итальянский")));
  top->addWidget(cmbInpLang);
  bbFindVariants = Button(this, "bbFindVariants", "Найти варианты");
  top->addWidget(bbFindVariants);
  column->addLayout(top);

  auto* history = new QHBoxLayout;
  history->addWidget(NamedLabel(this, "lbHistory", "Варианты поиска >>>"));
  bbPrevB = Button(this, "bbPrevB", "<");
  bbPrevB_d = Button(this, "bbPrevB_d", "<");
  bbPrevF = Button(this, "bbPrevF", ">");
  bbPrevF_d = Button(this, "bbPrevF_d", ">");
  // Each arrow exists twice, live and disabled (_d), with the same caption and width.
  // UpdateThesaurusNavigation shows one of each pair, so the row does not shift when an arrow goes
  // dead.
  for (QPushButton* b : {bbPrevB, bbPrevB_d, bbPrevF, bbPrevF_d}) {
    b->setFixedWidth(28);
    history->addWidget(b);
  }
  bbPrevB_d->setEnabled(false);
  bbPrevF_d->setEnabled(false);
  history->addStretch(1);
  column->addLayout(history);

  auto* lists = new QGridLayout;
  lists->addWidget(NamedLabel(this, "lbSynVariants", "Синонимы:"), 0, 0);
  lists->addWidget(NamedLabel(this, "lbAntVariants", "Антонимы:"), 0, 1);
  lsbSynVariants = Named(new QListWidget(this), "lsbSynVariants");
  lsbAntVariants = Named(new QListWidget(this), "lsbAntVariants");
  lists->addWidget(lsbSynVariants, 1, 0);
  lists->addWidget(lsbAntVariants, 1, 1);
  column->addLayout(lists, 1);

  auto* repl = new QHBoxLayout;
  repl->addWidget(NamedLabel(this, "lbReplWord", "Заменить на:"));
  edReplWord = Named(new QLineEdit(this), "edReplWord");
  repl->addWidget(edReplWord, 1);
  column->addLayout(repl);

  auto* buttons = new QHBoxLayout;
  bbOk = Button(this, "bbOk", "Заменить");
  bbToBuffer = Button(this, "bbToBuffer", "В буфер");
  bbClear = Button(this, "bbClear", "Очистить");
  bbCancel = Button(this, "bbCancel", "Выйти");
  for (QPushButton* b : {bbOk, bbToBuffer, bbClear, bbCancel}) {
    // Without this a button of a QDialog becomes the default when it gets the focus. Here Enter in
    // a field is meant for bbFindVariants, made the default below.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  bbFindVariants->setDefault(true);
  column->addLayout(buttons);
  lbStatus = Named(new QLabel(this), "lbStatus");
  lbStatus->setFrameShape(QFrame::Panel);
  lbStatus->setFrameShadow(QFrame::Sunken);
  column->addWidget(lbStatus);

  for (QListWidget* list : {lsbSynVariants, lsbAntVariants}) {
    // Without tracking, mouse moves arrive only while a button is held down. They are delivered to
    // the viewport and not to the list itself, which is why the filter sits there.
    list->setMouseTracking(true);
    list->viewport()->installEventFilter(this);
  }
  connect(bbFindVariants, &QPushButton::clicked, this, &TFormThesaurus::bbFindVariantsClick);
  for (QListWidget* list : {lsbSynVariants, lsbAntVariants})
    connect(list, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem* item) { lsbVariantsClick(list, list->row(item)); });
  connect(edReplWord, &QLineEdit::textChanged, this, &TFormThesaurus::edReplWordChange);
  connect(edCurntWord, &QLineEdit::textChanged, this, &TFormThesaurus::edCurntWordChange);
  connect(bbOk, &QPushButton::clicked, this, &TFormThesaurus::bbOkClick);
  connect(bbToBuffer, &QPushButton::clicked, this, &TFormThesaurus::bbToBufferClick);
  connect(bbClear, &QPushButton::clicked, this, &TFormThesaurus::bbClearClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bbPrevB, &QPushButton::clicked, this, &TFormThesaurus::bbPrevBClick);
  connect(bbPrevF, &QPushButton::clicked, this, &TFormThesaurus::bbPrevFClick);
  connect(cmbInpLang, &QComboBox::currentIndexChanged, this, &TFormThesaurus::cmbInpLangChange);

  // FormCreate: the language of the interface chooses the thesaurus's first language.
  {
    // The handler is already connected, so the signal is held back here. The keyboard layout is
    // set explicitly below, which also covers the case where the index stays 0 and no signal would
    // come.
    const QSignalBlocker quiet(cmbInpLang);
    cmbInpLang->setCurrentIndex(InterfaceLang == "RU" ? 0 : 1);
  }
  SetKeyboardLayout(InterfaceLang == "RU" ? 0 : 1);
  resize(520, 400);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  UpdateThesaurusNavigation();
  ClearThesaurusResults();
  edCurntWordChange();
  InstallLayoutKeys(this);
}

// Clears the shared pointer, so the next GetFormThesaurus builds a new window and does not return
// a dead one.
TFormThesaurus::~TFormThesaurus() {
  if (FormThesaurus == this) FormThesaurus = nullptr;
}

// A showing starts with empty lists and an empty replacement, while the current word, which a
// caller may have set beforehand, and the history are kept.
void TFormThesaurus::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  UpdateThesaurusNavigation();
  ClearThesaurusResults();
  bbFindVariants->setEnabled(!CurrentWord().empty());
  SetKeyboardLayout(cmbInpLang->currentIndex() == 0 ? 0 : 1);
}

void TFormThesaurus::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

// Only watches the moves over the two lists: the event is passed on, so the lists still handle it
// themselves.
bool TFormThesaurus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove)
    for (QListWidget* list : {lsbSynVariants, lsbAntVariants})
      if (watched == list->viewport()) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        lsbVariantsMouseMove(list, at.x(), at.y());
      }
  return QDialog::eventFilter(watched, event);
}

void TFormThesaurus::lsbVariantsMouseMove(QListWidget* list, int x, int y) {
  if (list->count() == 0) return;
  // The hint appears only inside a margin of 8 pixels at the left and top and 24 at the right and
  // bottom. In a list 200 wide, x from 8 to 176 counts as inside; beyond that the status is
  // emptied.
  const bool inside = x >= 8 && x <= list->width() - 24 && y >= 8 && y <= list->height() - 24;
  SetStatus(inside ? Tr("Тезаурус: кликните мышкой слово для замены") : "");
}

// Results other than mrAbort just hide the window. With mrAbort the shared pointer is dropped at
// once, so a new window can be asked for before the old one is gone, and deleteLater puts off the
// deletion until the running handler has returned.
void TFormThesaurus::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  if (FormThesaurus == this) FormThesaurus = nullptr;
  deleteLater();
}

void TFormThesaurus::SetCurrentWord(const std::string& word) { edCurntWord->setText(ToQt(word)); }
std::string TFormThesaurus::CurrentWord() const { return FromQt(edCurntWord->text()); }
void TFormThesaurus::SetStatus(const std::string& text) { lbStatus->setText(ToQt(text)); }
std::string TFormThesaurus::Status() const { return FromQt(lbStatus->text()); }

void TFormThesaurus::ClearThesaurusResults() {
  lsbSynVariants->clear();
  lsbAntVariants->clear();
  edReplWord->clear();
  // Clearing a field that is already empty sends no textChanged, so edReplWordChange cannot be
  // relied on to disable the buttons.
  bbOk->setEnabled(false);
  bbToBuffer->setEnabled(false);
}

// Works from the index alone: with three words and index 1 both arrows are live, at 0 only the
// forward one, at 2 only the back one. An empty history, with index -1, leaves both dead.
void TFormThesaurus::UpdateThesaurusNavigation() {
  const int last = static_cast<int>(ThesaurusHistory.size()) - 1;
  const bool back = !ThesaurusHistory.empty() && ThesaurusHistoryIndex > 0;
  const bool forward = !ThesaurusHistory.empty() && ThesaurusHistoryIndex < last;
  bbPrevB->setVisible(back);
  bbPrevB_d->setVisible(!back);
  bbPrevF->setVisible(forward);
  bbPrevF_d->setVisible(!forward);
}

// Runs the search for the trimmed word. The old lists are cleared only once a thesaurus has been
// obtained, so a missing dictionary leaves the earlier results on the screen.
void TFormThesaurus::bbFindVariantsClick() {
  const std::string word = Trim(CurrentWord());
  if (word.empty()) return;
  const int language = cmbInpLang->currentIndex();
  SetStatus(Tr("Тезаурус: загрузка вариантов ..."));
  TThesaurus* thes = ThesaurusFor(language);
  if (!thes) {
    SetStatus("");
    Ui().Message(MsgKind::Warning,
                 Tr("Тезаурус: не установлен словарь") + "\r\n" +
                     (language >= 0 && language < ThesaurusLanguageCount ? ThesaurusLanguages[language].File : ""),
                 "");
    return;
  }
  const TThesaurusVariants v = thes->Lookup(word);
  ClearThesaurusResults();
  for (const std::string& s : v.Synonyms) lsbSynVariants->addItem(ToQt(s));
  for (const std::string& a : v.Antonyms) lsbAntVariants->addItem(ToQt(a));
  // A word without variants ends here and does not enter the history.
  if (v.Synonyms.empty() && v.Antonyms.empty()) {
    SetStatus("");
    ShowMsg(Tr("Тезаурус: нет найденных вариантов"), 4);
    return;
  }
  SetStatus("");
  // A word already in the history is not added again and the position stays. A new one goes to the
  // end even after stepping back: with three words and index 0, it becomes the fourth and the
  // index 3.
  const auto known = std::find(ThesaurusHistory.begin(), ThesaurusHistory.end(), word);
  if (known == ThesaurusHistory.end()) {
    ThesaurusHistory.push_back(word);
    ThesaurusHistoryIndex = static_cast<int>(ThesaurusHistory.size()) - 1;
    UpdateThesaurusNavigation();
  }
}

// The variant passes through VariantLikeWord together with the current word. Setting the field
// then triggers edReplWordChange, which enables the buttons.
void TFormThesaurus::lsbVariantsClick(QListWidget* list, int row) {
  if (row < 0 || row >= list->count()) return;
  edReplWord->setText(ToQt(VariantLikeWord(FromQt(list->item(row)->text()), CurrentWord())));
}

// The clipboard needs only a text, the replacement also a selection in the editor.
// EditorHasSelection may be unset, and calling an empty std::function throws, hence the test
// before the call.
void TFormThesaurus::edReplWordChange() {
  const bool any = !edReplWord->text().isEmpty();
  bbToBuffer->setEnabled(any);
  bbOk->setEnabled(any && EditorHasSelection && EditorHasSelection());
}

void TFormThesaurus::bbOkClick() {
  const std::string variant = FromQt(edReplWord->text());
  // Asked again, because the selection may have changed since the button was enabled.
  if (variant.empty() || !EditorHasSelection || !EditorHasSelection() || !ReplaceInEditor) return;
  ReplaceInEditor(variant);
  done(mrOk);
}

void TFormThesaurus::bbToBufferClick() {
  const std::string variant = FromQt(edReplWord->text());
  if (variant.empty()) return;
  // The clipboard holds the text itself; the editor's paste writes it in the file's code page.
  Ui().SetClipboardText(variant);
  done(mrOk);
}

// Emptying the word also disables the search button through edCurntWordChange. The history is left
// alone.
void TFormThesaurus::bbClearClick() {
  edCurntWord->clear();
  ClearThesaurusResults();
}

// Puts the earlier word into the field without searching: its variants come with the next press of
// bbFindVariants. The index is held at 0 or above.
void TFormThesaurus::bbPrevBClick() {
  if (ThesaurusHistory.empty()) return;
  ThesaurusHistoryIndex = std::max(0, ThesaurusHistoryIndex - 1);
  SetCurrentWord(ThesaurusHistory[static_cast<size_t>(ThesaurusHistoryIndex)]);
  UpdateThesaurusNavigation();
}

void TFormThesaurus::bbPrevFClick() {
  if (ThesaurusHistory.empty()) return;
  ThesaurusHistoryIndex = std::min(static_cast<int>(ThesaurusHistory.size()) - 1, ThesaurusHistoryIndex + 1);
  SetCurrentWord(ThesaurusHistory[static_cast<size_t>(ThesaurusHistoryIndex)]);
  UpdateThesaurusNavigation();
}

void TFormThesaurus::edCurntWordChange() {
  const bool any = !edCurntWord->text().trimmed().isEmpty();
  bbFindVariants->setEnabled(any);
  if (any) SetStatus("");
}

void TFormThesaurus::cmbInpLangChange() { SetKeyboardLayout(cmbInpLang->currentIndex() == 0 ? 0 : 1); }

// The window is made at the first request and has no parent, so nothing else deletes it; it goes
// when done gets mrAbort.
TFormThesaurus* GetFormThesaurus() {
  if (!FormThesaurus) FormThesaurus = new TFormThesaurus;
  return FormThesaurus;
}
