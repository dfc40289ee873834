#pragma once
// The window build of the UI port: Qt message boxes and dialogs, Esc caught by an application-wide
// key filter, the hourglass as the override cursor.
#include <QObject>
#include <functional>

#include "foundation/UiPort.h"

class QDateTime;
class QFileDialog;
class QModelIndex;

// Sizes and times of files as the file dialogs of the window build show them, in the program's
// locale (QLocale(), which follows the interface language): "512 байт", "120,6 кБ",
// "14.12.2026 05:02" under the Russian interface, "512 bytes", "120.6 kB" under the English one.
QString FileSizeText(qint64 bytes);
QString FileTimeText(const QDateTime& time);
// Gives the size and date columns of Qt's own file dialog those texts (the port does it for
// every file dialog shown while it is in force), and the text a cell of its detail view shows.
void LocalizeFileDialog(QFileDialog& dialog);
QString FileDialogCellText(QFileDialog& dialog, const QModelIndex& index);

// Whether a key sent to receiver goes to a question or message box (as the port shows them): such
// a box answers its own Esc, which stops no job, as in the system's own message boxes.
bool KeyForMessageBox(const QObject* receiver);

class QtUiPort;
// The window build's port: the port in force, or the one an unattended port answers for while a
// command-line script is replayed; none under another port (the queued port of the tests).
QtUiPort* WindowBuildPort();

class QtUiPort : public QObject, public UiPort {
  Q_OBJECT
 public:
  QtUiPort();
  ~QtUiPort() override;

  void Message(MsgKind kind, const std::string& text, const std::string& caption) override;
  void MessageUtf8(MsgKind kind, const std::string& utf8, const std::string& caption) override;
  void Beep() override;
  UiAnswer Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  // The query window "Информационный запрос" (AskQueryWindow).
  bool QueryLine(const TInputQuery& query, std::string& value) override;
  bool ChooseOpenFile(const std::string& caption, const std::string& filter, std::string& path) override;
  bool ChooseDirectory(const std::string& caption, std::string& path) override;
  bool ChooseOpenFiles(const std::string& caption, const std::string& filter, std::vector<std::string>& paths) override;
  bool ChooseColor(const std::string& caption, uint32_t& bgr) override;
  void Progress(int position, int max, const std::string& text) override;
  void Status(const std::string& text) override;
  void ProcessEvents() override;
  bool EscPressed() override;
  void ResetEsc() override;
  void BusyCursor(bool on) override;
  bool IsBusy() const override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  std::u16string ClipboardChars() override;
  void SetClipboardChars(const std::u16string& text) override;

  // The window running a long operation shows its progress and status through these.
  std::function<void(int, int, const std::string&)> progressSink;
  std::function<void(const std::string&)> statusSink;

 protected:
  bool SaveFileDialog(const std::string& caption, const std::string& filter, const std::string& extension,
                      ReplaceAsk replace, std::string& path) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool esc_ = false;
};
