#include "pageblock/RunProgress.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "foundation/EditRec.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "pageblock/WorkFiles.h"

namespace {

// The record of the run whose work tag is Tag.
std::string Tag;
std::vector<TFinishedFile> Finished;    // in the order finished
std::vector<TFinishedFile> PassedOver;  // sorted: those the walk passes over
// The file in hand whose result is about to replace it, and its original.
std::string ReplacedPath;
TFileIdentity ReplacedOriginal;
// The files finished that a run in place took, by the device and node of their results and
// originals, and the first original of each path replaced. A node is the file finished last with
// it as its result, else the first with it as its original: an original replaced by its result
// and kept by no other name is gone, and a file made after it (a later file's result, which a
// continue meets again) may be given its number.
std::map<std::pair<std::int64_t, std::int64_t>, size_t> TakenNodes;
std::map<std::string, TFileIdentity> FirstOriginals;
const TKeptStartState kKeptForTests(Tag, Finished, PassedOver, ReplacedPath, ReplacedOriginal, TakenNodes,
                                    FirstOriginals);

void Index(size_t k) {
  const TFinishedFile& f = Finished[k];
  if (f.Original == TFileIdentity{}) return;
  TakenNodes.insert_or_assign(std::make_pair(f.Id.Device, f.Id.Node), k);
  TakenNodes.emplace(std::make_pair(f.Original.Device, f.Original.Node), k);
  if (ReplacedInPlace(f)) FirstOriginals.emplace(f.Path, f.Original);
}

void Reindex() {
  TakenNodes.clear();
  FirstOriginals.clear();
  for (size_t k = 0; k < Finished.size(); ++k) Index(k);
}

// The record of the run in EDR (a new run's is empty); false without a run.
bool OwnRun() {
  if (!EDR) return false;
  RunWorkFileName();  // the run's tag
  if (Tag != EDR->WorkTag) {
    Tag = EDR->WorkTag;
    Finished.clear();
    PassedOver.clear();
    Reindex();
  }
  return true;
}

}  // namespace

bool FileIdentityOf(const std::string& path, TFileIdentity& id) {
  struct stat st;
  if (::stat(ToFsPath(path).c_str(), &st) != 0) return false;
  id.Device = static_cast<std::int64_t>(st.st_dev);
  id.Node = static_cast<std::int64_t>(st.st_ino);
  id.Size = static_cast<std::int64_t>(st.st_size);
  id.Time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

void NoteFileFinished(const std::string& path, bool inPlace) {
  TFinishedFile file;
  file.Path = path;
  const bool replaced = ReplacedPath == path;
  ReplacedPath.clear();
  if (!OwnRun() || !FileIdentityOf(path, file.Id)) return;
  if (replaced) file.Original = OriginalOf(path, ReplacedOriginal);
  else if (inPlace) file.Original = file.Id;
  Finished.push_back(std::move(file));
  Index(Finished.size() - 1);
}

TFileIdentity OriginalOf(const std::string& path, const TFileIdentity& now) {
  if (!EDR || Tag != EDR->WorkTag) return now;
  const auto first = FirstOriginals.find(path);
  return first == FirstOriginals.end() ? now : first->second;
}

void NoteInputReplaced(const std::string& path) {
  ReplacedPath.clear();
  if (FileIdentityOf(path, ReplacedOriginal)) ReplacedPath = path;
}

const TFinishedFile* TakenUnderAnotherName(const std::string& path) {
  if (!EDR || Tag != EDR->WorkTag || EDR->WorkTag.empty() || Finished.empty()) return nullptr;
  TFileIdentity id;
  if (!FileIdentityOf(path, id)) return nullptr;
  const auto taken = TakenNodes.find({id.Device, id.Node});
  if (taken == TakenNodes.end() || Finished[taken->second].Path == path) return nullptr;
  // The result the run put in place under this very path is that file's own: the node it names was
  // another file's original once, freed as that file's result replaced it (nothing kept it) and
  // given to this result by the file system.
  if (std::any_of(Finished.begin(), Finished.end(),
                  [&](const TFinishedFile& f) { return f.Path == path && SameFile(f.Id, id); }))
    return nullptr;
  return &Finished[taken->second];
}

std::vector<TFinishedFile> RunFinishedFiles() {
  if (!EDR || Tag != EDR->WorkTag || EDR->WorkTag.empty()) return {};
  return Finished;
}

const TFinishedFile* LastFinishedFile() {
  if (!EDR || Tag != EDR->WorkTag || EDR->WorkTag.empty() || Finished.empty()) return nullptr;
  return &Finished.back();
}

std::vector<TFinishedFile> StillFinishedGoingBackTo(const std::vector<TFinishedFile>& files, const std::string& path) {
  const auto at = std::find_if(files.begin(), files.end(), [&](const TFinishedFile& f) { return f.Path == path; });
  std::vector<TFinishedFile> kept(files.begin(), at);
  std::copy_if(at, files.end(), std::back_inserter(kept),
               [](const TFinishedFile& f) { return f.Original != TFileIdentity{}; });
  return kept;
}

void TakeUpFinishedFiles(const std::vector<TFinishedFile>& files, bool passOver) {
  if (!OwnRun()) return;
  Finished = files;
  Reindex();
  PassedOver.clear();
  if (!passOver) return;
  PassedOver = files;
  std::sort(PassedOver.begin(), PassedOver.end());
}

bool FinishedBeforePause(const std::string& path) {
  if (PassedOver.empty() || !EDR || Tag != EDR->WorkTag) return false;
  // Under the path it was finished under, whatever lies there now: touched or edited by hand
  // since, it is finished all the same.
  if (std::any_of(PassedOver.begin(), PassedOver.end(), [&](const TFinishedFile& f) { return f.Path == path; }))
    return true;
  TFileIdentity id;
  if (!FileIdentityOf(path, id)) return false;
  const auto byId = [](const TFinishedFile& f, const TFileIdentity& i) { return f.Id < i; };
  for (auto f = std::lower_bound(PassedOver.begin(), PassedOver.end(), id, byId);
       f != PassedOver.end() && f->Id == id; ++f) {
    if (f->Path.empty() || f->Path == path) return true;
    // Renamed since it was finished: its old path holds it no longer. A path that still holds it
    // is another name the file has beside this one.
    TFileIdentity there;
    if (!FileIdentityOf(f->Path, there) || there != id) return true;
  }
  return false;
}
