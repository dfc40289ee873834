// Drives the replacement runs a user answers find by find beside a plain model of them: the file
// editor's replacement ("Заменить ...", forward from the start or backward from the end) over its
// own text, and the page block's run over one to three files (the batch run's rules). The text is
// short (one line in 32 longer than the run-step dialog shows whole), of a small alphabet, with
// CR LF, LF or lone CR characters and a last line with or without its line end; the table has one
// to three rows of literals (finds that overlap, rows that begin alike, deletions that bring
// letters together); every find gets an answer from the input as the run-step dialog's buttons
// give it: "Единичная замена", "Пропустить", "До конца текущего файла", "Пропустить до конца
// файла", "Закончить", or (the page block) "Для всех файлов".
//
// The model: a run goes over the lines one by one (backward from the last), each line on its own;
// the editor's lines of a text with CRs and no LF end with each lone CR.
// Forward, at each position the rows are tried in table order; a find taken goes on behind the
// text it wrote, a find left one character after its start. Backward, a step takes the last
// position at which a row matches in the text before the last find (before the line's end at
// first), the rows there tried in table order, and the next step looks only before it, whatever
// was answered. The batch run drops a line its replacements emptied; the line end the file lacked
// after its last line stays missing, and the line before a dropped last line keeps its own.
//
// Checked: the text the run leaves, every find offered once where the model finds it (its line
// and column as the editor selects it, and as the run-step dialog marks it when one is shown),
// the one closing message, and that one undo gives the editor's text back as it was and one redo
// the run's text again. The page block's "Закончить" keeps the edited part of the file in hand
// when the user says so: the lines before it as the batch run writes them and the line in hand
// with the replacements taken in it, when they changed it.
//
// A pause and a continue change nothing: the page block's run is made again with the same
// answers, paused ("Приостановить") at one of its finds and continued ("Продолжить") at the paused
// position (which proposes that find again), from the start of the paused file, or from the start
// of a file of the list of changed files; the first find after the continue gets the answer that
// find got without the pause. The run replaces contexts (the table above), converts codes
// (Windows-1251 to KOI8-R) or letter case (to lower), and writes into a copy of the input tree,
// or back into the input folder with a copy of each changed file in a working folder ("Сохранить
// копию", "Только изменяемые файлы") or with a ".bak" beside it; it begins with the context
// language as the editor's run left it, as a run of the same program does. The continued run
// writes the same files and backups, asks the same questions, ends with the same message (its
// count of finds) and leaves the same list of changed files as the run without the pause. Only
// a file changed in place before the pause by a run that keeps no backups, and edited again from
// its start, is edited from the text the pause left in it (after the continue's question): there
// the continued run is held against the run (without a pause) over the files from that one on as
// the pause left them. Editing in place, every original
// stays in a backup, and every backup holds an original.
//
// So does a pause pressed while a step runs: the run is made again (over its folder, or over a
// list file of its files) with "Приостановить" pressed during one of its steps, at a moment the
// step lets the window's events through (an Esc check, the next line or pass) or exactly as a
// file of the step has its result put in place; during the pause the list file is sorted the
// other way or loses a row, a file finished before the pause is renamed to a name the walk meets
// again, or a context self-test is stepped in its run-step dialog and its own pause pressed
// (which is refused); it goes on with each continue choice. The continued run answers each find
// as the run without the pause answered it there, and a find that run never offered (the paused
// step covered it) as that step, and it leaves what the run without the pause left.
//
// A continue writes, reads and converts as the run it continues: in some cases the run paused at a
// find is continued with the page set otherwise during the pause (where it writes: the output tree,
// in place with ".bak" files or with copies, another output folder; its input and output code
// pages, or its case work; its subfolders box, a single input file; another user code table
// compiled for the code page's run through one), drawn apart from the paused run's; in some of
// them the continue is ended at a moment of its own (as the program lets the window's events
// through, as it takes a file, or right after it has put a result in place): outright (a process
// of its own killed there, the program started again, the record of what it finished perhaps
// damaged then: a byte changed, cut to half, emptied, which the next continue refuses as a damaged
// state file, changing nothing, until the record is put back), or in the program by Esc, the
// window's close or a signal, after which a pause of what is left stands (unless the stop came
// only as the run had done everything); the pause such a stop makes is in some cases ended itself
// (PauseEnds): killed at a step of its writing, or written onto a disk full from such a step on
// (after either, one whole pause stands: the one the continue went on from, with the record of the
// files it finished, or its own); or the continue is stopped by the main window's close at one of
// its prompts, which leaves a pause as the close during a step does. It is continued once more at
// the paused position. The
// model: the files below the runs' folder are those of the run without the pause (a work file the
// killed process left aside, which the next start clears), and a file the ended continue had
// written as that run leaves it is not written again.
//
// The context page's run into the output tree gathers, in some cases (a generator of their own), the
// edited lines in the summary file ("Сводный файл строк редакции") instead of writing each file:
// the model's summary is every line of every file in which the run found something, as the run
// left it, in the walk's order, each ended by CR LF (the line in hand at "Закончить" only when the
// replacements taken in it changed it), and the run writes nothing else. Paused and continued, the
// run leaves the same summary.
//
// A pause is continued once: after every continued run a second "Продолжить" says there is no
// paused run to continue and changes nothing. Some cases cross the runs further: the first file
// has two more names, a hard link and a symbolic link to it, there before the run, and two
// symbolic links lead to one file outside the input folder (into the output tree each name is a
// file of its own; in place each file is taken once, under the name the walk meets first, and
// edited once from its original: the run is the run over the files without their other names, and
// each other name reads what its file holds, the hard link the first file's original); a new
// "Начать" run comes between the pause at a find and the continue, answered as the run without the
// pause, or paused at one of its finds (it asks whether to replace the pause that stands: declined,
// that pause stays the paused run's, and the run goes on to its end), or killed outright after one
// of its results: when it wrote files, the continue first asks (saying another run has edited
// files since the pause) and, declined, changes nothing, and into the output tree the new run that
// came to its end leaves what the run without the pause left; when it wrote none, the continue
// goes on as without it. A run in place without copies is in some cases one started from the page,
// which keeps no ".bak" either (the originals are then nowhere, and a file edited twice shows it).
// Gone back in place to a file of the list of changed files, a continue edits that file and those
// after it from their originals in the backups (it is the run without the pause); without backups
// it asks first, and agreed to, it edits them from the text the pause left.
//
// Input: cases one after the other (kCasesPerInput of them; past the input's end its bytes come
// from a generator seeded by the input). A case: the options (bits 0-1 the line ends: CR LF, LF, CR
// LF with lone CR characters; bit 2 the last line without its end; bit 3 the editor's run backward;
// bit 4 the run-step dialog there from the run's start; bit 5 events at every pass; bits 6-7 the
// rows less one), per row a byte of lengths (search 1 to 3 letters, replacement 0 to 3, a deletion
// written "%" or "\"\"") and its letters, the line count and per line a length byte (bits 2-6 all
// set: a long line) and its letters, then the editor's answers and the page block's, each a count
// and a byte per answer (when they run out, every find is taken), then a byte for the page
// block's other files (bits 0-1: their number modulo 3; bit 2 the answer to keep the edited part;
// bits 3-4 the last lines of the two without their ends), their lines as the first file's, the
// find the run is paused at (a byte: from 96 on none, else modulo the finds answered), a byte
// for the page block's run (Case::page, output, start and row), a byte for the step paused while
// it runs (from 224 on none; bits 5-7 the step modulo the finds, bit 4 at a file's end, the
// n-th in bits 0-1, else at the moment in bits 0-3) and a byte for what happens during that pause
// (modulo 5 the During, bits 3-5 the list's row removed, bit 7 a list input all the same). The
// crossings of the cases (the links, the new run) come from a generator of their own seeded by the
// input (Crossings), so an input makes the cases it made before they came; so do the continue's
// page and its end (ContinueCrossings), and the summary file (Summaries).
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "compare/EditorSearch.h"
#include "context/ContextState.h"
#include "context/ContextTableFile.h"
#include "context/LineInterpreter.h"
#include "context/StepDialogFill.h"
#include "editor/EditOps.h"
#include "editor/PieceChain.h"
#include "editor/StrucRec.h"
#include "foundation/EditRec.h"
#include "foundation/ItemStop.h"
#include "foundation/RunState.h"
#include "foundation/StartState.h"
#include "foundation/Translate.h"
#include "pageblock/ContinueRecord.h"
#include "pageblock/LineConvert.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageContinue.h"
#include "pageblock/PageRun.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"
#include "pageblock/SelfTest.h"
#include "pageblock/UserCodeTable.h"
#include "foundation/RunStop.h"

namespace {

// The input's bytes one after the other, and after its end bytes of a generator seeded by the
// whole input: a short input still makes whole cases, and each input makes several of them (a
// run of the fuzzer costs far more than one case).
class Input {
 public:
  Input(const std::uint8_t* data, size_t size) : data_(data), size_(size) {
    for (size_t k = 0; k < size; ++k) state_ = (state_ ^ data[k]) * 1099511628211ull;
  }
  std::uint8_t Byte() {
    if (at_ < size_) return data_[at_++];
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint8_t>(state_ >> 24);
  }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  std::uint64_t state_ = 1469598103934665603ull;
};

const std::string kKeepPart = "Сохранить отредактированную часть текущего файла?";
const std::string kEditAgain = "Файлы, отредактированные на месте без резервных копий, будут отредактированы повторно:";
const std::string kReplacePause = "На этой странице приостановлен другой сеанс редактирования.";

// "Приостановить" pressed while a step runs lands where the program lets the window's events
// through: at an Esc check, between the lines and passes of a step, or as a file's result is put
// in place (events let through while the walk's image of the file in hand no longer stands for
// it: the file's end). Armed for a step, the press comes at the moment-th such place, or at the
// n-th file's end.
// The user's answer to keeping the edited part goes to that question alone, whenever it comes:
// another question the run may ask before it (a binary file, met in one run and not in another)
// takes its own answer from the queue, or its default.
class PressPort : public QueuedUiPort {
 public:
  std::optional<UiAnswer> keepPart;
  // The answer to a continue's question whether to edit files a second time (a run in place
  // without backups gone back to a file it changed), whenever it comes; whether it came.
  std::optional<UiAnswer> editAgain;
  bool editAgainAsked = false;
  UiAnswer Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) override {
    if (keepPart && text == kKeepPart) answers.push_front(*keepPart);
    if (text.starts_with(kEditAgain)) {
      editAgainAsked = true;
      if (editAgain) answers.push_front(*editAgain);
    }
    return QueuedUiPort::Ask(text, caption, buttons, def);
  }
  void Arm(int at, bool atFileEnd, std::function<void()> press) {
    seen_ = 0;
    at_ = at;
    atFileEnd_ = atFileEnd;
    press_ = std::move(press);
  }
  void Disarm() { press_ = nullptr; }
  // The summary file's short name, whenever a run asks it.
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    if (prompt.find("сводного файла") != std::string::npos) {
      value = kSummaryName;
      return true;
    }
    return QueuedUiPort::InputQuery(caption, prompt, value);
  }
  static constexpr const char* kSummaryName = "summary.txt";
  void ProcessEvents() override { Moment(true); }
  bool EscPressed() override {
    Moment(false);
    return QueuedUiPort::EscPressed();
  }

 private:
  void Moment(bool events) {
    if (!press_) return;
    if (atFileEnd_ && !(events && EDR && !EDR->InputImageChecked && EDR->LDir && !EDR->LDir->Empty())) return;
    if (++seen_ < at_) return;
    std::exchange(press_, nullptr)();
  }
  int seen_ = 0, at_ = 0;
  bool atFileEnd_ = false;
  std::function<void()> press_;
};
PressPort* Presses = nullptr;

// The letters of the texts and the rows: one Latin, one Cyrillic ("ё", a byte above 127). Two
// letters make finds that overlap and rows that begin alike in most short cases.
const char kLetters[] = {'a', '\xB8'};

struct Row {
  std::string search, replace;
  bool quoted = false;  // a deletion written as an empty quoted text rather than "%"
  std::string Cell() const { return !replace.empty() ? replace : quoted ? std::string("\"\"") : std::string("%"); }
};

// The answers of the run-step dialog.
enum Answer : int {
  TakeOnce = StepReplaceOnce,
  LeaveOnce = StepSkipOnce,
  TakeRest = StepReplaceFile,
  LeaveRest = StepSkipFile,
  TakeAllFiles = StepReplaceAll,
  Finish = StepFinish,
};

// The lines of a file and whether its last line has its line end.
struct TextFile {
  std::vector<std::string> lines;
  bool lastEnds = true;
};

struct Case {
  std::vector<Row> rows;
  std::vector<std::string> lines;  // the editor's text, the page block's first file
  std::string end;     // the line end
  bool lastEnds = true;
  bool backward = false, viewFirst = false, everyPass = false;
  std::vector<Answer> editorAnswers, pageAnswers;
  std::vector<TextFile> more;  // the page block's other files: "b.txt", then "sub/c.txt"
  bool keepPart = false;       // the answer to "Сохранить отредактированную часть текущего файла?"
  int pauseByte = 255;         // which find the page block's run is paused at
  int stepPauseByte = 255;     // which step is paused while it runs, and when (StepPause below)
  int duringByte = 0;          // what happens during that pause (During below)
  // The page block's run: its page (0 contexts, 1 codes from Windows-1251 to KOI8-R, 2 case to
  // lower), where it writes (Output below), where its continue goes on (ContinueAt...) and, from
  // the list of changed files, which row (counted from the last).
  int page = 0, output = 0, start = 0, row = 0;
  // The crossings of a run with what comes after or beside it (Crossings below): the first file
  // has two more names in the input folder, a hard link and a symbolic link to it, there before
  // the run; a new run of the page is made between the pause and the continue; and a run in place
  // without copies is one started from the page, which keeps no ".bak" either.
  bool links = false, newRunBetween = false, noBackups = false;
  // The user's files (UsersFiles below): files of every name the run may write lie in the
  // folders before the run, and a run in place with ".bak" is one renamed after its edit to
  // ".new" instead.
  bool usersFiles = false, renamed = false;
  // The continue of the run paused at a find made once more with the page set otherwise during the
  // pause (ContinueCrossings below): where it writes (Output, or 3 another output folder), its
  // input code page (the page's item), its output code page (page 1) or its case work (page 2);
  // and how that continue is ended: not at all, or outright at the killAt-th moment of a kind
  // (KillMoment).
  bool crossed = false;
  int crossedOutput = 0, crossedInputCode = 0, crossedOutputCode = 0, crossedCase = 0;
  int killKind = 0, killAt = 0;
  // How the continue is ended at that moment (StopHow below: outright, or by Esc, the window's
  // close or a signal, which leave the program running), and, ended outright, how the record of
  // what it finished is damaged before the next continue (Damage below). The page set otherwise
  // during the pause walks no subfolders (crossedSubdirs), or takes a single file
  // (crossedInputFile). The code page's run converts through the user code table a -> b, ё -> a
  // (userTable), and another table is compiled during the pause.
  int stopHow = 0, damage = 0;
  bool crossedSubdirs = false, crossedInputFile = false, userTable = false;
  // The context page's run into the output tree writes the summary file of the edited lines
  // (Summaries below) instead of each file.
  bool summary = false;
  // How the pause that the stop of that continue makes is ended (PauseEnd below), and at which
  // step of its writing.
  int pauseEnd = 0, pauseStep = 0;
  // How the new run between the pause and the continue ends (NewRunEnd below), and at which of its
  // finds it is paused or after which of its results it is killed.
  int newRunEnd = 0, newRunAt = 0;

  std::string TextOf(const std::vector<std::string>& ls, bool ends) const {
    std::string t;
    for (size_t k = 0; k < ls.size(); ++k) t += ls[k] + (k + 1 < ls.size() || ends ? end : "");
    return t;
  }
  std::string Text() const { return TextOf(lines, lastEnds); }
  // The page block's files. The conversions see some of the letters in capitals ("A", "Ё"): the
  // code page changes the lines that hold "ё" or "Ё", the case page those that hold a capital.
  std::vector<TextFile> PageFiles() const {
    std::vector<TextFile> files{{lines, lastEnds}};
    files.insert(files.end(), more.begin(), more.end());
    if (page == 0) return files;
    for (size_t f = 0; f < files.size(); ++f)
      for (size_t n = 0; n < files[f].lines.size(); ++n)
        for (size_t i = 0; i < files[f].lines[n].size(); ++i) {
          char& ch = files[f].lines[n][i];
          if ((i + 2 * n + f + static_cast<size_t>(row)) % 3 != 0) continue;
          if (ch == 'a') ch = 'A';
          else if (ch == '\xB8') ch = '\xA8';
        }
    return files;
  }
};

// The names of the page block's files, in the order its walk takes them.
const char* const kPageFiles[] = {"a.txt", "b.txt", "sub/c.txt"};
// The other names of the first file in a case with links; the walk takes them after the files
// beside the first and before those of the subfolder.
const char* const kHardLink = "z_hard.txt";
const char* const kSymbolicLink = "z_link.txt";
// Two symbolic links to one file outside the input folder (OutsideFile), the first met before the
// first file's other names, the second after them.
const char* const kOutsideLinks[] = {"y_out.txt", "z_out.txt"};
std::string OutsideFile;
// The outside file in a run's tree.
const char* const kOutsideInTree = "<outside>";
bool IsOutsideLink(const std::string& name) { return name == kOutsideLinks[0] || name == kOutsideLinks[1]; }

std::string Letters(Input& in, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += kLetters[in.Byte() % 2];
  return s;
}

// One to four lines of a file.
void ReadLines(Input& in, int ends, std::vector<std::string>& lines, bool& lastEnds) {
  const int count = 1 + in.Byte() % 4;
  for (int k = 0; k < count; ++k) {
    const std::uint8_t l = in.Byte();
    // One line in 32 is longer than the run-step dialog shows whole (held across the answers).
    std::string line = Letters(in, (l & 0x7C) == 0x7C ? kStepPreviewWidth + 1 + l % 7 : l % 7);
    // A lone CR stands inside a line (never at its end, where it would make the line end's CR).
    if (ends == 2 && (l & 0x80) && line.size() >= 2) line.insert(1 + (l >> 3) % (line.size() - 1), "\r");
    lines.push_back(line);
  }
  // A text that ends with an empty unterminated line ends with the line end before it.
  if (!lastEnds && lines.back().empty()) lastEnds = true;
}

Case Read(Input& in) {
  Case c;
  const std::uint8_t o = in.Byte();
  const int ends = o & 3;
  c.end = ends == 1 ? "\n" : "\r\n";
  c.lastEnds = !(o & 4);
  c.backward = o & 8;
  c.viewFirst = o & 16;
  c.everyPass = o & 32;
  for (int r = 0; r < 1 + (o >> 6) % 3; ++r) {
    const std::uint8_t l = in.Byte();
    Row row;
    row.search = Letters(in, 1 + l % 3);
    row.replace = Letters(in, (l >> 2) & 3);
    row.quoted = l & 16;
    c.rows.push_back(row);
  }
  ReadLines(in, ends, c.lines, c.lastEnds);
  const Answer editor[] = {TakeOnce, TakeOnce, LeaveOnce, LeaveOnce, TakeRest, LeaveRest, Finish, TakeOnce};
  const Answer page[] = {TakeOnce, TakeOnce, LeaveOnce, LeaveOnce, TakeRest, LeaveRest, TakeAllFiles, Finish};
  for (int k = in.Byte() % 12; k > 0; --k) c.editorAnswers.push_back(editor[in.Byte() % 8]);
  for (int k = in.Byte() % 12; k > 0; --k) c.pageAnswers.push_back(page[in.Byte() % 8]);
  const std::uint8_t f = in.Byte();
  c.keepPart = f & 4;
  for (int k = 0; k < f % 4 % 3; ++k) {
    TextFile t;
    t.lastEnds = !(f & (8 << k));
    ReadLines(in, ends, t.lines, t.lastEnds);
    c.more.push_back(t);
  }
  c.pauseByte = in.Byte();
  // The page block's run: bits 0-1 the page (3 contexts too), bits 2-3 where it writes (3 into
  // the output tree too), bits 4-5 where the continue goes on (2 and 3 a file of the list), bits
  // 6-7 the row of the list.
  const std::uint8_t r = in.Byte();
  c.page = (r & 3) % 3;
  c.output = ((r >> 2) & 3) % 3;
  c.start = std::min((r >> 4) & 3, static_cast<int>(ContinueAtChosenFile));
  c.row = r >> 6;
  c.stepPauseByte = in.Byte();
  c.duringByte = in.Byte();
  return c;
}

constexpr int kCasesPerInput = 16;

// ---- The model ----

struct Offer {
  int line = 0, column = 0;  // 1-based
  bool operator==(const Offer&) const = default;
};

class Model {
 public:
  Model(const Case& c, const std::vector<Answer>& answers) : c_(c), answers_(answers) {}
  // The lines as the run leaves them and the finds it offers.
  std::vector<std::string> lines;
  std::vector<Offer> offers;
  // Whether the user ended the run with "Закончить" (it then says nothing of finds left), and
  // where: the file and the line (0-based) in hand.
  bool finished = false;
  size_t finishFile = 0, finishLine = 0;

  // The editor's run over its text.
  void Run(bool backward) {
    lines = c_.lines;
    for (size_t k = 0; k < lines.size() && mode_ != Stopped; ++k) {
      const size_t n = backward ? lines.size() - 1 - k : k;
      if (backward) Backward(lines[n], static_cast<int>(n) + 1);
      else Forward(lines[n], static_cast<int>(n) + 1);
    }
  }
  // The page block's run over its files one after the other (files: their lines as the run
  // leaves them): "До конца текущего файла" and its skipping twin hold for the file in hand only.
  // summary: the summary file of the edited lines, each line the run found something in as it
  // left it, with CR LF; the line in hand at "Закончить" only when the replacements taken in it
  // changed it.
  std::vector<std::vector<std::string>> files;
  std::string summary;
  void RunFiles() {
    const std::vector<TextFile> read = c_.PageFiles();
    for (const TextFile& t : read) files.push_back(t.lines);
    for (size_t f = 0; f < files.size() && mode_ != Stopped; ++f) {
      if (mode_ == TakingRest || mode_ == LeavingRest) mode_ = Asking;
      for (size_t n = 0; n < files[f].size() && mode_ != Stopped; ++n) {
        found_ = false;
        Forward(files[f][n], static_cast<int>(n) + 1);
        finishFile = f;
        finishLine = n;
        const std::string& line = files[f][n];
        if (mode_ == Stopped ? !line.empty() && line != read[f].lines[n] : found_) summary += line + "\r\n";
      }
    }
  }

 private:
  enum Mode { Asking, TakingRest, TakingAll, LeavingRest, Stopped };

  // The first row in table order that matches at p within the first `size` characters.
  int RowAt(const std::string& line, size_t p, size_t size) const {
    for (size_t r = 0; r < c_.rows.size(); ++r) {
      const std::string& s = c_.rows[r].search;
      if (p + s.size() <= size && line.compare(p, s.size(), s) == 0) return static_cast<int>(r);
    }
    return -1;
  }
  // Whether the find at (line, p) is replaced.
  bool Decide(int line, size_t p) {
    if (mode_ == Asking) {
      offers.push_back({line, static_cast<int>(p) + 1});
      const Answer a = next_ < answers_.size() ? answers_[next_++] : TakeOnce;
      switch (a) {
        case TakeOnce: return true;
        case LeaveOnce: return false;
        case TakeRest: mode_ = TakingRest; return true;
        case TakeAllFiles: mode_ = TakingAll; return true;
        case LeaveRest: mode_ = LeavingRest; return false;
        case Finish: mode_ = Stopped; finished = true; return false;
      }
    }
    return mode_ == TakingRest || mode_ == TakingAll;
  }
  void Forward(std::string& line, int n) {
    for (size_t p = 0; p < line.size() && mode_ != Stopped && mode_ != LeavingRest;) {
      const int r = RowAt(line, p, line.size());
      if (r < 0) {
        ++p;
        continue;
      }
      const Row& row = c_.rows[static_cast<size_t>(r)];
      found_ = true;
      if (Decide(n, p)) {
        line.replace(p, row.search.size(), row.replace);
        p += row.replace.size();
      } else {
        ++p;
      }
    }
  }
  void Backward(std::string& line, int n) {
    for (size_t cut = line.size(); cut > 0 && mode_ != Stopped && mode_ != LeavingRest;) {
      size_t q = cut;
      int r = -1;
      while (q > 0 && r < 0) r = RowAt(line, --q, cut);
      if (r < 0) break;
      const Row& row = c_.rows[static_cast<size_t>(r)];
      if (Decide(n, q)) line.replace(q, row.search.size(), row.replace);
      cut = q;
    }
  }

  const Case& c_;
  const std::vector<Answer>& answers_;
  size_t next_ = 0;
  Mode mode_ = Asking;
  bool found_ = false;  // the line in hand has had a find
};

// ---- Failing ----

std::string Shown(const std::string& s) {
  std::string out;
  for (const char ch : s) {
    const auto u = static_cast<unsigned char>(ch);
    if (u >= 32 && u < 127 && ch != '\\') {
      out += ch;
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", u);
      out += b;
    }
  }
  return "\"" + out + "\"";
}

std::string Shown(const std::vector<Offer>& offers) {
  std::string out;
  for (const Offer& o : offers) out += " " + std::to_string(o.line) + ":" + std::to_string(o.column);
  return "{" + out + " }";
}

[[noreturn]] void Fail(const Case& c, const char* run, const std::string& what) {
  std::string table, text = Shown(c.Text());
  for (const Row& r : c.rows) table += " " + Shown(r.search) + " -> " + Shown(r.Cell());
  // The page block's files.
  const bool page = std::string(run).starts_with("the page");
  if (page) {
    text.clear();
    for (const TextFile& t : c.PageFiles())
      text += (text.empty() ? "" : " and ") + Shown(c.TextOf(t.lines, t.lastEnds));
  }
  // The answers as the run-step dialog's step codes.
  std::string answers;
  for (const Answer a : page ? c.pageAnswers : c.editorAnswers) answers += " " + std::to_string(a);
  table += ", answers" + (answers.empty() ? std::string(" none") : answers);
  if (page) {
    static const char* const kPages[] = {"contexts", "codes", "case"};
    static const char* const kOutputs[] = {"into the output tree", "in place with copies", "in place with .bak"};
    table += std::string(", page ") + kPages[c.page] + ", " +
             (c.renamed ? "in place renamed to .new" : c.noBackups ? "in place without backups" : kOutputs[c.output]);
    if (c.links) table += ", with links";
    if (c.usersFiles) table += ", with the user's files";
    if (c.summary) table += ", the summary file";
  }
  std::fprintf(stderr, "replace runs: %s over %s, table%s: %s\n", run, text.c_str(), table.c_str(), what.c_str());
  std::abort();
}

// The run-step dialog as the run sees it: it notes every find it is shown.
class OfferView : public TEditStepView {
 public:
  std::vector<TEditStepFill> fills;
  void ShowFound(const TEditStepFill& fill) override { fills.push_back(fill); }
  void ShowQuiet() override {}
  void TrimStatusAtBrace() override {}
};

// More finds than a run can offer: one a character of the text and of each line end (of every
// file of the page block's run).
size_t MostOffers(const Case& c) { return c.Text().size() + c.lines.size() + 8; }
size_t MostPageOffers(const Case& c) {
  size_t most = 8, widest = 1;
  for (const Row& r : c.rows) widest = std::max(widest, r.replace.size());
  for (const TextFile& t : c.PageFiles()) most += c.TextOf(t.lines, t.lastEnds).size() + t.lines.size();
  // The first file's two other names and the outside file's second are read as files of their own
  // into the output tree, and may read it as the run wrote it: every character of it replaced by
  // the longest replacement.
  if (c.links) most += 4 * most * widest;
  return most;
}

// A fresh start of the shared state for each run.
void Fresh(const Case& c) {
  RestoreStartState();
  FreshFuzzState();
  Presses->keepPart.reset();
  InitSharedState();
  ResetContextStateForTests();
  // Every pass and every row of the table's walk let the events through, or both at times.
  SetRunEventInterval(std::chrono::milliseconds(c.everyPass ? 0 : 50));
  SetLineEventInterval(std::chrono::milliseconds(c.everyPass ? 0 : 50));
}

// The finds the dialog was shown, checked against the offers (column -1: the dialog marks none).
void CheckFills(const Case& c, const char* run, const OfferView& view, const std::vector<Offer>& want) {
  if (view.fills.size() != want.size())
    Fail(c, run, "the dialog was shown " + std::to_string(view.fills.size()) + " finds, the model offers " +
                     Shown(want));
  for (size_t k = 0; k < want.size(); ++k) {
    const TEditStepFill& f = view.fills[k];
    // A long line is shown as the stretch around the find: "<!>" ("<!>..." when the stretch is
    // not the line's start), the stretch, then its place "(first-last из N символов)".
    int column = f.InputSelStart + 1;
    if (f.InputSelStart >= 0 && f.InputPreview.starts_with("<!>")) {
      const size_t place = f.InputPreview.rfind(" (");
      const int first = place == std::string::npos ? 0 : std::atoi(f.InputPreview.c_str() + place + 2);
      column = first + f.InputSelStart - (f.InputPreview.starts_with("<!>...") ? 6 : 3);
    }
    if (f.LineText != std::to_string(want[k].line) || (f.InputSelStart >= 0 && column != want[k].column))
      Fail(c, run, "the dialog's find " + std::to_string(k + 1) + " stands at " + f.LineText + ":" +
                       std::to_string(column) + ", the model offers " + Shown(want));
  }
}

// ---- The editor's run ----

std::string EditorPath;
// The context language's state as the editor's run left it: the page block's runs of the case
// begin with it, as runs of one program do.
TLangRunState EditorLeft;

// The case as the editor holds its text: a text with CRs and no LF (one line holding lone CRs,
// without its line end) has lines that end with a lone CR, as the editor reads it.
Case EditorCase(const Case& c) {
  const std::string text = c.Text();
  if (!TextEndsLinesWithCr(text)) return c;
  Case e = c;
  e.end = "\r";
  e.lines.clear();
  size_t from = 0;
  for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', from)) {
    e.lines.push_back(text.substr(from, cr - from));
    from = cr + 1;
  }
  e.lastEnds = from == text.size();
  if (!e.lastEnds) e.lines.push_back(text.substr(from));
  return e;
}

void EditorRun(const Case& c) {
  const char* run = c.backward ? "the editor's run from the end" : "the editor's run from the start";
  Fresh(c);
  const std::string text = c.Text();
  FuzzWrite(EditorPath, text);
  static TStrucRec rec;
  rec = TStrucRec{};
  ResetEditState(rec);
  rec.CodePage = "WIN";
  rec.FileName = EditorPath;
  TPos size = 0;
  if (!LoadFileIntoPieces(rec, EditorPath, size, false)) Fail(c, run, "the text was not loaded");
  AdvanceIndex(rec, 0);
  rec.TopLine = rec.TopRow = 1;
  ResetEditorSearch(rec);
  EditorSearchHost = {};
  TEditorSearchPage& page = SearchPages[1];
  page.Table.Rows.clear();
  for (const Row& r : c.rows) page.Table.Rows.push_back({"", r.search, r.Cell(), ""});
  page.IgnoreCase = false;
  page.Direction = c.backward ? SearchFromEnd : SearchFromStart;

  // The window's run-step dialog exists from the run's start (its preparation makes it); without
  // it the run steps as it does with nobody to show the finds to.
  OfferView view;
  if (c.viewFirst) EditStepView = &view;
  std::vector<Offer> offers;
  size_t next = 0;
  // The dialog's answers while the run offers finds.
  const size_t most = MostOffers(c);
  EditorSearchHost.ExecStepDialog = [&] {
    while (EDR && EDR->ChoicePending) {
      offers.push_back({EDR->FoundLine, EDR->FoundFirstCol});
      EDR->ChoicePending = false;
      RunEditStep(next < c.editorAnswers.size() ? c.editorAnswers[next++] : TakeOnce);
      if (offers.size() > most) Fail(c, run, "the run offers finds without end");
    }
  };
  const TSearchStart started = BeginEditorSearch(rec, 1);
  EditStepView = nullptr;
  FreeEditRec();
  if (started != TSearchStart::Ran) Fail(c, run, "the run did not start");

  const Case held = EditorCase(c);
  Model model(held, c.editorAnswers);
  model.Run(c.backward);
  Case out = held;
  out.lines = model.lines;
  const std::string want = out.Text();
  const std::string got = rec.Pieces.Read(0, rec.Pieces.Size());
  if (got != want) Fail(c, run, "the text is " + Shown(got) + ", the model's " + Shown(want));
  if (offers != model.offers)
    Fail(c, run, "the run offered " + Shown(offers) + ", the model " + Shown(model.offers));
  if (c.viewFirst) CheckFills(held, run, view, model.offers);
  const std::vector<std::string> messages = FuzzUi->Texts("message");
  const std::vector<std::string> told =
      model.finished ? std::vector<std::string>{} : std::vector<std::string>{NotFoundText(c.rows.front().search)};
  if (messages != told)
    Fail(c, run, std::to_string(messages.size()) + " messages, the first " +
                     (messages.empty() ? std::string("none") : Shown(messages.front())));
  // One undo takes the run back, one redo makes it again.
  if (got != text) {
    if (!UndoEdit(rec)) Fail(c, run, "nothing to undo");
    const std::string undone = rec.Pieces.Read(0, rec.Pieces.Size());
    if (undone != text) Fail(c, run, "undone, the text is " + Shown(undone));
    if (!RedoEdit(rec)) Fail(c, run, "nothing to redo");
    const std::string redone = rec.Pieces.Read(0, rec.Pieces.Size());
    if (redone != got) Fail(c, run, "redone, the text is " + Shown(redone));
  } else if (UndoEdit(rec) && rec.Pieces.Read(0, rec.Pieces.Size()) != text) {
    Fail(c, run, "an undo of a run that changed nothing changed the text");
  }
  rec = TStrucRec{};
  EditorLeft = LangRun;
}

// ---- The page block's run ----

std::string Root, InDir, OutDir, BakDir;
// Where the runs' subfolders wait while a run has no file below in/sub/ (outside the runs' folder).
std::string ParkedDir;

// The runs' folders in/, out/ and bak/, each with its sub/, are made once per process and emptied
// before every run: a folder made anew is new to the program, which clears each new folder of
// the work files of processes gone once, and remembers it for the rest of the process (made anew
// at every run, hundreds of them an input). A run finds them empty, and the sub/ folders there
// only when in/sub/ holds one of its files (else they wait outside, as folders of their own).
void ResetTrees(bool subfolders) {
  std::error_code ec;
  for (const std::string& top : {InDir, OutDir, BakDir}) {
    const std::filesystem::path sub = top + "sub", parked = ParkedDir + top.substr(Root.size(), 3);
    const TByTheTargetsHand hand;
    std::filesystem::create_directories(top, ec);
    for (const std::filesystem::path& dir : {std::filesystem::path(top), sub}) {
      std::vector<std::filesystem::path> entries;
      for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path() != sub) entries.push_back(entry.path());
      for (const auto& entry : entries) std::filesystem::remove_all(entry, ec);
    }
    const bool there = std::filesystem::is_directory(std::filesystem::symlink_status(sub, ec));
    if (there && !subfolders) {
      std::filesystem::rename(sub, parked, ec);
    } else if (!there && subfolders) {
      std::filesystem::create_directories(parked, ec);
      std::filesystem::rename(parked, sub, ec);
    }
  }
}

// Where a page block's run writes (Case::output).
enum Output : int {
  IntoOutputTree = 0,  // a copy of the input tree in the output folder
  InPlaceWithCopies,   // back into the input folder, a copy of each changed file in bak/
                       // ("Сохранить копию", "Только изменяемые файлы")
  InPlaceWithBak,      // back into the input folder, the original as ".bak" beside it
};

// Bytes of a generator seeded by the whole input and a start of its own: each kind of crossing
// draws from a stream of its own, so the inputs that found a fault keep making the cases they made.
class SeededStream {
 public:
  SeededStream(const std::uint8_t* data, size_t size, std::uint64_t start) : state_(start) {
    for (size_t k = 0; k < size; ++k) state_ = (state_ ^ data[k]) * 1099511628211ull;
  }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Next() >> 24); }
  // The stream's next state but its lowest 16 bits.
  std::uint64_t Bits() { return Next() >> 16; }

 private:
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  std::uint64_t state_;
};

// The crossings of each case, from a generator of their own seeded by the whole input: the bytes
// the cases are read from stay those of the inputs that found a fault before the crossings came.
class Crossings {
 public:
  Crossings(const std::uint8_t* data, size_t size) : stream_(data, size, 0x9E3779B97F4A7C15ull) {}
  // One case's: the links in one case of four, the new run between the pause and the continue in
  // one of four, no backup in place in one of two.
  void Take(Case& c) {
    const std::uint8_t b = stream_.Byte();
    c.links = (b & 3) == 0;
    c.newRunBetween = ((b >> 2) & 3) == 0;
    c.noBackups = c.output == InPlaceWithBak && (b & 16) != 0;
  }

 private:
  SeededStream stream_;
};

// The user's files of each case, from a generator of their own seeded by the whole input (the
// crossings above make the cases they made before): in one case of two, files of the user lie
// before the run under every name the run may write (the backups beside each input, ".bak" and
// ".txt.bak", its copy in the working folder and that copy's ".bak", its result renamed to
// ".new"), none of which the run may change; in one case of three in place with ".bak", the run
// renames its results to ".new" beside the inputs instead (a result that meets the user's file
// takes the next free name, "a-2.new").
class UsersFiles {
 public:
  UsersFiles(const std::uint8_t* data, size_t size) : stream_(data, size, 0xC2B2AE3D27D4EB4Full) {}
  void Take(Case& c) {
    const std::uint8_t b = stream_.Byte();
    c.usersFiles = (b & 1) != 0;
    c.renamed = c.output == InPlaceWithBak && (b >> 1) % 3 == 0;
    if (c.renamed) c.noBackups = false;
  }

 private:
  SeededStream stream_;
};

// The name of a file's result renamed to ".new", beside it: the next free one where the user's
// file of that name lies.
std::string RenamedName(const Case& c, const std::string& name) {
  const size_t dot = name.rfind('.');
  return name.substr(0, dot) + (c.usersFiles ? "-2.new" : ".new");
}

// Where a continue is ended outright (Case::killKind).
enum KillMoment : int {
  NotKilled = 0,
  AtEvents,       // as the program lets the window's events through (an Esc check, an event call)
  AtFileTaken,    // as the run takes a file
  AtResultPlaced, // right after a result is renamed onto its target
  AtPrompt,       // at a prompt of the run-step dialog: a find the continue offers (PauseEnd's ClosedAtPrompt)
};

// The continue's page and end of each case, from a generator of their own seeded by the whole
// input: one case in two is continued once more with the page set otherwise, and that continue
// is ended outright in two of three.
class ContinueCrossings {
 public:
  ContinueCrossings(const std::uint8_t* data, size_t size) : stream_(data, size, 0xD1B54A32D192ED03ull) {}
  void Take(Case& c) {
    const std::uint64_t b = stream_.Bits();
    c.crossed = (b & 1) != 0;
    c.crossedOutput = static_cast<int>((b >> 1) & 3);
    c.crossedInputCode = static_cast<int>((b >> 3) & 3);  // Windows-1251, DOS, KOI8-R, "Auto"
    static const int kOutputCodes[] = {OutCodeWin, OutCodeDos, OutCodeKoi, OutCodeLower, OutCodeUpper, OutCodeKoi};
    c.crossedOutputCode = kOutputCodes[((b >> 5) & 7) % 6];
    c.crossedCase = static_cast<int>(((b >> 8) & 3) % 3);
    c.killKind = static_cast<int>(((b >> 10) & 3) % 3 == 0 ? NotKilled : 1 + ((b >> 12) & 3) % 3);
    // A case has at most five files: the moments of its files are among the first few.
    c.killAt = 1 + static_cast<int>(c.killKind == AtEvents ? (b >> 14) & 7 : ((b >> 14) & 7) % 3);
  }

 private:
  SeededStream stream_;
};

// How a continue is ended at its moment (Case::stopHow): outright, its process killed, or in the
// program, which goes on: by Esc, by the window's close, or by a signal.
enum StopHow : int { KilledOutright = 0, ByEsc, ByClose, BySignal };
// How the record a continue ended outright left is damaged before the next continue
// (Case::damage): not at all, a byte of it changed, cut to half, or emptied.
enum Damage : int { NotDamaged = 0, ByteChanged, CutToHalf, Emptied };

// How the pause a stopped continue makes is ended (Case::pauseEnd): it is written as the program
// writes it; the continue's process is killed at a step of its writing (where the writing calls
// PauseWriting); the disk is full from such a step on (the process's file-size limit set to
// nothing); or the continue is stopped by the main window's close at a prompt of the run-step
// dialog, which leaves it waiting at a find.
enum PauseEnd : int { PauseWritten = 0, KilledInPause, DiskFullInPause, ClosedAtPrompt };

// How each case's continue with the page set otherwise ends, and what the page says, from a
// generator of its own seeded by the whole input (the cases the streams above make stay as they
// were): ended outright in one case of four, else by Esc, the window's close or a signal; its
// record damaged in three of four kills; the subfolders off in one case of two, a single input
// file in one of four; the user code table in one case of two of the code page.
class ContinueStops {
 public:
  ContinueStops(const std::uint8_t* data, size_t size) : stream_(data, size, 0x94D049BB133111EBull) {}
  void Take(Case& c) {
    const std::uint8_t b = stream_.Byte();
    c.stopHow = b & 3;
    c.damage = (b >> 2) & 3;
    c.crossedSubdirs = (b & 16) != 0;
    c.crossedInputFile = ((b >> 5) & 3) == 0;
    c.userTable = c.page == 1 && (b & 128) != 0;
  }

 private:
  SeededStream stream_;
};

// The summary file of each case, from a generator of its own seeded by the whole input (the cases
// the streams above make stay as they were): one context page's run into the output tree in two.
class Summaries {
 public:
  Summaries(const std::uint8_t* data, size_t size) : stream_(data, size, 0xBF58476D1CE4E5B9ull) {}
  void Take(Case& c) { c.summary = (stream_.Byte() & 1) != 0 && c.page == 0 && c.output == IntoOutputTree; }

 private:
  SeededStream stream_;
};

// How the pause each case's crossed continue leaves is ended, from a generator of its own seeded by
// the whole input (the cases the streams above make stay as they were): in one case of two as the
// program writes it; else killed at a step of its writing, or the disk full from one, after a stop
// in the program (by Esc, the window's close or a signal, as the case says, Esc for a kill), or
// the main window closed at the continue's first to fourth prompt.
class PauseEnds {
 public:
  PauseEnds(const std::uint8_t* data, size_t size) : stream_(data, size, 0xD6E8FEB86659FD93ull) {}
  void Take(Case& c) {
    const std::uint8_t b = stream_.Byte(), step = stream_.Byte();
    c.pauseEnd = b % 6 < 3 ? PauseWritten : b % 6 - 2;
    c.pauseStep = 1 + step % 12;
    if (!c.crossed) c.pauseEnd = PauseWritten;
    if (c.pauseEnd == KilledInPause || c.pauseEnd == DiskFullInPause) {
      if (c.killKind == NotKilled) {
        c.killKind = AtEvents;
        c.killAt = 1 + (b >> 3) % 8;
      }
      if (c.stopHow == KilledOutright) c.stopHow = ByEsc;
    } else if (c.pauseEnd == ClosedAtPrompt) {
      c.killKind = AtPrompt;
      c.killAt = 1 + (b >> 3) % 4;
      c.stopHow = ByClose;
    }
  }

 private:
  SeededStream stream_;
};

// How the new run between a pause and its continue ends (Case::newRunEnd): answered to its end as
// the run without the pause; "Приостановить" pressed at one of its finds (which asks whether the
// pause that stands is to be replaced, declined: the run waits at its find and is answered to its
// end); or killed outright right after one of its results is put in place.
enum NewRunEnd : int { NewRunToItsEnd = 0, NewRunPaused, NewRunKilled };

// The end of each case's new run between the pause and the continue, from a generator of its own
// seeded by the whole input (the cases the streams above make stay as they were): to its end in
// one case of two, else paused at one of its first finds or killed after one of its first results.
class NewRunEnds {
 public:
  NewRunEnds(const std::uint8_t* data, size_t size) : stream_(data, size, 0xA0761D6478BD642Full) {}
  void Take(Case& c) {
    const std::uint8_t b = stream_.Byte();
    c.newRunEnd = b % 4 < 2 ? NewRunToItsEnd : b % 4 - 1;
    c.newRunAt = (b >> 2) % 4;
  }

 private:
  SeededStream stream_;
};

// The folder a continue's page may write into instead: no run of a case writes there.
std::string Out2Dir;

// Where a find offered stands: the file (its place in the walk), the line, where the replacement
// would write, and the line in hand with the replacements taken in it before.
struct FindKey {
  int file = 0, line = 0, column = 0;
  std::string text;
  bool operator==(const FindKey&) const = default;
};

// What a page block's run left: every file below the runs' folder (in/, bak/ and out/, by path)
// and the input folder as the pause left it, the questions it asked (those after the continue
// apart), the messages of its last part, the finds it offered, the answer its next find would
// have got, and its list of changed files as it ended ("_Efile<p>.txt" of a pause then).
struct PageResult {
  std::map<std::string, std::string> tree, atPause;
  std::vector<std::string> asked, askedAfter, told;
  size_t offers = 0, next = 0;
  std::string changed;
  std::vector<std::string> changedAtOffer;  // the list as each find was offered
  std::vector<std::string> offerFiles;      // the file of each find offered: its folder below in/, TAB, its name
  std::string pausedList;                   // "_Efile<p>.txt" as the pause wrote it
  std::string pausedFile;                   // the file in hand at the pause, as the list names it
  std::vector<FindKey> offerKeys;           // where each find offered stood
  bool pressed = false;                     // "Приостановить" was pressed while a step ran
  bool pausedInStep = false;                // and the run was paused
  std::vector<std::string> toldDuring;      // what the pause's self-test told
  std::string renamedFrom, renamedTo;       // the file renamed during the pause (below in/)
  std::string chosen;                       // the file of the list of changed files gone back to
  bool sequential = false;                  // the continued run answers its finds in order,
  size_t chosenFrom = 0;                    // from this answer on
  // A new run between the pause and the continue: every file below the runs' folder after it,
  // whether it wrote any (a file made, or one put in the place of another), and whether the
  // continue then went on.
  std::map<std::string, std::string> afterNewRun;
  bool newRunWrote = false;
  bool wentOnAfterNewRun = false;
  bool newRunKilled = false;   // killed after a result, before its end
  bool editAgainAsked = false;  // a continue asked to edit files a second time
  bool newRunPaused = false;   // "Приостановить" pressed at its find, and asked about the pause standing
  std::map<std::string, std::string> users;  // the user's files laid before the run, by path
  // A continue with the page set otherwise: whether it was killed before its end, and every file
  // below the runs' folder (its bytes and its stamp) as the kill left it.
  bool killed = false;
  std::map<std::string, std::string> atKill;
  std::string stopSaid;  // what went wrong after the stop: a pause missing, a damaged record taken
  std::map<std::string, std::tuple<std::uint64_t, std::int64_t, std::int64_t>> stampsAtKill, stampsAtEnd;
  // The stamps as the pause left them, before the continue began.
  std::map<std::string, std::tuple<std::uint64_t, std::int64_t, std::int64_t>> stampsBeforeContinue;
  std::vector<std::string> linksAtKill;  // the symbolic links among them
};

// A run of the page block: its input files, the find it is paused at ("Приостановить" of the
// run-step dialog; -1 none) and how "Продолжить" goes on: where (the continuation dialog's
// choice, with the row of the list of changed files) and with which answer.
struct PagePlan {
  std::vector<std::pair<std::string, std::string>> inputs;  // below in/, in the order the walk takes them
  size_t answersFrom = 0;                                   // the answer the first find gets
  int pauseAt = -1;
  int start = ContinueAtPausedPosition;
  std::string chosenDir, chosenName;
  size_t answersAfter = 0;    // the answer the continued run's first find gets
  std::string changedBefore;  // the list of changed files the continued run begins with
  // "Приостановить" pressed while the step of this find runs (-1 none): as the step lets the
  // window's events through for the moment-th time, or (fileEnd > 0) as the fileEnd-th file of
  // the step has its result put in place.
  int stepPause = -1, moment = 0, fileEnd = 0;
  int during = 0;       // what happens during that pause (During)
  int row = 0;          // the row of the list it removes
  bool byList = false;  // the input is a list file of the files, in the walk's order
  bool links = false;   // the inputs named kHardLink and kSymbolicLink are links to the first
  // A file of the input folder that the masks do not take ("0.dat"): the walk takes the files of
  // the folder before its subfolder, as it does in the folder of a paused run, whose first file
  // stays there (a run over the files from a later one on holds only the subfolder and the links
  // otherwise, and would walk the subfolder first).
  bool levelFirst = false;
  // "Начать" again between the pause and the continue: a whole new run, answered as the run
  // without the pause; the continue is then answered with the defaults of its questions.
  bool newRunBetween = false;
  // The continued run answers each find as the run without the pause answered it there (a find it
  // did not offer, because the step it paused covered it, as that step): ref is that run.
  const PageResult* ref = nullptr;
  // The continue is made with the page set otherwise during the pause, and perhaps ended outright
  // first (the case's crossed fields).
  bool crossed = false;
};

// What happens during a pause pressed while a step runs.
enum During : int {
  NothingDuring = 0,
  ListSorted,      // the list file of the input sorted the other way
  ListRowRemoved,  // a row of it removed
  FinishedRenamed, // a file finished before the pause renamed to a name the walk takes later
  SelfTest,        // a context self-test stepped in its run-step dialog, whose pause is pressed
};

// Every file below the folder as the file system knows it (node, size and modification time, a
// link not followed): a file written (made, or put in the place of another by a rename) shows in
// them, whatever it holds. A folder is left out: a work file made and removed again in it (a run
// ended with its edited part not kept) changes its time, but writes no file.
std::map<std::string, std::tuple<std::uint64_t, std::int64_t, std::int64_t>> Stamps(const std::string& root) {
  std::map<std::string, std::tuple<std::uint64_t, std::int64_t, std::int64_t>> stamps;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      stamps[entry.path().string()] = {st.st_ino, st.st_size,
                                       static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  }
  return stamps;
}

// The stamps of every file below the runs' folder and of the file outside the input folder that
// links reach (under the name its bytes have in a run's tree).
std::map<std::string, std::tuple<std::uint64_t, std::int64_t, std::int64_t>> RunsStamps() {
  auto stamps = Stamps(Root);
  struct stat st;
  if (::lstat(OutsideFile.c_str(), &st) == 0)
    stamps[Root + kOutsideInTree] = {st.st_ino, st.st_size,
                                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  return stamps;
}

std::map<std::string, std::string> FilesBelow(const std::string& root, const std::string& under) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root + under, ec)) {
    std::string bytes;
    if (entry.is_regular_file() && ReadWholeFile(entry.path().string(), bytes))
      files[entry.path().lexically_relative(root).string()] = bytes;
  }
  return files;
}

// Every file below the runs' folder, and the file outside the input folder that links reach.
std::map<std::string, std::string> RunsTree() {
  std::map<std::string, std::string> tree = FilesBelow(Root, "");
  if (std::string outside; ReadWholeFile(OutsideFile, outside)) tree[kOutsideInTree] = outside;
  return tree;
}

// Whether anything but folders stands below the folder.
bool HoldsAFile(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (!entry.is_directory(ec)) return true;
  return false;
}

// The page block's answer to its k-th find.
Answer PageAnswer(const Case& c, size_t k) { return k < c.pageAnswers.size() ? c.pageAnswers[k] : TakeOnce; }

// The answer a continued run gives a find: the one the run without the pause gave it there, or
// (a find that run did not offer, as the step it paused covered it) that step's.
Answer AnswerAsBefore(const Case& c, const PageResult& ref, const FindKey& key) {
  size_t covering = ref.offerKeys.size();
  for (size_t k = 0; k < ref.offerKeys.size(); ++k) {
    const FindKey& r = ref.offerKeys[k];
    if (r == key) return PageAnswer(c, k);
    if (std::tie(r.file, r.line) <= std::tie(key.file, key.line)) covering = k;
  }
  return covering < ref.offerKeys.size() ? PageAnswer(c, covering) : TakeOnce;
}

// The list file of a run over a list, and the self-test's files, in the program folder.
std::string ListFile() { return ProgramFile("runs.lst"); }

// What the user does during a pause (During): the list file sorted the other way or cut by a
// row, a finished file renamed, or a self-test stepped in its run-step dialog whose pause is
// pressed before its run is taken to its end. Returns what the self-test told.
std::vector<std::string> DuringThePause(const Case& c, const PagePlan& plan, const std::string& renamedFrom,
                                        const std::string& renamedTo) {
  std::vector<std::string> told;
  std::string list;
  switch (plan.during) {
    case ListSorted:
    case ListRowRemoved: {
      if (!ReadWholeFile(ListFile(), list)) Fail(c, "the page block's run paused during a step", "no list file");
      std::vector<std::string> rows = SplitLinesAt(list, "\r\n");
      while (!rows.empty() && rows.back().empty()) rows.pop_back();
      if (plan.during == ListSorted) std::sort(rows.rbegin(), rows.rend());
      else if (!rows.empty()) rows.erase(rows.begin() + plan.row % static_cast<int>(rows.size()));
      list.clear();
      for (const std::string& row : rows) list += row + "\r\n";
      FuzzWrite(ListFile(), list);
      break;
    }
    case FinishedRenamed: {
      std::error_code ec;
      const TByTheTargetsHand hand;
      if (!renamedFrom.empty()) std::filesystem::rename(InDir + renamedFrom, InDir + renamedTo, ec);
      break;
    }
    case SelfTest: {
      FuzzWrite(ProgramFile("_tstfz.txt"), "a\xB8 a\r\n\xB8\r\n");
      ContextTable t;
      t.Rows = {{"1", "a", "\xB8", ""}};
      if (!SaveContextTable(t, ProgramFile("_tstfz.tab"), false).Ok())
        Fail(c, "the self-test during the pause", "its table was not written");
      const std::vector<std::string> before = FuzzUi->Texts("message");
      SelfTestStepDialog = [] {
        PauseEditRun(false);
        for (int n = 0; n < 16 && EDR && EDR->LDir && !EDR->LDir->Empty() && EDR->StepMode != StepStop &&
                        EDR->StepMode != StepFinish;
             ++n)
          RunEditStep(TakeAllFiles);
      };
      // The self-test marks the program as one that has run a replacement, which in the window
      // a page's run marked at its start already; these runs stand for ones not started there
      // (a ".bak" beside a file replaced in place), and so stay such runs.
      const bool started = SelfTestRunning;
      TSelfTestReport report;
      RunContextTest(report, false, "_tstfz.txt", "_tstfz.tab", false, "1", "_tstfz.prt");
      SelfTestStepDialog = nullptr;
      SelfTestRunning = started;
      const std::vector<std::string> after = FuzzUi->Texts("message");
      told.assign(after.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), after.size())), after.end());
      break;
    }
    default:
      break;
  }
  return told;
}

// The user code table "_tabdec.tab" of a case's code page: a -> b, ё -> a (the run's), or the
// table compiled during the pause, a -> ё and ё -> b.
void WriteUserTable(bool runs) {
  std::vector<std::string> lines;
  for (int code = 0; code < 256; ++code) {
    int to = code;
    if (code == 'a') to = runs ? 'b' : 0xB8;
    if (code == 0xB8) to = runs ? 'a' : 'b';
    lines.push_back(std::to_string(code) + ">" + std::to_string(to));
  }
  if (!WriteUserCodeTable(lines)) std::abort();
}

// The page as the user sets it during the pause (the case's crossed fields): where it writes, with
// its section of the settings, its input code page, and its output code page or case work.
TPageSnapshot CrossedPage(const Case& c, const TPageSnapshot& run, bool byList) {
  TPageSnapshot q = run;
  TOutdirOptions o;
  o.StructDir = !byList;
  q.WorkDir.clear();
  if (c.crossedOutput == IntoOutputTree || c.crossedOutput == 3) {
    o.Outdir = o.Rabdir = q.Output = c.crossedOutput == 3 ? Out2Dir : OutDir;
  } else {
    o.RegWorkInd = RegWorkToSourceDir;
    o.Outdir = q.Output = byList ? TranslateStr("ListFiles (путь к каталогу в списке)") : InDir;
    if (c.crossedOutput == InPlaceWithCopies) {
      o.SaveCopy = true;
      o.ContDirInd = ContDirChangedFiles;
      o.Rabdir = q.WorkDir = BakDir;
    }
  }
  ActivateOutdirPage(c.page);
  OutdirOptions = o;
  SaveOutdirOptions(false);
  q.InputCode = c.page == 1 && c.crossedInputCode == 3 ? InCodeAuto : c.crossedInputCode;
  if (c.page == 1) q.OutputCode = c.crossedOutputCode;
  if (c.page == 2) q.CaseWork = c.crossedCase;
  if (c.crossedSubdirs) q.Subdirs = !q.Subdirs;
  if (c.crossedInputFile && !byList) {
    q.InputKind = InputFromFile;
    q.Input = InDir + "a.txt";
  }
  // Another user code table compiled, and the page's box as the user leaves it.
  if (c.userTable) {
    WriteUserTable(false);
    q.UseUserTable = !q.UseUserTable;
  }
  return q;
}

// How the process of a continue ended outright ends: killed at its moment, or at the continue's
// end (the moment never came).
constexpr int kContinueKilled = 57;
constexpr int kContinueEnded = 58;

// The end of the continue at its moment: the kill (nothing after it is done, nothing written,
// nothing put away), or the stop the program hears as the user's Esc, the window's close or a
// signal, which the run takes at its next look.
// The close at a prompt (AtPrompt): the run-step dialog's stand-in calls it at the prompt.
std::function<void()> CloseAtPrompt;

void ArmStop(const Case& c, const std::function<void()>& stop) {
  if (c.killKind == AtEvents) {
    Presses->Arm(c.killAt, false, stop);
    return;
  }
  if (c.killKind == AtPrompt) {
    CloseAtPrompt = stop;
    return;
  }
  const TStopPoint at = c.killKind == AtFileTaken ? TStopPoint::ItemStarting : TStopPoint::ResultPlaced;
  StopPointReached = [at, n = c.killAt, seen = 0, stop](TStopPoint point) mutable {
    if (point == at && ++seen == n) stop();
  };
}
// A run in a process of its own (fork): body arms its end and runs it. True when the process was
// killed at its moment, false when it came to its end first; what: the run, for a failure.
bool KilledInAProcessOfItsOwn(const Case& c, const char* run, const char* what, const std::function<void()>& body) {
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    std::_Exit(kContinueEnded);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (pid < 0 || !WIFEXITED(status) || (WEXITSTATUS(status) != kContinueKilled && WEXITSTATUS(status) != kContinueEnded))
    Fail(c, run, std::string(what) + " to be killed ended otherwise (status " + std::to_string(status) + ")");
  return WEXITSTATUS(status) == kContinueKilled;
}

void ArmKill(const Case& c) {
  ArmStop(c, [] { std::_Exit(kContinueKilled); });
}
// The end of the pause's writing at its step (Case::pauseEnd): the process killed there, or its
// disk full from there on; the stop points armed before are heard as well.
void ArmPauseEnd(const Case& c) {
  if (c.pauseEnd != KilledInPause && c.pauseEnd != DiskFullInPause) return;
  ::signal(SIGXFSZ, SIG_IGN);
  StopPointReached = [before = StopPointReached, &c, seen = 0](TStopPoint point) mutable {
    if (before) before(point);
    if (point != TStopPoint::PauseWriting || ++seen != c.pauseStep) return;
    if (c.pauseEnd == KilledInPause) std::_Exit(kContinueKilled);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
  };
}
void Disarm() {
  Presses->Disarm();
  StopPointReached = nullptr;
  CloseAtPrompt = nullptr;
}

bool LeftAside(const std::string& path);

// Whether a pause of page p is left to continue: it stands open, and no continue of it has
// recorded that it came to its end (whose writing of the spent pause was then ended).
bool PauseLeftToContinue(int page) {
  std::error_code ec;
  if (PauseStandingOf(page) != TPauseStanding::Open || !std::filesystem::exists(PauseStateFile(page), ec)) return false;
  TPauseFiles files;
  std::string error;
  bool pausedFinished = false;
  return !ReadPauseFiles(page, files, error) || !TakeUpDoneRecord(page, files, pausedFinished, error) || !files.RunEnded;
}
std::string FirstDifference(const std::map<std::string, std::string>& got,
                            const std::map<std::string, std::string>& want);

PageResult RunPage(const Case& c, const PagePlan& plan, OfferView* view) {
  const char* run = plan.pauseAt < 0 && plan.stepPause < 0 ? "the page block's run"
                                                           : "the page block's run paused and continued";
  Fresh(c);
  LangRun = EditorLeft;
  PageRunStarted = c.noBackups;
  if (c.userTable) WriteUserTable(true);
  std::error_code ec;
  ResetTrees(std::any_of(plan.inputs.begin(), plan.inputs.end(), [](const auto& f) { return f.first.starts_with("sub/"); }));
  {
    const TByTheTargetsHand hand;
    std::filesystem::remove(OutsideFile, ec);
  }
  std::string list;
  if (plan.levelFirst) FuzzWrite(InDir + "0.dat", "");
  for (const auto& [name, text] : plan.inputs) {
    std::filesystem::create_directories(std::filesystem::path(InDir + name).parent_path(), ec);
    // The first file's other names, there before the run, and the links to the outside file: the
    // case laid by the target's hand.
    if (plan.links && name == kHardLink) {
      const TByTheTargetsHand hand;
      std::filesystem::create_hard_link(InDir + plan.inputs.front().first, InDir + name, ec);
    } else if (plan.links && name == kSymbolicLink) {
      const TByTheTargetsHand hand;
      std::filesystem::create_symlink(plan.inputs.front().first, InDir + name, ec);
    } else if (plan.links && IsOutsideLink(name)) {
      if (!std::filesystem::exists(OutsideFile, ec)) FuzzWrite(OutsideFile, text);
      const TByTheTargetsHand hand;
      std::filesystem::create_symlink(OutsideFile, InDir + name, ec);
    } else {
      FuzzWrite(InDir + name, text);
    }
    if (ec) Fail(c, run, name + " was not made: " + ec.message());
    list += InDir + name + "\r\n";
  }
  PageResult result;
  // The user's files under every name the run may write for each input (the working folder's
  // copies of a list's files lie side by side).
  if (c.usersFiles)
    for (const auto& [name, text] : plan.inputs) {
      const std::string leaf = name.substr(name.rfind('/') + 1), dir = name.substr(0, name.size() - leaf.size());
      const std::string copy = "bak/" + (plan.byList ? leaf : name);
      for (const std::string& user : {"in/" + dir + leaf.substr(0, leaf.find('.')) + ".bak", "in/" + name + ".bak",
                                      "in/" + dir + leaf.substr(0, leaf.rfind('.')) + ".new", copy, copy + ".bak"}) {
        if (result.users.count(user)) continue;
        std::filesystem::create_directories(std::filesystem::path(Root + user).parent_path(), ec);
        result.users[user] = "the user's " + user + "\r\n";
        FuzzWrite(Root + user, result.users[user]);
      }
    }
  {
    const TByTheTargetsHand hand;
    for (const std::string& file : {PauseStateFile(c.page), PauseChangedFile(c.page), PauseOutputFile(c.page)})
      std::filesystem::remove(file, ec);

    std::filesystem::remove_all(Out2Dir, ec);
    std::filesystem::remove(PauseDoneFile(c.page), ec);
  }
  ActivateOutdirPage(c.page);
  OutdirOptions = TOutdirOptions{};
  // A list's files lie in the output folder side by side.
  OutdirOptions.StructDir = !plan.byList;
  TPageSnapshot p;
  p.Page = c.page;
  p.Input = InDir;
  p.Masks = "*.txt";
  p.Subdirs = true;
  if (plan.byList) {
    FuzzWrite(ListFile(), list);
    p.Input = ListFile();
    p.InputKind = InputFromFile;
    p.Regime = RegimeByFileList;
    p.Subdirs = false;
  }
  if (c.output == IntoOutputTree) {
    OutdirOptions.Outdir = OutdirOptions.Rabdir = p.Output = OutDir;
  } else {
    OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    // A list's files go back each into its own folder.
    OutdirOptions.Outdir = p.Output = plan.byList ? TranslateStr("ListFiles (путь к каталогу в списке)") : InDir;
    if (c.output == InPlaceWithCopies) {
      OutdirOptions.SaveCopy = true;
      OutdirOptions.ContDirInd = ContDirChangedFiles;
      OutdirOptions.Rabdir = p.WorkDir = BakDir;
    }
    if (c.renamed) {
      OutdirOptions.RenameFile = OutdirOptions.FileRen = true;
      OutdirOptions.ExtrRen = "new";
    }
  }
  SaveOutdirOptions(false);
  if (c.page == 0) {
    p.Table.Titles = {"", "Поиск", "Замена", ""};
    for (const Row& r : c.rows) p.Table.Rows.push_back({"", r.search, r.Cell(), ""});
    p.Summary = c.summary;
  } else if (c.page == 1) {
    p.InputCode = InCodeWin;
    p.OutputCode = OutCodeKoi;
    p.UseUserTable = c.userTable;
  } else {
    p.InputCode = InCodeWin;
    p.CaseWork = CaseToLower;
  }

  // The run-step dialog exists from the start when an earlier run made it, else it is made at
  // the first find.
  if (c.viewFirst) EditStepView = view;
  result.next = plan.answersFrom;
  bool paused = false;
  bool continuing = false;
  // The new run between the pause and the continue, paused at its find newRunPauseAt (-1: not).
  int newRunPauseAt = -1;
  size_t newRunOffers = 0;
  const size_t most = MostPageOffers(c);
  size_t partOffers = 0;  // the finds offered by the run, or by the continued run
  // A file renamed during the pause is the file of its old name.
  std::string& renamedFrom = result.renamedFrom;
  std::string& renamedTo = result.renamedTo;
  const auto keyOfFind = [&] {
    FindKey key;
    std::string name = GetCurrentFileDir(true) + EDR->CurrentFileName;
    if (name.rfind(InDir, 0) == 0) name.erase(0, InDir.size());
    if (name == renamedTo) name = renamedFrom;
    key.file = static_cast<int>(std::find_if(plan.inputs.begin(), plan.inputs.end(),
                                             [&](const auto& f) { return f.first == name; }) -
                                plan.inputs.begin());
    key.line = EDR->LineNumber;
    key.column = EDR->MatchStart;
    key.text = EDR->InputLine;
    return key;
  };
  const std::function<void()> showStep = [&] {
    EditStepView = view;
    while (EDR && EDR->LDir && !EDR->LDir->Empty() && EDR->StepMode != StepStop && EDR->StepMode != StepFinish) {
      result.changedAtOffer.push_back(EDR->ChangedFilesGrid ? EncodeChangedFiles(*EDR->ChangedFilesGrid) : "");
      result.offerFiles.push_back(GetCurrentFileDir(false) + "\t" + EDR->CurrentFileName);
      const FindKey key = keyOfFind();
      result.offerKeys.push_back(key);
      if (!paused && static_cast<int>(result.offers) == plan.pauseAt) {
        paused = true;
        result.pausedFile = result.offerFiles.back() + "\r\n";
        PauseEditRun(false);
        break;
      }
      // The new run's pause would replace the one that stands: asked, and declined (the question's
      // default), it is not written and the run waits at its find.
      if (newRunPauseAt >= 0 && static_cast<int>(newRunOffers) == newRunPauseAt) {
        newRunPauseAt = -1;
        if (PauseEditRun(false)) Fail(c, run, "the new run's pause replaced the pause that stands");
        const std::vector<std::string> asked = FuzzUi->Texts("ask");
        result.newRunPaused = !asked.empty() && asked.back().starts_with(kReplacePause);
        if (!result.newRunPaused) Fail(c, run, "the new run's pause asked nothing about the pause that stands");
        continue;
      }
      if (newRunPauseAt >= 0) ++newRunOffers;
      // The main window closed at this prompt: the dialog goes without an answer, and the run
      // stops as that close stops it.
      if (continuing && CloseAtPrompt && static_cast<int>(partOffers) + 1 == c.killAt) {
        std::exchange(CloseAtPrompt, nullptr)();
        break;
      }
      const Answer a = continuing && plan.ref && !result.sequential ? AnswerAsBefore(c, *plan.ref, key)
                                                                    : PageAnswer(c, result.next);
      // "Приостановить" pressed while this step runs, as the run-step dialog takes it then.
      const bool pressing = !continuing && static_cast<int>(result.offers) == plan.stepPause;
      if (pressing)
        Presses->Arm(plan.fileEnd > 0 ? plan.fileEnd : plan.moment, plan.fileEnd > 0, [&result] {
          result.pressed = true;
          PauseEditRun(true);
        });
      ++result.offers;
      ++result.next;
      RunEditStep(a);
      if (pressing) Presses->Disarm();
      if (EDR && EDR->ChangedFilesGrid) result.changed = EncodeChangedFiles(*EDR->ChangedFilesGrid);
      if (++partOffers > most) Fail(c, run, "the run offers finds without end");
    }
  };
  // The list of changed files as the run ends (a continued run may end without a find).
  const std::function<void()> closeStep = [&result, &plan] {
    if (plan.stepPause >= 0 && EDR && EDR->ChangedFilesGrid) result.changed = EncodeChangedFiles(*EDR->ChangedFilesGrid);
  };
  // As the run-step dialog writes them, with the page's table.
  const std::function<bool()> writePause = [&p] { return WriteRunPauseFiles(&p.Table); };
  // The window's slots of the run-step dialog, as the program's start fills them.
  const auto windowSlots = [&] {
    ShowStepDialogModal = showStep;
    CloseStepDialog = closeStep;
    WritePauseFiles = writePause;
  };
  windowSlots();
  // The end of the runs: the dialog's slots go, and what the runs left is taken.
  const auto ended = [&result, &plan, &c, run] {
    ShowStepDialogModal = nullptr;
    CloseStepDialog = nullptr;
    WritePauseFiles = nullptr;
    EditStepView = nullptr;
    result.editAgainAsked = Presses->editAgainAsked;
    result.tree = RunsTree();
    if (plan.crossed) result.stampsAtEnd = RunsStamps();
    // No run writes over a file it did not make.
    for (const auto& [path, bytes] : result.users) {
      const auto at = result.tree.find(path);
      if (at == result.tree.end() || at->second != bytes)
        Fail(c, run, "the user's file " + path + " is " + (at == result.tree.end() ? std::string("gone") : Shown(at->second)));
    }
    return result;
  };
  // The user's answer to keeping the edited part, in every run of the case; to editing files a
  // second time, "Да".
  Presses->keepPart = c.keepPart ? UiAnswer::Yes : UiAnswer::No;
  Presses->editAgain = UiAnswer::Yes;
  Presses->editAgainAsked = false;
  const bool started = StartPageRun(p, {});
  FreeEditRecWhenIdle();
  if (!started) Fail(c, run, "the run did not start");
  result.asked = FuzzUi->Texts("ask");
  result.pausedInStep = result.pressed && std::filesystem::exists(PauseStateFile(c.page), ec);
  if (plan.pauseAt >= 0 || result.pausedInStep) {
    if (plan.pauseAt >= 0 && !paused) Fail(c, run, "the run ended before its find " + std::to_string(plan.pauseAt + 1));
    if (!ReadWholeFile(PauseChangedFile(c.page), result.pausedList))
      Fail(c, run, "the pause wrote no list of changed files");
    result.atPause = FilesBelow(Root, "in");
    // A file finished before the pause (the one before the paused file in the walk) renamed to a
    // name the walk may meet again after the paused file.
    if (plan.during == FinishedRenamed) {
      TPauseFiles files;
      std::string error;
      if (!ReadPauseFiles(c.page, files, error)) Fail(c, run, error);
      std::string pausedName = files.State.CurrentDir + files.State.CurrentFile;
      if (pausedName.rfind(InDir, 0) == 0) pausedName.erase(0, InDir.size());
      for (const auto& f : plan.inputs) {
        if (f.first == pausedName) break;
        renamedFrom = f.first;
      }
      if (!renamedFrom.empty()) renamedTo = "zz" + renamedFrom.substr(renamedFrom.rfind('/') + 1);
    }
    result.toldDuring = DuringThePause(c, plan, renamedFrom, renamedTo);
    if (plan.newRunBetween) {
      // "Начать" again over the files as the pause left them, every find answered as the run
      // without the pause answered it.
      FuzzUi->records.clear();
      FuzzUi->answers.clear();
      result.next = 0;
      partOffers = 0;
      const auto before = RunsStamps();
      // Into the output tree the new run first asks to give what the folder holds to the trash;
      // the user agrees.
      if (c.output == IntoOutputTree && HoldsAFile(OutDir)) FuzzUi->answers = {UiAnswer::Yes};
      std::string pauseBefore;
      ReadWholeFile(PauseStateFile(c.page), pauseBefore);
      if (c.newRunEnd == NewRunKilled) {
        // In a process of its own, killed right after its result newRunAt + 1 is in place.
        result.newRunKilled = KilledInAProcessOfItsOwn(c, run, "the new run", [&] {
          StopPointReached = [n = c.newRunAt + 1, seen = 0](TStopPoint point) mutable {
            if (point == TStopPoint::ResultPlaced && ++seen == n) std::_Exit(kContinueKilled);
          };
          StartPageRun(p, {});
        });
        // The program started again.
        Fresh(c);
        windowSlots();
        PageRunStarted = c.noBackups;
      } else {
        if (c.newRunEnd == NewRunPaused) newRunPauseAt = c.newRunAt;
        if (!StartPageRun(p, {})) Fail(c, run, "the new run between the pause and the continue did not start");
        FreeEditRecWhenIdle();
        if (newRunPauseAt >= 0) newRunPauseAt = -1;  // the run had fewer finds
      }
      // The pause that stands is the paused run's still (overtaken perhaps: its standing apart).
      std::string pauseAfter, error;
      ReadWholeFile(PauseStateFile(c.page), pauseAfter);
      TPauseState was, is;
      if (!DecodePauseState(pauseBefore, was, error) || !DecodePauseState(pauseAfter, is, error))
        Fail(c, run, "the pause after the new run: " + error);
      was.Standing = is.Standing = TPauseStanding::Open;
      if (EncodePauseState(was) != EncodePauseState(is)) Fail(c, run, "the new run replaced the pause that stands");
      result.afterNewRun = RunsTree();
      result.newRunWrote = RunsStamps() != before;
    }
    FuzzUi->records.clear();
    FuzzUi->answers = {UiAnswer::Yes};
    // After a new run that wrote files the user takes the default answer of every question.
    if (result.newRunWrote) {
      FuzzUi->answers.clear();
      Presses->keepPart.reset();
    }
    result.next = plan.answersAfter;
    result.changed = plan.changedBefore;  // a continued run that offers no find changes no file
    partOffers = 0;
    continuing = true;
    TContinueHost host;
    host.Ask = [&](const TContinueRequest& request, TContinueChoice& choice) {
      choice = TContinueChoice{};
      choice.Start = plan.start;
      // After a continue ended outright the user goes on where the pause stands, as the dialog
      // offers it.
      if (result.killed) choice.Start = ContinueAtPausedPosition;
      choice.ChosenDir = plan.chosenDir;
      choice.ChosenName = plan.chosenName;
      // A pause in a step goes back to a row of the list as the pause left it, counted from the
      // last. Edited in place, that file and those after it are edited again from the text the
      // pause left: answered in order from its first find without the pause (or, where the step
      // covered it, from the find after the step's).
      if (plan.ref && plan.start == ContinueAtChosenFile && !plan.crossed) {
        const auto& rows = request.ChangedFiles;
        if (rows.empty()) {
          choice.Start = ContinueAtPausedPosition;
          return true;
        }
        const auto& row = rows[rows.size() - 1 - static_cast<size_t>(plan.row) % rows.size()];
        choice.ChosenDir = row.first;
        choice.ChosenName = row.second;
        result.chosen = row.first + row.second;
        // (With backups, each file from there on is edited again from its original, and answered
        // as the run without the pause answered it.)
        if (c.output != IntoOutputTree && !c.renamed && c.noBackups) {
          const auto& files = plan.ref->offerFiles;
          const auto first = std::find(files.begin(), files.end(), row.first + "\t" + row.second);
          result.next = first != files.end() ? static_cast<size_t>(first - files.begin())
                                             : static_cast<size_t>(plan.stepPause) + 1;
          result.sequential = true;
          result.chosenFrom = result.next;
        }
      }
      return true;
    };
    if (plan.crossed) {
      // The page as the user set it during the pause; a continue ended outright runs in a
      // process of its own, which is killed at its moment, and the program is started again.
      const TPageSnapshot q = CrossedPage(c, p, plan.byList);
      result.stampsBeforeContinue = RunsStamps();
      const auto atStop = [&] {
        result.atKill = RunsTree();
        result.stampsAtKill = RunsStamps();
        for (const auto& [path, stamp] : result.stampsAtKill)
          if (std::filesystem::is_symlink(path, ec)) result.linksAtKill.push_back(path);
      };
      // The stop in the program, as the user or the system makes it.
      const auto stopInProgram = [&c, &result] {
        result.killed = true;
        if (c.stopHow == ByEsc) Presses->escAfter = Presses->escChecks;
        else if (c.stopHow == ByClose) StopWorkByClose();
        else RequestProgramEnd(TProgramEnd::Signal);
        // The close at a prompt is the main window's, which waits for the run-step dialog.
        if (c.killKind == AtPrompt) RequestProgramEnd(TProgramEnd::WindowClosed);
      };
      const bool inPauseWriting = c.pauseEnd == KilledInPause || c.pauseEnd == DiskFullInPause;
      if (c.killKind != NotKilled && (c.stopHow == KilledOutright || inPauseWriting)) {
        result.killed = KilledInAProcessOfItsOwn(c, run, "the continue", [&] {
          if (inPauseWriting) ArmStop(c, stopInProgram);
          else ArmKill(c);
          ArmPauseEnd(c);
          ContinuePageRun(q, host);
        });
        atStop();
        // Stopped in the program with its pause's writing ended (or the writing that spent the
        // pause, when the stop came only as the run had done everything): the pause before it, or
        // its own, stands whole, or the pause is spent and the run has done everything.
        if (inPauseWriting) {
          result.killed = PauseLeftToContinue(c.page);
          std::map<std::string, std::string> left;
          for (const auto& [path, bytes] : result.atKill)
            if (!LeftAside(path)) left[path] = bytes;
          if (!result.killed && plan.ref && left != plan.ref->tree)
            Fail(c, run, "the stopped continue left no pause of what was left: " + FirstDifference(left, plan.ref->tree));
        }
        Fresh(c);
        windowSlots();
        FuzzUi->answers = {UiAnswer::Yes};
        Presses->keepPart = c.keepPart ? UiAnswer::Yes : UiAnswer::No;
        // The record of what the killed continue finished, damaged: the next continue is refused
        // as a damaged state file is and changes nothing; the record put back, it goes on.
        std::string record;
        if (result.killed && !inPauseWriting && c.damage != NotDamaged && ReadWholeFile(PauseDoneFile(c.page), record) &&
            record.size() > 32) {
          std::string damaged = c.damage == CutToHalf ? record.substr(0, record.size() / 2)
                                : c.damage == Emptied ? std::string()
                                                      : record;
          if (c.damage == ByteChanged) damaged[damaged.size() * 2 / 3] ^= 0x20;
          FuzzWrite(PauseDoneFile(c.page), damaged);
          const std::map<std::string, std::string> before = RunsTree();
          const std::vector<std::string> told = FuzzUi->Texts("message");
          if (ContinuePageRun(q, host)) Fail(c, run, "the continue of a damaged record went on");
          const std::vector<std::string> now = FuzzUi->Texts("message");
          if (now.size() != told.size() + 1 ||
              now.back().rfind("Файл состояния прерванного сеанса испорчен", 0) != 0)
            Fail(c, run, "the continue of a damaged record told " + (now.size() > told.size() ? Shown(now.back()) : "nothing"));
          if (RunsTree() != before) Fail(c, run, "the continue of a damaged record changed the files");
          FuzzWrite(PauseDoneFile(c.page), record);
          FuzzUi->records.clear();
          FuzzUi->answers = {UiAnswer::Yes};
        }
      } else if (c.killKind != NotKilled) {
        // Ended by the user or the system in the program: it leaves a pause of what is left,
        // continued at once (a stop that came after the run's end has nothing left to pause).
        ArmStop(c, stopInProgram);
        ContinuePageRun(q, host);
        Disarm();
        ForgetProgramEnd();
        Presses->escAfter = -1;
        Presses->ResetEsc();
        ForgetEsc();
        if (result.killed) {
          atStop();
          const bool paused = PauseLeftToContinue(c.page);
          // A stop heard only once the run had come to its end leaves nothing to continue.
          std::map<std::string, std::string> left;
          for (const auto& [path, bytes] : result.atKill)
            if (!LeftAside(path)) left[path] = bytes;
          if (!paused && plan.ref && left != plan.ref->tree)
            Fail(c, run, "the stopped continue left no pause of what was left: " + FirstDifference(left, plan.ref->tree));
          result.killed = paused;
        }
        FuzzUi->records.clear();
        FuzzUi->answers = {UiAnswer::Yes};
        Presses->keepPart = c.keepPart ? UiAnswer::Yes : UiAnswer::No;
      }
      const bool wentOn = ContinuePageRun(q, host);
      if (wentOn != (c.killKind == NotKilled || result.killed))
        Fail(c, run, wentOn ? "the continue of a spent pause went on" : "the run did not go on");
      return ended();
    }
    if (plan.newRunBetween) {
      result.wentOnAfterNewRun = ContinuePageRun(p, host);
      result.askedAfter = FuzzUi->Texts("ask");
      result.told = FuzzUi->Texts("message");
      return ended();
    }
    if (!ContinuePageRun(p, host)) Fail(c, run, "the run did not go on");
    std::vector<std::string> asked = FuzzUi->Texts("ask");
    // The question before a file is edited a second time is the continue's own (its answer "Да"):
    // no run without the pause asks it.
    asked.erase(std::remove_if(asked.begin(), asked.end(), [](const std::string& q) { return q.starts_with(kEditAgain); }),
                asked.end());
    if (asked.empty() || asked.front().rfind("Будут восстановлены параметры редактирования", 0) != 0)
      Fail(c, run, "the continuation asked " + (asked.empty() ? std::string("nothing") : Shown(asked.front())));
    result.askedAfter.assign(asked.begin() + 1, asked.end());
    result.asked.insert(result.asked.end(), asked.begin() + 1, asked.end());
    result.told = FuzzUi->Texts("message");
    // "Продолжить" once more: the pause is spent with the run that continued it. It says so and
    // goes no further, whatever its questions would be answered.
    const std::map<std::string, std::string> before = RunsTree();
    FuzzUi->records.clear();
    FuzzUi->answers.clear();
    if (ContinuePageRun(p, host)) Fail(c, run, "a second continue of the pause went on");
    const std::vector<std::string> again = FuzzUi->Texts("message");
    if (!FuzzUi->Texts("ask").empty() || again.size() != 1 ||
        again.front().rfind("Нет приостановленного сеанса редактирования для продолжения", 0) != 0)
      Fail(c, run, "a second continue asked " + std::to_string(FuzzUi->Texts("ask").size()) + " questions and told " +
                       (again.empty() ? std::string("nothing") : Shown(again.front())));
    if (RunsTree() != before) Fail(c, run, "a second continue changed the files");
  } else {
    result.told = FuzzUi->Texts("message");
  }
  return ended();
}

// The batch run's file: a line its replacements emptied is dropped, and the last line is written
// without the line end the file lacked there (the line before a dropped last line keeps its own).
// finishLine: the file was ended with "Закончить" in that line; its edited part is the lines
// before it as the batch run writes them, and the line in hand when the replacements taken in it
// changed it (each with its line end; a file without any line end is read as one of CR LF
// lines, and so its line in hand gets CR LF).
std::string BatchText(const Case& c, const TextFile& read, const std::vector<std::string>& left, size_t finishLine) {
  const size_t upTo = std::min(finishLine, left.size());
  std::string text;
  for (size_t k = 0; k < upTo; ++k) {
    if (left[k].empty() && !read.lines[k].empty()) continue;
    text += left[k];
    if (k + 1 < left.size() || read.lastEnds) text += c.end;
  }
  const bool anyEnd = read.lines.size() > 1 || read.lastEnds;
  if (upTo < left.size() && !left[upTo].empty() && left[upTo] != read.lines[upTo])
    text += left[upTo] + (anyEnd ? c.end : std::string("\r\n"));
  return text;
}

// The run's result for a file: what it wrote (into the output tree, or over the file in its
// folder), or the file as it was; written: the run put a result in place.
std::string Produced(const Case& c, const PageResult& r, const std::string& name, const std::string& original,
                     bool& written) {
  if (c.output == IntoOutputTree || c.renamed) {
    const auto at = r.tree.find(c.renamed ? "in/" + RenamedName(c, name) : "out/" + name);
    written = at != r.tree.end();
    return written ? at->second : original;
  }
  const auto at = r.tree.find("in/" + name);
  const std::string now = at == r.tree.end() ? std::string() : at->second;
  written = now != original;
  return now;
}

// Editing in place, every original stays: a file the run changed has its original in a backup (a
// copy in bak/, or a ".bak" beside it), and every backup holds the original of a file.
// (A symbolic link edited in place after the file it names has its backup hold that file's text
// as the run left it: its original is no original of the inputs.)
// (Nor does a run that keeps no backup keep the originals.)
void CheckOriginalsKept(const Case& c, const char* run, const PageResult& r,
                        const std::vector<std::pair<std::string, std::string>>& originals) {
  if (c.output == IntoOutputTree || c.links || c.noBackups || c.renamed) return;
  std::vector<std::string> backups;
  for (const auto& [path, bytes] : r.tree) {
    if (r.users.count(path)) continue;
    bool input = false;
    for (const auto& [name, text] : originals) input = input || path == "in/" + name;
    if (input) continue;
    bool anOriginal = false;
    for (const auto& [name, text] : originals) anOriginal = anOriginal || bytes == text;
    if (!anOriginal) Fail(c, run, "the backup " + path + " holds " + Shown(bytes) + ", the original of no file");
    backups.push_back(bytes);
  }
  for (const auto& [name, text] : originals) {
    const auto at = r.tree.find("in/" + name);
    if (at != r.tree.end() && at->second == text) continue;
    if (std::find(backups.begin(), backups.end(), text) == backups.end())
      Fail(c, run,
           name + " is " + (at == r.tree.end() ? std::string("gone") : Shown(at->second)) + " and its original " +
               Shown(text) + " is nowhere");
  }
}

// The page block's files in the order its walk takes them, with their texts.
// With links, the outside file holds the last file's text. Without its other names (links
// false), the first outside link is a file of its own: what a run makes of the file its name
// reaches first.
std::vector<std::pair<std::string, std::string>> PageInputs(const Case& c, bool links = true) {
  std::vector<std::pair<std::string, std::string>> inputs;
  const std::vector<TextFile> files = c.PageFiles();
  const std::string outside = c.TextOf(files.back().lines, files.back().lastEnds);
  const auto otherNames = [&] {
    inputs.push_back({kOutsideLinks[0], outside});
    if (!links) return;
    inputs.push_back({kHardLink, inputs.front().second});
    inputs.push_back({kSymbolicLink, inputs.front().second});
    inputs.push_back({kOutsideLinks[1], outside});
  };
  for (size_t f = 0; f < files.size(); ++f) {
    // The first file's other names come after the files beside it, before the subfolder's.
    if (c.links && f == 2) otherNames();
    inputs.push_back({kPageFiles[f], c.TextOf(files[f].lines, files[f].lastEnds)});
  }
  if (c.links && files.size() <= 2) otherNames();
  return inputs;
}

// The reference run of the context page beside the model.
std::string FirstDifference(const std::map<std::string, std::string>& got,
                            const std::map<std::string, std::string>& want);

void CheckAgainstModel(const Case& c, const PageResult& ref, const OfferView& view) {
  const char* run = "the page block's run";
  std::vector<TextFile> files = c.PageFiles();
  Model model(c, c.pageAnswers);
  model.RunFiles();
  bool asks = false;
  if (c.summary) {
    // Nothing but the summary file is written (nothing of the file in hand is kept at
    // "Закончить", and nobody is asked): one there is whenever the run found something.
    std::map<std::string, std::string> want;
    for (const auto& [path, bytes] : ref.tree)
      if (!path.starts_with("out/")) want[path] = bytes;
    for (size_t f = 0; f < files.size(); ++f) want["in/" + std::string(kPageFiles[f])] = c.TextOf(files[f].lines, files[f].lastEnds);
    if (!model.summary.empty() || model.finished) want["out/" + std::string(PressPort::kSummaryName)] = model.summary;
    if (ref.tree != want) Fail(c, run, "with the summary file it left " + FirstDifference(ref.tree, want) + " as the model");
    files = {};
  }
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string text = c.TextOf(files[f].lines, files[f].lastEnds);
    bool written = false;
    const std::string got = Produced(c, ref, kPageFiles[f], text, written);
    const std::string name = std::string(kPageFiles[f]) + " ";
    if (model.finished && f > model.finishFile) {
      if (written) Fail(c, run, name + "was written after the run was ended: " + Shown(got));
      continue;
    }
    if (model.finished && f == model.finishFile) {
      // The edited part, kept when the user says so; nothing to keep, no question.
      const std::string part = BatchText(c, files[f], model.files[f], model.finishLine);
      asks = !part.empty();
      if (asks && c.keepPart) {
        if ((c.output == IntoOutputTree && !written) || got != part)
          Fail(c, run, name + "is " + Shown(got) + (written ? "" : " (not written)") + ", the edited part " + Shown(part));
      } else if (written) {
        Fail(c, run, name + "was written, its edited part " + Shown(part) + " not kept: " + Shown(got));
      }
      continue;
    }
    const std::string want = BatchText(c, files[f], model.files[f], model.files[f].size());
    if (got != want) Fail(c, run, name + "is " + Shown(got) + (written ? "" : " (not written)") + ", the model's " + Shown(want));
  }
  if (ref.asked != (asks ? std::vector<std::string>{kKeepPart} : std::vector<std::string>{}))
    Fail(c, run, std::to_string(ref.asked.size()) + " questions, the first " +
                     (ref.asked.empty() ? std::string("none") : Shown(ref.asked.front())));
  if (ref.offers != model.offers.size())
    Fail(c, run, std::to_string(ref.offers) + " finds offered, the model offers " + Shown(model.offers));
  if (c.viewFirst) CheckFills(c, run, view, model.offers);
}

// A continued run (got) that went back to a file changed in place before the pause is the run
// (without a pause) over the files from that one on, as the pause left them, answered from
// answersFrom on: the same files, questions and answers, and the list of changed files those
// changed before that file, then those of that run.
void CheckAsTheRunFrom(const Case& c, const char* run, const PageResult& got,
                       const std::vector<std::pair<std::string, std::string>>& inputs, const std::string& fromName,
                       size_t answersFrom, const std::string& changedBefore, bool byList) {
  PagePlan same;
  same.answersFrom = answersFrom;
  same.byList = byList;
  same.levelFirst = true;
  bool on = false;
  // The other names of a file the run took are passed over in the continue too, whatever lies there
  // since (the first file's original under its hard link, the first file and the outside file
  // under their second links): the run from that file on has them not.
  const auto otherName = [&c](const std::string& name) {
    return c.links && (name == kHardLink || name == kSymbolicLink || name == kOutsideLinks[1]);
  };
  for (const auto& [name, text] : inputs) {
    on = on || name == fromName;
    if (!on || otherName(name)) continue;
    const auto was = got.atPause.find("in/" + name);
    same.inputs.push_back({name, was == got.atPause.end() ? text : was->second});
  }
  OfferView view2;
  const PageResult b = RunPage(c, same, &view2);
  for (const auto& [name, text] : same.inputs) {
    const auto x = got.tree.find("in/" + name), y = b.tree.find("in/" + name);
    const std::string is = x == got.tree.end() ? std::string("nothing") : Shown(x->second);
    const std::string was = y == b.tree.end() ? std::string("nothing") : Shown(y->second);
    if (is != was) Fail(c, run, name + " is " + is + ", the run over the files from " + fromName + " on leaves " + was);
  }
  if (got.askedAfter != b.asked)
    Fail(c, run,
         std::to_string(got.askedAfter.size()) + " questions after the continue, the run over the files from " +
             fromName + " on " + std::to_string(b.asked.size()));
  if (got.next != b.next)
    Fail(c, run,
         "the answers end at " + std::to_string(got.next) + ", in the run over the files from " + fromName + " on at " +
             std::to_string(b.next));
  if (got.changed != changedBefore + b.changed)
    Fail(c, run,
         "the changed files are " + Shown(got.changed) + ", those before " + fromName + " " + Shown(changedBefore) +
             " and those of the run from it " + Shown(b.changed));
}

// The first path where two trees differ, with what each holds there.
std::string FirstDifference(const std::map<std::string, std::string>& got,
                            const std::map<std::string, std::string>& want) {
  for (const auto& [path, bytes] : want) {
    const auto at = got.find(path);
    if (at == got.end()) return path + " is missing (" + Shown(bytes) + ")";
    if (at->second != bytes) return path + " is " + Shown(at->second) + ", not " + Shown(bytes);
  }
  for (const auto& [path, bytes] : got)
    if (!want.count(path)) return path + " is there (" + Shown(bytes) + ")";
  return "none";
}

// "Начать" again between the pause and the continue, answered as the run without the pause: into
// the output tree it writes what that run writes. When it wrote files, "Продолжить" then first
// asks, saying that another run has edited files since the pause; declined (the question's
// default), it goes no further and changes nothing. When it wrote none, the continue goes on as
// without it (continued: the run paused and continued without a new run between).
void NewRunBetween(const Case& c, const PagePlan& paused, const PageResult& ref, const PageResult& continued,
                   const std::string& described) {
  PagePlan plan = paused;
  plan.newRunBetween = true;
  static const char* const kEnds[] = {"", ", paused at its find ", ", killed after its result "};
  const std::string described2 = described + ", a new run made before the continue" + kEnds[c.newRunEnd] +
                                 (c.newRunEnd != NewRunToItsEnd ? std::to_string(c.newRunAt + 1) : std::string());
  const char* run = described2.c_str();
  OfferView view;
  const PageResult got = RunPage(c, plan, &view);
  const std::vector<std::string>& asked = got.askedAfter;
  if (!got.newRunWrote) {
    if (asked.empty() || asked.front().rfind("Будут восстановлены параметры редактирования", 0) != 0 ||
        !got.wentOnAfterNewRun)
      Fail(c, run, "after a new run that wrote nothing the continue asked " +
                       (asked.empty() ? std::string("nothing") : Shown(asked.front())) + " first" +
                       (got.wentOnAfterNewRun ? "" : " and did not go on"));
    if (got.tree != continued.tree)
      Fail(c, run, "after a new run that wrote nothing the continue left " +
                       FirstDifference(got.tree, continued.tree) + " as without the new run");
    return;
  }
  if (asked.empty() || asked.front().rfind("После приостановки сеанса другой сеанс редактирования", 0) != 0)
    Fail(c, run, "the continue asked " + (asked.empty() ? std::string("nothing") : Shown(asked.front())) + " first");
  if (asked.size() != 1 || got.wentOnAfterNewRun) Fail(c, run, "the continue went on, its question declined");
  if (got.tree != got.afterNewRun)
    Fail(c, run, "the continue declined changed the files: " + FirstDifference(got.tree, got.afterNewRun));
  if (c.output == IntoOutputTree && !got.newRunKilled && got.afterNewRun != ref.tree)
    Fail(c, run, "the new run left " + FirstDifference(got.afterNewRun, ref.tree) + " as the run without the pause");
}

// A work file a killed process left aside, which the next start of the program clears.
bool LeftAside(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.starts_with(".ququ-") || name.starts_with(".korvix-");
}

// The run paused at a find continued with the page set otherwise during the pause, and perhaps
// ended outright first and continued once more after a start of the program (the case's crossed
// fields): it writes the files of the run without the pause, where that run writes them; a file
// the killed continue had written as that run leaves it is not written again.
void ContinueCrossed(const Case& c, const PagePlan& paused, const PageResult& ref,
                     const std::vector<std::pair<std::string, std::string>>& inputs, const std::string& described) {
  PagePlan plan = paused;
  plan.crossed = true;
  plan.ref = &ref;
  plan.newRunBetween = false;
  static const char* const kOutputs[] = {"into the output tree", "in place with .bak", "in place with copies",
                                         "into another output folder"};
  static const char* const kKills[] = {"", " as events were let through", " as it took a file",
                                       " after a result was placed", " at the prompt of its find"};
  static const char* const kPauseEnds[] = {"", ", its pause's writing killed at step ", ", the disk full from step ",
                                           ""};
  static const char* const kHows[] = {", ended outright", ", stopped by Esc", ", stopped by the window's close",
                                      ", stopped by a signal"};
  static const char* const kDamages[] = {"", ", its record then with a byte changed", ", its record then cut to half",
                                         ", its record then emptied"};
  const std::string d = described + ", the page set during the pause to write " + kOutputs[c.crossedOutput] +
                        " (input code " + std::to_string(c.crossedInputCode) + ", output code " +
                        std::to_string(c.crossedOutputCode) + ", case " + std::to_string(c.crossedCase) +
                        (c.crossedSubdirs ? ", the subfolders box changed" : "") +
                        (c.crossedInputFile ? ", a single input file" : "") +
                        (c.userTable ? ", another user code table" : "") + ")" +
                        (c.killKind ? kHows[c.stopHow] + std::string(kKills[c.killKind]) + " " +
                                          std::to_string(c.killAt) +
                                          (c.stopHow == KilledOutright ? kDamages[c.damage] : "") +
                                          (c.pauseEnd == KilledInPause || c.pauseEnd == DiskFullInPause
                                               ? kPauseEnds[c.pauseEnd] + std::to_string(c.pauseStep) +
                                                     " of its pause's writing"
                                               : "")
                                    : std::string());
  const char* run = d.c_str();
  OfferView view;
  const PageResult got = RunPage(c, plan, &view);
  std::map<std::string, std::string> left;
  for (const auto& [path, bytes] : got.tree)
    if (!LeftAside(path)) left[path] = bytes;
  if (left != ref.tree) Fail(c, run, "it left " + FirstDifference(left, ref.tree) + " as the run without the pause");
  if (!got.killed) return;
  for (const auto& [path, bytes] : got.atKill) {
    const auto want = ref.tree.find(path);
    if (LeftAside(path) || want == ref.tree.end() || want->second != bytes) continue;
    // An input still as it was may be written by the continue after the kill for the first time;
    // so may a symbolic link, whose bytes are those of the file it names.
    const std::string& file = path;
    const std::string& text = bytes;
    if (std::any_of(inputs.begin(), inputs.end(),
                    [&](const auto& f) { return "in/" + f.first == file && f.second == text; }) ||
        std::find(got.linksAtKill.begin(), got.linksAtKill.end(), Root + path) != got.linksAtKill.end())
      continue;
    const auto before = got.stampsAtKill.find(Root + path), after = got.stampsAtEnd.find(Root + path);
    // Continued from the start of an earlier file, the continue writes again what the pause left
    // from there on: a file the stopped continue had not yet written is written for the first
    // time after the stop.
    const auto atPause = got.stampsBeforeContinue.find(Root + path);
    if (c.start != ContinueAtPausedPosition && before != got.stampsAtKill.end() &&
        atPause != got.stampsBeforeContinue.end() && atPause->second == before->second)
      continue;
    if (before == got.stampsAtKill.end() || after == got.stampsAtEnd.end() || before->second != after->second)
      Fail(c, run, path + " was written again after the kill");
  }
}

// Editing in place, a file reached by several names is taken once, under the name the walk meets
// first, and edited from its original: the run is the run over the files without their other
// names (the first link to the outside file a file of its own there), its finds, questions, closing
// message and list of changed files those of that run; every other name reads what its file holds:
// the symbolic links the first file or the outside file as the run left it, the hard link the
// first file's original (the node the result replaced). Into the output tree each name is a file
// of its own, with a result of its own.
void CheckTakenOnce(const Case& c, const PageResult& ref) {
  if (c.output == IntoOutputTree || c.renamed || !c.links) return;
  const char* run = "the page block's run over files of several names";
  PagePlan plain;
  plain.inputs = PageInputs(c, false);
  OfferView view;
  const PageResult once = RunPage(c, plain, &view);
  const auto left = [&](const std::string& name) {
    const auto at = once.tree.find("in/" + name);
    return at == once.tree.end() ? std::string() : at->second;
  };
  std::map<std::string, std::string> want = once.tree, got;
  want["in/" + std::string(kHardLink)] = plain.inputs.front().second;
  want["in/" + std::string(kSymbolicLink)] = left(plain.inputs.front().first);
  want["in/" + std::string(kOutsideLinks[1])] = want[kOutsideInTree] = left(kOutsideLinks[0]);
  // The user's files under the other names' names are the user's, as they were.
  for (const auto& [path, bytes] : ref.tree)
    if (!ref.users.count(path) || once.users.count(path)) got[path] = bytes;
  if (got != want) Fail(c, run, "it left " + FirstDifference(got, want) + " as the run over each file once");
  if (ref.offers != once.offers || ref.asked != once.asked || ref.told != once.told || ref.changed != once.changed)
    Fail(c, run,
         std::to_string(ref.offers) + " finds offered, " + std::to_string(ref.asked.size()) +
             " questions, the changed files " + Shown(ref.changed) + "; over each file once " +
             std::to_string(once.offers) + ", " + std::to_string(once.asked.size()) + ", " + Shown(once.changed));
}

void PageRun(const Case& c) {
  const std::vector<std::pair<std::string, std::string>> inputs = PageInputs(c);
  OfferView view;
  PagePlan refPlan;
  refPlan.inputs = inputs;
  refPlan.links = c.links;
  const PageResult ref = RunPage(c, refPlan, &view);
  // (The model knows the files of the case, not the links beside them: those are held to the run
  // over each file once.)
  if (c.page == 0 && !c.links) CheckAgainstModel(c, ref, view);
  CheckTakenOnce(c, ref);
  CheckOriginalsKept(c, "the page block's run", ref, inputs);

  // The same run paused at one of its finds and continued.
  if (c.pauseByte >= 96 || ref.offers == 0) return;
  PagePlan plan = refPlan;
  plan.pauseAt = c.pauseByte % static_cast<int>(ref.offers);
  const size_t at = static_cast<size_t>(plan.pauseAt);
  // The list of changed files the continuation offers: those changed before the pause and the
  // paused one (checked below). The file to go on with, and the answer its first find got.
  std::vector<std::pair<std::string, std::string>> rows = DecodeChangedFiles(ref.changedAtOffer[at]);
  const std::string pausedFile = ref.offerFiles[at];
  const std::pair<std::string, std::string> paused{pausedFile.substr(0, pausedFile.find('\t')),
                                                   pausedFile.substr(pausedFile.find('\t') + 1)};
  if (rows.empty() || rows.back() != paused) rows.push_back(paused);
  plan.start = c.start;
  std::pair<std::string, std::string> from = paused;
  if (c.start == ContinueAtChosenFile) {
    from = rows[rows.size() - 1 - static_cast<size_t>(c.row) % rows.size()];
    plan.chosenDir = from.first;
    plan.chosenName = from.second;
  }
  plan.answersAfter = at;
  for (const auto& row : rows) {
    if (row == from) break;
    plan.changedBefore += row.first + "\t" + row.second + "\r\n";
  }
  if (c.start != ContinueAtPausedPosition) {
    const auto first = std::find(ref.offerFiles.begin(), ref.offerFiles.end(), from.first + "\t" + from.second);
    if (first == ref.offerFiles.end()) return;  // a file changed with no find offered: none to answer again
    plan.answersAfter = static_cast<size_t>(first - ref.offerFiles.begin());
  }
  static const char* const kStarts[] = {"at the paused position", "from the start of the paused file",
                                        "from the start of a file of the list"};
  const std::string pausedRun = "the page block's run paused at its find " + std::to_string(at + 1) +
                                " and continued " + kStarts[c.start] + " (" + from.first + from.second + ")";
  const char* run = pausedRun.c_str();
  OfferView again;
  const PageResult got = RunPage(c, plan, &again);
  CheckOriginalsKept(c, run, got, inputs);
  if (c.newRunBetween) NewRunBetween(c, plan, ref, got, pausedRun);
  // The pause lists the files changed so far and the one in hand.
  const std::string& before = ref.changedAtOffer[at];
  if (got.pausedList != before + got.pausedFile)
    Fail(c, run,
         "the pause lists " + Shown(got.pausedList) + ", the files changed before it " + Shown(before) +
             " and the one in hand " + Shown(got.pausedFile));

  // A file changed in place before the pause and gone back to is edited again from its original,
  // which its backup holds: the continued run is the run without the pause. Where no backup holds
  // it (a run the page started keeps none), the continue asks first, naming the files it would edit
  // a second time; the user agrees, and each is edited from the text the paused run left in it.
  const bool againInPlace = c.output != IntoOutputTree && !c.renamed && from != paused;
  if (againInPlace && !c.noBackups && got.editAgainAsked)
    Fail(c, run, "the continue asked to edit files a second time, their backups there");
  if (againInPlace && c.noBackups) {
    CheckAsTheRunFrom(c, run, got, inputs, from.first + from.second, plan.answersAfter, plan.changedBefore, false);
    return;
  }

  // Otherwise the continued run is the run without the pause.
  for (const auto& [path, bytes] : ref.tree)
    if (!got.tree.count(path)) Fail(c, run, path + " is missing, without the pause it is " + Shown(bytes));
  for (const auto& [path, bytes] : got.tree) {
    const auto was = ref.tree.find(path);
    const std::string other = was == ref.tree.end() ? std::string("nothing") : Shown(was->second);
    if (was == ref.tree.end() || was->second != bytes)
      Fail(c, run, path + " is " + Shown(bytes) + ", without the pause " + other);
  }
  if (got.asked != ref.asked)
    Fail(c, run,
         std::to_string(got.asked.size()) + " questions, without the pause " + std::to_string(ref.asked.size()));
  if (got.told != ref.told)
    Fail(c, run,
         "it ends with " + (got.told.empty() ? std::string("nothing") : Shown(got.told.back())) +
             ", without the pause with " + (ref.told.empty() ? std::string("nothing") : Shown(ref.told.back())));
  if (got.next != ref.next)
    Fail(c, run,
         "the answers end at " + std::to_string(got.next) + ", without the pause at " + std::to_string(ref.next));
  if (got.changed != ref.changed)
    Fail(c, run, "the changed files are " + Shown(got.changed) + ", without the pause " + Shown(ref.changed));
  if (c.crossed) ContinueCrossed(c, plan, ref, inputs, pausedRun);
}

// The page block's run again, "Приостановить" pressed while one of its steps runs (at a moment
// the step lets the window's events through, or exactly as a file of the step has its result put
// in place), something done during the pause (the input list sorted or cut by a row, a finished
// file renamed, a self-test whose own pause is pressed), and continued at the paused position,
// from the start of the paused file or from a file of the list of changed files. The continued
// run answers each find as the run without the pause answered it there, and a find that run did
// not offer (the paused step covered it) as that step: it writes the files and backups of the run
// without the pause (the renamed file under its new name), asks its questions, ends with its
// message and count and leaves its list of changed files; no file is edited twice and every
// original stays. Going back in place to a file changed before the pause, it is the run over the
// files from that one on as the pause left them. A press that comes after the run's last file
// changes nothing.
void PageRunPausedInAStep(const Case& c) {
  if (c.stepPauseByte >= 224) return;
  PagePlan refPlan;
  refPlan.inputs = PageInputs(c);
  refPlan.during = c.duringByte % 5;
  refPlan.byList = refPlan.during == ListSorted || refPlan.during == ListRowRemoved || (c.duringByte & 0x80) != 0;
  refPlan.links = c.links;
  // A file renamed away from the walk's place is looked for by its place in a walk of the folder;
  // renamed, the first file would leave its symbolic link naming nothing.
  if (refPlan.during == FinishedRenamed && (refPlan.byList || c.start == ContinueAtChosenFile || c.links))
    refPlan.during = NothingDuring;
  OfferView view;
  const PageResult ref = RunPage(c, refPlan, &view);
  const std::vector<std::pair<std::string, std::string>> inputs = PageInputs(c);
  CheckOriginalsKept(c, "the page block's run", ref, inputs);
  if (ref.offers == 0) return;
  PagePlan plan = refPlan;
  plan.stepPause = static_cast<int>(static_cast<size_t>(c.stepPauseByte >> 5) % ref.offers);
  if (c.stepPauseByte & 16) plan.fileEnd = 1 + (c.stepPauseByte & 3);
  else plan.moment = 1 + (c.stepPauseByte & 15);
  plan.row = (c.duringByte >> 3) & 7;
  plan.start = c.start;
  plan.ref = &ref;
  static const char* const kDuring[] = {"nothing", "the list sorted", "a row of the list removed",
                                        "a finished file renamed", "a self-test"};
  static const char* const kStarts[] = {"at the paused position", "from the start of the paused file",
                                        "from the start of a file of the list"};
  const std::string described = std::string("the page block's run") + (plan.byList ? " over a list" : "") +
                                " paused while its step " + std::to_string(plan.stepPause + 1) + " ran (" +
                                (plan.fileEnd > 0 ? "at file end " + std::to_string(plan.fileEnd)
                                                  : "at moment " + std::to_string(plan.moment)) +
                                "), " + kDuring[plan.during] + " during the pause, continued " + kStarts[c.start];
  const char* run = described.c_str();
  OfferView again;
  const PageResult got = RunPage(c, plan, &again);
  // The inputs as the pause left their names.
  std::vector<std::pair<std::string, std::string>> named = inputs;
  const auto renamed = [&got](const std::string& path) {
    return !got.renamedFrom.empty() && path == "in/" + got.renamedFrom ? "in/" + got.renamedTo : path;
  };
  for (auto& [name, text] : named)
    if (!got.renamedFrom.empty() && name == got.renamedFrom) name = got.renamedTo;
  CheckOriginalsKept(c, run, got, named);
  // The self-test's own pause is refused with a word (checked after what the run left, which
  // shows what a pause it took would do to the user's).
  const auto refused = [&] {
    if (got.pausedInStep && plan.during == SelfTest &&
        std::none_of(got.toldDuring.begin(), got.toldDuring.end(), [](const std::string& t) {
          return t.find("Сеанс тестирования нельзя приостановить") != std::string::npos;
        }))
      Fail(c, run, "the self-test's pause was not refused");
  };
  if (got.pausedInStep && !got.chosen.empty() && c.output != IntoOutputTree && !c.renamed && c.noBackups) {
    // The rows before the file gone back to, as the pause listed them.
    std::string before;
    for (const auto& [dir, name] : DecodeChangedFiles(got.pausedList)) {
      if (dir + name == got.chosen) break;
      before += dir + "\t" + name + "\r\n";
    }
    const std::string fromName = got.chosen.rfind(InDir, 0) == 0 ? got.chosen.substr(InDir.size()) : got.chosen;
    CheckAsTheRunFrom(c, run, got, inputs, fromName, got.chosenFrom, before, plan.byList);
    refused();
    return;
  }
  std::map<std::string, std::string> want;
  for (const auto& [path, bytes] : ref.tree) want[renamed(path)] = bytes;
  for (const auto& [path, bytes] : want)
    if (!got.tree.count(path)) Fail(c, run, path + " is missing, without the pause it is " + Shown(bytes));
  for (const auto& [path, bytes] : got.tree) {
    const auto was = want.find(path);
    if (was == want.end() || was->second != bytes)
      Fail(c, run,
           path + " is " + Shown(bytes) + ", without the pause " +
               (was == want.end() ? std::string("nothing") : Shown(was->second)));
  }
  if (got.asked != ref.asked)
    Fail(c, run, std::to_string(got.asked.size()) + " questions, without the pause " + std::to_string(ref.asked.size()));
  if (got.told != ref.told)
    Fail(c, run,
         "it ends with " + (got.told.empty() ? std::string("nothing") : Shown(got.told.back())) +
             ", without the pause with " + (ref.told.empty() ? std::string("nothing") : Shown(ref.told.back())));
  if (got.changed != ref.changed)
    Fail(c, run, "the changed files are " + Shown(got.changed) + ", without the pause " + Shown(ref.changed));
  refused();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzRunFolder("replace");
  auto port = std::make_unique<PressPort>();
  Presses = port.get();
  FuzzUi = port.get();
  SetUiPort(std::move(port));
  EditorPath = ProgramFile("_replaced.txt");
  Root = ProgramFile("runs") + "/";
  InDir = Root + "in/";
  OutDir = Root + "out/";
  BakDir = Root + "bak/";
  Out2Dir = Root + "out2/";
  OutsideFile = ProgramFile("outside") + "/o.txt";
  std::filesystem::create_directories(ProgramFile("outside"));
  ParkedDir = ProgramFile("parked") + "/";
  std::filesystem::create_directories(ParkedDir);
  ResetTrees(false);
  RestoreStartState();  // the first call keeps the start state, every later one puts it back
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input in(data, size);
  Crossings crossings(data, size);
  UsersFiles users(data, size);
  ContinueCrossings continues(data, size);
  ContinueStops stops(data, size);
  Summaries summaries(data, size);
  PauseEnds pauseEnds(data, size);
  NewRunEnds newRunEnds(data, size);
  for (int k = 0; k < kCasesPerInput; ++k) {
    Case c = Read(in);
    crossings.Take(c);
    users.Take(c);
    continues.Take(c);
    stops.Take(c);
    summaries.Take(c);
    pauseEnds.Take(c);
    newRunEnds.Take(c);
    EditorRun(c);
    PageRun(c);
    PageRunPausedInAStep(c);
  }
  return 0;
}
