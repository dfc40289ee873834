#pragma once
// The window "Параметры просмотра и печати спецнабора": the document font and size class, page
// numbering, the paragraph indent, the running titles and the pages to print or write to PDF.
// It mirrors the record SpecSetParams (typeset/SpecParams.h): every change of a control goes into
// the record at once, and showing the window shows the record (the run's header line may have
// changed the font and size). [SetParms] is read when the window is created and written when it
// is freed; closing it only hides it.
//
// The file editor opens it with the four "Установить" buttons, the page viewer with the three
// "Обновить" buttons and "Печать" (ShowFormSpecSetParams).
#include <QDialog>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class TRadioGroup;

// Who opens the window, which decides its buttons.
enum class SpecParamsOpener {
  Editor,  // the editor's menu: "Установить" on every tab
  Viewer,  // the page viewer: "Обновить" on three tabs and "Печать"
};

class TFormSpecSetParams : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSpecSetParams(QWidget* parent = nullptr);
  // Writes [SetParms].
  ~TFormSpecSetParams() override;

  QTabWidget* pcParams = nullptr;
  QWidget* tsFontParams = nullptr;
  QWidget* tsParNumr = nullptr;
  QWidget* tsColont = nullptr;
  QWidget* tsNumPagePrn = nullptr;
  // Font and size.
  TRadioGroup* rgFont = nullptr;
  TRadioGroup* rgSize = nullptr;
  QPushButton* bbSetShwPar1 = nullptr;
  QPushButton* bbOKFont = nullptr;
  // Page design.
  TRadioGroup* rgNumPage = nullptr;
  QCheckBox* cbNumOnePage = nullptr;
  QCheckBox* cbNumAllPage = nullptr;
  QLabel* lbAbzSize = nullptr;
  QSpinBox* seAbzSize = nullptr;
  QLabel* lbStartNum = nullptr;
  QSpinBox* seStartNum = nullptr;
  TRadioGroup* rgSizeFont = nullptr;
  QPushButton* bbSetShwPar2 = nullptr;
  QPushButton* bbOKNumer = nullptr;
  // Running titles.
  QCheckBox* cbTopColont = nullptr;
  QComboBox* cmbTopColont = nullptr;
  QPushButton* bbTopClear = nullptr;
  QLabel* lbTopAlign = nullptr;
  QComboBox* cmbTopAlign = nullptr;
  QLabel* lbTopStyle = nullptr;
  QComboBox* cmbTopStyle = nullptr;
  QCheckBox* cbTopOnePage = nullptr;
  QCheckBox* cbDownColont = nullptr;
  QComboBox* cmbDownColont = nullptr;
  QPushButton* bbDownClear = nullptr;
  QLabel* lbDownAlign = nullptr;
  QComboBox* cmbDownAlign = nullptr;
  QLabel* lbDownStyle = nullptr;
  QComboBox* cmbDownStyle = nullptr;
  QCheckBox* cbDownOnePage = nullptr;
  QLabel* lbComment = nullptr;
  QPushButton* bbSetShwPar3 = nullptr;
  QPushButton* bbJRColont = nullptr;
  QMenu* pmTopColont = nullptr;
  QAction* pmAddTopColont = nullptr;
  QAction* pmDelTopColont = nullptr;
  QAction* pmEdtTopColont = nullptr;
  QMenu* pmDownColont = nullptr;
  QAction* pmAddDownColont = nullptr;
  QAction* pmDelDownColont = nullptr;
  QAction* pmEdtDownColont = nullptr;
  // Pages to print.
  TRadioGroup* rgSelectSpan = nullptr;
  QLabel* lbSpan = nullptr;
  QLineEdit* edSpan = nullptr;
  QLabel* lbSpanExample = nullptr;
  QPushButton* bbToDiap = nullptr;
  QPushButton* bbClear = nullptr;
  QLabel* lbInfoDocPages = nullptr;
  QLineEdit* edInfoDocPages = nullptr;
  QCheckBox* cbCrtPdf = nullptr;
  QPushButton* bbSetPrnPar = nullptr;
  QPushButton* bbPrintPages = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The history entry of each title box last selected (0 each time the window is shown).
  int TopColontSelIndex = 0;
  int DownColontSelIndex = 0;

  // The buttons of an opener: the others are hidden.
  void SetOpenerButtons(SpecParamsOpener opener);

  // mrIgnore keeps the window open; mrAbort frees it (and so writes [SetParms]); any other
  // result hides it.
  void done(int result) override;
  // The close box and Esc: "Выйти".
  void reject() override;

 public slots:
  void rgFontClick();
  void rgSizeClick();
  void cbNumAllPageClick();
  void cbTopColontClick();
  void cbDownColontClick();
  void rgSelectSpanClick();
  void cbCrtPdfClick();
  void bbSetParClick();
  void bbTopClearClick();
  void bbDownClearClick();
  void bbToDiapClick();
  void bbClearClick();
  void bbPrintPagesClick();
  void pmAddTopColontClick();
  void pmDelTopColontClick();
  void pmAddDownColontClick();
  void pmDelDownColontClick();
  // The edit item of either box, told apart by its name.
  void pmEditColontClick(QObject* item);
  void cmbTopColontDblClick();
  void cmbDownColontDblClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildFontTab();
  void BuildNumberTab();
  void BuildTitleTab();
  void BuildPrintTab();
  QMenu* BuildTitleMenu(QComboBox* box, const char* menu, const char* const names[3], const char* const texts[3],
                        QAction** actions[3]);
  // The record into the controls, and the controls into the record.
  void ShowSettings();
  void StoreControls();
  void Changed();
  // "Печать", or "PDF-файл" while the PDF box is ticked.
  void ShowPrintCaption();
  void TitleSwitch(QCheckBox* on, QWidget* const controls[6]);
  void TitleHistoryKey(QComboBox* box, int key, Qt::KeyboardModifiers shift);
  void TitleZoom(QComboBox* box, const char* target);
  bool syncing_ = false;
};

// The window if it exists.
extern TFormSpecSetParams* FormSpecSetParams;
TFormSpecSetParams* EnsureFormSpecSetParams();
// Shows the window modally with the buttons of the opener; the modal result.
int ShowFormSpecSetParams(SpecParamsOpener opener);
// Frees the window (writing [SetParms]) when it exists.
void FreeFormSpecSetParams();

// Registration points of the outputs, filled when they are in the program. "Печать" runs the
// output pass in printer mode, "PDF-файл" the PDF writer; unset, the button says that printing
// (writing PDF) is not available. The zoom editor for a title box: it shows the text that the
// window put on the clipboard and writes the edited text back into the box, trimmed; unset, a
// double click says that the zoom window is not available.
extern std::function<void()> PrintSpecSetPages;
extern std::function<void()> WriteSpecSetPdf;
extern std::function<void(const std::string& target, QComboBox* box)> SpecParamsZoomEditor;
