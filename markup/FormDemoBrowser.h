#pragma once
// The web view "WebBrowser" in its plain mode: an HTML file of the disk shown as it is, its
// address in the one-panel status bar. The editor's "Показать файл в WebBrowser" shows its file
// or the HTML export of its format resource here, modally, and closes it with mrAbort, which
// frees it. The view never fetches anything from the network: links to other pages of the disk
// are followed, links within the page scroll, and a web address is refused with a message.
//
// The table editor uses the same window with its control bar, "Файл-структура (разметка для
// экспорта таблиц)": a web page, or a ".doc"/".rtf" converted to HTML in a private temporary
// folder, is shown with a selection icon before every table; the pointer over an icon greys the
// table's border, a click picks or unpicks the table, and "Экспорт" writes the picked tables'
// rows (or the clipboard's text) into the table editor, as a new table or appended.
#include <QDialog>
#include <memory>
#include <string>

#include "markup/WebTables.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTemporaryDir;
class QTextBrowser;
class QUrl;
class QWidget;

class TFormDemoBrowser : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDemoBrowser(QWidget* parent = nullptr);
  ~TFormDemoBrowser() override;

  QTextBrowser* WebBrowser1 = nullptr;
  QStatusBar* sbMesg = nullptr;
  // The address shown (a Windows-1251 path of the disk).
  std::string CurrentURL;

  // ---- The table export (control bar shown) ----
  QWidget* pnControl = nullptr;
  QComboBox* cmbURL = nullptr;
  QPushButton* bbSelFile = nullptr;  // "Выбрать Web-файл" or "Выбрать Doc-файл": the mode
  QPushButton* bbLoadFile = nullptr;
  QPushButton* bbExrtFile = nullptr;
  QRadioButton* rbFlg1 = nullptr;  // "Новая таблица"
  QRadioButton* rbFlg2 = nullptr;  // "Добавить в таблицу"
  QMenu* pmURL = nullptr;          // the address box's popup: "Удалить"
  QLabel* sbPanel0 = nullptr;
  QLabel* sbPanel1 = nullptr;

  std::string BrowserSourceFile;  // the web or document file last chosen or loaded
  TWebPage Page;                  // the shown page with its tables
  TWebPicks PickedTables;         // in the order they were picked
  int HoveredTable = -1;

  bool ControlBarShown() const;
  void HideControlBar();
  bool WebMode() const;  // else document mode
  // The table editor's two menu items: the window in web or document mode (the old mode's
  // history saved, the new one's loaded, the view emptied when the mode changes). False when the
  // document mode has no converter ("Не установлено приложение WORD!").
  bool EnterWebMode();
  bool EnterDocMode();

  void bbSelFileClick();
  // "Загрузить": the address box's file shown with its tables marked. False when refused.
  bool bbLoadFileClick();
  // "Экспорт".
  void bbExrtFileClick();
  void pmDelElemClick();
  // A click on table n's icon, and the pointer onto (n >= 0) or off an icon.
  void PickTable(int n);
  void HoverTable(int n);
  void SaveBrowserOptions();
  void LoadBrowserOptions();

  // Shows the file; a missing or unreadable one gives the warning "Нет файла просмотра: " +
  // CR LF + the path and an empty view (false).
  bool Navigate(const std::string& file);
  void WebBrowser1AnchorClicked(const QUrl& url);

  // mrAbort frees the window; other results hide it.
  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControlBar();
  void EnterMode(bool web);
  // Shows the marked page, the view's scroll position kept.
  void ShowMarkedPage();
  // Reads a page of the disk into Page and shows it; base is the folder its links start from.
  bool ShowTablePage(const std::string& file);
  void PageShown();
  void SetPanels(const std::string& panel0, const std::string& panel1);

  std::unique_ptr<QTemporaryDir> docFolder_;  // the converted document's page
};

extern TFormDemoBrowser* FormDemoBrowser;
TFormDemoBrowser* GetFormDemoBrowser();
