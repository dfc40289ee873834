#include "foundation/DesktopOpen.h"

#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool OnPath(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

}  // namespace

bool DesktopCanOpen(const QUrl& url) {
  // Inside a sandbox the desktop portal opens it.
  if (!qEnvironmentVariableIsEmpty("FLATPAK_ID") || QFile::exists(QStringLiteral("/.flatpak-info")) ||
      !qEnvironmentVariableIsEmpty("SNAP"))
    return true;
  // The openers Qt looks for, in its order.
  for (const char* opener : {"xdg-open", "kde-open5", "kde-open", "kfmclient", "gnome-open"})
    if (OnPath(opener)) return true;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  // A web page also goes to the browser the environment names, or to one Qt knows by name.
  if (!qEnvironmentVariableIsEmpty("DEFAULT_BROWSER") || !qEnvironmentVariableIsEmpty("BROWSER")) return true;
  for (const char* browser : {"google-chrome", "firefox", "mozilla", "opera"})
    if (OnPath(browser)) return true;
  return false;
}

bool OpenInDesktop(const QUrl& url) { return DesktopCanOpen(url) && QDesktopServices::openUrl(url); }
