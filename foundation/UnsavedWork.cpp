#include "foundation/UnsavedWork.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace {

namespace fs = std::filesystem;

// The registered work by the order of registration: a window opened later has a larger number.
std::map<int, TUnsavedWork>& Registered() {
  static std::map<int, TUnsavedWork> works;
  return works;
}
int NextId = 0;
bool Asking = false;

// The numbers registered now, the latest first: a window freed while another is asked or kept
// is passed over.
std::vector<int> LatestFirst() {
  std::vector<int> ids;
  for (auto it = Registered().rbegin(); it != Registered().rend(); ++it) ids.push_back(it->first);
  return ids;
}

const TUnsavedWork* Find(int id) {
  const auto it = Registered().find(id);
  return it == Registered().end() ? nullptr : &it->second;
}

const char* const kRecoverySection = "Recovery";

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A remembered recovery file: what it holds, the file of that work and the recovery file.
struct TRemembered {
  TRecovered Kind = TRecovered::Text;
  std::string Original, Recovery;
};
// The key "What<n>" names a kind other than a text.
const char* const kContextTableKind = "ContextTable";

// The remembered recovery files by their numbers.
std::map<int, TRemembered> Remembered(const TIniFile& ini) {
  std::map<int, TRemembered> kept;
  for (const std::string& key : ini.ReadSection(kRecoverySection)) {
    if (key.size() < 5 || key.compare(0, 4, "Kept") != 0) continue;
    const int n = std::atoi(key.c_str() + 4);
    if (n <= 0) continue;
    const std::string number = std::to_string(n);
    kept[n] = {ini.ReadString(kRecoverySection, "What" + number, "") == kContextTableKind ? TRecovered::ContextTable
                                                                                          : TRecovered::Text,
               ini.ReadString(kRecoverySection, "Of" + number, ""), ini.ReadString(kRecoverySection, key, "")};
  }
  return kept;
}

void Forget(int n) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  for (const char* key : {"What", "Of", "Kept"}) ini.DeleteKey(kRecoverySection, key + std::to_string(n));
  if (ini.ReadSection(kRecoverySection).empty()) ini.EraseSection(kRecoverySection);
}

}  // namespace

TUnsavedWorkEntry::TUnsavedWorkEntry(TUnsavedWork work) : id_(++NextId) { Registered().emplace(id_, std::move(work)); }

TUnsavedWorkEntry::~TUnsavedWorkEntry() { Registered().erase(id_); }

bool AskAboutUnsavedWork(const QWidget* closing) {
  // A second close while the questions of the first stand is no new end.
  if (Asking) return false;
  Asking = true;
  bool goOn = true;
  for (int id : LatestFirst()) {
    const TUnsavedWork* w = Find(id);
    if (!w || w->Window == closing || !w->Ask || !w->Holds || !w->Holds()) continue;
    // The question may free the window and its entry: what it needs is taken first.
    const std::function<bool()> ask = w->Ask;
    if (!ask()) {
      goOn = false;
      break;
    }
  }
  Asking = false;
  return goOn;
}

void KeepUnsavedWork() {
  for (int id : LatestFirst()) {
    const TUnsavedWork* w = Find(id);
    if (!w || !w->Keep || !w->Holds || !w->Holds()) continue;
    const std::function<void()> keep = w->Keep;
    keep();
  }
}

// ---- Recovery files ----

std::string RecoveryFileFor(const std::string& file) {
  std::string folder = FolderOf(file);
  const std::string name = file.substr(folder.size());
  if (folder.empty() || ::access(ToFsPath(folder).c_str(), W_OK) != 0) folder = ProgramDir();
  const size_t dot = name.rfind('.');
  const bool hasExt = dot != std::string::npos && dot > 0;
  const std::string stem = hasExt ? name.substr(0, dot) : name;
  const std::string ext = hasExt ? name.substr(dot) : std::string();
  for (int n = 1;; ++n) {
    const std::string candidate = folder + stem + ".recovered" + (n > 1 ? "-" + std::to_string(n) : "") + ext;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(ToFsPath(candidate), ec))) return candidate;
  }
}

void TellKept(const std::string& what, const std::string& recovery) {
  SayOnConsole(Cp1251ToUtf8(what + ": " + TranslateStr("сохранено в файле") + " " + recovery));
}

void TellNotKept(const std::string& what, const std::string& why) {
  SayOnConsole(Cp1251ToUtf8(what + ": " + TranslateStr("не сохранено") + " (" + why + ")"));
}

void RememberRecovered(TRecovered kind, const std::string& original, const std::string& recovery) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  const auto kept = Remembered(ini);
  const std::string n = std::to_string(kept.empty() ? 1 : kept.rbegin()->first + 1);
  if (kind == TRecovered::ContextTable) ini.WriteString(kRecoverySection, "What" + n, kContextTableKind);
  ini.WriteString(kRecoverySection, "Of" + n, original);
  ini.WriteString(kRecoverySection, "Kept" + n, recovery);
}

void OfferRecoveredWork(const std::function<bool(TRecovered, const std::string&)>& open) {
  std::map<int, TRemembered> kept;
  {
    const TIniFile ini(ProgramFile("Korvix.ini"));
    kept = Remembered(ini);
  }
  for (const auto& [n, work] : kept) {
    const std::string& recovery = work.Recovery;
    if (!FileExists(recovery)) {
      Forget(n);
      continue;
    }
    const std::string kCrLf = "\r\n";
    const std::string question =
        work.Kind == TRecovered::ContextTable
            ? TranslateStr("Несохраненная таблица контекстов") + kCrLf +
                  TranslateStr("сохранена при завершении работы программы в файле") + kCrLf + recovery + kCrLf +
                  TranslateStr("Загрузить её в таблицу контекстов?")
            : TranslateStr("Несохраненный текст файла") + kCrLf + work.Original + kCrLf +
                  TranslateStr("сохранен при завершении работы программы в файле") + kCrLf + recovery + kCrLf +
                  TranslateStr("Открыть его в Редакторе?");
    const UiAnswer a = Ui().Ask(question, "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (a == UiAnswer::Cancel) continue;  // offered again at the next start
    if (a == UiAnswer::Yes) {
      Forget(n);
      if (open) open(work.Kind, recovery);
      continue;
    }
    if (Ui().Ask(TranslateStr("Удалить файл") + kCrLf + recovery + " ?", "Korvix", BtnYes | BtnNo, UiAnswer::No) ==
        UiAnswer::Yes) {
      RemoveOwnFile(recovery);
    }
    Forget(n);
  }
}
