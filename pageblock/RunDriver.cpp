#include "pageblock/RunDriver.h"

#include <QDateTime>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>
#include <system_error>

#include "context/BoundaryRows.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/DirectStep.h"
#include "context/DirectStepCore.h"
#include "context/LineInterpreter.h"
#include "context/RowConditions.h"
#include "foundation/CodeTables.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ItemStop.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/ReplacementFile.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/EditRec.h"
#include "pageblock/InputWalk.h"
#include "pageblock/LineConvert.h"
#include "pageblock/LineCycle.h"
#include "pageblock/LineIO.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/ContinueRecord.h"
#include "pageblock/OutputPlacement.h"
#include "pageblock/RunFileNames.h"
#include "pageblock/PageRun.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunAnswers.h"
#include "pageblock/RunOptions.h"
#include "pageblock/RunProgress.h"
#include "pageblock/WorkFiles.h"

namespace fs = std::filesystem;

std::string CurrentFileType;
std::function<void()> ClearStepDialog;
std::function<void()> CloseStepDialog;
std::function<bool()> WritePauseFiles;

namespace {

const char* const kCrLf = "\r\n";

// The protocol's line for a run stopped while a step ran: by an error of its table, by Esc, the
// page block's close or a signal, or ended by "Закончить".
std::string StopLine(const TEditRec& e) {
  if (!e.StopError.empty()) return ProtocolText("~~~ Сеанс прерван из-за ошибок редактирования ~~~");
  if (e.FinishedByUser) return ProtocolText("~~~ Сеанс закончен пользователем ~~~");
  return RunStopText(e, TStopSaid::ProtocolLine);
}

// The protocol's lines for a run stopped while a step ran. A pause is the user's stop, whose line
// the pause wrote already: nothing follows it.
void ProtocolStop(const TEditRec& e) {
  if (e.PausedByUser) return;
  AppendProtocolLine("");
  AppendProtocolLine(StopLine(e));
}

// What the text of a file whose code page "Auto" cannot tell looks like, as its question says.
std::string UntoldText(TUntold untold) {
  switch (untold) {
    case TUntold::DamagedUtf8: return TranslateStr("Текст похож на UTF-8, но часть его байтов в UTF-8 не читается.");
    case TUntold::FewUtf8: return TranslateStr("Текст похож на UTF-8, но его немногие знаки могут быть и словом DOS.");
    case TUntold::FramedBoth: return TranslateStr("В тексте рамки из псевдографики и DOS, и KOI8R.");
    case TUntold::FramedDos:
      return TranslateStr("Рамки текста нарисованы псевдографикой DOS, а его буквы этого не подтверждают.");
    case TUntold::FramedKoi:
      return TranslateStr("Рамки текста нарисованы псевдографикой KOI8R, а его буквы этого не подтверждают.");
    case TUntold::WinOrDos: return TranslateStr("Текст читается почти одинаково в WIN1251 и в DOS.");
    case TUntold::WinOrKoi: return TranslateStr("Текст читается почти одинаково в WIN1251 и в KOI8R.");
    case TUntold::DosOrKoi: return TranslateStr("Текст читается почти одинаково в DOS и в KOI8R.");
    case TUntold::FewLetters:
    case TUntold::Nothing: break;
  }
  return TranslateStr("В тексте слишком мало русских букв, чтобы узнать его кодировку.");
}

// The protocol's lines of the rows whose replacement the file's code page refuses: "~~Контекст не
// применен, знака ..." (the editor's message: "Контекст не применяется, знака ...").
std::string RefusalText(const std::string& search, char missing, CyrPage page, bool editor) {
  const std::string sign = "\"" + std::string(1, missing) + "\"";
  if (editor)
    return TranslateStr("Контекст не применяется, знака ") + sign + TranslateStr(" нет в кодировке файла ") +
           CyrPageName(page) + ":" + kCrLf + search;
  return ProtocolText("~~Контекст не применен, знака ") + sign + ProtocolText(" нет в кодировке файла ") +
         CyrPageName(page) + ": " + search;
}

// The code and case pages convert each line whole, in one step: there is no place in the line
// to go on from.
bool ConvertsWholeLines(const TEditRec& e) { return !e.EditorDriven && (e.PageIndex == 1 || e.PageIndex == 2); }

// Whether the output of a file is held in memory and written at its end: that of an ordinary
// run. A table that searches line breaks writes through the binary-safe output, which keeps its
// own line ends.
bool HoldsFileOutput(const TEditRec& e) {
  return !e.SummaryFileOn && !e.OutputUtf16 && !e.EditorDriven && !e.BinaryFile && !ContextHasCR && !ContextHasLF;
}

int RunDepth = 0;
bool FreeDeferred = false;

void Protocol(const std::string& line) { AppendProtocolLine(line); }

// The time of day as a day fraction, as the statistics keep it.
double Now() {
  const QTime t = QTime::currentTime();
  return t.msecsSinceStartOfDay() / (24.0 * 3600.0 * 1000.0);
}

// The seconds of the span in hand, as the statistics add them.
long double SpanSeconds(double since) { return (Now() - since) * 24 * 3600; }

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(ToFsPath(path), ec));
}

// The program's I/O message for a failure met by the driver's own file accesses.
std::string IoMessage(const FileIoError& err) {
  std::string t = TranslateStr("Ошибка ввода/вывода N");
  if (err.code == 2) return t + "2 :" + kCrLf + err.fileName + kCrLf + TranslateStr("(файл не найден)");
  if (err.code == 3) return t + "3 :" + kCrLf + err.fileName + kCrLf + TranslateStr("(ошибочное имя файла)");
  return t + std::to_string(err.code) + " :" + kCrLf + err.fileName;
}

// Asks a question of the run: a replay takes the answer recorded for it, a recording keeps it.
UiAnswer Ask(const std::string& text, UiAnswer unattended) { return AskRunQuestion(text, unattended); }

// Whether no row of the compiled table can read the held output lines: only block functions
// read, measure or cut them (and the return from a group they call), so a table may hold its
// output as text when no replacement holds an expression (group references only), no search
// an expression operand, no row condition names a block function and no boundary row runs.
// Edit blocks alone collect their lines apart from the output.
bool SearchHasOperand(const TSearchPat1& pat) {
  for (const SearchElem& el : pat.Elems)
    if (el.Kind == SearchElemKind::Operand || (el.Sub && SearchHasOperand(*el.Sub))) return true;
  return false;
}

bool TableReadsNoHeldLines() {
  for (size_t k = 0; k < SearchPatList.size(); ++k) {
    const TSearchPat1& s = *SearchPatList[k];
    if (s.Text.rfind("<!", 0) == 0 || RowConditionNamesBlocks(static_cast<int>(k)) || SearchHasOperand(s))
      return false;
    if (k < ReplacePatList.size() && ReplacePatList[k])
      for (const ReplaceElem& el : ReplacePatList[k]->Elems)
        if (el.Kind == ReplaceElemKind::GroupSpec && el.Text != "*" && !IsDigits(el.Text)) return false;
  }
  return true;
}

// The size of an input file, from the walk's image of it while that holds (held: that was just
// checked).
std::int64_t SizeOfInput(const std::string& file, bool held) {
  return held || RunInputImage.Holds(file) ? static_cast<std::int64_t>(RunInputImage.Bytes().size())
                                           : FileSizeOf(file);
}
std::int64_t SizeOfInput(const std::string& file) { return SizeOfInput(file, false); }

// The bytes of the held output last written into a work file: when the work file replaced its
// input file, they are the image of the file as it now lies, and the statistics count its lines
// from them instead of reading it back.
std::string WrittenText;
const TKeptStartState kKeptForTests(CurrentFileType, ClearStepDialog, CloseStepDialog, WritePauseFiles, RunDepth,
                                    FreeDeferred, WrittenText);

// Where the next step goes after a part of the algorithm.
enum class Next {
  Lines,       // the line cycle of the current file
  FileEnd,     // end of the file: held output, end boundary, placement (steps 9 to 12)
  Summary,     // the file's protocol summary (step 13)
  NextFile,    // the next file (steps 14 and 15)
  PassOn,      // straight to the walk, the file passed over (step 15)
  EndByUser,   // finished or stopped (step 16)
  RunEnd,      // the run's end rows and summary file (step 17)
  Report,      // final reporting (step 18)
  Return,      // back to the caller: a decision waits
  Abort,       // the record is gone
};

class Session {
 public:
  explicit Session(TEditRec& e) : e_(e) {}
  void Run();

 private:
  std::string CurrentFile() const { return GetCurrentFileDir(true) + e_.CurrentFileName; }
  bool SingleInput() const;
  void ChooseWorkFile();
  Next StartFile();
  Next FileChecks();
  Next FitTableToFilePage();
  bool Utf16File(const std::string& file, bool unmarked) const;
  Next EndFile();
  Next Summary();
  Next NextFile();
  Next PassOn();
  Next EndByUser();
  Next RunEnd();
  void Report();
  bool SaveHeld(const std::string& path);
  enum class Boundary { Done, Failed, Gone };
  Boundary RunBoundaryRows(int kind, bool showStatus, const char* where);
  // False when the work file could not take the rest (the error code is in RunOutput).
  bool CopyRestOfInput();
  bool CopyRestOfEditorText();
  void PlaceResult(bool trim);
  void AdoptWrittenText(const std::string& file);
  void StopWithError(const std::string& message);
  void TellWriteRefusals();

  TEditRec& e_;
  // The walk has just read the file in hand into its image, from its open descriptor, and
  // nothing has let time pass since (no question, no window events): its identity stands.
  bool walkImageFresh_ = false;
  // The result of the file in hand was not put in place (the protocol names it).
  bool resultKept_ = false;
};

bool Session::SingleInput() const {
  if (e_.EditorDriven) return true;
  if (e_.ByFileList || e_.NoPageStatus) return false;
  const int k = PageRunOptions.InputKind;
  return (e_.PageIndex == 0 || e_.PageIndex == 1) &&
         (k == InputFromClipboard || k == InputFromLeftList || k == InputFromRightList);
}

// Step 2: the work file of the current input file.
void Session::ChooseWorkFile() {
  const std::string path = CurrentRunWorkFile();
  e_.WorkFileName = path;
  NoteRunWorkFileOpened(path);
  // A run that only writes a protocol writes no file at all: its output goes nowhere.
  RunOutput.Bind(e_.ProtocolOnly && !e_.SummaryFileOn ? std::string("/dev/null") : path);
  // The rewritten text of an editor run outlives the run: the editor takes it and deletes it.
  if (!e_.SummaryFileOn && !e_.EditorDriven) NoteRunWorkFile(path);
}

// Steps 2 to 6: the start of a file (again at every call: the checks repeat nothing in effect).
Next Session::StartFile() {
  RecheckWorkProtocol();
  // A call that resumes the line in hand (a run answered find by find comes back at every find)
  // goes on in the work file its file started with: nothing that names it has changed since.
  const bool lineInHand = e_.PrevLineNumber > 0 && e_.LineNumber == e_.PrevLineNumber && !e_.WorkFileName.empty() &&
                          SameBytes(RunOutput.Path(), e_.WorkFileName);
  if (!lineInHand) ChooseWorkFile();
  // UTF-16 input looks binary to the byte count (zero bytes, no CR LF byte pairs), yet it is the
  // text a Unicode input converts: its lines are counted in units before the first is read, also
  // by a continue that goes on inside the file (whose walk counted its bytes).
  if (e_.InputUtf16 && e_.PrevLineNumber == 0) {
    bool noLineEnd = false;
    const std::int64_t lines = CountUnicodeLines(CurrentFile(), noLineEnd, e_.InputLineEnd == "\n");
    if (lines >= 0) {
      e_.FileLineCount = static_cast<int>(std::min<std::int64_t>(lines, std::numeric_limits<int>::max()));
      e_.NoFinalLineEnd = noLineEnd;
    }
    e_.BinaryFile = false;
  }
  // 3. Output of an ordinary run is held in memory and written at the file's end.
  if (e_.NewOutputPending) {
    HoldOutputLines = false;
    e_.HoldingEnded = false;
    if (HoldsFileOutput(e_)) {
      ClearHeldOutput();
      HoldOutputLines = true;
    }
  }
  // 5. The start boundary rows.
  if (e_.PageIndex == 0 && !e_.EditorDriven && StartBoundaryPending) {
    StartBoundaryPending = false;
    // Rows that run may ask or let events happen: the file is asked about again afterwards.
    if (walkImageFresh_ && BoundaryRowsDue(BoundaryStart)) walkImageFresh_ = false;
    FlushRunOutput();
    switch (RunBoundaryRows(BoundaryStart, InBoundaryContexts, "Ошибка в начальном граничном")) {
      case Boundary::Gone: return Next::Abort;
      case Boundary::Failed: return Next::Report;
      case Boundary::Done: break;
    }
    FirstFileOfRun = false;
  }
  // 6. The table row a resumed call goes on with.
  if (SetcnPending) {
    if (e_.StepMode != StepStart && e_.StepMode != StepReplaceOnce && e_.StepMode != StepSkipOnce) SetcnPending = false;
    e_.RowIndex = std::max(std::atoi(SetcnShift.c_str()) - 1, 0);
  } else if (!e_.GroupFlags.empty()) {
    RestartTableRow(false);
  }
  return FileChecks();
}

// Step 7: the checks before the next line.
Next Session::FileChecks() {
  // 7.1 Finishing in the middle of a file: the line as edited so far goes into the work file, and
  // the question of step 16 decides what becomes of the edited part.
  if (e_.StepMode == StepFinish || (e_.StepMode == StepStop && !e_.StopRequested)) {
    if (e_.EditorDriven && EditorFileRewrite && e_.LineNumber == e_.PrevLineNumber && !e_.InputLine.empty()) {
      // The rewritten text keeps the line in hand as edited so far; the rest is copied at the end.
      if (WriteCycleLine(e_.InputLine, true)) return Next::RunEnd;
      e_.RewrittenLines = e_.LineNumber;
    }
    // The editor's line in hand keeps the replacements taken in it before the finish.
    if (e_.EditorDriven && !EditorFileRewrite && e_.LineNumber == e_.PrevLineNumber && e_.LineChanged &&
        e_.InputLine != e_.SavedInputLine && WriteEditLine(RunOutput, e_.InputLine)) {
      e_.StepMode = StepStop;
      return Next::RunEnd;
    }
    if (!e_.EditorDriven && e_.LineChanged && !e_.InputLine.empty() && e_.InputLine != e_.SavedInputLine &&
        WriteCycleLine(e_.InputLine, true))
      return Next::RunEnd;
    return Next::NextFile;
  }
  if (e_.EditorDriven) return FitTableToFilePage();
  // 7.2 The input file. Its identity is checked once here, at its start: the walk's image of it
  // still holds it (or not), and so its size, code page and lines come from the image. An image
  // the walk has just read stands as it is (its identity came from the open file); one read
  // before the run was entered is asked about. A question put meanwhile lets time pass, and the
  // check is made again after it.
  const std::string file = CurrentFile();
  const std::string shown = ShortenPath(file, 40);  // the name as the questions give it
  auto checkIdentity = [&] { return e_.InputImageChecked = RunInputImage.Holds(file); };
  const bool fresh = std::exchange(walkImageFresh_, false) && RunInputImage.IsOf(file);
  if (fresh) e_.InputImageChecked = true;
  if (!fresh && !checkIdentity() && !Exists(file)) {
    ShowMsg(TranslateStr("Файл не существует") + kCrLf + shown + kCrLf + TranslateStr("Проверьте опцию ") +
                "\"" + TranslateStr("Режим замены") + "\"",
            2);
    e_.StepMode = StepStop;
    return Next::RunEnd;
  }
  // A UTF-16 file (its mark says so) is never read as single bytes: a conversion or a case change
  // would write its units as letters of a single-byte code page, and "Auto" would find too few
  // Russian letters in it. Only the code page's "Unicode_(UTF16)" reads it; every other run of the
  // code and case pages, and the context page under "Auto", leaves it as it is and says why (it is
  // no binary file to ask about). "Auto" knows UTF-16 without a mark too, by its units: read as
  // single bytes they are Latin letters and signs (the case page would change them). (A call that
  // resumes the file has read it already.)
  if (!e_.NoPageStatus && !e_.InputUtf16 && e_.PrevLineNumber == 0 &&
      (e_.PageIndex == 1 || e_.PageIndex == 2 || e_.InputCode == InCodeAuto) &&
      Utf16File(file, e_.InputCode == InCodeAuto)) {
    Protocol(ProtocolText("~~Файл в кодировке UTF-16 оставлен без изменений: ") + GetCurrentFileDir(false) +
             e_.CurrentFileName);
    return Next::PassOn;
  }
  // 7.3 Binary files: asked once per run.
  if (e_.BinaryFile) {
    if (e_.BinaryFilesChoice == 0) return Next::PassOn;
    // A replay asks nobody; it takes the answer its recording gave, where it gave one.
    if (e_.BinaryFilesChoice == -1 && (!ScriptRunning || ScriptAnswerWaits())) {
      const bool skip = Ask(TranslateStr("Файл ") + shown + TranslateStr(" двоичный") + kCrLf +
                                TranslateStr("Игнорировать поиск по двоичным файлам?"),
                            UiAnswer::Yes) == UiAnswer::Yes;
      e_.BinaryFilesChoice = skip ? 0 : 1;
      if (skip) return Next::PassOn;
      checkIdentity();
    }
  }
  // The file as the run begins it (not again when a call resumes inside it): a pause keeps this.
  // A file that another program changed while the run waited inside it (the run-step dialog)
  // no longer matches the lines read so far: written out it would lose what was added or keep
  // what was taken away. It is left as it is, with a message.
  if (e_.PrevLineNumber == 0) {
    InputFileStamp(file, e_.InputStampSize, e_.InputStampTime);
  } else if (e_.InputStampSize >= 0) {
    std::int64_t size = -1, time = 0;
    InputFileStamp(file, size, time);
    if (size != e_.InputStampSize || time != e_.InputStampTime) {
      ShowMsg(TranslateStr("Файл ") + shown + kCrLf + TranslateStr("изменен другой программой во время редактирования.") +
                  kCrLf + TranslateStr("Файл оставлен без изменений."),
              1);
      Protocol(ProtocolText("~~Файл изменен другой программой и оставлен без изменений: ") + file);
      e_.FileChanged = false;
      return Next::PassOn;
    }
  }
  // 7.4 Size; an empty file is asked about once per run.
  e_.FileSize = SizeOfInput(file, e_.InputImageChecked);
  if (e_.FileSize == 0) {
    Ui().Status(TranslateStr("Файл: ") + file + TranslateStr("  Строка: ") + " 0 / 0");
    if (!e_.EmptyFilesAccepted && (!ScriptRunning || ScriptAnswerWaits())) {
      const UiAnswer a = Ask(TranslateStr("Файл ") + shown + TranslateStr(" имеет размер 0") + kCrLf +
                                 TranslateStr("Прервать редактирование?"),
                             UiAnswer::No);
      e_.EmptyFilesAccepted = true;
      if (a == UiAnswer::Yes) {
        // The user ends the run here.
        e_.StepMode = StepFinish;
        return Next::NextFile;
      }
    }
    e_.EmptyFilesAccepted = true;
    return Next::PassOn;
  }
  // 7.6 The code page of the file ("Auto"), decided before its first line.
  if (!e_.NoPageStatus && e_.PageIndex <= 2 && e_.InputCode == InCodeAuto) {
    int verdict;
    TUntold untold = TUntold::Nothing;
    if (e_.InputImageChecked) {
      verdict = DetectCodePageOfText(RunInputImage.Bytes(), &untold);
    } else {
      std::ifstream in(ToFsPath(file), std::ios::binary);
      if (!in) throw FileIoError(IoResultCode(errno, file), file);
      verdict = DetectFileCodePage(in, kCodePageReadBlock, &untold);
    }
    int code = 0;
    if (verdict == CodePageDos) code = 1;
    else if (verdict == CodePageKoi) code = 2;
    else if (verdict == CodePageUndecided || verdict == CodePageUtf8) {
      // A file is never read in a code page guessed for it: a context run would change (or find)
      // in a 866 or KOI8-R file's box drawing the Windows-1251 characters of its bytes, and cut
      // the characters of a UTF-8 file into those of single bytes. Unless the user says how it is
      // coded, the file stays as it is and the protocol says why. The questions are those of a
      // run of the page also in a replay from the script window; a replay takes the answers it
      // recorded, and nobody answers a command-line replay past them.
      const bool utf8 = verdict == CodePageUtf8;
      auto leftAsItIs = [&] {
        Protocol(ProtocolText(utf8 ? "~~Файл в кодировке UTF-8 оставлен без изменений: "
                                   : "~~Кодировка файла не определена, файл оставлен без изменений: ") +
                 GetCurrentFileDir(false) + e_.CurrentFileName);
        return Next::PassOn;
      };
      // Esc on a question whose answers both read the file leaves the file as it is and stops the
      // run, as Esc stops it anywhere else.
      auto stoppedByEsc = [&] {
        leftAsItIs();
        e_.StopRequested = true;
        e_.StepMode = StepStop;
        return Next::NextFile;
      };
      if (RunQuestionUnanswered()) return leftAsItIs();
      // Esc leaves the UTF-8 file as "Да" does: going on would read it in a code page it is not in.
      if (utf8 &&
          AskRunQuestion(TranslateStr("Файл ") + shown + TranslateStr(" в кодировке UTF-8,") + kCrLf +
                             TranslateStr("а не WIN1251, KOI8R или DOS.") + kCrLf +
                             TranslateStr("Оставить файл без изменений?"),
                         UiAnswer::Yes, true) == UiAnswer::Yes)
        return leftAsItIs();
      // The question says what the text looks like; its default, Enter, leaves the file.
      if (!utf8) {
        const UiAnswer goOn = AskRunQuestion(TranslateStr("Кодировка файла ") + shown + kCrLf +
                                                 TranslateStr("не может быть определена однозначно.") + kCrLf +
                                                 UntoldText(untold) + kCrLf +
                                                 TranslateStr("Продолжить процесс редактирования?"),
                                             UiAnswer::No, false, true);
        if (goOn == UiAnswer::Cancel) return stoppedByEsc();
        if (goOn != UiAnswer::Yes) return leftAsItIs();
      }
      // Windows-1251, else KOI8-R or DOS: two questions of Yes and No, as a recording keeps them.
      const std::string title = TranslateStr("Установка кодировки файла ") + shown + " :" + kCrLf;
      const UiAnswer win = AskRunQuestion(title + TranslateStr("WIN1251 - в случае согласия (YES),") + kCrLf +
                                              TranslateStr("KOI8R или DOS - в случае несогласия (NO)"),
                                          UiAnswer::Yes, false, true);
      if (win == UiAnswer::Cancel) return stoppedByEsc();
      if (win == UiAnswer::Yes) {
        code = 0;
      } else {
        if (RunQuestionUnanswered()) return leftAsItIs();
        const UiAnswer koi = AskRunQuestion(title + TranslateStr("KOI8R - в случае согласия (YES),") + kCrLf +
                                                TranslateStr("DOS - в случае несогласия (NO)"),
                                            UiAnswer::Yes, false, true);
        if (koi == UiAnswer::Cancel) return stoppedByEsc();
        code = koi == UiAnswer::Yes ? 2 : 1;
      }
      checkIdentity();
    }
    e_.InputCode = code;
    if (e_.PageIndex == 0) e_.OutputCode = code == 0 ? 0 : code == 1 ? 3 : 4;
    if (!e_.EditorDriven) SetFileCodeNames(e_.PageIndex, code);
  }
  return FitTableToFilePage();
}

// Whether the file in hand is UTF-16 text: it begins with the mark of UTF-16 (FF FE, or FE FF for
// big-endian units) and holds whole units, or its units read as text after the mark (an odd
// last byte after them); without a mark (unmarked is true) only by its units (Utf16Text).
bool Session::Utf16File(const std::string& file, bool unmarked) const {
  std::string head;
  if (e_.InputImageChecked) {
    const std::string_view bytes = RunInputImage.Bytes();
    head = std::string(bytes.substr(0, kUtf16HeadBytes));
  } else {
    std::ifstream in(ToFsPath(file), std::ios::binary);
    head.resize(kUtf16HeadBytes);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
  }
  if (head.size() < 2) return false;
  const std::int64_t size = head.size() < kUtf16HeadBytes ? static_cast<std::int64_t>(head.size())
                                                          : SizeOfInput(file, e_.InputImageChecked);
  const bool marked = head.compare(0, 2, "\xFF\xFE", 2) == 0 || head.compare(0, 2, "\xFE\xFF", 2) == 0;
  if (marked) return size % 2 == 0 || Utf16Text(head, true);
  return unmarked && Utf16Text(head, false);
}

// 7.7 A context run's table as the file's text needs it: a KOI8-R or 866 text holds stand-ins
// for the code page's own characters, which no search character names, and a row that would
// write a character the code page lacks is refused for the file, as the file begins: the page
// block says so in the file's summary, the editor at once.
Next Session::FitTableToFilePage() {
  if (e_.PageIndex != 0) return Next::Lines;
  const CyrPage page = e_.EditorDriven ? (EditorRunText ? EditorRunText->TextPage() : CyrPage::Win)
                       : e_.InputCode == 1 ? CyrPage::Dos
                       : e_.InputCode == 2 ? CyrPage::Koi
                                           : CyrPage::Win;
  const std::vector<TPageRefusedRow> refused = UseContextListsForPage(page);
  if (e_.PrevLineNumber != 0) return Next::Lines;
  e_.PageRefusals.clear();
  e_.WriteRefusals.clear();
  std::string shown;
  for (const TPageRefusedRow& r : refused) {
    if (e_.EditorDriven) shown += (shown.empty() ? "" : kCrLf) + RefusalText(r.Search, r.Missing, page, true);
    else e_.PageRefusals.push_back(RefusalText(r.Search, r.Missing, page, false));
  }
  if (!shown.empty()) ShowMsg(shown, 1);
  return Next::Lines;
}

// The rows whose computed replacement the file's code page refused during the file join those
// refused as it began: in the file's summary, or in the editor's message.
void Session::TellWriteRefusals() {
  if (e_.WriteRefusals.empty()) return;
  const CyrPage page = ContextTextPage();
  std::string shown;
  for (const auto& [search, missing] : e_.WriteRefusals) {
    if (e_.EditorDriven) shown += (shown.empty() ? "" : kCrLf) + RefusalText(search, missing, page, true);
    else e_.PageRefusals.push_back(RefusalText(search, missing, page, false));
  }
  e_.WriteRefusals.clear();
  if (!shown.empty()) ShowMsg(shown, 1);
}

bool Session::SaveHeld(const std::string& path) {
  RunOutput.Bind(path);
  if (!SaveHeldOutputLines(RunOutput) || !RunOutput.Close()) {
    ReportRunOutputError(RunOutput);
    return false;
  }
  return true;
}

// The boundary rows of a file's start or end (where names the failure: "Ошибка в начальном
// граничном" or "Ошибка в конечном граничном" with "контексте таблицы редактирования"; none: the
// run's end rows, "Ошибка в конечном граничном" with "контексте таблицы контекстов").
Session::Boundary Session::RunBoundaryRows(int kind, bool showStatus, const char* where) {
  if (showStatus) ShowBoundaryStatus(kind == BoundaryEnd);
  ProcessBoundaryContexts(kind);
  if (!EDR) return Boundary::Gone;
  RunOutput.Close();
  if (!ReplaceFailed) return Boundary::Done;
  if (e_.StepMode == StepStop) {
    ProtocolStop(e_);
  } else {
    e_.StepMode = StepStop;
    const std::string error = where ? ProtocolText(where) + kCrLf + ProtocolText("контексте таблицы редактирования")
                                    : ProtocolText("Ошибка в конечном граничном") + kCrLf +
                                          ProtocolText("контексте таблицы контекстов");
    Protocol("");
    Protocol(error);
    // A failed boundary row stops the run as an error, never as an Esc.
    if (e_.StopError.empty()) e_.StopError = error;
  }
  return Boundary::Failed;
}

// Steps 9 to 12: the end of a file.
Next Session::EndFile() {
  // The placement may replace the input file: from here on its image is asked about again,
  // unless the bytes written are taken as the image of the file that replaced it.
  e_.InputImageChecked = false;
  // 9. Held output becomes the work file (only when there is something to place).
  bool writtenKept = false;
  if (HoldOutputLines) {
    const bool wanted = !e_.ProtocolOnly && (e_.FileChanged || e_.StepMode == StepTableStop);
    if (wanted && !SaveHeld(e_.WorkFileName)) {
      e_.StepMode = StepStop;
      return Next::EndByUser;
    }
    HoldOutputLines = false;
    // The statistics count the lines of a changed file as it lies after the run: from the bytes
    // written, when they are no more than the walk would hold of a file (a larger text is not
    // kept beside the next file's held output).
    if (wanted && e_.StatisticsOn && !ProtocolOff) {
      writtenKept = TakeHeldText(WrittenText) && WrittenText.size() <= RunInputImageLimit;
      if (!writtenKept) std::string().swap(WrittenText);
    } else {
      ClearHeldOutput();
    }
  } else if (!RunOutput.Close()) {
    ReportRunOutputError(RunOutput);
    e_.StepMode = StepStop;
    return Next::EndByUser;
  }
  // 10. A stopped file.
  if (e_.StepMode == StepStop) {
    TellWriteRefusals();
    if (!e_.StopError.empty()) {
      // The error that stopped the run: the lines of the row it was met in, or the error itself.
      Protocol("");
      if (e_.FileProtocolLines && e_.FileProtocolLines->Count() > 0) {
        for (int i = 0; i < e_.FileProtocolLines->Count(); ++i) Protocol((*e_.FileProtocolLines)[i]);
        e_.FileProtocolLines->Clear();
      } else {
        for (const std::string& line : SplitLines(e_.StopError)) Protocol(line);
      }
      Protocol(StopLine(e_));
    } else {
      ProtocolStop(e_);
    }
    Ui().BusyCursor(false);
    e_.StopRequested = true;
    return e_.EditorDriven ? Next::RunEnd : Next::Report;
  }
  // 11. The end boundary rows.
  if (e_.PageIndex == 0 && !e_.EditorDriven) {
    switch (RunBoundaryRows(BoundaryEnd, InBoundaryContexts, "Ошибка в конечном граничном")) {
      case Boundary::Gone: return Next::Abort;
      case Boundary::Failed:
        Ui().BusyCursor(false);
        e_.StopRequested = true;
        return Next::Report;
      case Boundary::Done: break;
    }
  }
  // 12. The result in place.
  if (!e_.EditorDriven && e_.StepMode != StepTableStop) {
    if (e_.NoPageStatus) {
      std::error_code ec;
      const std::string efout = ProgramFile(kRunOutputFile);
      RemoveOwnFile(efout);
      if (Exists(e_.WorkFileName)) MoveEntry(ToFsPath(e_.WorkFileName), ToFsPath(efout), ec);
    } else if (e_.PageIndex != 0 || !e_.SummaryFileOn) {
      PlaceResult(true);
      if (writtenKept && LastPlacedTarget() == CurrentFile()) AdoptWrittenText(CurrentFile());
    }
  }
  if ((!e_.NoPageStatus && SingleInput()) || e_.EditorDriven) {
    Protocol("");
    Protocol(">>> " + ProtocolText("( найдено контекстов: ") + std::to_string(e_.FoundCount) + " )");
    Protocol("");
    Protocol(ProtocolText("~~~ Конец сеанса редактирования ~~~"));
    e_.StepMode = StepFinish;
    return Next::RunEnd;
  }
  if (e_.FileChanged && !e_.NoPageStatus) {
    if (!e_.ChangedFilesGrid) {
      e_.ChangedFilesGrid = std::make_unique<TGridModel>();
      e_.ChangedFilesGrid->Rows = {{"", ""}, {"", ""}};
    }
    TGridModel& g = *e_.ChangedFilesGrid;
    if (g.Rows.size() < 2) g.Rows.resize(2, {"", ""});
    g.Rows.back() = {GetCurrentFileDir(false), e_.CurrentFileName};
    e_.ChangedFileMarks.resize(g.Rows.size() - 2);
    e_.ChangedFileMarks.push_back(e_.FileStartMark);
    g.Rows.push_back({"", ""});
  }
  return Next::Summary;
}

// Step 13: the file's summary in the protocol and the statistics.
Next Session::Summary() {
  TellWriteRefusals();
  // The run is done with the file: its progress keeps it (what lies at its path now).
  if (!e_.EditorDriven && !e_.NoPageStatus) NoteFileFinished(CurrentFile(), ResultsReplaceInputs());
  if (!ProtocolOff) {
    auto extraLines = [&] {
      if (!e_.FileProtocolLines) return;
      for (int i = 0; i < e_.FileProtocolLines->Count(); ++i) Protocol((*e_.FileProtocolLines)[i]);
      e_.FileProtocolLines->Clear();
    };
    // A conversion that met characters its target code page lacks says how many it wrote as "?".
    const std::string lost = e_.LostChars > 0
                                 ? ProtocolText("~~Знаков, которых нет в выходной кодировке, записано как \"?\": ") +
                                       std::to_string(e_.LostChars)
                                 : std::string();
    auto lostLine = [&] {
      if (!lost.empty()) Protocol(lost);
      // A UTF-16 input of odd size: its last byte is half a unit, no character of the text.
      if (e_.InputUtf16 && e_.FileSize % 2 != 0)
        Protocol(ProtocolText("~~Последний байт файла в кодировке UTF-16 (нечетное число байт) не прочитан"));
      for (const std::string& line : e_.PageRefusals) Protocol(line);
      e_.PageRefusals.clear();
    };
    if (e_.ProtocolKind == 0) {
      if (!e_.DirHeadingWritten) {
        Protocol(" ");
        Protocol(ProtocolText("~~Каталог: ") + GetCurrentFileDir(false));
        Protocol(" ");
        e_.DirHeadingWritten = true;
      }
      if (e_.FileAltered) {
        Protocol(ProtocolText("~~Файл изменен: ") + e_.CurrentFileName);
        e_.FileAltered = false;
      } else {
        Protocol(ProtocolText("~~Файл не изменен: ") + e_.CurrentFileName);
      }
      lostLine();
      extraLines();
    } else if ((e_.ProtocolKind == 2 && e_.FileChanged) || (e_.ProtocolKind == 3 && !e_.FileChanged)) {
      Protocol(GetCurrentFileDir(false) + e_.CurrentFileName);
      lostLine();
      extraLines();
    } else if (e_.ProtocolKind == 1 && e_.FileHeadingWritten) {
      lostLine();
    } else if (e_.ProtocolKind == 1 && !e_.PageRefusals.empty()) {
      // A file with nothing found is named for the rows refused in it.
      if (!e_.DirHeadingWritten) {
        Protocol(ProtocolText("~~Каталог: ") + GetCurrentFileDir(false));
        e_.DirHeadingWritten = true;
      }
      Protocol(ProtocolText("~~Файл не изменен: ") + e_.CurrentFileName);
      lostLine();
    }
    // A result that was not put in place is named, with where it lies, whatever the kind; so is
    // a backup, copy or result that took another name than its own.
    if (TakeRunFileNamesTold() || resultKept_) extraLines();
    resultKept_ = false;
    if (e_.StatisticsOn && !e_.Statistics.empty()) {
      TStatis& s = e_.Statistics[static_cast<size_t>(e_.StatisIndex)];
      bool irregular = false, noEnd = false;
      const std::string file = CurrentFile();
      // A file left as it was has the line count its start took (bytes, not UTF-16 units, and
      // not the editor's text): it is not read again. A changed one is counted as it lies now;
      // only its lines are asked for.
      const bool countKnown = !e_.FileChanged && !e_.InputUtf16 && !e_.EditorDriven;
      const std::int64_t lines = std::max<std::int64_t>(
          countKnown                    ? e_.FileLineCount
          : (e_.InputImageChecked && RunInputImage.IsOf(file)) || RunInputImage.Holds(file)
              ? CountTextLinesOnly(RunInputImage.Bytes())
                                      : CountFileLines(file, irregular, noEnd),
          0);
      if (e_.FileChanged) {
        ++s.ChangedFiles;
        s.LinesChanged += static_cast<int>(lines);
        s.BytesChanged += e_.FileSize;
      } else {
        ++s.UnchangedFiles;
        s.LinesUnchanged += static_cast<int>(lines);
        s.BytesUnchanged += e_.FileSize;
      }
    }
  }
  // What the file added is on disk before the next file begins: a continue ended outright is
  // taken up from there.
  if (!e_.EditorDriven && !e_.NoPageStatus) RecordFileFinished(CurrentFile());
  return Next::NextFile;
}

// A rewrite of the editor's text that stopped early: the lines it has not written go into the
// work file as the editor holds them, so the text it gives back is whole.
bool Session::CopyRestOfEditorText() {
  if (!EditorRunText) return true;
  ContextHasCR = ContextHasLF = false;
  RunOutput.Bind(e_.WorkFileName);
  if (!RunOutput.OpenAppend()) return false;
  for (int n = std::max(e_.RewrittenLines + 1, 1); n <= EditorRunText->LineCount(); ++n)
    if (!RunOutput.Write(EditorRunText->FileLine(n, true))) return false;
  return true;
}

// The lines of the input after the current one go into the work file unchanged (a block function
// ended the file early).
bool Session::CopyRestOfInput() {
  std::string line;
  int n = e_.LineNumber + 1;
  const std::string file = CurrentFile();
  RunOutput.Bind(e_.WorkFileName);
  if (!RunOutput.OpenAppend()) return false;
  bool cont = e_.PrevLineNumber != 0;
  for (; !ReadFileLineN(file, n, line, cont); ++n) {
    cont = true;
    if (!RunOutput.Write(line)) return false;
    if ((n < e_.FileLineCount || !e_.NoFinalLineEnd) && !RunOutput.Write(e_.InputLineEnd)) return false;
  }
  return RunOutput.Close();
}

// The work file written from WrittenText has replaced the input file: the bytes become the
// walk's image of it. The placement cut the line end written after a last line that had none;
// a file of another size than expected is not taken (it is read when it is needed).
void Session::AdoptWrittenText(const std::string& file) {
  size_t size = WrittenText.size();
  const std::string& end = e_.InputLineEnd;
  if (FinalLineEndToCut(e_) && size >= end.size() && WrittenText.compare(size - end.size(), end.size(), end) == 0)
    size -= end.size();
  // The identity was just taken: the file's summary counts from the image without asking again.
  e_.InputImageChecked = RunInputImage.Adopt(file, WrittenText, size);
}

// The file's result in place. One that cannot be placed leaves its input unchanged: the
// protocol and the statistics say so, and the closing box counts it.
void Session::PlaceResult(bool trim) {
  resultKept_ = false;
  if (CompleteOutputFile(RunOutput, trim)) return;
  e_.FileChanged = e_.FileAltered = false;
  ++e_.UnplacedResults;
  resultKept_ = true;
}

// Steps 14 and 15: the next file.
Next Session::NextFile() {
  for (;;) {
    if (!ScriptRunning) Ui().BusyCursor(false);
    if (e_.StepMode == StepTableStop) {
      if (Exists(e_.WorkFileName) && e_.FileChanged) {
        // A work file without the file's rest is never put in place of the file.
        if (CopyRestOfInput()) {
          PlaceResult(true);
        } else {
          ReportRunOutputError(RunOutput);
          RunOutput.Close();
          e_.FileChanged = e_.FileAltered = false;
          ++e_.UnplacedResults;
        }
      }
      e_.StepMode = SavedStepMode;
      continue;
    }
    if (e_.StepMode == StepFinish || e_.StepMode == StepStop) return Next::EndByUser;
    if (!e_.SummaryFileOn) RemoveRunWorkFile(e_.WorkFileName);
    // "До конца текущего файла" ends with its file, in a replay too: the recorded codes that
    // follow answer the next file's finds as the user did.
    if (e_.StepMode == StepReplaceFile || e_.StepMode == StepSkipFile) e_.StepMode = StepStart;
    return PassOn();
  }
}

// Step 15: the walk hands over the next file.
Next Session::PassOn() {
  for (;;) {
    RunOutput.Close();
    if (!e_.SummaryFileOn) RemoveRunWorkFile(e_.WorkFileName);
    HoldOutputLines = false;
    ClearHeldOutput();
    const std::string prevDir = GetCurrentFileDir(true);
    if (NextListFile()) {
      if (!EDR) return Next::Abort;
      if (!e_.Statistics.empty())
        e_.Statistics[static_cast<size_t>(e_.StatisIndex)].Seconds += SpanSeconds(e_.SpanStart);
      Protocol("");
      Protocol(">>> " + ProtocolText("( найдено контекстов: ") + std::to_string(e_.FoundCount) + " )");
      Protocol("");
      if (e_.StatisticsOn) WriteEditStatistics();
      Protocol(ProtocolText("~~~ Конец сеанса редактирования ~~~"));
      return Next::RunEnd;
    }
    // A file the paused run this run continues had finished, met again (renamed behind the
    // paused file, or named twice), is not edited a second time.
    if (FinishedBeforePause(CurrentFile())) continue;
    // Nor is a file this run took in place met again under another name (a link to it, in the
    // input or to a file elsewhere): the protocol says it was the same file.
    if (const TFinishedFile* same = TakenUnderAnotherName(CurrentFile())) {
      if (!ProtocolOff)
        Protocol(ProtocolText("~~Тот же файл, что и ") + same->Path + ProtocolText(", повторно не редактируется: ") +
                 CurrentFile());
      continue;
    }
    // A continue that went back to a file of the list of changed files edits a file the paused
    // run had edited in place from its original, which comes back from its backup first.
    switch (PutOriginalBack(CurrentFile())) {
      case TRedo::Failed: e_.StepMode = StepStop; return Next::EndByUser;
      case TRedo::Restored: RecountCurrentFile(CurrentFile()); break;
      case TRedo::None: break;
    }
    ++e_.ProgressCount;
    ++CurrentListRow;
    Ui().Progress(e_.ProgressCount, e_.GaugeMax, {});
    ItemStarting();
    e_.FileHeadingWritten = false;
    ResetEditFileState();
    e_.ProgressBase = e_.ProgressOffset = 0;
    e_.FileAltered = false;
    const std::string file = CurrentFile();
    // The walk has just read the file into its image (or could not, and cleared the image).
    const bool held = WalkCountsLines && RunInputImage.IsOf(file);
    e_.InputLineEnd = e_.InputUtf16 ? UnicodeLineEnd(file) : held ? TextLineEndOf(RunInputImage.Bytes()) : TextLineEnd(file);
    walkImageFresh_ = held;
    CloseLineReaders();
    if (PageRunOptions.PageInputCode == (e_.PageIndex == 1 ? InCodeAuto : 3)) e_.InputCode = InCodeAuto;
    if (!e_.EditorDriven) {
      // The code page of a file left to "Auto" is not known before the file is read.
      if (e_.InputCode == InCodeAuto) SetFileCodeNames(e_.PageIndex, InCodeAuto);
      if (ClearStepDialog) ClearStepDialog();
    }
    const std::string dir = GetCurrentFileDir(true);
    if (e_.StatisticsOn && !e_.Statistics.empty() && dir != prevDir) {
      e_.Statistics[static_cast<size_t>(e_.StatisIndex)].Seconds += SpanSeconds(e_.SpanStart);
      e_.SpanStart = Now();
      TStatis fresh;
      fresh.DirName = dir;
      e_.Statistics.push_back(fresh);
      e_.StatisIndex = static_cast<int>(e_.Statistics.size()) - 1;
    }
    e_.FileStartMark = CurrentStatisMark();
    const std::string type = FileTypeOf(e_.CurrentFileName);
    const bool sameType = type == CurrentFileType;
    if ((e_.StepMode == StepReplaceType && !sameType) || (e_.StepMode == StepSkipType && sameType) ||
        e_.StepMode == StepSkipAll) {
      // Passed over unchanged: only its summary in the protocol.
      e_.FileSize = SizeOfInput(file);
      Summary();
      continue;
    }
    StartBoundaryPending = true;
    return Next::Lines;  // the caller starts the file at step 2
  }
}

// Step 16: finished or stopped by the user, or stopped by an error.
Next Session::EndByUser() {
  const std::string efout = ProgramFile(kRunOutputFile);
  if (e_.StepMode == StepFinish) {
    Protocol("");
    Protocol(ProtocolText("~~~ Сеанс закончен пользователем ~~~"));
    if (HoldOutputLines && !HeldOutputEmpty() && !e_.ProtocolOnly) SaveHeld(e_.WorkFileName);
    HoldOutputLines = false;
    RunOutput.Close();
    std::error_code ec;
    const auto size = Exists(e_.WorkFileName) ? fs::file_size(ToFsPath(e_.WorkFileName), ec) : 0;
    if (!e_.NoPageStatus && !e_.EditorDriven && !e_.SummaryFileOn && !e_.ProtocolOnly &&
        PageRunOptions.OutputKind == OutputToDirectory &&
        !ec && size >= 1 &&
        Ask(TranslateStr("Сохранить отредактированную часть текущего файла?"), UiAnswer::No) == UiAnswer::Yes) {
      const std::string input = CurrentFile();
      std::string backup, wantedBackup;
      bool backedUp = true;
      // The original of a symbolic link is the file it leads to: it stays in its place, its backup
      // a second name of it (or a copy), and the edited part is written through the link, which
      // stays.
      std::error_code st;
      const bool link = fs::is_symlink(fs::symlink_status(ToFsPath(input), st));
      // The original becomes "name.bak"; the edited part takes its place only after that, and
      // the original comes back when the edited part cannot be placed. A file the run (or the
      // paused run it continues) replaced before is no original: its backup keeps the original.
      if (OutdirOptions.RegWorkInd == RegWorkToSourceDir && !RunKeepsOriginal(input)) {
        const size_t dot = e_.CurrentFileName.rfind('.');
        // A file under the backup's name (a user's own, or an older backup) stays: the backup
        // takes a name that is free.
        const TRunFileNames names = BackupNames(
            GetCurrentFileDir(true) + (dot == std::string::npos ? e_.CurrentFileName : e_.CurrentFileName.substr(0, dot)) +
                ".bak",
            input + ".bak");
        for (int tries = 0; tries < 64; ++tries) {
          backup = FreeRunFileName(TRunFileKind::Original, input, names, TNameTaken::Stays);
          ec.clear();
          if (!link) {
            if (RenameAsNew(ToFsPath(input), ToFsPath(backup), ec) || ec != std::errc::file_exists) break;
            continue;
          }
          const fs::path original = FileNameLeadsTo(ToFsPath(input));
          if (LinkAsNew(original, ToFsPath(backup))) break;
          if (errno == EEXIST) {
            ec = std::make_error_code(std::errc::file_exists);
            continue;
          }
          if (CopyAsNew(original, ToFsPath(backup), ec) || ec != std::errc::file_exists) break;
        }
        backedUp = !ec;
        if (backedUp) {
          NoteRunBackup(backup, input);
          wantedBackup = names(0);
        } else {
          ShowMsg(TranslateStr("Не удалось переименовать файл") + kCrLf + input + " (IO=" +
                      std::to_string(IoResultCode(ec.value(), input)) + ")",
                  2);
        }
      }
      if (backedUp) {
        const bool wasChanged = e_.FileChanged, wasTouched = e_.LineTouched;
        e_.FileChanged = e_.LineTouched = true;
        const bool placed = CompleteOutputFile(RunOutput, false);
        if (!placed) ++e_.UnplacedResults;
        e_.FileChanged = wasChanged;
        e_.LineTouched = wasTouched;
        if (!backup.empty() && !Exists(input)) {
          RenameAsNew(ToFsPath(backup), ToFsPath(input), ec);
          if (!ec) ForgetRunBackup(backup);
        } else if (!placed && !backup.empty() && link) {
          // The link's file stays as it was: its second name is no backup of anything.
          RemoveOwnFile(backup);
          ForgetRunBackup(backup);
        }
        // The backup that stays, under a name other than the one it was to take, is named.
        if (!backup.empty() && Exists(backup) && backup != wantedBackup)
          TellRunFileName(TRunFileKind::Original, wantedBackup, backup);
        if (e_.FileProtocolLines) {
          for (int i = 0; i < e_.FileProtocolLines->Count(); ++i) Protocol((*e_.FileProtocolLines)[i]);
          e_.FileProtocolLines->Clear();
        }
        TakeRunFileNamesTold();
      }
    }
  } else if (e_.StepMode == StepStop) {
    // A pause is the user's stop: its line is in the protocol already, written before the
    // protocol was kept for a continuation; no other closing line follows it.
    if (!e_.PausedByUser) {
      Protocol("");
      Protocol(e_.StopRequested ? ProtocolText("~~~ Сеанс прерван пользователем ~~~")
                                : ProtocolText("~~~ Сеанс прерван из-за ошибок редактирования ~~~"));
    }
    // The editor's text stays as the run left it: no partial output is kept. A page's pause has
    // written the partial output of the file in hand with its other files, as one record
    // (PauseRecord.h); a stop that is no pause writes none over it. The self-test's run keeps it
    // for the user.
    if (!e_.StopRequested && !e_.EditorDriven && e_.NoPageStatus) {
      if (HoldOutputLines && HeldOutputSpilled()) {
        RunOutput.Bind(e_.WorkFileName);
        JoinSpilledOutput(RunOutput);
      }
      RunOutput.Close();
      std::error_code ec;
      RemoveOwnFile(efout);
      if (Exists(e_.WorkFileName) && !e_.SummaryFileOn) {
        MoveEntry(ToFsPath(e_.WorkFileName), ToFsPath(efout), ec);
      } else if (HoldOutputLines && !HeldOutputEmpty()) {
        TRunOutput out;
        out.Bind(efout);
        if (!SaveHeldOutputLines(out) || !out.Close()) ShowMsg(RunIoErrorText(out.Error()), 2);
      } else {
        WriteFileAtomic(efout, OutputFileMark());  // nothing of the file written yet but its mark
      }
    }
  }
  HoldOutputLines = false;
  return Next::RunEnd;
}

// Step 17: the run's end.
Next Session::RunEnd() {
  if (e_.EditorDriven) {
    // The editor's text has no summary: the rows whose computed replacement its code page refused
    // are told as the run ends, before the editor says how it ended.
    TellWriteRefusals();
    // The rewritten text is whole only when every byte of it reached the work file; a failure
    // not reported yet (the rest's copy, the last buffered bytes) is reported here, once.
    bool whole = !EditorRewriteFailed && !RunOutput.Lost();
    if (EditorFileRewrite && whole && (e_.StepMode == StepStop || e_.StepMode == StepFinish))
      whole = CopyRestOfEditorText();
    whole = RunOutput.Close() && whole && !RunOutput.Lost();
    if (EditorFileRewrite && !whole) ReportRunOutputError(RunOutput);
    return Next::Report;
  }
  RunOutput.Close();
  if (e_.PageIndex == 0) {
    RunEndReached = true;
    const bool stopping = e_.StepMode == StepStop;
    switch (RunBoundaryRows(BoundaryEnd, InBoundaryContexts, nullptr)) {
      case Boundary::Gone: return Next::Abort;
      case Boundary::Failed:
        if (!stopping) {
          e_.StopRequested = true;
          Ui().BusyCursor(false);
        }
        return Next::Report;
      case Boundary::Done: break;
    }
    if (e_.ProtocolKind == 5) SaveTotalProtocol();
    // A run that leaves a pause (its own, or, a continue stopped, the one it continues) delivers
    // no summary: the pause holds it, and the run that goes on delivers it whole into the run's own
    // file, as the run without the pause does.
    const bool leavesPause =
        stopping && (e_.PausedByUser || (e_.ContinuesPause && !e_.FinishedByUser && !e_.NoPageStatus));
    if (e_.SummaryFileOn && !leavesPause) {
      RunOutput.Bind(ProgramFile(kSummaryFile));
      const bool placed = CompleteOutputFile(RunOutput, true);
      if (!placed) ++e_.UnplacedResults;
      // The protocol says what was not written and where it lies, or the free name the summary
      // took in the place of a file that stands under its own, as it does for a file.
      if (!placed || TakeRunFileNamesTold()) {
        if (e_.FileProtocolLines) {
          for (int i = 0; i < e_.FileProtocolLines->Count(); ++i) Protocol((*e_.FileProtocolLines)[i]);
          e_.FileProtocolLines->Clear();
        }
      }
    }
  }
  return Next::Report;
}

// Step 18: final reporting.
void Session::Report() {
  if (e_.ProtocolKind == 5 && e_.PageIndex == 0) SaveTotalProtocol();
  if (CloseStepDialog) CloseStepDialog();
  if (e_.StepMode == StepStop || e_.StepMode == StepFinish) CloseEditSearches();
  RunOutput.Close();
  CloseLineReaders();
  RemoveRunWorkFiles();
  HoldOutputLines = false;
  ClearHeldOutput();
  HeldAsText = false;
  // The file an error of the table stopped the run in, named with the error.
  const std::string stoppedIn = !e_.StopError.empty() && !e_.CurrentFileName.empty() ? CurrentFile() : std::string();
  // The walk is over whatever ended the run: a caller sees an empty directory stack.
  if (e_.LDir) e_.LDir->Clear();
  e_.DirMarks.clear();
  if (e_.EditorDriven) {
    // The editor says itself how its search or replacement ended; only a stop is shown here,
    // and the error that stopped it.
    if (e_.StepMode == StepStop) {
      e_.StopRequested = false;
      Ui().Status(TranslateStr("Процесс поиска/замены контекстов прерван"));
      if (!e_.StopError.empty()) ShowMsg(e_.StopError, 2);
    }
    return;
  }
  if (e_.NoPageStatus) {
    if (!ScriptRunning) Ui().Status(TranslateStr("Процесс редактирования закончен"));
    return;
  }
  if (e_.StepMode == StepStop || e_.StepMode == StepFinish) {
    // "Закончить" that stopped a running step: the run was ended by the user, as "Закончить"
    // between steps ends it. Its command line keeps the finish; where in the step it came, it cannot.
    const bool finishInStep = e_.StopRequested && e_.FinishedByUser && !e_.PausedByUser;
    if (finishInStep) {
      e_.StopRequested = false;
      RecordRunStep(StepFinish);
    }
    // A pause that stopped a running step is the user's pause, no Esc: it ends as a pause
    // between steps ends.
    // One that stands for a stop by Esc or by the window's close is told as that stop.
    if (e_.PausedByUser) e_.StopRequested = e_.PauseForStop;
    if (!e_.StopError.empty()) {
      // An error of the table stopped the run: the status line and the box (a replay's console)
      // say so and name it, and the file it was met in.
      e_.StopRequested = false;
      const std::string text = TranslateStr("Процесс редактирования прерван из-за ошибок редактирования");
      Ui().Status(text);
      ShowMsg(text + ":" + kCrLf + e_.StopError + (stoppedIn.empty() ? "" : kCrLf + TranslateStr("Файл: ") + stoppedIn), 2);
    } else if (e_.StopRequested) {
      e_.StopRequested = false;
      e_.StoppedByEsc = true;
      Ui().Status(RunStopText(e_, TStopSaid::Status));
    } else if (!ScriptRunning) {
      Ui().Status(TranslateStr("Процесс редактирования остановлен"));
      std::string text = TranslateStr("Редакторский диалог закончен");
      const std::string unrecorded = finishInStep ? UnrecordedText(TUnrecorded::FinishInStep) : std::string();
      if (!unrecorded.empty()) text += kCrLf + unrecorded;
      ShowMsg(text, 4);
    }
    return;
  }
  e_.ProgressCount = e_.GaugeMax;
  Ui().Progress(e_.ProgressCount, e_.GaugeMax, {});
  if (!ScriptRunning) {
    Ui().Status(TranslateStr("Процесс редактирования закончен"));
    std::string text = TranslateStr("Редакторский диалог закончен");
    if (e_.PageIndex == 0)
      text += kCrLf + TranslateStr("( найдено контекстов: ") + std::to_string(e_.FoundCount) + " )";
    if (e_.UnplacedResults > 0)
      text += kCrLf + TranslateStr("Результаты не записаны на место (см. протокол): ") +
              std::to_string(e_.UnplacedResults);
    ShowMsg(text, 4);
  }
}

void Session::StopWithError(const std::string& message) {
  ShowMsg(message, 2);
  // The protocol says why the run stopped, before its closing line.
  if (!ProtocolOff) {
    Protocol("");
    for (const std::string& line : SplitLines(message)) Protocol(line);
  }
  e_.StepMode = StepStop;
  e_.StopRequested = false;
}

void Session::Run() {
  Next next = Next::Lines;
  bool fileStarted = false;
  // The protocol is checked once per file here; a return to the caller ends the hold.
  const WorkProtocolChecksHeld protocolHeld;
  try {
    if (!e_.RunEntered) {
      e_.RunEntered = true;
      if (e_.CurrentFileParts == nullptr) e_.CurrentFileParts = std::make_unique<TStringList>();
      if (e_.FileProtocolLines == nullptr) e_.FileProtocolLines = std::make_unique<TStringList>();
      if (!CheckRunCodePages()) {
        e_.StepMode = StepStop;
        Protocol("");
        Protocol(ProtocolText("~~~ Сеанс прерван из-за ошибок редактирования ~~~"));
        Report();
        return;
      }
      HeldAsText = e_.PageIndex != 0 || TableReadsNoHeldLines();
      // Nothing the direct step knew of another run's lines holds for this one's (a continued
      // run's line in hand included).
      ForgetKnownLines();
      if (!e_.EditorDriven && !e_.PassOverCurrentFile && e_.LDir && !e_.LDir->Empty())
        e_.InputLineEnd = e_.InputUtf16 ? UnicodeLineEnd(CurrentFile()) : TextLineEnd(CurrentFile());
      e_.SpanStart = Now();
      // The statistics of a walk begin with the directory of its first file.
      if (e_.StatisticsOn && !e_.Statistics.empty() && e_.Statistics[0].DirName.empty() &&
          e_.Statistics[0].FileName.empty())
        e_.Statistics[0].DirName = GetCurrentFileDir(true);
    }
    // 1. The current file is left as it is in the modes that skip files; one that has gone is
    // passed over without a word in the protocol.
    if (e_.PassOverCurrentFile) {
      e_.PassOverCurrentFile = false;
      e_.FileChanged = false;
      next = Next::PassOn;
    } else if (e_.StepMode == StepSkipType || e_.StepMode == StepSkipAll) {
      e_.FileChanged = false;
      next = Next::Summary;
    }
    for (;;) {
      switch (next) {
        case Next::Lines:
          if (!fileStarted) {
            fileStarted = true;
            next = StartFile();
            if (next == Next::Lines) continue;
            continue;
          }
          switch (RunLineCycle()) {
            case TLineCycleEnd::Interactive: return;
            case TLineCycleEnd::RecordGone: return;
            case TLineCycleEnd::RunEnd: next = Next::RunEnd; break;
            case TLineCycleEnd::FileEnd: next = Next::FileEnd; break;
          }
          if (next == Next::RunEnd && e_.StepMode == StepStop && !e_.StopRequested) next = Next::EndByUser;
          continue;
        case Next::FileEnd: next = EndFile(); continue;
        case Next::Summary: next = Summary(); continue;
        case Next::NextFile:
          next = NextFile();
          fileStarted = false;
          continue;
        case Next::PassOn:
          next = PassOn();
          fileStarted = false;
          continue;
        case Next::EndByUser: next = EndByUser(); continue;
        case Next::RunEnd: next = RunEnd(); continue;
        case Next::Report: Report(); return;
        case Next::Return:
        case Next::Abort: return;
      }
    }
  } catch (const FileIoError& err) {
    StopWithError(IoMessage(err));
  } catch (const fs::filesystem_error& err) {
    std::string name;
    FromFsPath(err.path1(), name);
    StopWithError(IoMessage(FileIoError(IoResultCode(err.code().value(), name), name)));
  }
  // An input/output failure ends the run as an error ending.
  if (!EDR) return;
  try {
    EndByUser();
    RunEnd();
  } catch (const std::exception&) {
  }
  Report();
}

}  // namespace

std::string CurrentRunWorkFile() {
  if (!EDR) return {};
  const TEditRec& e = *EDR;
  const int k = PageRunOptions.InputKind;
  const bool programFolder =
      e.NoPageStatus || e.EditorDriven ||
      ((e.PageIndex == 0 || e.PageIndex == 1) &&
       (k == InputFromClipboard || k == InputFromLeftList || k == InputFromRightList)) ||
      (e.PageIndex == 2 && LowerCaseRu(Trim(PageRunOptions.OutputField)) == "clipboard");
  if (e.SummaryFileOn) return ProgramFile(kSummaryFile);
  return RunWorkFilePath(programFolder ? ProgramDir() : GetCurrentFileDir(true));
}

std::string FileTypeOf(const std::string& name) {
  const size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : LowerCaseRu(name.substr(dot + 1));
}

bool EditRunActive() { return RunDepth > 0; }

void FreeEditRecWhenIdle() {
  if (RunDepth > 0) FreeDeferred = true;
  else FreeEditRec();
}

void RunEditSession() {
  if (!EDR) return;
  ++RunDepth;
  {
    // The page block's runs and the editor's tell a stop themselves once it is over (the
    // editor with how far its replacement got), whichever check saw the key: the scan of a line
    // or the check between lines. The self-test's is told by the walk that stopped.
    const bool toldBefore = EscStopToldByRun;
    EscStopToldByRun = EDR->EditorDriven || !EDR->NoPageStatus;
    Session session(*EDR);
    session.Run();
    EscStopToldByRun = toldBefore;
  }
  --RunDepth;
  if (RunDepth == 0 && FreeDeferred) {
    FreeDeferred = false;
    FreeEditRec();
  }
}

void TakeTypedOutputLine(const std::string& line) {
  if (!EDR) return;
  TEditRec& e = *EDR;
  if (ConvertsWholeLines(e)) {
    std::u16string wide;
    AnsiToWideCP(line, 1251, wide, true);
    TakeTypedConvertedLine(wide);
    return;
  }
  if (ContextHasCR || ContextHasLF) return;
  e.OutputLine = line;
  e.OutputEditedByHand = true;
}

void SearchFromCaret(int caret) {
  if (!EDR) return;
  TEditRec& e = *EDR;
  if (ConvertsWholeLines(e) || ContextHasCR || ContextHasLF || BackwardEditorRun(e)) return;
  e.LinePos = std::max(caret, 0) + 1;
}

void RunEditStep(int code) {
  if (!EDR) return;
  TEditRec& e = *EDR;
  // A long line held across the question takes the answer where it is held.
  const bool held = AnswerHeldFind(code);
  switch (code) {
    case StepReplaceOnce:
    case StepReplaceFile:
    case StepReplaceType:
    case StepReplaceAll:
      if (!held) AcceptProposedLine(e);
      e.RowIndex = 0;
      e.LineChanged = true;
      break;
    case StepSkipOnce:
      if (!held) RejectProposedLine(e);
      if (ConvertsWholeLines(e)) {
        // A conversion's line is left as it was read; the next line follows.
        e.LinePos = static_cast<int>(e.InputLine.size()) + 1;
      } else if (BackwardEditorRun(e)) {
        // Backward the line cycle has put the search before the refused occurrence already.
      } else {
        // The refused occurrence stays; the search goes on one character after its start.
        e.LinePos = (e.MatchStart > 0 ? e.MatchStart : e.OutputPos) + 1;
      }
      e.RowIndex = 0;
      break;
    case StepSkipType:
    case StepSkipAll:
      e.FileChanged = false;
      break;
    case StepStop:
      // A pause: the find that waits for this decision is proposed again when the run goes on.
      // "Приостановить" has written its files already (PauseEditRun).
      if (!std::exchange(e.PauseTaken, false)) {
        e.PauseAtFind = true;
        if (WritePauseFiles) (void)WritePauseFiles();
        e.PauseAtFind = false;
      }
      e.InputLine = e.SavedInputLine;
      break;
    default:
      break;
  }
  if (code == StepReplaceFile) RewriteRestOfEditorText();
  e.StepMode = code;
  e.FinishedByUser = code == StepFinish;
  // The line in hand stays found after the step: the replacements taken in it are written with
  // it, whatever the next press (a skip, "Закончить") does with the rest of it.
  RunEditSession();
  // A pause pressed during the step that met none of its boundaries before the step came to a
  // find (it came while the line was searched) is taken at that find, as between two steps; one
  // that came as the run ended has nothing to pause.
  if (EDR && std::exchange(EDR->PauseRequested, false) && EDR->LDir && !EDR->LDir->Empty() &&
      EDR->StepMode != StepStop && EDR->StepMode != StepFinish)
    PauseEditRun(false);
}

void ResumeFileOutput(const std::string& workFile) {
  if (!EDR) return;
  TEditRec& e = *EDR;
  e.NewOutputPending = false;
  e.HoldingEnded = false;
  HoldOutputLines = false;
  if (HoldsFileOutput(e)) HoldOutputAfter(workFile);
}

TStatisMark CurrentStatisMark() {
  TStatisMark mark;
  if (!EDR) return mark;
  const TEditRec& e = *EDR;
  mark.FoundCount = e.FoundCount;
  if (e.SummaryFileOn) {
    std::error_code ec;
    const auto size = fs::file_size(ToFsPath(ProgramFile(kSummaryFile)), ec);
    mark.OutputBytes = ec ? 0 : static_cast<std::int64_t>(size);
  } else {
    mark.OutputBytes = static_cast<std::int64_t>(e.GatheredOutput.size());
  }
  if (e.Statistics.empty()) return mark;
  mark.Entries = static_cast<int>(e.Statistics.size());
  mark.Last = e.Statistics.back();
  if (e.StatisticsOn) mark.Last.Seconds += SpanSeconds(e.SpanStart);
  return mark;
}

bool InputFileStamp(const std::string& file, std::int64_t& size, std::int64_t& timeNs) {
  struct stat st;
  if (::stat(ToFsPath(file).c_str(), &st) != 0) {
    size = -1;
    timeNs = 0;
    return false;
  }
  size = st.st_size;
  timeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

bool RewriteRestOfEditorText() {
  if (!EDR || !EditorRunText) return false;
  TEditRec& e = *EDR;
  if (!e.EditorDriven || EditorFileRewrite || EditorRunText->HexView() || ContextHasCR ||
      ContextHasLF || e.SearchDirection == 1 || e.SearchDirection == 3)
    return false;
  // The lines before the one in hand stand in the editor as the run left them.
  e.WorkFileName = CurrentRunWorkFile();
  RunOutput.Bind(e.WorkFileName);
  if (!RunOutput.Create()) {
    ShowMsg(RunIoErrorText(RunOutput.Error()), 2);
    return false;
  }
  const int upTo = std::min(e.LineNumber - 1, EditorRunText->LineCount());
  for (int n = 1; n <= upTo; ++n)
    if (!RunOutput.Write(EditorRunText->FileLine(n, true))) {
      ShowMsg(RunIoErrorText(RunOutput.Error()), 2);
      RunOutput.Close();
      RemoveRunWorkFile(e.WorkFileName);
      return false;
    }
  e.RewrittenLines = upTo;
  EditorRewriteFailed = false;
  e.NewOutputPending = false;
  EditorFileRewrite = true;
  return true;
}
