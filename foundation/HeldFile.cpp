/*
 * Remembers which file a window shows and detects when another one stands in its place. Took
 * records the file's identity, size and time, ChangedSinceRead compares them with the disk, and
 * TSaveOverChanged uses that answer before a save. Took therefore has to follow each read or write
 * by the window, or its own save would count as a foreign change.
 */
#include "foundation/HeldFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";

// Two names of one place: the same folder entry, however spelt (a link to the folder too).
bool SamePlace(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ea, eb;
  // weakly_canonical accepts a path whose last parts do not exist. If either path cannot be
  // resolved, the two count as different places.
  const fs::path x = fs::weakly_canonical(fs::absolute(ToFsPath(a), ea), ea);
  const fs::path y = fs::weakly_canonical(fs::absolute(ToFsPath(b), eb), eb);
  return !ea && !eb && x == y;
}

}  // namespace

// The callbacks given to entry_ capture this and use the members declared before it, so entry_ has
// to stay the last member: it is then built last and destroyed first.
THeldFile::THeldFile(std::function<bool()> edited, std::function<void()> changed)
    : edited_(std::move(edited)),
      changed_(std::move(changed)),
      entry_([this] { return name_.empty() ? std::vector<std::string>{} : std::vector<std::string>{name_}; },
             [this](const std::string&) {
               if (changed_) changed_();
             },
             [this](const std::string&) { return edited_ && edited_(); }) {}

void THeldFile::Took(const std::string& name) {
  name_ = name;
  struct stat st {};
  // With an empty name or a failed stat the window counts as having found no file, and the fields
  // are zeroed.
  known_ = !name.empty() && ::stat(ToFsPath(name).c_str(), &st) == 0;
  dev_ = known_ ? st.st_dev : 0;
  ino_ = known_ ? st.st_ino : 0;
  size_ = known_ ? st.st_size : 0;
  time_ = known_ ? st.st_mtim : timespec{};
}

bool THeldFile::ChangedSinceRead() const {
  if (name_.empty()) return false;
  struct stat st {};
  const bool there = ::stat(ToFsPath(name_).c_str(), &st) == 0;
  // Nothing stood there when the name was taken, so a file appearing now is a change.
  if (!known_) return there;
  // The inode reveals a file swapped in by renaming even if size and time match; the nanoseconds
  // reveal a rewrite within the same second.
  return !there || st.st_dev != dev_ || st.st_ino != ino_ || st.st_size != size_ ||
         st.st_mtim.tv_sec != time_.tv_sec || st.st_mtim.tv_nsec != time_.tv_nsec;
}

TSaveOverChanged::TSaveOverChanged(const THeldFile& held, const std::string& path) {
  if (held.Name().empty() || !SamePlace(path, held.Name()) || !held.ChangedSinceRead()) return;
  if (!FileExists(path)) return;  // gone since: the save makes it anew
  // A running script gets a message instead of a question, and the save is refused.
  if (ScriptRunning) {
    ShowMsg(TranslateStr("Файл ") + path + kCrLf + TranslateStr("изменен после чтения в окне.") + kCrLf +
                TranslateStr("Сценарий не заменяет измененные файлы"),
            2);
    allowed_ = false;
    return;
  }
  allowed_ = Ui().Ask(TranslateStr("Файл ") + ShortenPath(path, 50) + kCrLf + TranslateStr("изменен после чтения в окне.") +
                          kCrLf + TranslateStr("Записать содержимое окна поверх него? Измененный файл будет перенесен в корзину."),
                      std::string(), BtnYes | BtnNo, UiAnswer::No) == UiAnswer::Yes;
  // Set up before the caller writes, so the caller keeps this object alive until its save is
  // finished.
  if (allowed_) earlier_.Wait(path, {});
}
