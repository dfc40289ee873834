// The list tab's build by the input directory (ListBuild.h, BuildListFromDirectory), on the
// page block's input walk (PrepareEditWalk, NextListFile, FinishedDirList).
#include <algorithm>
#include <memory>
#include <set>

#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "lists/FileLists.h"
#include "lists/ListBuild.h"
#include "lists/ListBuildFrame.h"
#include "pageblock/InputWalk.h"
#include "pageblock/PageRun.h"

namespace {

// Level bounds of the tab's level mode and value.
struct TLevels {
  int Low = 0;
  int High = 0;
};

TLevels FileLevels(const std::string& mode, int v) {
  const std::string m = Trim(mode);
  if (m == "=") return {v, v};
  if (m == ">=") return {v, 100};
  if (m == "<=") return {std::min(0, v), v};
  return {0, 0};
}

TLevels DirLevels(const std::string& mode, int v) {
  const std::string m = Trim(mode);
  if (m == "=") return {v, v};
  if (m == ">=") return {v, 10000};
  // Every level up to v; level 1 is the base directory's own subdirectories.
  if (m == "<=") return {1, v};
  return {1, 1};
}

// The number of folder names in a relative folder path ("a/b/" has 2).
int LevelOf(const std::string& relativeDir) {
  return relativeDir.empty() ? 0 : CountFields(relativeDir, "/") - 1;
}

// The walk of the list tab: the page block's preparation of a run for the list page (a new run
// record with the input directory as its base, the masks and the subfolder option, the
// protocol's header). False (after a message) when the input directory is not given.
bool PrepareListTabWalk(const TListTabSettings& tab, bool subDirs) {
  TPageSnapshot page;
  page.Page = 3;
  page.Input = tab.InputDir;
  page.Masks = Trim(tab.Masks).empty() ? std::string("*.*") : tab.Masks;
  page.Subdirs = subDirs;
  return PrepareEditSession(page, false, false);
}

// The names the walk passes over (no Windows-1251 form) gathered for the time of a build and
// named in one box once it is over, however many folders and masks it walked, also after Esc.
class THeldNames {
 public:
  THeldNames() { HeldUnrepresentableNames = std::make_unique<TUnrepresentableNames>(); }
  ~THeldNames() {
    if (const std::unique_ptr<TUnrepresentableNames> held = std::move(HeldUnrepresentableNames)) held->Report();
  }
  THeldNames(const THeldNames&) = delete;
  THeldNames& operator=(const THeldNames&) = delete;
};

// The end of a build: a stopped one says in the run's protocol too that it stopped and how much
// of the list it made.
bool Finished(TListBuildFrame& frame, const TListTabSettings& tab) {
  if (frame.Stopped()) {
    AppendProtocolLine("");
    AppendProtocolLine(ProtocolText("Процесс прерван по Esc"));
    AppendProtocolLine(frame.IncompleteText(true));
  }
  frame.Finish(TranslateStr(tab.Side == 0 ? "Создан левый список по входному каталогу"
                                          : "Создан правый список по входному каталогу"));
  return !frame.Stopped();
}

}  // namespace

bool BuildListFromDirectory(const TListTabSettings& tab) {
  if (!PrepareListTabWalk(tab, tab.SubDirs || tab.Directories)) return false;
  // Made before the frame: the box comes after the build's end is shown.
  const THeldNames heldNames;
  TListBuildFrame frame(tab, true);
  const std::string base = EDR->BaseDir;
  if (!tab.Directories) {
    const TLevels levels = FileLevels(tab.LevelMode, tab.LevelValue);
    const int fields = CountFields(base, "/");
    while (!NextListFile()) {
      const std::string relative = GetCurrentFileDir(false);
      const std::string name = EDR->CurrentFileName;
      std::string item;
      if (levels.Low >= 0) {
        const int level = LevelOf(relative);
        if (level < levels.Low || level > levels.High) continue;
        item = tab.BasePath ? relative + name : GetCurrentFileDir(true) + name;
      } else {
        // Names of the folders above the base directory lead the item.
        item = GetFieldRange(base, "/", std::max(1, fields + levels.Low), -1) + relative + name;
      }
      if (ListMasksMatch(name, tab.Masks) && !frame.Add(item)) break;
    }
    return Finished(frame, tab);
  }

  const TLevels levels = DirLevels(tab.LevelMode, tab.LevelValue);
  FinishedDirList = std::make_unique<TStringList>();
  while (!NextListFile() && !frame.Interrupted()) {
  }
  const std::unique_ptr<TStringList> finished = std::move(FinishedDirList);
  CloseEditSearches();
  std::set<std::string> taken;
  for (const std::string& item : frame.Lists().Items(tab.Side)) taken.insert(item);
  // An item the list holds already is not added again.
  auto add = [&](const std::string& item) { return !taken.insert(item).second || frame.Add(item); };
  if (!frame.Stopped() && levels.Low == 0 && !tab.BasePath) add(base);
  // Each directory before its subdirectories; the base directory itself is the one above.
  for (int i = finished->Count() - 1; i >= 0 && !frame.Stopped(); --i) {
    const std::string dir = AddBackslash((*finished)[i]);
    if (dir.compare(0, base.size(), base) != 0 || dir.size() == base.size()) continue;
    const std::string relative = dir.substr(base.size());
    const int level = LevelOf(relative);
    if (level >= levels.Low && level <= levels.High) add(tab.BasePath ? relative : dir);
  }
  return Finished(frame, tab);
}

