#pragma once
// The file a window holds for the user besides the editor's (the table editor's table, the
// code-table editor's table, the viewer's text with its edits, a comparison's panes, the script
// and loop windows' script). The door knows it as a file in use (FilesInUse): no folder emptied
// for an output takes it, an operation that would replace it asks first, naming the window's edits
// not saved yet, and the window hears when the program changed it under it. The window's own save
// over it asks first where the file is no longer the one the window read (TSaveOverChanged).
#include <ctime>
#include <functional>
#include <string>
#include <sys/types.h>

#include "foundation/FileDoor.h"

class THeldFile {
 public:
  // edited: the window holds edits of its file not saved yet; changed: told when the program
  // changed the file under the window (the window keeps what it shows and marks it changed).
  explicit THeldFile(std::function<bool()> edited, std::function<void()> changed = {});
  THeldFile(const THeldFile&) = delete;
  THeldFile& operator=(const THeldFile&) = delete;

  // The window read its file under name now, or wrote it: the file that stands there is what the
  // window shows. Empty: the window holds no file.
  void Took(const std::string& name);
  const std::string& Name() const { return name_; }
  // The file under the name is not the one the window read: another file took the name, it was
  // removed, or its bytes changed (its time or size). False for a window that holds no file.
  bool ChangedSinceRead() const;

 private:
  std::string name_;
  bool known_ = false;  // a file stood under the name when the window took it
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t size_ = 0;
  timespec time_{};
  std::function<bool()> edited_;
  std::function<void()> changed_;
  TFilesInUseEntry entry_;
};

// Whether a window's save may write path now. Where path names the window's own file (by any
// name) and that file changed since the window read it (another program, or this one: a run's
// result, a list's copy), the user is asked naming it ("Нет" by default): "Да" writes the window's
// content over it and gives the changed file to the desktop trash once the new one is whole
// (while the answer lives); an unattended replay refuses it, said in its protocol. Anything else
// goes as it is.
class TSaveOverChanged {
 public:
  TSaveOverChanged(const THeldFile& held, const std::string& path);
  TSaveOverChanged(const TSaveOverChanged&) = delete;
  TSaveOverChanged& operator=(const TSaveOverChanged&) = delete;
  explicit operator bool() const { return allowed_; }

 private:
  bool allowed_ = true;
  TEarlierToTrash earlier_;
};
