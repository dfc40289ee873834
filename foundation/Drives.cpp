/*
 * Lists the folders a directory window can start from and tells which of them a given folder lies
 * under. DriveIndexOf works on the list it is handed, so its index holds only for that same list.
 */
#include "foundation/Drives.h"

#include <QDir>
#include <QStorageInfo>
#include <algorithm>

#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"

namespace {

bool IsPseudoMount(const QString& root) {
  for (const char* p : {"/proc", "/sys", "/dev", "/run"})
    if (root.startsWith(QLatin1StringView(p))) return true;
  return false;
}

}  // namespace

std::vector<std::string> MountedDrives() {
  QStringList roots{QStringLiteral("/")};
  const QString home = QDir::homePath();
  if (!home.isEmpty() && FitsCp1251(home)) roots << home;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    const QString root = v.rootPath();
    if (!v.isValid() || !v.isReady() || IsPseudoMount(root) || !FitsCp1251(root)) continue;
    if (!roots.contains(root)) roots << root;
  }
  // The sort leaves out the first entry: "/" keeps index 0, the index DriveIndexOf falls back to.
  std::sort(roots.begin() + 1, roots.end());
  std::vector<std::string> out;
  for (const QString& r : roots) out.push_back(FromQt(r));
  return out;
}

int DriveIndexOf(const std::vector<std::string>& drives, const std::string& dir) {
  int best = 0;
  size_t bestLen = 0;
  for (size_t i = 0; i < drives.size(); ++i) {
    const std::string& root = drives[i];
    const std::string prefix = AddBackslash(root);
    // The longest root wins: for "/home/u/x", "/home/u" (7 characters) replaces "/" (1).
    if ((dir == root || dir.compare(0, prefix.size(), prefix) == 0) && root.size() > bestLen) {
      best = static_cast<int>(i);
      bestLen = root.size();
    }
  }
  return best;
}
