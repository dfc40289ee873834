/*
 * Finds the HTML page that stands for a help file and shows it in one window shared by the whole
 * program. ShowHelp() asks HelpPageFor() for the page, reports a missing one, and otherwise
 * creates the window if there is none, loads the page and brings the window forward. Closing the
 * window deletes it and so clears g_viewer, and the next call builds a new one.
 */
#include "foundation/HelpViewer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/DesktopOpen.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowPlacement.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

std::string ApplicationHelpFile;

namespace {
QPointer<THelpViewer> g_viewer;

// The folder is cut off before the dot is sought, so a dot in a folder name is not taken for the
// ending: "/opt/a.b/Korvix_in.chm" gives "Korvix_in".
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

std::string HelpPageFor(const std::string& helpFile) {
  if (helpFile.empty()) return {};
  const std::string name = "help/" + BaseName(helpFile) + ".html";
  std::string page = ProgramDir() + name;
  if (FileExists(page)) return page;
  // applicationDirPath() needs an application object; without one the search ends at the program
  // folder.
  if (QCoreApplication::instance()) {
    page = FromQt(QCoreApplication::applicationDirPath()) + "/" + name;
    if (FileExists(page)) return page;
  }
  return {};
}

THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("THelpViewer"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQt(TranslateStr("Справка Korvix")));
  resize(720, 560);
  tbHelp = new QTextBrowser(this);
  tbHelp->setObjectName(QStringLiteral("tbHelp"));
  // The browser then follows no link by itself and just emits anchorClicked, which leaves the
  // choice to the handler below.
  tbHelp->setOpenLinks(false);
  // Pages of the help open inside; web and mail addresses in the desktop's application; nothing else.
  connect(tbHelp, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
      OpenInDesktop(url);
    else if (scheme.isEmpty() || scheme == QLatin1String("file"))
      tbHelp->setSource(tbHelp->source().resolved(url));
  });
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(tbHelp);
}

bool THelpViewer::OpenPage(const std::string& page) {
  if (!FileExists(page)) return false;
  tbHelp->setSource(QUrl::fromLocalFile(QString::fromStdString(ToFsPath(page).string())));
  return true;
}

bool ShowHelp(const std::string& helpFile) {
  std::string page = HelpPageFor(helpFile);
  if (page.empty()) {
    ShowMsg(TranslateStr("Файл справки не найден") + "\r\n" + helpFile, 2);
    return false;
  }
  if (!g_viewer) g_viewer = new THelpViewer;
  g_viewer->OpenPage(page);
  ShowInFront(g_viewer);
  return true;
}

THelpViewer* HelpViewer() { return g_viewer.data(); }
