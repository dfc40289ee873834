#pragma once
// "Тестирование инструментального комплекса Korvix": runs the context and script tests of the
// program (SelfTest.h) singly by their buttons, or as a series from "От" to "До", and shows the
// report in its memo. The page block's "Тст" opens it modally. While it is shown, protocol and
// message texts stay Russian (KeepRussianTexts), so that they match the references.
#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "pageblock/SelfTest.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

class TFormTest : public QDialog {
  Q_OBJECT
 public:
  explicit TFormTest(QWidget* parent = nullptr);
  ~TFormTest() override;

  std::array<QPushButton*, 8> bbContextEdit{};  // index 1..7
  std::array<QPushButton*, 13> bbScriptEdit{};  // index 1..12
  QPushButton* bbCntTest = nullptr;
  QPushButton* bbScrTest = nullptr;
  QLabel* lbFrom = nullptr;
  QSpinBox* seFrom = nullptr;
  QLabel* lbTo = nullptr;
  QSpinBox* seTo = nullptr;
  QPlainTextEdit* mmTest = nullptr;
  QStatusBar* sbMesg = nullptr;
  QPushButton* bbCancelTest = nullptr;

  // One context test (sender bbCntTest: without the run-step dialog) and one script test.
  void RunContextTest(QObject* sender, const std::string& testFile, const std::string& tableFile, bool secondPart,
                      const std::string& number, const std::string& referenceFile);
  void RunScriptTest(QObject* sender, const std::string& scriptFile, const std::string& referenceFile,
                     const std::string& number);

  // The memo's lines, and the status text.
  std::vector<std::string> MemoLines() const;
  std::string StatusText() const;

  void done(int result) override;

 public slots:
  void bbContextEdit1Click() { ContextButton(1); }
  void bbContextEdit2Click() { ContextButton(2); }
  void bbContextEdit3Click() { ContextButton(3); }
  void bbContextEdit4Click() { ContextButton(4); }
  void bbContextEdit5Click() { ContextButton(5); }
  void bbContextEdit6Click() { ContextButton(6); }
  void bbContextEdit7Click() { ContextButton(7); }
  void bbScriptEdit1Click() { ScriptButton(1); }
  void bbScriptEdit2Click() { ScriptButton(2); }
  void bbScriptEdit3Click() { ScriptButton(3); }
  void bbScriptEdit4Click() { ScriptButton(4); }
  void bbScriptEdit5Click() { ScriptButton(5); }
  void bbScriptEdit6Click() { ScriptButton(6); }
  void bbScriptEdit7Click() { ScriptButton(7); }
  void bbScriptEdit8Click() { ScriptButton(8); }
  void bbScriptEdit9Click() { ScriptButton(9); }
  void bbScriptEdit10Click() { ScriptButton(10); }
  void bbScriptEdit11Click() { ScriptButton(11); }
  void bbScriptEdit12Click() { ScriptButton(12); }
  void bbCntTestClick();
  void bbScrTestClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormShow();
  bool FormCloseQuery();
  void ContextButton(int k);
  void ScriptButton(int k);
  void ShowReport();
  TSelfTestReport report_;
};

extern TFormTest* FormTest;
TFormTest* GetFormTest();
