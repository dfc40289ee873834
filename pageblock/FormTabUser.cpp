/*
 * Lets the user build a recoding table between two code pages as editable text and puts it into
 * force. The text comes from a generated template or a file, goes through TableLines and
 * SetTableLines, and is compiled before the user's table is written. The document's modified flag
 * is the shared state: it decides whether closing asks a question, whether the program's end has
 * work to keep and how a changed file is treated. Each way of closing passes through done, and
 * OpenTabUser reopens the same window until the result is something other than mrRetry.
 */
#include "pageblock/FormTabUser.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cerrno>

#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/HeldFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowScale.h"
#include "pageblock/UserCodeTable.h"

TFormTabUser* FormTabUser = nullptr;

namespace {

// The file box's fixed entry: the file picker on a double click.
const char* const kPickEntry = "Выбор в диалоге (DblClick)";

// A file name as the messages show it: shortened, its Latin letters in lower case.
std::string ShownName(const std::string& file, int length) {
  // Only the bytes A to Z are changed, so the bytes of Cyrillic letters in UTF-8 are left alone: a
  // short path such as /DATA/Таб.TXT is shown as /data/Таб.txt. The result is for messages, not
  // for opening the file.
  std::string shown = ShortenPath(file, length);
  for (char& c : shown)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return shown;
}

}  // namespace

TFormTabUser* GetFormTabUser() {
  // One window at a time: it is built on first use and reused until done(mrAbort) clears the
  // pointer, which is how the text survives a retry.
  if (!FormTabUser) FormTabUser = new TFormTabUser;
  return FormTabUser;
}

TFormTabUser::TFormTabUser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormTabUser"));
  setWindowTitle(ToQt("Создание таблицы перекодировки"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  mmTabuser = Named(new QPlainTextEdit(this), "mmTabuser");
  mmTabuser->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmTabuser->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  gbMaketab = Named(new QGroupBox(ToQt(" Создание шаблон-таблицы перекодировки "), this), "gbMaketab");
  lbInpcode = NamedLabel(gbMaketab, "lbInpcode", "Входная кодировка:");
  lbOutcode = NamedLabel(gbMaketab, "lbOutcode", "Выходная кодировка:");
  cmbInpcode = Named(new QComboBox(gbMaketab), "cmbInpcode");
  cmbOutcode = Named(new QComboBox(gbMaketab), "cmbOutcode");
  // Both boxes get the same list in the same order, so an index means the same code page in
  // either; the template and the settings work with these indexes.
  for (QComboBox* box : {cmbInpcode, cmbOutcode})
    for (const char* name : TabUserCodePageNames) box->addItem(ToQt(name));
  bbMakeTab = Named(new QPushButton(ToQt("Создать шаблон-таблицу"), gbMaketab), "bbMakeTab");
  auto* make = new QGridLayout(gbMaketab);
  make->addWidget(lbInpcode, 0, 0);
  make->addWidget(cmbInpcode, 0, 1);
  make->addWidget(lbOutcode, 1, 0);
  make->addWidget(cmbOutcode, 1, 1);
  make->addWidget(bbMakeTab, 2, 0, 1, 2);

  gbTabtrans = Named(new QGroupBox(ToQt(" Загрузка таблицы перекодировки из файла "), this), "gbTabtrans");
  lbTabtrans = NamedLabel(gbTabtrans, "lbTabtrans", "Файл перекодировки:");
  cmbTabtrans = Named(new QComboBox(gbTabtrans), "cmbTabtrans");
  cmbTabtrans->setEditable(true);
  // Enter in the box must not add entries by itself; the history is kept by HandleSourceComboKey.
  cmbTabtrans->setInsertPolicy(QComboBox::NoInsert);
  cmbTabtrans->setMinimumWidth(220);
  bbLoadTab = Named(new QPushButton(ToQt("Загрузить таблицу из файла"), gbTabtrans), "bbLoadTab");
  bbSaveTab = Named(new QPushButton(ToQt("Сохранить таблицу в файле"), gbTabtrans), "bbSaveTab");
  auto* trans = new QGridLayout(gbTabtrans);
  trans->addWidget(lbTabtrans, 0, 0);
  trans->addWidget(cmbTabtrans, 1, 0);
  trans->addWidget(bbLoadTab, 2, 0);
  trans->addWidget(bbSaveTab, 3, 0);

  ppmTabTrans = Named(new QMenu(this), "ppmTabTrans");
  pmTabTrans1 = Named(ppmTabTrans->addAction(ToQt("Добавить файл ")), "pmTabTrans1");
  pmTabTrans2 = Named(ppmTabTrans->addAction(ToQt("Удалить файл ")), "pmTabTrans2");
  cmbTabtrans->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cmbTabtrans, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ppmTabTrans->popup(cmbTabtrans->mapToGlobal(p)); });
  // The two menu items stand for keys, Enter to add and Alt+Del to remove, so menu and keyboard
  // share one implementation.
  connect(pmTabTrans1, &QAction::triggered, this,
          [this] { HandleSourceComboKey(cmbTabtrans, Qt::Key_Return, Qt::NoModifier); });
  connect(pmTabTrans2, &QAction::triggered, this,
          [this] { HandleSourceComboKey(cmbTabtrans, Qt::Key_Delete, Qt::AltModifier); });

  lbTabuserName = NamedLabel(this, "lbTabuserName", "");
  bbRunTabuse = Named(new QPushButton(ToQt("Продолжить работу"), this), "bbRunTabuse");
  bbCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbCancel");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field would
  // then press one of them.
  for (QPushButton* b : {bbMakeTab, bbLoadTab, bbSaveTab, bbRunTabuse, bbCancel}) b->setAutoDefault(false);

  auto* side = new QVBoxLayout;
  side->addWidget(gbMaketab);
  side->addWidget(gbTabtrans);
  side->addWidget(lbTabuserName);
  side->addStretch(1);
  side->addWidget(bbRunTabuse);
  side->addWidget(bbCancel);
  auto* top = new QHBoxLayout;
  top->addWidget(mmTabuser, 1);
  top->addLayout(side);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top, 1);
  lay->addWidget(sbMesg);

  connect(bbMakeTab, &QPushButton::clicked, this, &TFormTabUser::bbMakeTabClick);
  connect(bbLoadTab, &QPushButton::clicked, this, &TFormTabUser::bbLoadTabClick);
  connect(bbSaveTab, &QPushButton::clicked, this, &TFormTabUser::bbSaveTabClick);
  connect(bbRunTabuse, &QPushButton::clicked, this, &TFormTabUser::bbRunTabuseClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // activated reports only a choice made by the user, not setCurrentIndex, which is why the
  // constructor calls the handler itself further down.
  connect(cmbTabtrans, &QComboBox::activated, this, &TFormTabUser::cmbTabtransChange);

  // The settings of [TabUser]: the code pages, the file box with its history.
  const TTabUserSettings s = ReadTabUserSettings();
  // A stored index outside the list falls back to the first code page, so a damaged or outdated
  // setting cannot leave the box without a choice.
  cmbInpcode->setCurrentIndex(s.InputIndex >= 0 && s.InputIndex < TabUserCodePageCount ? s.InputIndex : 0);
  cmbOutcode->setCurrentIndex(s.OutputIndex >= 0 && s.OutputIndex < TabUserCodePageCount ? s.OutputIndex : 0);
  // The fixed entry must stay at index 0: cmbTabtransChange makes that index read-only and
  // WriteSettings saves the history from index 1.
  cmbTabtrans->addItem(ToQt(TranslateStr(kPickEntry)));
  for (const std::string& entry : s.History) cmbTabtrans->addItem(ToQt(entry));
  // Checked only after the history is in the box, since the limit is its count. With three files
  // the count is 4, so 3 is accepted and 4 falls back to the fixed entry.
  const int index = s.FileIndex >= 0 && s.FileIndex < cmbTabtrans->count() ? s.FileIndex : 0;
  cmbTabtransChange(index);

  resize(640, 520);
  // Runs after the children have been built, because findChildren sees only those that exist. It
  // also reaches inner widgets such as the box's line editor and the table's viewport, which
  // eventFilter tests for.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  InstallLayoutKeys(this);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // The program's end asks the close's question about a table typed and not saved, or keeps it.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return mmTabuser->document()->isModified(); }, [this] { return AskToKeepTable(); },
      [this] { KeepTable(); }});
  // A table file the program changed under the window leaves the typed table as it is, marked
  // changed: the window's save asks before it writes over the file.
  heldFile_ = std::make_unique<THeldFile>([this] { return mmTabuser->document()->isModified(); },
                                          [this] { mmTabuser->document()->setModified(true); });
}

TFormTabUser::~TFormTabUser() {
  if (FormTabUser == this) FormTabUser = nullptr;
}

std::vector<std::string> TFormTabUser::TableLines() const {
  return SplitLinesAt(FromQt(mmTabuser->toPlainText()), "\n");
}

// Line breaks go between the lines and not after the last one, so two lines a and b become a\nb
// and no empty line appears at the end.
void TFormTabUser::SetTableLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  mmTabuser->setPlainText(ToQt(text));
  // A table made or loaded is no typed work yet.
  mmTabuser->document()->setModified(false);
}

std::string TFormTabUser::StatusText() const { return FromQt(sbMesg->currentMessage()); }

void TFormTabUser::SetStatus(const std::string& text) {
  if (text.empty()) sbMesg->clearMessage();
  else sbMesg->showMessage(ToQt(text));
}

// ---- The four actions ----

void TFormTabUser::bbMakeTabClick() {
  SetStatus({});
  mmTabuser->clear();
  lbTabuserName->setText(ToQt("(" + FromQt(cmbInpcode->currentText()) + " --> " + FromQt(cmbOutcode->currentText()) + ")"));
  SetTableLines(MakeCodeTableTemplate(cmbInpcode->currentIndex(), cmbOutcode->currentIndex()));
  // The new text belongs to no file, so the one loaded or saved before is let go.
  heldFile_->Took({});
}

void TFormTabUser::bbLoadTabClick() {
  const std::string file = FromQt(cmbTabtrans->currentText());
  std::string bytes;
  // The file is read into a buffer first: if it is missing or cannot be read, the table on screen,
  // its label and the held file stay as they were.
  if (!FileExists(file) || !ReadWholeFile(file, bytes)) {
    ShowMsg(TranslateStr("Файл не существует") + "\r\n" + ShownName(file, 40), 1);
    return;
  }
  SetTableLines(SplitLines(bytes));
  // Follows SetTableLines, which clears the modified flag, so the file is taken over together with
  // an unchanged text.
  heldFile_->Took(file);
  lbTabuserName->setText(ToQt(TranslateStr("(загрузка из файла)")));
}

void TFormTabUser::bbSaveTabClick() {
  const std::string file = FromQt(cmbTabtrans->currentText());
  // The fixed entry or an empty box names no file to write.
  if (file.empty() || IsSourceSpecialEntry(file)) {
    ShowMsg(TranslateStr("Задайте конкретное имя файла"), 1);
    return;
  }
  WriteTableText(file);
}

// Returns true only when the file has been written; AskToKeepTable passes the answer on, and a
// false keeps the window open.
bool TFormTabUser::WriteTableText(const std::string& file) {
  std::string bytes;
  // Each line ends in CR LF, the last one included: a and b give a\r\nb\r\n, six bytes.
  for (const std::string& line : TableLines()) bytes += line + "\r\n";
  // False means that the file is not to be written over; the table then stays marked as changed.
  const TSaveOverChanged over(*heldFile_, file);
  if (!over) return false;
  if (!WriteFileAtomic(file, bytes)) {
    ShowMsg(TranslateStr("Ошибка ввода/вывода") + "\r\n" + file, 2);
    return false;
  }
  heldFile_->Took(file);
  // Cleared only after a successful write, so after an error the next attempt to close asks again.
  mmTabuser->document()->setModified(false);
  SetStatus(TranslateStr("Таблица перекодировки сохранена в файле") + " " + file);
  return true;
}

// True means the window may close: nothing was typed, the user gave the changes up, or they were
// saved. Cancel, a file choice left open or a failed write gives false.
bool TFormTabUser::AskToKeepTable() {
  if (!mmTabuser->document()->isModified()) return true;
  // Esc is "Отмена": the window stays with the table as it was typed.
  const UiAnswer a = Ui().Ask(TranslateStr("Таблица перекодировки была изменена.") + "\r\n" +
                                  TranslateStr("Сохранить её в файле?"),
                              "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
  if (a == UiAnswer::Cancel) return false;
  if (a == UiAnswer::No) return true;
  // The file the box names, or one chosen now; a choice left keeps the window.
  std::string file = FromQt(cmbTabtrans->currentText());
  // The fixed entry and an empty box name no file, so a name is asked for. It is cleared first, so
  // that the entry's caption is not offered as a file name.
  if (file.empty() || IsSourceSpecialEntry(file)) {
    file.clear();
    if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr("Все файлы (*.*)|*.*"), file) ||
        file.empty())
      return false;
  }
  return WriteTableText(file);
}

// The counterpart of AskToKeepTable without a question: the text is handed over as recovery data,
// with the same CR LF line ends as a normal save.
void TFormTabUser::KeepTable() {
  const std::string what = TranslateStr("Таблица перекодировки");
  const std::string named = FromQt(cmbTabtrans->currentText());
  std::string bytes;
  for (const std::string& line : TableLines()) bytes += line + "\r\n";
  // The name in the box is used only if it is a full path: /data/tab.txt stays as it is, while
  // tab.txt, an empty box or the fixed entry leads to a file in the program folder. The test for
  // an empty name must come first, as front() needs at least one character.
  KeepRecoveryBytes(what, named.empty() || IsSourceSpecialEntry(named) || named.front() != '/' ? ProgramFile(what + ".txt") : named,
                    bytes, std::nullopt);
}

void TFormTabUser::bbRunTabuseClick() {
  SetStatus({});
  // Every line is checked before the table file is touched; a refused table leaves it as it was.
  const TCodeTableCompile table = CompileCodeTableTemplate(TableLines());
  if (!table.Ok) {
    // The message is set before the window closes with mrRetry. OpenTabUser then shows the same
    // window again, with the typed table still in place.
    SetStatus(CodeTableErrorText(table));
    done(mrRetry);
    return;
  }
  if (!WriteUserCodeTable(table.Lines)) {
    done(mrRetry);
    return;
  }
  // The settings are written only once the table has been accepted, so a refused or unwritten
  // table leaves the stored choices alone.
  WriteSettings();
  // The table is in force: what was typed is no longer work to keep.
  mmTabuser->document()->setModified(false);
  done(mrOk);
}

void TFormTabUser::WriteSettings() {
  // An index of -1 means nothing is chosen; it becomes the first code page before the values are
  // stored.
  for (QComboBox* box : {cmbInpcode, cmbOutcode})
    if (box->currentIndex() < 0) box->setCurrentIndex(0);
  TTabUserSettings s;
  s.InputIndex = cmbInpcode->currentIndex();
  s.OutputIndex = cmbOutcode->currentIndex();
  // A typed text that is no entry, an empty text or no choice: the fixed entry.
  s.FileIndex = cmbTabtrans->currentIndex();
  // The index counts only if the box still shows that entry's text. If entry 2 is /data/a.txt and
  // it was edited to /data/b.txt without being added, 0 is stored. The test for a negative index
  // comes first, so itemText is asked only for a real entry.
  if (s.FileIndex < 0 || cmbTabtrans->currentText().isEmpty() ||
      cmbTabtrans->currentText() != cmbTabtrans->itemText(s.FileIndex))
    s.FileIndex = 0;
  // Index 0 is the fixed entry, which the constructor adds itself; storing it would make it appear
  // twice the next time.
  for (int i = 1; i < cmbTabtrans->count(); ++i) s.History.push_back(FromQt(cmbTabtrans->itemText(i)));
  WriteTabUserSettings(s);
}

void TFormTabUser::cmbTabtransChange(int index) {
  // Has no effect when the user made the choice, but the constructor calls this with a stored
  // index that the box does not show yet.
  cmbTabtrans->setCurrentIndex(index);
  // The fixed entry is only chosen, never typed over; a file entry can be edited.
  cmbTabtrans->lineEdit()->setReadOnly(index == 0);
}

// ---- Window ----

void TFormTabUser::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a show by the program resets the wheel, such as each exec. A spontaneous one comes from
  // the window system, for example on restoring a minimized window, and keeps the state.
  if (!event->spontaneous()) wheelReady_ = false;
}

void TFormTabUser::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

bool TFormTabUser::eventFilter(QObject* watched, QEvent* event) {
  // An editable box receives its clicks and keys in its inner line editor, so both widgets count
  // as the file box.
  const bool fileBox = watched == cmbTabtrans || (cmbTabtrans->lineEdit() && watched == cmbTabtrans->lineEdit());
  switch (event->type()) {
    case QEvent::Wheel:
      // Until the table is clicked the wheel scrolls nothing: the boxes keep their choice.
      if (wheelReady_) break;
      // The event is swallowed with a hint, so a turn of the wheel over a combo box cannot change
      // the code page unnoticed.
      SetStatus(TranslateStr("Для запуска колесика мышки сделайте Click на таблице перекодировки"));
      return true;
    case QEvent::MouseButtonPress:
      // Only a press in the table's text area releases the wheel, and it then works for the other
      // widgets too.
      if (watched == mmTabuser->viewport()) wheelReady_ = true;
      break;
    case QEvent::MouseButtonDblClick:
      if (fileBox && IsPickInDialogEntry(FromQt(cmbTabtrans->currentText()))) {
        // Once a file has been picked the box holds a real name, which may be edited. If the
        // choice is left, it stays read-only.
        if (PickFileForCombo(cmbTabtrans)) cmbTabtrans->lineEdit()->setReadOnly(false);
        return true;
      }
      break;
    case QEvent::KeyPress:
      if (fileBox) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only keys that act on the history are taken here; the others break out of the switch and
        // reach the line editor as ordinary typing.
        if (HistoryKeyOf(key->key(), key->modifiers()) != HistoryKey::Other) {
          HandleSourceComboKey(cmbTabtrans, key->key(), key->modifiers());
          // The key may have added, removed or switched an entry, so the read-only state is worked
          // out again. Both tests are needed, since index 0 can remain current while the text is
          // already another one.
          cmbTabtrans->lineEdit()->setReadOnly(cmbTabtrans->currentIndex() == 0 &&
                                               IsPickInDialogEntry(FromQt(cmbTabtrans->currentText())));
          return true;
        }
      }
      break;
    default:
      break;
  }
  // Events of the inner line editor are credited to the box, so the tip belongs to the whole
  // control. The cast holds because the constructor installs this filter on widgets alone.
  if (ShowTruncatedTextTip(fileBox ? cmbTabtrans : static_cast<QWidget*>(watched), event)) return true;
  return QDialog::eventFilter(watched, event);
}

void TFormTabUser::reject() { done(mrCancel); }

// Only mrCancel asks about unsaved text. Returning before QDialog::done leaves the modal loop
// running, so the window stays open. mrRetry, mrOk and mrAbort close without a question.
void TFormTabUser::done(int result) {
  // "Выйти", Esc and the close box ask about a table typed and not saved; "Отмена" keeps the
  // window.
  if (result == mrCancel && !AskToKeepTable()) return;
  QDialog::done(result);
  if (result == mrAbort) {
    if (FormTabUser == this) FormTabUser = nullptr;
    // Deletion waits for the event loop, as this call may come from one of the window's own
    // handlers. The pointer is already cleared, so the next GetFormTabUser builds a new window.
    deleteLater();
  }
}

int OpenTabUser(std::string& fileText) {
  for (;;) {
    TFormTabUser* form = GetFormTabUser();
    const int result = form->exec();
    // The window was hidden but not freed, so the next round finds the same one with its text and
    // status message.
    if (result == mrRetry) continue;
    // The text is read before done(mrAbort) gives the window up. On Cancel the caller's string is
    // left as it was.
    if (result == mrOk) fileText = FromQt(form->cmbTabtrans->currentText());
    if (result == mrOk || result == mrCancel) form->done(mrAbort);
    return result;
  }
}
