#pragma once
// The web view "WebBrowser" in its plain mode: an HTML file of the disk shown as it is, its
// address in the one-panel status bar. The editor's "Показать файл в WebBrowser" shows its file
// or the HTML export of its format resource here, modally, and closes it with mrAbort, which
// frees it. The view never fetches anything from the network: links to other pages of the disk
// are followed, links within the page scroll, and a web address is refused with a message.
#include <QDialog>
#include <string>

class QStatusBar;
class QTextBrowser;
class QUrl;

class TFormDemoBrowser : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDemoBrowser(QWidget* parent = nullptr);
  ~TFormDemoBrowser() override;

  QTextBrowser* WebBrowser1 = nullptr;
  QStatusBar* sbMesg = nullptr;
  // The address shown (a Windows-1251 path of the disk).
  std::string CurrentURL;

  // Shows the file; a missing or unreadable one gives the warning "Нет файла просмотра: " +
  // CR LF + the path and an empty view (false).
  bool Navigate(const std::string& file);
  void WebBrowser1AnchorClicked(const QUrl& url);

  // mrAbort frees the window; other results hide it.
  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;
};

extern TFormDemoBrowser* FormDemoBrowser;
TFormDemoBrowser* GetFormDemoBrowser();

// The text of an HTML page's bytes: by the code page its byte-order mark or meta tag names; a page
// that names none is UTF-8 when it is valid UTF-8, else Windows-1251 (the program's own pages).
QString HtmlPageText(const std::string& bytes);
