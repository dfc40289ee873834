#pragma once
// The frame every list build shares (ListBuild.h): the run record's stop flag reset, the status
// "Идет процесс создания списка ...", the hourglass, the target list cleared for "Новый список",
// the items written one row after another, Esc checked between them, and the end status. A build
// that Esc stopped says so in a box too, with the number of items it added: the list is not the
// whole of what the build was to list.
#include <string>

#include "pageblock/ListTab.h"

class TFileListModel;

class TListBuildFrame {
 public:
  // checkEsc: Esc is checked after every item.
  TListBuildFrame(const TListTabSettings& tab, bool checkEsc);
  ~TListBuildFrame();
  TListBuildFrame(const TListBuildFrame&) = delete;
  TListBuildFrame& operator=(const TListBuildFrame&) = delete;

  TFileListModel& Lists() const;
  // The next row receives the item, resp. stays empty; false once Esc stopped the build.
  bool Add(const std::string& item);
  bool Skip();
  // Writes one row of the target list without moving on.
  void SetCell(int row, const std::string& item);
  bool Stopped() const { return stopped_; }
  // Lets window events through and tells whether Esc stopped the build (checked only when the
  // frame checks Esc).
  bool Interrupted();
  // The progress display of a build whose size is known: done of total items, shown every few
  // thousand items; Finish hides it.
  void Progress(long long done, long long total);
  // The grid brought up to date and the status shown: the given one, the Esc text when the
  // build was stopped (and the box), or, when it added no item, that the list is empty (resp.
  // nothing was added). A frame left without it finishes with an empty status.
  void Finish(const std::string& status);
  // The line that tells the list of a stopped build incomplete, with the number of items the
  // build added (files, or folders), in the interface language or the protocol's.
  std::string IncompleteText(bool forProtocol) const;

 private:
  int side_;
  bool checkEsc_;
  bool append_;
  bool directories_;
  int row_ = 1;
  int added_ = 0;  // non-empty items added
  bool stopped_ = false;
  bool finished_ = false;
  bool progressShown_ = false;
};

// The item masks of the builds: MatchesMaskList per ";"-separated mask, "*.*" taking every name.
bool ListMasksMatch(const std::string& name, const std::string& masks);
