#pragma once
// The window "Отправка почтовых сообщений": a plain-text letter with attachments sent over SMTP
// (MailMessage.h), without authentication or with LOGIN, and an address book of recipients.
// Modeless; closing only hides it, keeping the letter and the typed password. Settings in
// [SentEMail]; the password is never written.
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "foundation/UnsavedWork.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TFormSentEMail : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFormSentEMail(QWidget* parent = nullptr);
  ~TFormSentEMail() override;

  QLineEdit* edTo = nullptr;
  QLineEdit* edSubject = nullptr;
  QLineEdit* edAttachFiles = nullptr;
  QPlainTextEdit* mmText = nullptr;
  QComboBox* cmbAdrBook = nullptr;
  QCheckBox* cbReloc = nullptr;
  QGroupBox* gbSettings = nullptr;
  QComboBox* cmbAvt = nullptr;  // 0 without authentication, 1 LOGIN
  QLineEdit* edLogn = nullptr;
  QLineEdit* edPass = nullptr;
  QLineEdit* edHost = nullptr;
  QLineEdit* edPort = nullptr;
  QLineEdit* edAdres = nullptr;
  QLineEdit* edName = nullptr;
  QPushButton* bbSave = nullptr;
  QPushButton* bbReloc = nullptr;
  QPushButton* bbSent = nullptr;
  QPushButton* bbAttachFiles = nullptr;
  QPushButton* bbNewLetter = nullptr;
  QLabel* lbStatus = nullptr;
  QTimer* Timer1 = nullptr;  // closes the address book's list again

  std::vector<std::string> MailAttachments;
  // The password as typed: only in memory.
  std::string TypedMailPassword;

  void bbSentClick();
  void pmAdrBook_01Click();
  void pmAdrBook_02Click();
  void cmbAdrBookDblClick();
  void edToDblClick();
  void bbAttachFilesClick();
  void bbNewLetterClick();
  void cbRelocClick();
  void RelocChange();
  void bbSaveClick();
  void SaveAddressBook();
  std::vector<std::string> AddressBook() const;
  // A letter typed (its addressees, subject or text) and neither sent nor given up with "Новое
  // письмо": the program's end asks about it or keeps it.
  bool HoldsUnsentLetter() const;
  // The letter as a text: "Кому:", "Тема:" and "Вложения:" lines, an empty line, its text.
  std::string LetterText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A send waits for the server (events pass meanwhile); closing the window ends it as Esc does.
  bool Sending = false;
  bool SendStopped = false;
  void SetStatus(const std::string& text);
  void ReadSettings();
  void FillAddressBook();
  // The program's end: "Да" saves the letter's text in a file, "Нет" lets it go, "Отмена" keeps
  // the program with it; with nobody asked it is kept in a recovery file.
  bool AskAboutUnsentLetter();
  void LetterTyped();
  bool letterTyped_ = false;
  // "Нет" to the letter at the program's end: for the rest of that end.
  TLetGoInThisEnd letGo_;
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
};

// The window if it exists.
extern TFormSentEMail* FormSentEMail;
TFormSentEMail* GetFormSentEMail();
// Shows the window modelessly (the editor's menu and the launcher's e-mail items).
void ShowFormSentEMail();
