#pragma once
// A headless page block for the tests of whole runs: it prepares a run of the pages 0 to 2 the way
// the page's start button does (the protocol header, a fresh run record from the page's options,
// the walk's start, the output-directory options, the compiled table, the first input file, step
// mode 10), starts the run driver, and presses the run-step dialog's buttons by their codes.
#include <string>
#include <utility>
#include <vector>

#include "foundation/tests/TempTree.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/RunOptions.h"

struct TRunSetup {
  int page = 0;  // 0 contexts, 1 codes, 2 case
  int inputKind = InputFromDirectory;
  std::string input;  // input directory or file (clipboard and lists: not used)
  std::string masks = "*.*";
  bool subdirs = false;
  bool byFileList = false;
  int outputKind = OutputToDirectory;
  TOutdirOptions outdir;
  std::vector<std::pair<std::string, std::string>> table;  // page 0: search and replacement cells
  int protocolKind = 0;                                    // "Вид протокола"
  bool protocolOnly = false;
  bool statistics = false;
  bool ignoreCase = false;
  bool summary = false;  // "Сводный файл строк редакции"
  std::string summaryName;
  std::string outputShortName;   // asked for clipboard input to an output directory
  int inputCode = 0;             // the page's input-code item (pages 0 and 2: 3 is "Auto")
  int outputCode = 0;            // page 1
  std::string inputCodeText;     // page 1 "CP_" texts
  std::string outputCodeText;
  int caseWork = CaseToLower;    // page 2
  bool lineRange = false;
  int rangeFirst = 1;
  int rangeLast = -1;
  bool startButton = true;  // the run was started from the page (no ".bak" copies in place)
};

class RunHarness {
 public:
  RunHarness();
  ~RunHarness();
  // Prepares the run and makes the driver's first call; false when the page refused to start
  // (the reason is in the messages or the status).
  bool Start(const TRunSetup& setup);
  // A found context waits for a decision.
  bool Waiting() const;
  // Presses a button of the run-step dialog (11..14, 21..24, 2, 3).
  void Step(int code);
  // Frees what the page block frees when the run is over.
  void Finish();
  // A whole run of the context page with its system stores made anew: the table over the files
  // "*.txt" of inputDir, output into outputDir, every find replaced; false when it did not start
  // or still waits.
  bool RunTableOver(const std::string& inputDir, const std::string& outputDir,
                    std::vector<std::pair<std::string, std::string>> table);
  // The messages shown, one a line, without the run-step dialog's closing line.
  static std::string Messages();
  // RunTableOver over the file in/t.txt of the tree, written with text (a stale out/t.txt
  // removed first), then finished; gives out/t.txt ("" when nothing was written).
  std::string RunOverFile(const TempTree& tree, const std::string& text,
                          std::vector<std::pair<std::string, std::string>> table);
  // The status texts shown, the last one.
  std::string LastStatus() const;
  // The work protocol's lines after its header (from the line ">" on, that line excluded).
  static std::vector<std::string> ProtocolBody();
  static std::vector<std::string> ProtocolLines();

 private:
  bool started_ = false;
};
