#pragma once
// "Продолжить" of the pages 0 to 2: a run paused with "Приостановить" of the run-step dialog goes
// on from its pause files. A new run is prepared from the page as it stands, the pause files are
// read back, the user decides where to go on (the paused position, the start of the paused file,
// or the start of a file the paused run had changed), with which patterns and which protocol; the
// walk finds that file again, its partial output becomes the work file, and the run driver goes
// on with the run-step dialog.
//
// The engine asks its questions through the UI port and the continuation dialog through the
// host's slot; what the page shows (its status, its gauge, its mask field, line range and table)
// goes through the host's other slots, so the whole continuation runs without a window.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "context/ContextTable.h"
#include "pageblock/PageRun.h"

// Where the continued run begins (the items of rgEdCont).
enum : int {
  ContinueAtPausedPosition = 0,  // "С прерванной позиции текущего файла"
  ContinueAtFileStart = 1,       // "С начала текущего файла"
  ContinueAtChosenFile = 2,      // "С начала файла, выбранного из списка  ..."
};

// What the continuation dialog and the changed-files list show.
struct TContinueRequest {
  std::string InputField;  // the page's input field (the dialog's lbBaseDir_2)
  std::string BaseDir;     // the run's base directory (the list's lbBaseDir_2)
  std::string Masks;       // the page's mask field (lbPatt_2)
  std::string PausedFile;  // the paused file: its directory below the base directory and its name
  std::vector<std::pair<std::string, std::string>> ChangedFiles;  // directory below the base, name
};

// The user's choices.
struct TContinueChoice {
  int Start = ContinueAtPausedPosition;  // rgEdCont
  int Patterns = 0;                      // rgEdPat: 0 the patterns of the paused run, 1 those on the page
  int Protocol = 0;                      // rgEdProt: 0 the paused run's protocol goes on, 1 the new one stays
  std::string File;                      // as edFname shows it
  std::string ChosenDir, ChosenName;     // ContinueAtChosenFile: the row taken from the list
};

// What "Продолжить" needs of the windows.
struct TContinueHost {
  TPageRunHost Run;  // the page's status, panels and gauge
  // The continuation dialog: true with the choices on "Продолжить редактирование".
  std::function<bool(const TContinueRequest&, TContinueChoice&)> Ask;
  std::function<void(const std::string&)> SetMasks;                 // the page's mask field
  std::function<void(bool on, int first, int last)> SetLineRange;   // cbDiap_0, edDiap1_0, edDiap2_0
  std::function<void(const ContextTable&)> SetTable;                // sgTask_0
  std::function<void(const std::string&)> StepPanel;                // panel 0 of the run-step dialog
};

// The whole continuation of page's paused run. True when the run went on (the driver was entered);
// false when a question was declined, a pause file is missing or damaged (reported), or the file
// to go on with was not found (the page's status says so); the protocol is then left as it was
// found, with no heading of the continuation. The run record and the compiled table are freed at
// the end, on every path.
bool ContinuePageRun(const TPageSnapshot& page, const TContinueHost& host);

// The partial output of a paused file differs from the start of the file itself: something in it
// was changed before the pause (a byte-for-byte copy of the lines read so far is no change).
bool PartialOutputChanged(const std::string& partialFile, const std::string& inputFile);
