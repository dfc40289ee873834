#pragma once
// "Проектировщик циклов в сценарии": puts the loop lines "#ЦИКЛ:" + label + "?" + file and
// "#КОНЕЦ:" + label into the script file ScriptFileName, before the header of one operation and
// after the last line of another, with an undo of each insertion (ScriptLoops.h). The script
// window opens it modally for the file it records into; the file changes only through
// "Сохранить редакцию" or the question that the close box, Esc and "Выйти" ask about a changed
// script, which the program's end asks too (UnsavedWork.h), or keeps at a signal beside the file.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "foundation/UnsavedWork.h"
#include "pageblock/ScriptLoops.h"

class THeldFile;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

class TFormScriptCycle : public QDialog {
  Q_OBJECT
 public:
  explicit TFormScriptCycle(QWidget* parent = nullptr);
  ~TFormScriptCycle() override;

  QLabel* lbScript = nullptr;
  QPlainTextEdit* mmScript = nullptr;
  QGroupBox* gbBegCycle = nullptr;
  QLabel* lbBegLab = nullptr;
  QSpinBox* seBegLab = nullptr;
  QLabel* lbBegPar = nullptr;
  QLineEdit* edBegPar = nullptr;
  QPushButton* bbBegPar = nullptr;
  QLabel* lbBegOp = nullptr;
  QSpinBox* seBegOp = nullptr;
  QPushButton* bbAddBegCycle = nullptr;
  QGroupBox* gbEndCycle = nullptr;
  QLabel* lbEndLab = nullptr;
  QSpinBox* seEndLab = nullptr;
  QLabel* lbEndOp = nullptr;
  QSpinBox* seEndOp = nullptr;
  QPushButton* bbEndCycle = nullptr;
  QPushButton* bbSaveScript = nullptr;
  QPushButton* bbRetEdit = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The script field's lines, and the field set from lines.
  std::vector<std::string> ScriptLines() const;
  void SetScriptLines(const std::vector<std::string>& lines);
  // The copies taken before each insertion, the last on top.
  const std::vector<std::vector<std::string>>& LoopUndoStack() const { return design_.LoopUndoStack; }
  std::string StatusText() const;

  // Cancel (the close box, Esc) and Abort ("Выйти") ask about a changed script: "Да" writes it,
  // "Нет" lets it go, "Отмена" keeps the window with it. Both close the window (it is hidden and
  // reloads the script the next time it is shown); every close empties the undo stack.
  void done(int result) override;
  void reject() override;

 public slots:
  void bbAddBegCycleClick();
  void bbEndCycleClick();
  void bbRetEditClick();
  void bbSaveScriptClick();
  void bbBegParClick();
  void seBegLabChange(int value);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void SetStatus(const std::string& text);
  // The field after an insertion: the design's lines, marked changed.
  void ShowDesign();
  bool SaveScript();
  // The script typed and not written (the field marked changed).
  bool HoldsChangedScript() const;
  // The question about it: false on "Отмена" (and Esc).
  bool AskAboutChangedScript();
  TScriptLoopDesign design_;
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  // The script file loaded or saved last, known to the door as a file in use.
  std::unique_ptr<THeldFile> heldFile_;
  // "Нет" at the program's end: for the rest of that end only.
  TLetGoInThisEnd letGo_;
};

extern TFormScriptCycle* FormScriptCycle;
TFormScriptCycle* GetFormScriptCycle();
