/*
 * Lets the user write a letter, keep an address book and mail settings in the ini file, and send
 * the letter through SendMail. Each showing by the program reads settings and book anew and drops
 * the attachments, while recipient, subject and text stay. Events keep running during a send, so
 * the Sending and SendStopped flags link closeEvent with the cancel callback in bbSentClick. The
 * letterTyped_ flag and letGo_ decide whether the unsaved-work entry registered by the constructor
 * still has a letter to ask about.
 */
#include "editor/FormSentEMail.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "editor/FormToolWindows.h"
#include "editor/MailMessage.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramEnding.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"

TFormSentEMail* FormSentEMail = nullptr;

namespace {

// Settings and address book share this ini section, so code that clears the book must pick its
// keys by name and not drop the section.
const char* const kSection = "SentEMail";
const char* const kRequired = " *  - обязательные поля заполнения";

QLineEdit* Edit(QWidget* parent, const char* name) { return Named(new QLineEdit(parent), name); }

// The key of entry i, with at least two digits: 7 gives "itmAdrBook07" and 100 gives
// "itmAdrBook100". The buffer has room for any int.
std::string BookKey(int i) {
  char key[32];
  std::snprintf(key, sizeof key, "itmAdrBook%.2d", i);
  return key;
}

}  // namespace

TFormSentEMail::TFormSentEMail(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TFormSentEMail"));
  setWindowTitle(ToQt(TranslateStr("Отправка почтовых сообщений")));
  auto* central = new QWidget(this);
  setCentralWidget(central);

  edTo = Edit(central, "edTo");
  SetHint(edTo, "|Добавление адреса из адресной книги - DblClick; разделитель в списке адресов - ','");
  edSubject = Edit(central, "edSubject");
  edAttachFiles = Edit(central, "edAttachFiles");
  // Read-only because it shows just file names; the full paths to send are in MailAttachments, and
  // typing here could make the two disagree.
  edAttachFiles->setReadOnly(true);
  mmText = Named(new QPlainTextEdit(central), "mmText");
  cmbAdrBook = Named(new QComboBox(central), "cmbAdrBook");
  cmbAdrBook->setEditable(true);
  // Text typed into the box does not become an entry by itself. Entries are added by
  // pmAdrBook_01Click, which checks the addresses.
  cmbAdrBook->setInsertPolicy(QComboBox::NoInsert);
  cmbAdrBook->setMinimumWidth(180);
  cbReloc = Named(new QCheckBox(ToQt(TranslateStr("Открыть настройки почтовика")), central), "cbReloc");
  bbSent = Named(new QPushButton(ToQt(TranslateStr("Послать письмо адресату")), central), "bbSent");
  bbAttachFiles = Named(new QPushButton(ToQt(TranslateStr("Вложить файл(ы)")), central), "bbAttachFiles");
  bbNewLetter = Named(new QPushButton(ToQt(TranslateStr("Новое письмо")), central), "bbNewLetter");
  SetHint(bbNewLetter, "|Очистка полей для нового письма");

  gbSettings = Named(new QGroupBox(ToQt(TranslateStr(" Настройки почтовика ")), central), "gbSettings");
  cmbAvt = Named(new QComboBox(gbSettings), "cmbAvt");
  // Item 0 sends without authentication, item 1 logs in (LOGIN) with the login and password.
  cmbAvt->addItems({ToQt(TranslateStr("Без авторизации")), ToQt(TranslateStr("С авторизацией (LOGIN)"))});
  edLogn = Edit(gbSettings, "edLogn");
  edPass = Edit(gbSettings, "edPass");
  edPass->setEchoMode(QLineEdit::Password);
  edHost = Edit(gbSettings, "edHost");
  edPort = Edit(gbSettings, "edPort");
  edAdres = Edit(gbSettings, "edAdres");
  edName = Edit(gbSettings, "edName");
  bbSave = Named(new QPushButton(ToQt(TranslateStr("Сохранить настройки")), gbSettings), "bbSave");
  bbReloc = Named(new QPushButton(ToQt(TranslateStr("Очистить настройки")), gbSettings), "bbReloc");
  auto* form = new QFormLayout(gbSettings);
  const std::pair<const char*, QWidget*> rows[] = {
      {"Авторизация: *", cmbAvt}, {"Логин:", edLogn},  {"Пароль:", edPass}, {"Хост: *", edHost},
      {"Порт: *", edPort},        {"Отправитель (E-MAIL):", edAdres}, {"Отправитель (ФИО): *", edName}};
  for (const auto& [text, field] : rows) form->addRow(ToQt(TranslateStr(text)), field);
  auto* settingsButtons = new QHBoxLayout;
  settingsButtons->addWidget(bbSave);
  settingsButtons->addWidget(bbReloc);
  form->addRow(settingsButtons);

  auto* grid = new QGridLayout(central);
  grid->addWidget(NamedLabel(central, "lbTo", "Кому:"), 0, 0);
  grid->addWidget(edTo, 0, 1);
  grid->addWidget(NamedLabel(central, "lbAdrBook", "Адресная книга:"), 0, 2);
  grid->addWidget(cmbAdrBook, 0, 3);
  grid->addWidget(NamedLabel(central, "lbSubject", "Тема:"), 1, 0);
  grid->addWidget(edSubject, 1, 1, 1, 3);
  grid->addWidget(NamedLabel(central, "lbAttach", "Вложение:"), 2, 0);
  grid->addWidget(edAttachFiles, 2, 1, 1, 3);
  grid->addWidget(NamedLabel(central, "lbText", "Текст письма:"), 3, 0, 1, 2);
  grid->addWidget(cbReloc, 3, 2, 1, 2);
  auto* body = new QHBoxLayout;
  body->addWidget(mmText, 1);
  body->addWidget(gbSettings);
  grid->addLayout(body, 4, 0, 1, 4);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbSent);
  buttons->addWidget(bbAttachFiles);
  buttons->addWidget(bbNewLetter);
  buttons->addStretch(1);
  grid->addLayout(buttons, 5, 0, 1, 4);
  lbStatus = Named(new QLabel(this), "lbStatus");
  statusBar()->addWidget(lbStatus, 1);
  ShowStatusTipsIn(this, statusBar());

  // The address book's menu: "Добавить адрес" (Enter), "Удалить адрес" (Alt+Del).
  cmbAdrBook->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cmbAdrBook, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* add = menu.addAction(ToQt(TranslateStr("Добавить адрес")));
    QAction* remove = menu.addAction(ToQt(TranslateStr("Удалить адрес")));
    // The result is null when the menu is dismissed, and then neither comparison matches.
    QAction* chosen = menu.exec(cmbAdrBook->mapToGlobal(at));
    if (chosen == add) pmAdrBook_01Click();
    if (chosen == remove) pmAdrBook_02Click();
  });
  cmbAdrBook->installEventFilter(this);
  // The box's inner edit is a widget of its own and receives the typing and double clicks, so it
  // needs the filter as well as the box.
  cmbAdrBook->lineEdit()->installEventFilter(this);
  gbSettings->installEventFilter(this);
  // This also finds the inner edit of the address book. Installing the same filter object twice
  // does not make Qt call it twice.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
  // The address book drops its list down while the mouse passes over it and closes it again
  // after two seconds.
  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  Timer1->setInterval(2000);
  connect(Timer1, &QTimer::timeout, cmbAdrBook, &QComboBox::hidePopup);

  connect(bbSent, &QPushButton::clicked, this, &TFormSentEMail::bbSentClick);
  connect(bbAttachFiles, &QPushButton::clicked, this, &TFormSentEMail::bbAttachFilesClick);
  connect(bbNewLetter, &QPushButton::clicked, this, &TFormSentEMail::bbNewLetterClick);
  connect(cbReloc, &QCheckBox::toggled, this, &TFormSentEMail::cbRelocClick);
  connect(bbSave, &QPushButton::clicked, this, &TFormSentEMail::bbSaveClick);
  // Keeps the password in step with the field for bbSentClick. The field is not tied to
  // RelocChange, so typing a password does not bring up the save button.
  connect(edPass, &QLineEdit::textChanged, this, [this](const QString& text) { TypedMailPassword = FromQt(text); });
  // textEdited fires for the user's typing but not for setText, so filling the fields in
  // ReadSettings does not count as a change of the settings.
  for (QLineEdit* e : {edLogn, edHost, edPort, edAdres, edName}) connect(e, &QLineEdit::textEdited, this, &TFormSentEMail::RelocChange);
  connect(cmbAvt, &QComboBox::currentIndexChanged, this, &TFormSentEMail::RelocChange);
  connect(cmbAdrBook, &QComboBox::currentIndexChanged, this, &TFormSentEMail::RelocChange);

  // Puts the settings panel and its buttons into the closed state before the first showing.
  cbRelocClick();
  resize(760, 480);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  InstallLayoutKeys(this);
  // Again textEdited, so an address put into edTo by a double click does not by itself mark the
  // letter as typed.
  for (QLineEdit* e : {edTo, edSubject}) connect(e, &QLineEdit::textEdited, this, [this] { LetterTyped(); });
  // A plain text edit has no textEdited signal and reports changes made by code too; the
  // document's modified flag is used to tell them apart.
  connect(mmText, &QPlainTextEdit::textChanged, this, [this] {
    if (mmText->document()->isModified()) LetterTyped();
  });
  // Registers the letter as unsaved work through three callbacks: whether there is something to
  // lose, the question to the user, and the handing of the text with a default file name to
  // KeepWorkText. They capture this window, and the entry is a member, so it goes when the window
  // does.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return HoldsUnsentLetter(); }, [this] { return AskAboutUnsentLetter(); },
      [this] { KeepWorkText(TranslateStr("Письмо"), ProgramFile(TranslateStr("Письмо") + ".txt"), LetterText()); }});
}

TFormSentEMail::~TFormSentEMail() {
  if (FormSentEMail == this) FormSentEMail = nullptr;
}

// Translates the text itself, so callers pass the source wording; an empty text clears the line.
void TFormSentEMail::SetStatus(const std::string& text) { lbStatus->setText(ToQt(TranslateStr(text))); }

// Gathers settings and letter from the fields, checks them, then sends while the window stays
// responsive. The fields are left filled after success and failure alike, so a failed letter can
// be sent again.
void TFormSentEMail::bbSentClick() {
  TMailSettings settings;
  settings.Auth = cmbAvt->currentIndex() == 1 ? MailAuth::Login : MailAuth::None;
  // Login and password are handed over just for the LOGIN choice; without it they keep the
  // defaults of TMailSettings.
  if (settings.Auth == MailAuth::Login) {
    settings.Login = FromQt(edLogn->text());
    settings.Password = TypedMailPassword;
  }
  settings.Host = FromQt(edHost->text());
  settings.Port = FromQt(edPort->text());
  settings.Address = FromQt(edAdres->text());
  settings.Name = FromQt(edName->text());
  TMailLetter letter;
  letter.To = FromQt(edTo->text());
  letter.Subject = FromQt(edSubject->text());
  letter.Body = MemoText(mmText);
  letter.Attachments = MailAttachments;
  // An empty result means that nothing was found wrong. The check stands before the busy cursor
  // and the disabled button, so returning here leaves nothing to undo.
  const std::string refusal = CheckMail(settings, letter);
  if (!refusal.empty()) {
    ShowMsg(refusal, 2);
    return;
  }
  Ui().BusyCursor(true);
  bbSent->setEnabled(false);  // events pass while the send waits
  SetStatus("Идет отправка сообщения ...");
  // Esc, or closing the window, ends a send that waits for the server.
  Ui().ResetEsc();
  TMailSendOptions options;
  // The send asks this function whether to stop. Letting events through first is what allows a
  // press of Esc or a close of the window to be noticed by the tests that follow.
  options.Cancelled = [this] {
    LetEventsThroughAtWork();  // the window's own events, its closing among them
    return Ui().EscPressed() || SendStopped;
  };
  Sending = true;
  // Cleared for each send, otherwise a stop left from an earlier one would cancel this one at its
  // first query. closeEvent sets it just while Sending is true.
  SendStopped = false;
  const TMailResult result = SendMail(settings, letter, options);
  Sending = false;
  Ui().ResetEsc();
  bbSent->setEnabled(true);
  Ui().BusyCursor(false);
  SetStatus("");
  if (result.Sent) {
    // A sent letter is no longer unsaved work. After a failure the flag stays, so ending the
    // program still asks about it.
    letterTyped_ = false;
    ShowMsg(TranslateStr("Сообщение отправлено!"), 4);
  } else {
    ShowMsg(TranslateStr("Ошибка отправки сообщения ") + TranslateStr(MailAuthText(settings.Auth)) + ": \r\n" + result.Error, 2);
  }
}

std::vector<std::string> TFormSentEMail::AddressBook() const {
  std::vector<std::string> out;
  for (int i = 0; i < cmbAdrBook->count(); ++i) out.push_back(FromQt(cmbAdrBook->itemText(i)));
  return out;
}

// Rewrites the whole book: the old entry keys are deleted, then the count and the current entries
// are written. When five entries shrink to three, keys 00 to 04 go and 00 to 02 come back with a
// count of 3. The key AdrBookCount does not match the prefix, so the deletion passes it over.
void TFormSentEMail::SaveAddressBook() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  // Entries of a longer former book go, so a shorter book reads back as it is.
  for (const std::string& key : ini.ReadSection(kSection)) {
    if (LowerAscii(key).rfind("itmadrbook", 0) == 0) ini.DeleteKey(kSection, key);
  }
  const std::vector<std::string> book = AddressBook();
  ini.WriteInteger(kSection, "AdrBookCount", static_cast<int>(book.size()));
  for (std::size_t i = 0; i < book.size(); ++i) ini.WriteString(kSection, BookKey(static_cast<int>(i)), book[i]);
}

// Takes the addresses from the recipient field edTo, not from the text of the book's box, and adds
// those that the book lacks. The match is exact and case-sensitive, so spellings that differ in
// case become separate entries. The file is written once, after the loop.
void TFormSentEMail::pmAdrBook_01Click() {
  bool appended = false;
  for (const std::string& address : SplitMailAddresses(FromQt(edTo->text()))) {
    if (!IsValidEmailAddress(address)) {
      ShowMsg(TranslateStr("Некорректный электронный адрес:") + "\r\n" + address, 2);
      return;
    }
    if (cmbAdrBook->findText(ToQt(address), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
      cmbAdrBook->addItem(ToQt(address));
      cmbAdrBook->setCurrentIndex(cmbAdrBook->count() - 1);
      appended = true;
    }
  }
  if (appended) SaveAddressBook();
}

// Removes the entry equal to the box's text after trimming. Empty text or text that is not in the
// book changes nothing and writes no file.
void TFormSentEMail::pmAdrBook_02Click() {
  const QString text = ToQt(Trim(FromQt(cmbAdrBook->currentText())));
  if (text.isEmpty()) return;
  const int at = cmbAdrBook->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at < 0) return;
  cmbAdrBook->removeItem(at);
  SaveAddressBook();
  if (cmbAdrBook->count() > 0) cmbAdrBook->setCurrentIndex(0);
}

// Replaces the recipients with the current entry, while edToDblClick adds to them.
void TFormSentEMail::cmbAdrBookDblClick() {
  if (!cmbAdrBook->currentText().isEmpty()) edTo->setText(cmbAdrBook->currentText());
}

// Appends the book's current entry after a comma, the separator the field's hint names: "one" with
// the entry "two" becomes "one,two". An empty field takes the entry alone.
void TFormSentEMail::edToDblClick() {
  const QString entry = cmbAdrBook->currentText();
  edTo->setText(edTo->text().isEmpty() ? entry : edTo->text() + QLatin1Char(',') + entry);
}

void TFormSentEMail::bbAttachFilesClick() {
  // The list goes in holding the folder to start from and is read afterwards as the files chosen,
  // so it must not be used when the choice was cancelled.
  std::vector<std::string> paths{HomeFolder()};
  if (!Ui().ChooseOpenFiles(TranslateStr("Выбор файлов почтового вложения"), TranslateStr("Файлы (*.*)|*"), paths)) return;
  std::string field = FromQt(edAttachFiles->text());
  for (const std::string& path : paths) {
    // The full path goes to the list that is sent and the part after the last slash to the visible
    // field. New files are added to those attached before, without a test for duplicates.
    MailAttachments.push_back(path);
    const std::size_t slash = path.find_last_of('/');
    if (!field.empty()) field += ", ";
    field += slash == std::string::npos ? path : path.substr(slash + 1);
  }
  edAttachFiles->setText(ToQt(field));
}

void TFormSentEMail::bbNewLetterClick() {
  edTo->clear();
  edSubject->clear();
  edAttachFiles->clear();
  MailAttachments.clear();
  mmText->clear();
  // Reset after the fields are cleared, so a change signal raised by the clearing cannot leave the
  // empty letter marked as typed.
  letterTyped_ = false;
}

void TFormSentEMail::LetterTyped() { letterTyped_ = true; }

// True when something was typed since the last reset, a recipient, subject or text is present
// beyond blanks, and this wording was not let go already. Attachments alone do not make a letter.
// An edit after letting go changes LetterText, so the letter counts again.
bool TFormSentEMail::HoldsUnsentLetter() const {
  return letterTyped_ &&
         (!edTo->text().trimmed().isEmpty() || !edSubject->text().trimmed().isEmpty() ||
          !mmText->toPlainText().trimmed().isEmpty()) &&
         !letGo_.Holds(LetterText());
}

// Serves both as the content of the saved file and as the value that letGo_ compares, so a change
// of its format affects both uses.
std::string TFormSentEMail::LetterText() const {
  return TranslateStr("Кому:") + " " + FromQt(edTo->text()) + "\r\n" + TranslateStr("Тема:") + " " +
         FromQt(edSubject->text()) + "\r\n" + TranslateStr("Вложение:") + " " + FromQt(edAttachFiles->text()) +
         "\r\n\r\n" + MemoText(mmText) + "\r\n";
}

// Returns true when the ending may go on. A save that does not succeed counts as a refusal, so the
// letter is not lost by backing out of the file choice.
bool TFormSentEMail::AskAboutUnsentLetter() {
  ShowInFront(this);
  switch (Ui().Ask(TranslateStr("Письмо не отправлено.") + "\r\n" + TranslateStr("Сохранить его текст в файле?"), "Korvix",
                   BtnYes | BtnNo | BtnCancel, UiAnswer::Yes)) {
    case UiAnswer::Yes:
      if (!SaveWorkTextAs(TranslateStr("Выбор файла для записи"), ProgramFile(TranslateStr("Письмо") + ".txt"),
                          LetterText()))
        return false;
      break;
    case UiAnswer::No:
      // Let go for this end: the letter stays on the screen, and an end that does not come
      // (a later question answered "Отмена") leaves it what it was.
      letGo_.Note(LetterText());
      return true;
    default:
      return false;
  }
  letterTyped_ = false;
  return true;
}

// Shows or hides the settings panel. The save button starts hidden each time and appears through
// RelocChange once something is altered.
void TFormSentEMail::cbRelocClick() {
  const bool open = cbReloc->isChecked();
  gbSettings->setVisible(open);
  bbSave->setVisible(false);
  bbReloc->setVisible(open);
  SetStatus(open ? kRequired : "");
}

// Ignores signals that arrive while the panel is closed, such as a new choice in the address book
// or an index set by ReadSettings.
void TFormSentEMail::RelocChange() {
  if (cbReloc->isChecked()) bbSave->setVisible(true);
}

// Writes the settings except the password, which has to be typed again in a new run of the
// program. Hiding the button shows that there is nothing left to save.
void TFormSentEMail::bbSaveClick() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteInteger(kSection, "AvtItemIndex", cmbAvt->currentIndex());
  ini.WriteString(kSection, "Logn", FromQt(edLogn->text()));
  ini.WriteString(kSection, "Host", FromQt(edHost->text()));
  ini.WriteString(kSection, "Port", FromQt(edPort->text()));
  ini.WriteString(kSection, "Adres", FromQt(edAdres->text()));
  ini.WriteString(kSection, "Name", FromQt(edName->text()));
  bbSave->setVisible(false);
}

void TFormSentEMail::ReadSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  // A stored value other than 1 selects item 0, so a damaged entry cannot give an index outside
  // the list.
  cmbAvt->setCurrentIndex(ini.ReadInteger(kSection, "AvtItemIndex", 0) == 1 ? 1 : 0);
  edLogn->setText(ToQt(ini.ReadString(kSection, "Logn", "")));
  edHost->setText(ToQt(ini.ReadString(kSection, "Host", "")));
  edPort->setText(ToQt(ini.ReadString(kSection, "Port", "")));
  edAdres->setText(ToQt(ini.ReadString(kSection, "Adres", "")));
  edName->setText(ToQt(ini.ReadString(kSection, "Name", "")));
}

void TFormSentEMail::FillAddressBook() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  // Clearing and refilling the box changes its current index several times; blocking its signals
  // keeps those changes from reaching RelocChange.
  const QSignalBlocker quiet(cmbAdrBook);
  cmbAdrBook->clear();
  const int count = ini.ReadInteger(kSection, "AdrBookCount", 0);
  for (int i = 0; i < count; ++i) {
    const std::string entry = ini.ReadString(kSection, BookKey(i), "");
    // Blank or absent keys are skipped, so a count of 3 with one key missing gives two entries.
    if (!entry.empty()) cmbAdrBook->addItem(ToQt(entry));
  }
  if (cmbAdrBook->count() > 0) {
    cmbAdrBook->setCurrentIndex(0);
    cmbAdrBook->lineEdit()->selectAll();
    if (edTo->hasSelectedText()) {
      // Text still selected in the recipient field is deleted here. Its start is read first,
      // because the selection is gone after del().
      const int start = edTo->selectionStart();
      edTo->del();
      edTo->setCursorPosition(start);
    }
  }
}

void TFormSentEMail::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A spontaneous event comes from the window system, for example when a minimised window is
  // restored. Going on would then drop the attachments and reset the settings in the middle of a
  // letter.
  if (event->spontaneous()) return;
  MailAttachments.clear();
  edAttachFiles->clear();
  ReadSettings();
  FillAddressBook();
  cbReloc->setChecked(false);
  // Called directly as well, because setChecked sends no signal when the box was already
  // unchecked. It also hides a save button that ReadSettings may have brought up.
  cbRelocClick();
}

// A close during a send arrives from inside bbSentClick, through the cancel callback. That method
// goes on using the window's members when SendMail returns, so the window is hidden here and not
// destroyed.
void TFormSentEMail::closeEvent(QCloseEvent* event) {
  // Closing hides the window: the letter and the typed password stay for the next showing.
  if (Sending) SendStopped = true;
  event->accept();
  hide();
}

void TFormSentEMail::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The translation is applied whenever the window becomes active in the English interface, not
  // just at its creation.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

bool TFormSentEMail::eventFilter(QObject* watched, QEvent* event) {
  const bool book = watched == cmbAdrBook || watched == cmbAdrBook->lineEdit();
  if (event->type() == QEvent::ToolTip) {
    // A tip asked for over the inner edit is handled as one for the whole box. The cast holds
    // because this filter is installed on widgets alone.
    QWidget* control = watched == cmbAdrBook->lineEdit() ? cmbAdrBook : static_cast<QWidget*>(watched);
    if (ShowTruncatedTextTip(control, event)) return true;
  }
  if (event->type() == QEvent::Enter && watched == gbSettings && cbReloc->isChecked()) SetStatus(kRequired);
  // The running timer keeps the list from being dropped again within the two seconds before it
  // closes; an empty book is not opened.
  if (event->type() == QEvent::Enter && watched == cmbAdrBook && cmbAdrBook->count() > 0 && !Timer1->isActive()) {
    cmbAdrBook->showPopup();
    Timer1->start();
  }
  // A double click in the recipient field appends the book's entry, and one in the book replaces
  // the recipients. Returning true keeps the usual selection of a word from happening.
  if (event->type() == QEvent::MouseButtonDblClick && (watched == edTo || book)) {
    if (watched == edTo) edToDblClick();
    else cmbAdrBookDblClick();
    return true;
  }
  if (event->type() == QEvent::KeyPress && book) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in the book adds the addresses standing in the recipient field. The key is consumed,
    // so the box does not react to it as well.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      pmAdrBook_01Click();
      return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::AltModifier) {
      pmAdrBook_02Click();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Creates the window on first use and hands out the same one afterwards, which is how the letter
// survives a close. It has no parent, and the destructor clears the pointer.
TFormSentEMail* GetFormSentEMail() {
  if (!FormSentEMail) FormSentEMail = new TFormSentEMail;
  return FormSentEMail;
}

void ShowFormSentEMail() { ShowModeless(GetFormSentEMail()); }
