#pragma once
// The text viewer "Просмотр файла": protocols, reports and small files in one memo, written
// back in their own code page after an edit; also the file-properties window and the current
// step of the debug trace with its breakpoint menu.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "foundation/TextView.h"

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QStatusBar;
class TStringList;

// What the breakpoint menu of the debug trace works on: the trace's own values and the fields
// of its protocol window. Set by the debug trace; a null member is left alone.
struct TTraceControls {
  bool* StepMode = nullptr;           // TraceStepMode
  bool* BreakpointsOn = nullptr;      // BreakpointsOn
  bool* RemoveCurrent = nullptr;      // RemoveCurrentBreakpoint
  TStringList* BreakRows = nullptr;   // TraceBreakRows
  TStringList* TraceRows = nullptr;   // TraceRows
  std::string* BreakText = nullptr;   // TraceBreakText
  QLineEdit* edNumDP = nullptr;
  QLineEdit* edNumTC = nullptr;
};
extern TTraceControls TraceControls;

// The file editor's part in showing files: opening a file with request 801 (viewerMode: its
// editing commands disabled) and whether it shows a comparison. Set by the file editor; while
// the opener is unset, files are shown in the viewer.
extern std::function<bool(const std::string& fileName, bool viewerMode)> OpenFileInEditor;
extern std::function<bool()> FileEditorComparing;

// Sets up the printer "Печать" prints on (tests print to a PDF file); unset, the default printer.
extern std::function<void(QPrinter&)> ViewerPrinterSetup;

class TFormShowFile1 : public QDialog {
  Q_OBJECT
 public:
  explicit TFormShowFile1(QWidget* parent = nullptr);
  ~TFormShowFile1() override;

  QPlainTextEdit* mmInfo = nullptr;
  QStatusBar* sbMesg = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* pmSave = nullptr;
  QAction* pmPrnt = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* pmOpt1 = nullptr;
  QAction* pmOpt2 = nullptr;
  QAction* pmOpt3 = nullptr;
  QAction* pmOpt4 = nullptr;
  QAction* pmOpt5 = nullptr;
  QAction* pmOpt6 = nullptr;
  QAction* pmOpt7 = nullptr;
  // The pop-up menu of the memo: PopupMenu2 for texts, PopupMenu1 for the debug trace.
  QMenu* ActiveMenu = nullptr;

  // The lines shown and taken back, as bytes of the code page page (Windows-1251 for the
  // program's own texts).
  void SetLines(const std::vector<std::string>& lines, CyrPage page = CyrPage::Win);
  // The text's lines in page; characters it lacks are written as "?" and added to lost (when given).
  std::vector<std::string> Lines(CyrPage page = CyrPage::Win, TLostChars* lost = nullptr) const;

  // mrAbort frees the window; other results hide it.
  void done(int result) override;
  // The close box and Esc: Cancel.
  void reject() override;

 public slots:
  void pmSaveClick();
  void pmPrntClick();
  void pmOpt1Click();
  void pmOpt2Click();
  void pmOpt3Click();
  void pmOpt4Click();
  void pmOpt5Click();
  void pmOpt6Click();
  void pmOpt7Click();

 protected:
  void showEvent(QShowEvent* event) override;
};

// The viewer if it exists.
extern TFormShowFile1* FormShowFile1;
TFormShowFile1* GetShowFile1Form();

// Prints lines through a private temporary file on the printer; false when nothing could be printed.
bool PrintTextLines(const std::vector<std::string>& lines, QPrinter& printer);

// Shows a text file in the viewer (or in the file editor, see ChooseShowTarget); an empty
// caption gives "Файл: " and the name. A changed text is written back after "Записать
// изменения в файл?" in the file's own code page.
void ShowTextFile(const std::string& fileName, const std::string& caption, bool readOnly);
// The work protocol "_protoc.txt", or the debug protocol "_prototl.txt" when the page block
// shows its context page with the protocol kind "Отладочный (DblClick)".
void ShowWorkProtocol();
// The script protocol "_protscr.txt".
void ShowScriptProtocol();
// The file-properties window.
void FilePropertiesText(const std::string& fileName);
