#pragma once
// The window "Таблицы спецсимволов HTML": one of eight pages of HTML special symbols of the
// folder "SSHTML", from which the user collects codes by clicking them. Each click adds the
// symbol's code to the accumulator edSSH and the symbol itself to the control line edLine, one
// character a code; insertions at the control line's caret and Del there keep both aligned.
// "Копировать в буфер" puts the codes on the clipboard and closes the window. The opener shows
// it modally and closes it with mrAbort afterwards, which writes [DemoSSHBrws] TABInd and frees it.
#include <QDialog>
#include <string>
#include <vector>

#include "markup/SymbolPages.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTextBrowser;
class QUrl;

// The tables: list text, page relative to the program folder, translated elements of the page.
struct TSymbolTable {
  const char* Text;
  const char* Page;
  std::vector<std::string> Translated;
};
const std::vector<TSymbolTable>& SymbolTables();

// Shows a reference page in a view: prepared as SymbolPages.h says (translated through
// CodeTableGlossary unless InterfaceLang is "RU"), relative names taken from its folder. A
// missing or unreadable page gives the warning "Нет файла просмотра: " + CR LF + the path and
// leaves the view empty; false then. links receives the page's collectable anchors.
bool LoadReferencePage(QTextBrowser* view, const std::string& path, const std::vector<std::string>& translatedTags,
                       std::vector<TSymbolLink>* links);

class TFormDemoSSHBrowser : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDemoSSHBrowser(QWidget* parent = nullptr);
  ~TFormDemoSSHBrowser() override;

  QComboBox* cmbTab = nullptr;
  QTextBrowser* WebBrowser1 = nullptr;
  QLineEdit* edSSH = nullptr;
  QLineEdit* edLine = nullptr;
  QCheckBox* cbLine = nullptr;
  QPushButton* bbClear = nullptr;
  QPushButton* bbCopy = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The full path of the page shown and its collectable anchors (by their index).
  std::string SymbolPagePath;
  std::vector<TSymbolLink> SymbolLinks;

  void ShowSymbolTable();
  bool LoadSymbolPage(const std::string& path);
  void LoadSymbolBrowserOptions();
  void SaveSymbolBrowserOptions();
  void cmbTabChange();
  void cbLineClick();
  void bbCopyClick();
  void bbClearClick();
  // A click on the anchor of the index (a symbol collected); an index out of range changes nothing.
  void SymbolClick(int index);
  // A followed link: "symbol:<index>" collects, another ".htm" page of the disk is shown, anything
  // else (a web address among them) stays where it is.
  void WebBrowser1AnchorClicked(const QUrl& url);
  // Del in the shown control line.
  void edLineDelete();

  // mrAbort writes the settings and frees the window; other results hide it.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowControlLine(bool shown);
  TSymbolLines Lines() const;
  void SetLines(const TSymbolLines& lines, qsizetype caret);
};

extern TFormDemoSSHBrowser* FormDemoSSHBrowser;
TFormDemoSSHBrowser* GetFormDemoSSHBrowser();
