#include "foundation/UnsavedWork.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "foundation/ItemStop.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RunStop.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace {

namespace fs = std::filesystem;

// The registered work by the order of registration: a window opened later has a larger number.
std::map<int, TUnsavedWork>& Registered() {
  // Never freed: an entry that lives as long as the program (the editor's search tables) goes
  // after every other static.
  static auto* works = new std::map<int, TUnsavedWork>;
  return *works;
}
int NextId = 0;
bool Asking = false;
int EndAttempt = 0;
const TKeptStartState kKeptForTests(EndAttempt);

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

// Where a recovery file is written now (KeepInRecoveryFile tries each in turn until one takes it).
enum class TRecoveryPlace { BesideTheFile, ProgramFolder, StateFolder };
TRecoveryPlace RecoveryPlace = TRecoveryPlace::BesideTheFile;
// The list of the recovery files "Korvix.ini" could not take, in the state folder.
const char* const kRecoveryList = "recovered.lst";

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
const char* const kTableKind = "Table";
const char* const kWorkKind = "Work";

TRecovered KindNamed(const std::string& name) {
  if (name == kContextTableKind) return TRecovered::ContextTable;
  if (name == kTableKind) return TRecovered::Table;
  if (name == kWorkKind) return TRecovered::Work;
  return TRecovered::Text;
}

const char* KindName(TRecovered kind) {
  switch (kind) {
    case TRecovered::ContextTable: return kContextTableKind;
    case TRecovered::Table: return kTableKind;
    case TRecovered::Work: return kWorkKind;
    case TRecovered::Text: break;
  }
  return "";
}

// The question of the next start about a recovery file.
std::string OfferText(TRecovered kind, const std::string& original, const std::string& recovery) {
  const std::string kCrLf = "\r\n";
  const std::string where = kCrLf + recovery + kCrLf;
  switch (kind) {
    case TRecovered::ContextTable:
      return TranslateStr("Несохраненная таблица контекстов") + kCrLf +
             TranslateStr("сохранена при завершении работы программы в файле") + where +
             TranslateStr("Загрузить её в таблицу контекстов?");
    case TRecovered::Table:
      return TranslateStr("Несохраненная Интерактивная Таблица") + (original.empty() ? "" : kCrLf + original) + kCrLf +
             TranslateStr("сохранена при завершении работы программы в файле") + where +
             TranslateStr("Загрузить её в Интерактивную Таблицу?");
    case TRecovered::Work:
      return TranslateStr("Несохраненная работа:") + " " + TranslateStr(original) + kCrLf +
             TranslateStr("сохранена при завершении работы программы в файле") + where +
             TranslateStr("Открыть её в Редакторе?");
    case TRecovered::Text:
      break;
  }
  return TranslateStr("Несохраненный текст файла") + kCrLf + original + kCrLf +
         TranslateStr("сохранен при завершении работы программы в файле") + where + TranslateStr("Открыть его в Редакторе?");
}

// The remembered recovery files by their numbers.
std::map<int, TRemembered> Remembered(const TIniFile& ini) {
  std::map<int, TRemembered> kept;
  for (const std::string& key : ini.ReadSection(kRecoverySection)) {
    if (key.size() < 5 || key.compare(0, 4, "Kept") != 0) continue;
    const int n = std::atoi(key.c_str() + 4);
    if (n <= 0) continue;
    const std::string number = std::to_string(n);
    kept[n] = {KindNamed(ini.ReadString(kRecoverySection, "What" + number, "")),
               ini.ReadString(kRecoverySection, "Of" + number, ""), ini.ReadString(kRecoverySection, key, "")};
  }
  return kept;
}

void Forget(int n) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  for (const char* key : {"What", "Of", "Kept"}) ini.DeleteKey(kRecoverySection, key + std::to_string(n));
  if (ini.ReadSection(kRecoverySection).empty()) ini.EraseSection(kRecoverySection);
}

// The lines of the list: what, of what and where, separated by tabs.
std::string ListLine(const TRemembered& r) { return std::string(KindName(r.Kind)) + '\t' + r.Original + '\t' + r.Recovery + "\r\n"; }

std::vector<TRemembered> Listed(const std::string& list) {
  std::vector<TRemembered> listed;
  std::string bytes;
  if (list.empty() || !ReadWholeFile(list, bytes)) return listed;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t t1 = line.find('\t'), t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    listed.push_back({KindNamed(line.substr(0, t1)), line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)});
  }
  return listed;
}

// The list without the entry of that recovery file (gone with its last entry).
void Unlist(const std::string& list, const std::string& recovery) {
  std::string rest;
  bool found = false;
  for (const TRemembered& r : Listed(list)) {
    if (r.Recovery == recovery) found = true;
    else rest += ListLine(r);
  }
  if (!found) return;
  if (rest.empty()) RemoveOwnFile(list);
  else (void)WriteFileAtomic(list, rest);
}

// The user's state folder of the program ($XDG_STATE_HOME/korvix, by default
// ~/.local/state/korvix; made when missing and something is to go there), ending with "/"; empty
// when there is none.
enum class TMake { No, Yes };
std::string StateFolder(TMake make = TMake::No) {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
    Utf8ToCp1251(state, base);
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    Utf8ToCp1251(home, base);
    base += "/.local/state";
  } else {
    return {};
  }
  const std::string folder = base + "/korvix/";
  std::error_code ec;
  if (make == TMake::Yes) fs::create_directories(ToFsPath(folder), ec);
  return folder;
}

}  // namespace

TUnsavedWorkEntry::TUnsavedWorkEntry(TUnsavedWork work) : id_(++NextId) { Registered().emplace(id_, std::move(work)); }

TUnsavedWorkEntry::~TUnsavedWorkEntry() { Registered().erase(id_); }

void TLetGoInThisEnd::Note(std::string work) {
  work_ = std::move(work);
  end_ = EndAttempt;
}

bool TLetGoInThisEnd::Holds(const std::string& work) const { return end_ != 0 && end_ == EndAttempt && work == work_; }

void TLetGoInThisEnd::Forget() {
  work_.clear();
  end_ = 0;
}

bool RegisteredAsWork(const QWidget* window) {
  for (const auto& [id, work] : Registered())
    if (window && work.Window == window) return true;
  return false;
}

bool AskAboutUnsavedWork(const QWidget* closing) {
  // A second close while the questions of the first stand is no new end.
  if (Asking) return false;
  Asking = true;
  ++EndAttempt;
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
  // An end given up is over: the answers given in it hold no more.
  if (!goOn) ++EndAttempt;
  return goOn;
}

int ProgramEndAttempt() { return EndAttempt; }

bool AskingAtProgramEnd() { return Asking; }

void KeepUnsavedWork() {
  // Another end: what was let go in an earlier one, which did not come, is kept now.
  ++EndAttempt;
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
  if (folder.empty() || ::access(ToFsPath(folder).c_str(), W_OK) != 0 || RecoveryPlace == TRecoveryPlace::ProgramFolder)
    folder = ProgramDir();
  if (RecoveryPlace == TRecoveryPlace::StateFolder) folder = StateFolder(TMake::Yes);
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

bool KeepInRecoveryFile(const std::string& what, const std::function<bool(std::string& kept, std::string& note)>& write,
                        const std::function<bool(const std::string& kept)>& holds,
                        const std::optional<TRecoveryOffer>& offer) {
  // A place that cannot take the file (a full disk, a folder of another's) passes it on: beside
  // its file, the program folder, the user's state folder, each tried once.
  std::string kept, note, firstWhy;
  std::vector<std::string> tried;  // the folders tried
  bool written = false;
  for (TRecoveryPlace place : {TRecoveryPlace::BesideTheFile, TRecoveryPlace::ProgramFolder, TRecoveryPlace::StateFolder}) {
    if (place != TRecoveryPlace::BesideTheFile) {
      const std::string folder = place == TRecoveryPlace::ProgramFolder ? ProgramDir() : StateFolder();
      if (folder.empty() || std::find(tried.begin(), tried.end(), folder) != tried.end()) continue;
    }
    RecoveryPlace = place;
    written = write(kept, note);
    tried.push_back(FolderOf(kept));
    if (written) break;
    if (firstWhy.empty()) firstWhy = note;
  }
  // Not where it was looked for first: the console says why.
  if (written && tried.size() > 1)
    note = (note.empty() ? std::string() : note + ", ") + TranslateStr("в папке") + " " + tried.front() + " " +
           TranslateStr("не сохранено:") + " " + firstWhy;
  RecoveryPlace = TRecoveryPlace::BesideTheFile;
  if (!written) {
    TellNotKept(what, firstWhy);
    return false;
  }
  RecoveryWritten();
  // Named only once it is known to hold the work: a file that reads back otherwise (a disk that
  // lost the write, another program at it) is no place the user should look for it.
  if (!holds(kept)) {
    RemoveOwnFile(kept);
    TellNotKept(what, TranslateStr("записанный файл восстановления не совпал с работой при чтении"));
    return false;
  }
  TellKept(note.empty() ? what : what + " (" + note + ")", kept);
  if (offer) RememberRecovered(offer->Kind, offer->Original, kept);
  return true;
}

void TBytesSum::Add(const char* data, size_t n) {
  Size += n;
  for (size_t i = 0; i < n; ++i) Hash = (Hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
}

bool FileHoldsSum(const std::string& file, const TBytesSum& sum) {
  const int fd = ::open(ToFsPath(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  TBytesSum read;
  std::vector<char> buf(1 << 16);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    read.Add(buf.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return ok && read == sum;
}

bool FileHoldsBytes(const std::string& file, const std::string& bytes) {
  std::string read;
  return ReadWholeFile(file, read) && read == bytes;
}

bool KeepRecoveryBytes(const std::string& what, const std::string& file, const std::string& bytes,
                       const std::optional<TRecoveryOffer>& offer) {
  return KeepInRecoveryFile(
      what,
      [&](std::string& kept, std::string& why) {
        kept = RecoveryFileFor(file);
        if (WriteFileAtomic(kept, bytes)) return true;
        why = SaveErrorText(errno);
        return false;
      },
      [&](const std::string& kept) { return FileHoldsBytes(kept, bytes); },
      offer);
}

void KeepWorkText(const std::string& what, const std::string& file, const std::string& bytes, TRecovered kind) {
  KeepRecoveryBytes(what, file, bytes, TRecoveryOffer{kind, kind == TRecovered::Work ? what : file});
}

bool SaveWorkTextAs(const std::string& title, const std::string& proposed, const std::string& bytes) {
  std::string file = proposed.empty() ? ProgramDir() : proposed;
  if (!Ui().ChooseSaveFile(title, TranslateStr("Все файлы (*.*)|*.*"), file) || file.empty() || file.back() == '/')
    return false;
  if (WriteFileAtomic(file, bytes)) return true;
  ReportFileNotWritten(file, errno);
  return false;
}

void RememberRecovered(TRecovered kind, const std::string& original, const std::string& recovery) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  const auto kept = Remembered(ini);
  const std::string n = std::to_string(kept.empty() ? 1 : kept.rbegin()->first + 1);
  if (kind != TRecovered::Text) ini.WriteString(kRecoverySection, "What" + n, KindName(kind));
  ini.WriteString(kRecoverySection, "Of" + n, original);
  ini.WriteString(kRecoverySection, "Kept" + n, recovery);
  if (ini.UpdateFile()) return;
  // A settings file that cannot take it (its disk full): the list in the state folder does.
  const int why = errno;
  const std::string folder = StateFolder(TMake::Yes);
  if (!folder.empty() && AppendToFile(folder + kRecoveryList, ListLine({kind, original, recovery}))) return;
  SayOnConsole(Cp1251ToUtf8(recovery + ": " + TranslateStr("не будет предложен при следующем запуске") + " (" +
                            ProgramFile("Korvix.ini") + ": " + SaveErrorText(why) + ")"));
}

void OfferRecoveredWork(
    const std::function<bool(TRecovered, const std::string& recovery, const std::string& original)>& open) {
  std::map<int, TRemembered> kept;
  {
    const TIniFile ini(ProgramFile("Korvix.ini"));
    kept = Remembered(ini);
  }
  // Then those "Korvix.ini" could not take, from the list in the state folder (numbered after
  // the settings' own, each file once).
  const std::string folder = StateFolder();
  const std::string list = folder.empty() ? std::string() : folder + kRecoveryList;
  const int settingsLast = kept.empty() ? 0 : kept.rbegin()->first;
  int next = settingsLast;
  for (const TRemembered& r : Listed(list))
    if (std::none_of(kept.begin(), kept.end(), [&r](const auto& k) { return k.second.Recovery == r.Recovery; }))
      kept[++next] = r;
  // An answered entry goes from where it was remembered.
  const auto forget = [&](int n, const std::string& recovery) {
    if (n <= settingsLast) Forget(n);
    Unlist(list, recovery);
  };
  // A signal while a question stands answers it with nobody there: the files wait for a start
  // with a user.
  const auto ending = [] { return ProgramEndRequested() == TProgramEnd::Signal; };
  for (const auto& [n, work] : kept) {
    if (ending()) return;
    const std::string& recovery = work.Recovery;
    if (!FileExists(recovery)) {
      forget(n, recovery);
      continue;
    }
    const UiAnswer a =
        Ui().Ask(OfferText(work.Kind, work.Original, recovery), "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (ending()) return;
    if (a == UiAnswer::Cancel) continue;  // offered again at the next start
    if (a == UiAnswer::Yes) {
      forget(n, recovery);
      if (open) open(work.Kind, recovery, work.Original);
      continue;
    }
    const std::string kCrLf = "\r\n";
    const UiAnswer remove =
        Ui().Ask(TranslateStr("Удалить файл") + kCrLf + recovery + " ?", "Korvix", BtnYes | BtnNo, UiAnswer::No);
    if (ending()) return;
    if (remove == UiAnswer::Yes) {
      RemoveOwnFile(recovery);
    }
    forget(n, recovery);
  }
}
