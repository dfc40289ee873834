#pragma once
// The window "Перевод текста на другие языки": a typed, clipboard or file text translated through
// the translation library of the program folder (TranslateText.h); a large file in portions of a
// byte size, one at a time or in a cycle with marker lines; the translation to a new file,
// appended to a file or to the clipboard. Modeless; settings in [TranslateText].
#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/TranslateText.h"
#include "foundation/UnsavedWork.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TRadioGroup;

class TFormTranslateText : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFormTranslateText(QWidget* parent = nullptr);
  ~TFormTranslateText() override;

  QComboBox* cmbInpLang = nullptr;
  QComboBox* cmbOutLang = nullptr;
  QLabel* lbLangs = nullptr;
  QGroupBox* gbPartText = nullptr;
  QSpinBox* sePartText1 = nullptr;   // portion size in bytes
  QSpinBox* sePartText2 = nullptr;   // portion number N
  QLabel* lbPartText3 = nullptr;     // what N means
  QLabel* lbPartText4 = nullptr;     // the number of portions once counted
  QPushButton* bbPartText = nullptr;
  TRadioGroup* rgInpText = nullptr;  // "Файл", "Clipboard", "Набор"
  QLabel* lbInpFile = nullptr;
  QLineEdit* edInpFile = nullptr;
  QPushButton* bbInpFile = nullptr;
  QPushButton* bbFromFile = nullptr;
  QPushButton* bbFromBufer = nullptr;
  QPushButton* bbToBufer0 = nullptr;
  QPushButton* bbSave = nullptr;
  QPushButton* bbClearInpTab = nullptr;
  QPlainTextEdit* mmInpText = nullptr;
  QCheckBox* cbTextTrans = nullptr;
  QCheckBox* cbInsMark = nullptr;
  QLabel* shCycl = nullptr;          // the yellow circle of a cycle over the portions
  QPushButton* bbTextTrans = nullptr;
  TRadioGroup* rgOutText = nullptr;  // "Новый файл", "Добавить в файл", "Clipboard"
  QLabel* lbOutFile = nullptr;
  QLineEdit* edOutFile = nullptr;
  QPushButton* bbOutFile = nullptr;
  QPushButton* bbToFile = nullptr;
  QPushButton* bbToBufer = nullptr;
  QPushButton* bbClearOutTab = nullptr;
  QPlainTextEdit* mmOutText = nullptr;
  QLabel* lbStatus = nullptr;

  // Set by Esc in the window; counting, loading and the cycle stop at their next step.
  bool TranslateStop = false;
  std::vector<std::int64_t> TranslatePortionEnds;
  std::string TranslateInputFile;
  std::string TranslateSaveFile;

  int ExtractTextPortion(int mode);
  void bbPartTextClick();
  void bbFromFileClick();
  void bbTextTransClick();
  void bbInpFileClick();
  void bbFromBuferClick();
  void bbToBufer0Click();
  void bbSaveClick();
  void bbOutFileClick();
  void bbToFileClick();
  void bbToBuferClick();
  void pmNumByteClick();
  void shCyclContextPopup();
  // Shows a memo's text in the text viewer, modally; a changed text is copied back on request.
  void ZoomText(QPlainTextEdit* memo, const char* caption);
  void rgInpTextClick();
  void rgOutTextClick();
  TranslateFunction GetTranslateProc(const char* name);

  // The memos' texts as Windows-1251 with CR LF line breaks.
  std::string InputText() const;
  std::string OutputText() const;
  void SetStatus(const std::string& text);
  // A text typed into the input, or a translation made or edited, not written to a file or the
  // clipboard since: the window's close keeps it for the next showing, and the program's end asks
  // about it or keeps it in a recovery file.
  bool HoldsUnsavedTexts() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Stopped();
  // Ends a cycle stopped by Esc after the given portion.
  void CycleStopped(int lastPortion);
  void LoadMemoFromFile(QPlainTextEdit* memo, const std::string& file);
  void AppendOutput(const std::string& text);
  void UpdatePartLabel();
  bool SaveMemoAsked(const std::string& name, const std::string& text);
  void ReadSettings();
  void WriteSettings();
  bool AskAboutUnsavedTexts();
  void KeepUnsavedTexts();
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  // "Нет" to the texts at the program's end: for the rest of that end.
  TLetGoInThisEnd letGo_;
  std::string TextsNow() const;
  TTranslateLibrary library_;
  TranslateFunction proc_ = nullptr;
  bool settingsRead_ = false;
};

// The window if it exists.
extern TFormTranslateText* FormTranslateText;
TFormTranslateText* GetFormTranslateText();
// Opens the window modelessly, restoring it when it is minimised.
void ShowFormTranslateText();
