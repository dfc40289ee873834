/*
 * Holds the single run record and the helpers that work on it: its creation and release, the reset
 * between input files, the stop and pause flags, the gauge, the status texts, the closing
 * statistics and a backward search in the editor's line. EDR is the shared state, and most
 * functions return early without it. Two things live outside the record: the status text shown
 * last, cleared when the record is freed, and the list of registered resets, which lasts for the
 * whole program. Long work polls EditStopRequested, which lets window events through and may
 * therefore find the record gone.
 */
#include "foundation/EditRec.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "foundation/CodeTables.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/Regional.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

std::unique_ptr<TEditRec> EDR;
TProgressTarget ProgressTarget = TProgressTarget::PageBlock;
// Points to text held elsewhere and is never freed here; null means that no editor text is there
// to search.
TShownText* ShownEditorText = nullptr;
bool InfoTextShown = false;

namespace {

// The list sits inside a function so that it exists at the first registration, even one made while
// globals of other sources are still being constructed.
std::vector<void (*)()>& FileResets() {
  static std::vector<void (*)()> resets;
  return resets;
}

void EmptyList(const std::unique_ptr<TStringList>& list) {
  if (list) list->Clear();
}

// A missing list or a short one gives an empty string, but EDR itself is not tested: callers check
// it first.
std::string Part(int i) {
  if (!EDR->CurrentFileParts || EDR->CurrentFileParts->Count() <= i) return {};
  return (*EDR->CurrentFileParts)[i];
}

// The statistics format "%N.d": an empty precision prints every digit, 0 included.
std::string IntField(long long v, int width) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%*lld", width, v);
  return buf;
}

// "%N.2f" with the system's decimal separator.
std::string FixedField(long double v, int width) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%*.2Lf", width, v);
  std::string s = buf;
  std::replace(s.begin(), s.end(), '.', Regional::DecimalSeparator);
  return s;
}

std::string Percentage() {
  double pct = 0;
  // An empty or unknown size gives 0 instead of a division by zero. With ProgressBase 300,
  // ProgressOffset 200 and FileSize 1000 the result is 50 with two decimals, and it stops at 100.
  if (EDR->FileSize > 0)
    pct = std::min(100.0, (EDR->ProgressBase + EDR->ProgressOffset) * 100.0 / static_cast<double>(EDR->FileSize));
  return FixedField(pct, 0);
}

// The status text shown last, so a line's "{...}" stays visible while positions in it go by.
std::string& LastStatus() {
  static std::string last;
  return last;
}

}  // namespace

bool BackwardEditorRun(const TEditRec& e) { return e.EditorDriven && (e.SearchDirection == 1 || e.SearchDirection == 3); }

int SearchedLineSize(const TEditRec& e, int size) {
  // With LineLength 12 a backward run searches 12 characters of a line of 40, but only 8 of a line
  // of 8; a negative length searches none. size must not be negative.
  return BackwardEditorRun(e) ? std::clamp(e.LineLength, 0, size) : size;
}

void CreateEditRec() {
  // Frees the old record before the new one is built, so two never exist together and the last
  // status text goes with the old one.
  FreeEditRec();
  EDR = std::make_unique<TEditRec>();
  EDR->MaskList = std::make_unique<TStringList>();
  EDR->LDir = std::make_unique<TStringList>();
  EDR->ProtLineWidth = ProtLineWidth;
  EDR->ResultListMax = ResultListMax;
  EDR->StopRequested = false;
  EDR->PageStarted = SelfTestRunning;
}

void FreeEditRec() {
  // The record owns every list, grid, search and entry; freeing it frees them all and closes
  // the searches of the walk. The level markers are shared cells and are not owned.
  EDR.reset();
  // This text is not part of the record; left standing, its "{...}" part would turn up in the next
  // run's status.
  LastStatus().clear();
}

void EnsureEditRec() {
  if (!EDR) CreateEditRec();
}

bool EditStopRequested() {
  if (!EDR) return false;
  const bool esc = Ui().EscPressed();
  // The events let through may have freed the record (a window's close that frees what its work
  // holds): the work stops.
  if (!EDR) return true;
  if (esc) EDR->StopRequested = true;
  // Comes after the flag is set, so an Esc may already have become a pause request here and the
  // function then answers false: the work goes on to its next boundary.
  TakeStopAsPause(*EDR);
  return EDR->StopRequested;
}

void TakeStopAsPause(TEditRec& e) {
  // A stop is converted only while nothing else explains it. PauseFailed is among the tests
  // because a pause that could not be written would otherwise be requested again at each Esc, and
  // the run could not be stopped.
  if (!e.StopRequested || !e.ContinuesPause || e.PauseFailed || e.PausedByUser || e.FinishedByUser || !e.StopError.empty() ||
      e.NoPageStatus || e.EditorDriven)
    return;
  e.StopRequested = false;
  // PauseRequested makes the run pause at its next boundary; PauseForStop remembers that the pause
  // stands for a stop.
  e.PauseRequested = e.PauseForStop = true;
}

void RegisterEditFileReset(void (*reset)()) {
  auto& r = FileResets();
  // A function registered twice is still called once per file.
  if (std::find(r.begin(), r.end(), reset) == r.end()) r.push_back(reset);
}

// Clears only what belongs to one file. Counts of the whole run, such as FoundCount, ProgressCount
// and Statistics, and the LineTouched flag are left alone.
void ResetEditFileState() {
  if (!EDR) return;
  TEditRec& e = *EDR;
  e.InputLine.clear();
  e.OutputLine.clear();
  e.FileChanged = false;
  e.LostChars = e.LineLostChars = 0;
  e.FileMark.clear();
  e.WideInputMarked = false;
  e.PageRefusals.clear();
  e.WriteRefusals.clear();
  e.LineSteps = e.LineStepsAt = e.LineStepsLength = 0;
  e.FinalLineWritten = false;
  e.NewOutputPending = true;
  e.LineNumber = 1;
  e.PrevLineNumber = 0;
  e.LinePos = 1;
  e.RowIndex = 0;
  EmptyList(e.WorkList1);
  EmptyList(e.WorkList2);
  EmptyList(e.PushBackLabels);
  // The values go to zero but the vector keeps its size, since it is indexed by header number.
  std::fill(e.ContextCounters.begin(), e.ContextCounters.end(), 0);
  e.GroupFlagA = e.GroupFlagB = false;
  e.WorkCount = 0;
  e.WorkRow = -1;
  // The line interpreter's edit-block state of the file.
  e.GroupOpen = e.BlockComplete = false;
  e.GroupDepth = 0;
  EmptyList(e.BlockList);
  EmptyList(e.GroupStack);
  EmptyList(e.ReturnStack);
  e.OutputMark = -1;
  // The subsystems' own per-file state (the interpreter's cells, the boundary rows, ...).
  for (auto reset : FileResets()) reset();
}

void StepEditGauge() {
  if (!EDR) return;
  ++EDR->ProgressCount;
  // One port serves the page block's gauge and, in a command-line script, the script window's.
  Ui().Progress(EDR->ProgressCount, EDR->GaugeMax, {});
}

void ShowRunProgress() {
  // An empty range also has to leave here because the range is the divisor further down.
  if (!EDR || EDR->GaugeMax <= 0) return;
  const TEditRec& e = *EDR;
  std::int64_t position = e.ProgressCount, max = e.GaugeMax;
  if (!e.GaugeByLines) {
    // The file in hand counts in by the part of it read, in as many steps as the range can hold.
    const std::int64_t steps = std::clamp<std::int64_t>(std::numeric_limits<int>::max() / (max + 1), 1, 1000);
    double part = 0;
    // ProgressBase is measured in bytes for a binary file and in lines for a text, so each is
    // divided by its own total; an unknown total counts as nothing read.
    if (e.BinaryFile && e.FileSize > 0)
      part = e.ProgressBase / static_cast<double>(e.FileSize);
    else if (!e.BinaryFile && e.FileLineCount > 0)
      part = e.ProgressBase / e.FileLineCount;
    const auto read = static_cast<std::int64_t>(std::clamp(part, 0.0, 1.0) * static_cast<double>(steps));
    // With 2 of 4 files done and half of the third read, 1000 steps per file give 2 * 1000 + 500 =
    // 2500 of 4000, or 625 thousandths. A file read to its end adds 999, not 1000: the last step
    // comes when ProgressCount rises. Dividing the int range by max + 1 above keeps both numbers
    // within int.
    position = position * steps + std::min(read, steps - 1);
    max *= steps;
  }
  position = std::clamp<std::int64_t>(position, 0, max);
  const int permille = static_cast<int>(position * 1000 / max);
  if (permille == e.GaugeShownPermille) return;
  EDR->GaugeShownPermille = permille;
  Ui().Progress(static_cast<int>(position), static_cast<int>(max), {});
}

void ShownFileOfRun(const TEditRec& e, std::string& dir, std::string& name) {
  if (e.StandInName.empty()) return;
  dir.clear();
  name = e.StandInName;
}

std::string EditProgressText(TProgressTarget target) {
  if (!EDR) return {};
  const TEditRec& e = *EDR;
  std::string dir = Part(0), file = Part(1);
  ShownFileOfRun(e, dir, file);
  const std::string name = ShortenPath(dir + file, 70);
  const std::string head = TranslateStr("Файл: ") + name + TranslateStr("  Строка: ");
  // The editor's percentage depends on the text it shows, which has its own binary flag apart from
  // the record's BinaryFile.
  const bool editorBinary = ShownEditorText && ShownEditorText->Binary;

  if (target == TProgressTarget::Editor) {
    // The editor's text takes the live LineNumber; the other targets print the line number stored
    // as text in CurrentFileParts.
    std::string t = head + std::to_string(e.LineNumber) + " / " + std::to_string(e.FileLineCount);
    if (editorBinary) t += "  ( " + Percentage() + "% )";
    return t;
  }
  if (target == TProgressTarget::None) {
    if (e.NoPageStatus) return {};
    std::string t = head + Part(2) + " / " + std::to_string(e.FileLineCount);
    if (e.BinaryFile) t += "  ( " + Percentage() + "% )";
    return t;
  }

  const bool showLine = ShowInputLine && !e.EditorDriven && !e.BinaryFile;
  const std::string line = showLine ? EncodeLineBreaks(e.InputLine, 1) : std::string();
  std::string tail;
  if (InfoTextShown && !BlockInfoText.empty())
    tail = showLine ? "  { " + BlockInfoText + " | " + line + " }" : "  { " + BlockInfoText + " }";
  else if (showLine)
    tail = "  {" + line + "}";
  if (tail.empty()) {
    // The last shown "{...}" stays until a new one comes.
    size_t brace = LastStatus().find('{');
    // Copies from the first brace to the end: a last status ending in "/ 90  {abc}" gives the tail
    // "  {abc}".
    if (brace != std::string::npos) tail = "  " + LastStatus().substr(brace);
  }
  std::string t = head + Part(2) + " / " + std::to_string(e.FileLineCount);
  if ((!e.EditorDriven && e.BinaryFile) || (e.EditorDriven && editorBinary)) t += " ( " + Percentage() + "% )";
  return t + tail;
}

void ShowEditProgress() {
  if (!EDR) return;
  std::string text = EditProgressText(ProgressTarget);
  if (text.empty()) return;
  // Only the texts of these two targets carry a "{...}" tail. Storing another target's text would
  // lose the tail that EditProgressText takes up again.
  if (ProgressTarget == TProgressTarget::StepDialog || ProgressTarget == TProgressTarget::PageBlock)
    LastStatus() = text;
  Ui().Status(text);
}

void ShowBoundaryStatus(bool end) {
  if (!EDR) return;
  std::string dir, file;
  // Before the position parts of a file are filled in, its folder comes from the top of LDir and
  // its name from CurrentFileName.
  if (EDR->CurrentFileParts && !EDR->CurrentFileParts->Empty()) {
    dir = Part(0);
    file = Part(1);
  } else {
    dir = GetCurrentFileDir(true);
    file = EDR->CurrentFileName;
  }
  ShownFileOfRun(*EDR, dir, file);
  const std::string name = ShortenPath(dir + file, 70);
  std::string text = TranslateStr("Файл: ") + name +
                     TranslateStr(end ? "  Обработка конечного граничного контекста ..."
                                   : "  Обработка начального граничного контекста ...");
  // This text is not stored in LastStatus, so the next progress text can still repeat the earlier
  // "{...}" tail.
  Ui().Status(text);
}

void WriteEditStatistics() {
  if (!EDR || EDR->Statistics.empty()) return;
  const auto& st = EDR->Statistics;
  AppendProtocolLine("");
  AppendProtocolLine(ProtocolText("~~Cтатистика: "));
  AppendProtocolLine("");
  // One entry without a directory name is a single-file run and gets the short table; anything
  // else gets a row per directory and a total.
  if (st.size() > 1 || !st[0].DirName.empty()) {
    AppendProtocolLine(ProtocolText(
        "  Имя   |Число измен.|Число измен.|Число неизм.|Число строк в|Число строк в|Число байт в |Число байт в "
        "|Число найденных|  Время    "));
    AppendProtocolLine(ProtocolText(
        "каталога|   строк    |  файлов    |   файлов   |измен. файлах|неизм. файлах|измен. файлах|неизм. файлах"
        "|  контекстов   |счета /сек/"));
    AppendProtocolLine(std::string(131, '='));
    TStatis sum;
    for (const TStatis& s : st) {
      // The name has a line of its own, so a long path cannot push the numbers aside.
      AppendProtocolLine(s.DirName);
      AppendProtocolLine("        " + IntField(s.ChangedLines, 12) + " " + IntField(s.ChangedFiles, 12) + " " +
                         IntField(s.UnchangedFiles, 12) + " " + IntField(s.LinesChanged, 13) + " " +
                         IntField(s.LinesUnchanged, 13) + " " + IntField(s.BytesChanged, 13) + " " +
                         IntField(s.BytesUnchanged, 12) + " " + IntField(s.FoundContexts, 15) + " " +
                         FixedField(s.Seconds, 12));
      sum.ChangedLines += s.ChangedLines;
      sum.ChangedFiles += s.ChangedFiles;
      sum.UnchangedFiles += s.UnchangedFiles;
      sum.LinesChanged += s.LinesChanged;
      sum.LinesUnchanged += s.LinesUnchanged;
      sum.BytesChanged += s.BytesChanged;
      sum.BytesUnchanged += s.BytesUnchanged;
      sum.FoundContexts += s.FoundContexts;
      sum.Seconds += s.Seconds;
    }
    AppendProtocolLine(std::string(131, '-'));
    AppendProtocolLine(ProtocolText("Итого:"));
    // The number of directories takes 7 columns and a space, as wide as the 8 blanks that begin
    // each directory's row, so the totals stand under the figures they sum.
    AppendProtocolLine(IntField(static_cast<long long>(st.size()), 7) + " " + IntField(sum.ChangedLines, 12) + " " +
                       IntField(sum.ChangedFiles, 12) + " " + IntField(sum.UnchangedFiles, 12) + " " +
                       IntField(sum.LinesChanged, 13) + " " + IntField(sum.LinesUnchanged, 13) + " " +
                       IntField(sum.BytesChanged, 13) + " " + IntField(sum.BytesUnchanged, 12) + " " +
                       IntField(sum.FoundContexts, 15) + " " + FixedField(sum.Seconds, 12));
  } else {
    AppendProtocolLine(ProtocolText(" Имя |Число измен.|Число найденных|  Время    "));
    AppendProtocolLine(ProtocolText("файла|   строк    |  контекстов   |счета /сек/"));
    AppendProtocolLine(std::string(46, '='));
    AppendProtocolLine(st[0].FileName);
    AppendProtocolLine("");
    AppendProtocolLine("   " + IntField(st[0].ChangedLines, 12) + " " + IntField(st[0].FoundContexts, 15) + " " +
                       FixedField(st[0].Seconds, 12));
  }
  AppendProtocolLine("");
}

std::string GetCurrentFileDir(bool full) {
  if (!EDR || !EDR->LDir || EDR->LDir->Empty()) return {};
  std::string dir = (*EDR->LDir)[EDR->LDir->Count() - 1];
  if (dir.empty()) return {};
  // The slash is added before the comparison because BaseDir ends in one. With BaseDir "/a/b/",
  // the folder "/a/b/c" gives "c/" and "/a/b" gives an empty string; a folder outside BaseDir
  // stays whole.
  if (dir.back() != '/') dir += '/';
  if (full) return dir;
  const std::string& base = EDR->BaseDir;
  if (!base.empty() && dir.compare(0, base.size(), base) == 0) dir.erase(0, base.size());
  return dir;
}

// Backward literal search over the pieces of the editor's current line:
//
//   pieces:   [ p0 .......... ][ p1 ......... ][ p2 ....^....... ]
//                                                       LinePos
//   work:                      <-- prepended piece by piece -- [p2 up to LinePos]
//
// Each step searches only occurrences that begin in the piece just prepended, since every
// later start was already searched; the first one found is the last in the line.
int FindInStrucRecords(const std::string& text) {
  // text is compared as given, while the pieces are converted to Windows-1251 and, under
  // IgnoreCase, lowered. The caller must pass it in that form already.
  if (!EDR || !ShownEditorText || text.empty()) return 0;
  TEditRec& e = *EDR;
  const auto& lines = ShownEditorText->Lines;
  if (e.LineNumber < 1 || e.LineNumber > static_cast<int>(lines.size())) return 0;
  const auto& pieces = lines[static_cast<size_t>(e.LineNumber - 1)];
  // Looks for the piece whose columns include LinePos, from the last one back; a position that no
  // piece holds ends the search with 0.
  int k = static_cast<int>(pieces.size()) - 1;
  while (k >= 0 && !(pieces[k].FirstCol <= e.LinePos && e.LinePos <= pieces[k].LastCol)) --k;
  if (k < 0) return 0;

  // The cut is made before the conversion, since the columns count characters of the editor's own
  // text.
  auto prepare = [&](const TShownPiece& p, size_t upTo) {
    std::string t = p.Text.substr(0, std::min(upTo, p.Text.size()));
    if (ShownEditorText->ToCp1251) t = ShownEditorText->ToCp1251(t);
    return e.IgnoreCase ? LowerCaseRu(t) : t;
  };

  // Column LinePos itself is included: with FirstCol 10 and LinePos 12 three characters are taken,
  // columns 10 to 12.
  std::string work = prepare(pieces[k], static_cast<size_t>(e.LinePos - pieces[k].FirstCol + 1));
  int workStart = pieces[k].FirstCol;  // column of work[0]
  size_t fresh = work.size();          // occurrences may begin in work[0 .. fresh)
  for (;;) {
    // The length test keeps the unsigned subtraction below from wrapping round when work is
    // shorter than text.
    if (fresh > 0 && work.size() >= text.size()) {
      size_t from = std::min(fresh - 1, work.size() - text.size());
      // Searching "abc" over the pieces "xxab" (from column 1) and "cd": work is "xxabcd", fresh
      // is 4, so the start is at most min(3, 6 - 3) = 3. The match at index 2 gives column 1 + 2 =
      // 3, although it ends in the later piece.
      size_t at = work.rfind(text, from);
      if (at != std::string::npos) return workStart + static_cast<int>(at);
    }
    if (k == 0) return 0;
    --k;
    // Moves the position within the line to the piece about to be searched, so that the percentage
    // shown next follows the search backward.
    e.ProgressOffset = pieces[k].FirstCol - 1;
    ShowEditProgress();
    if (EditStopRequested()) {
      e.StepMode = StepStop;
      return 0;
    }
    std::string before = prepare(pieces[k], pieces[k].Text.size());
    // Starts beyond this piece were tried in earlier rounds; the characters kept after it serve
    // only to complete a match across the border.
    fresh = before.size();
    // Only the first text.size() - 1 characters of the later work can still complete a match.
    work = before + work.substr(0, std::min(work.size(), text.size() - 1));
    workStart = pieces[k].FirstCol;
  }
}
