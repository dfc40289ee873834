#pragma once
// "Создание и выполнение сценария редактирования": the page block's script window. On its
// recording page the user chooses the script file (new or appended) and starts recording, or
// opens the loop designer for that file; on its replay page the user loads, edits and saves a
// script (a file, the system file "_tabscr.tab" or the script database) and starts its replay.
//
// The page block shows it modally from its script button (OpenScriptEditor) and acts on the
// result: OK with ScriptRecording set (recording began), OK with ScriptRunning set (the lines
// of mmScript are replayed), Retry (shown again), Cancel (nothing).
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "foundation/UnsavedWork.h"

class THeldFile;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QWidget;

class TFormScriptEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TFormScriptEdit(QWidget* parent = nullptr);
  ~TFormScriptEdit() override;

  QTabWidget* pcScript = nullptr;
  // "Создание сценария"
  QWidget* tsScriptCrt = nullptr;
  QLabel* lbOutscr = nullptr;
  QComboBox* cmbOutscr = nullptr;
  QMenu* ppmOutscr = nullptr;
  QAction* pmOutscr1 = nullptr;  // "Добавить сценарий" (Enter)
  QAction* pmOutscr2 = nullptr;  // "Удалить сценарий" (Alt+Del)
  QGroupBox* rgOutscr = nullptr;
  QRadioButton* rgOutscr_0 = nullptr;
  QRadioButton* rgOutscr_1 = nullptr;
  QPushButton* bbCycleScr = nullptr;
  QPushButton* bbRuncrt = nullptr;
  QPushButton* bbCancelcrt = nullptr;
  // "Выполнение сценария"
  QWidget* tsScriptRun = nullptr;
  QLabel* lbInpscr = nullptr;
  QComboBox* cmbInpscr = nullptr;
  QMenu* ppmInpscr = nullptr;
  QAction* pmInpscr1 = nullptr;
  QAction* pmInpscr2 = nullptr;
  QLabel* lbScript = nullptr;
  QPlainTextEdit* mmScript = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* pmScript = nullptr;  // "Развернуть поле редактора"
  QFrame* shCol = nullptr;
  QPushButton* bbSavescr = nullptr;
  QPushButton* bbLoadscr = nullptr;
  QPushButton* bbRunexc = nullptr;
  QPushButton* bbCancelexc = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The script field's lines, and the field set from lines (the mismatch indicator is hidden).
  std::vector<std::string> ScriptLines() const;
  void SetScriptLines(const std::vector<std::string>& lines);
  // The replay box's text: the script's name for the script protocol.
  std::string ScriptName() const;
  std::string StatusText() const;
  // The entry chosen in rgOutscr: 0 new file, 1 appended.
  int OutScrIndex() const;

  // A script typed into the replay page and not saved where its box names (the mismatch mark
  // shown): the close asks about it, and so does the program's end, which keeps it with nobody
  // asked.
  bool HoldsUnsavedScript() const;

  // Every close writes [ScriptEdit]; Abort frees the window, any other result hides it. The close
  // box, Esc and "Выйти" first ask about a script typed and not saved: "Да" saves it as "Сохранить
  // сценарий" does, "Нет" lets it go, "Отмена" (or a save not made) keeps the window.
  void done(int result) override;
  void reject() override;

 public slots:
  void bbRunCrtClick();
  void bbRunExcClick();
  void bbSavescrClick();
  void bbLoadscrClick();
  void bbCycleScrClick();
  void pmScriptClick();
  void rgOutscrClick(int index);
  void pcScriptChange(int page);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetStatus(const std::string& text);
  // The box names a script (a file, the system file or, in the replay box, the database); the
  // placeholder or an empty text is told and gives false.
  bool BoxNamesSource(const QComboBox* box);
  void DrawScriptButton(bool shown);
  void WriteSettings();
  bool SaveScript();
  bool AskAboutUnsavedScript();
  bool filling_ = false;  // the script field is set by the window, not typed
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  // The script file loaded or saved last, known to the door as a file in use.
  std::unique_ptr<THeldFile> heldFile_;
  // "Нет" to the script at the program's end: for the rest of that end.
  TLetGoInThisEnd letGo_;
};

extern TFormScriptEdit* FormScriptEdit;
TFormScriptEdit* GetFormScriptEdit();

// The replay of the script window's lines: lines are the script field with the end line
// "#[КОНЕЦ СЦЕНАРИЯ]" appended, scriptName the replay box's text. The page block's replay fills
// it (the interpreter's RunScriptLines behind the page-block window); unset, "Выполнить
// сценарий" reports that replaying is not in the program.
extern std::function<void(const std::vector<std::string>& lines, const std::string& scriptName)> RunScriptEditorLines;

// The page block's use of the window when its script button is pressed: shows it modally, again
// while it answers Retry, and frees it. OK with ScriptRecording: recording goes on after the
// window is gone. OK with ScriptRunning: the lines are replayed through RunScriptEditorLines and
// ScriptRunning is cleared when the replay ends. Anything else clears both flags. Returns the
// final modal result.
int OpenScriptEditor();
