/*
 * Turns the values of window controls into the text lines of a script and adds them to the file
 * named by ScriptFileName. BeginScriptRecording has to succeed first: it sets that name, the
 * header counter ScriptMacroCounter and the ScriptRecording switch, which the recording calls then
 * share. A recorded operation is gathered into a TScriptRecord, and WriteScriptRecord writes its
 * header, parameters and command lines in that order. Parameter lines come from tables, where
 * LineValue decides each value by its kind and AddLines puts the label before it. File errors
 * travel up as a TScriptIo and are shown once, by the outermost recording call.
 */
#include "pageblock/ScriptWriter.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/CodeTables.h"
#include "foundation/CompilerAlarms.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

// Number of the last section header written. It is incremented before use, so a script started
// from 0 gets {1} as its first header.
int ScriptMacroCounter = 0;
std::function<bool(int page, TScriptPageParams& params)> PageScriptParamsSource;
const TKeptStartState kKeptForTests(ScriptMacroCounter, PageScriptParamsSource);

namespace {

const char* const kCrLf = "\r\n";

// The outcome of a failed access to the script file: the system's result code of errno (an
// unknown cause counts as an access error).
TScriptIo Failed(int err, const std::string& file) {
  // An empty name gives code 3. With no errno the code is 5 if the file exists and 2 if it does
  // not; otherwise errno is translated.
  TScriptIo io;
  io.File = file;
  if (file.empty()) io.Code = 3;
  else if (err == 0) io.Code = FileExists(file) ? 5 : 2;
  else io.Code = IoResultCode(err, file);
  // A failed access must not come back with code 0, so an untranslated cause becomes 5.
  if (io.Code == 0) io.Code = 5;
  return io;
}

TScriptIo AppendBytes(const std::string& bytes) {
  const std::string& file = ScriptFileName;
  if (file.empty()) return Failed(0, file);
  // Cleared so that a value left by an earlier call is not taken for the cause of this failure. If
  // the append sets none, Failed gets 0 and judges by whether the file exists.
  errno = 0;
  if (AppendToFile(file, bytes)) return {};
  return Failed(errno, file);
}

TScriptIo ReadScript(std::string& bytes) {
  const std::string& file = ScriptFileName;
  if (file.empty()) return Failed(0, file);
  errno = 0;
  if (ReadWholeFile(file, bytes)) return {};
  return Failed(errno, file);
}

// Anything other than exactly "1", including the empty value of a control that is missing, is
// written as "0".
std::string Flag(const std::string& value) { return value == "1" ? "1" : "0"; }

// The value of one line of a table, or false when the line is not written.
bool LineValue(const TScriptParamDef& d, const TScriptControls& c, std::string& value, std::string* warning) {
  switch (d.Kind) {
    // A control missing from the values is written as -1, which the replay takes as no item
    // chosen.
    case ScriptParamKind::Index: value = c.Value(d.Control, "-1"); return true;
    case ScriptParamKind::Flag: value = Flag(c.Value(d.Control)); return true;
    case ScriptParamKind::Text: value = EncodeLineBreaks(c.Value(d.Control), 0); return true;
    case ScriptParamKind::QueryFile: {
      const std::string query = c.Value(d.Control);
      // A query that cannot be resolved drops its line, and the text for the user goes out through
      // warning; the remaining lines are still produced.
      if (ScriptQueryFile(query, value)) return true;
      if (warning) *warning = ScriptQueryWarning(query);
      return false;
    }
    case ScriptParamKind::SummaryName:
      // The summary name depends on the check box alone: with cbSharfile_0 set, the line is
      // written even when the name is empty. The output name below is judged by its own text
      // instead.
      if (Flag(c.Value("cbSharfile_0")) != "1") return false;
      value = c.Value(d.Control);
      return true;
    case ScriptParamKind::OutputName:
      value = c.Value(d.Control);
      return !value.empty();
    case ScriptParamKind::LineRange:
      // With the box set and the fields holding " 5" and "20" the value is "5..20"; with the box
      // clear the fields are ignored and "1..-1" is written.
      value = Flag(c.Value(d.Control)) == "1"
                  ? Trim(c.Value("edDiap1_0")) + ".." + Trim(c.Value("edDiap2_0"))
                  : std::string("1..-1");
      return true;
    case ScriptParamKind::GridRows: {
      const auto g = c.Grids.find(d.Control);
      // A grid that is absent from the values counts as one with no rows, so the line is written
      // with 0.
      value = std::to_string(g == c.Grids.end() ? 0 : g->second.size());
      return true;
    }
    case ScriptParamKind::GridColumn: {
      std::string joined;
      const auto g = c.Grids.find(d.Control);
      if (g != c.Grids.end())
        for (size_t r = 0; r < g->second.size(); ++r) {
          // The separator goes in for each row after the first, even if the row lacks this column,
          // so that text n still belongs to row n. Rows {a, b} and {c} with column 1 give "b"
          // followed by CR LF and an empty text, which is then encoded into one line.
          if (r > 0) joined += kCrLf;
          const auto& row = g->second[r];
          if (static_cast<size_t>(d.Column) < row.size()) joined += row[static_cast<size_t>(d.Column)];
        }
      value = EncodeLineBreaks(joined, 0);
      return true;
    }
    case ScriptParamKind::Delimiter: value = EncodeMergeDelimiter(c.Value(d.Control)); return true;
    case ScriptParamKind::Operation: return false;
  }
  return false;
}

void AddLines(const std::vector<TScriptParamDef>& table, const TScriptControls& c, std::vector<std::string>& out,
              std::string* warning) {
  std::string value;
  for (const TScriptParamDef& d : table)
    if (LineValue(d, c, value, warning)) out.push_back(d.Label + value);
}

// Declared ahead because RecordScriptOperation and WriteScriptOperation call it before its
// definition, which stands in a second unnamed namespace block lower down.
bool WriteScriptRecord(const TScriptRecord& record);

// Stops at the first line that fails. The lines before it are already in the script and stay
// there.
TScriptIo WriteLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (TScriptIo io = WriteScriptLine(line); !io.Ok()) return io;
  return {};
}

}  // namespace

// def stands in for a missing control only; a control present with an empty text returns that
// empty text.
std::string TScriptControls::Value(const std::string& control, const std::string& def) const {
  const auto v = Values.find(control);
  return v == Values.end() ? def : v->second;
}

// A page outside 0..4 gives an empty operation, for which WriteScriptRecord writes no header and
// leaves the counter alone.
std::string ScriptPageOperation(int page) {
  switch (page) {
    case 0: return ScriptOpContexts;
    case 1: return ScriptOpCodes;
    case 2: return ScriptOpCase;
    case 3: return ScriptOpLists;
    case 4: return ScriptOpFiles;
    default: return {};
  }
}

// Operation X with number 3 gives "#[X] {3}". ScriptCounterOfLines finds the number again by the
// leading "#[" and the braces, so the two must change together.
std::string ScriptHeaderLine(const std::string& operation, int number) {
  return "#[" + operation + "] {" + std::to_string(number) + "}";
}

// An existing file of the given name wins over the system query name, which is compared without
// regard to case. file is set only when the result is true.
bool ScriptQueryFile(const std::string& query, std::string& file) {
  if (FileExists(query)) {
    file = query;
    return true;
  }
  // The system query file only once it has been saved: a replay could not load it before.
  if (LowerCaseRu(query) == LowerCaseRu(TranslateStr("Системный файл")) && FileExists(ProgramFile(kSystemQueryFile))) {
    file = ProgramFile(kSystemQueryFile);
    return true;
  }
  return false;
}

std::string ScriptQueryWarning(const std::string& query) {
  return TranslateStr("Заданное имя файла запроса") + kCrLf + "\"" + query + "\"" + kCrLf +
         TranslateStr("не допустимо в сценарии");
}

std::vector<std::string> ScriptPageParamLines(const TScriptPageParams& page, std::string* warning) {
  if (warning) warning->clear();
  std::vector<std::string> lines;
  // The page's own lines come before the bracketed output-directory block, since the block name is
  // what switches the replay to another group of numbers.
  AddLines(ScriptPageParamTable(page.Page), page.Controls, lines, warning);
  if (page.Page >= 0 && page.Page <= 2) {
    KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
    lines.push_back(std::string("[") + ScriptOutdirBlock + "]");
    KORVIX_STRING_ALARMS_ON
    AddLines(ScriptOutdirParamTable(), page.Outdir, lines, nullptr);
  }
  return lines;
}

std::vector<std::string> ScriptAuxParamLines(const std::string& blockName, const TScriptControls& values) {
  std::vector<std::string> lines;
  const std::vector<TScriptParamDef>* table = ScriptAuxParamTable(blockName);
  // An unknown block gives no lines at all, not even its bracketed name.
  if (!table) return lines;
  lines.push_back("[" + blockName + "]");
  AddLines(*table, values, lines, nullptr);
  return lines;
}

// Builds a single line from the label of the numbered table entry, using the page's table when
// block is empty. The value is added as it stands, without the encoding LineValue does; a number
// not in the table gives an empty string.
std::string ScriptRunParamLine(int page, const std::string& block, int number, const std::string& value) {
  const std::vector<TScriptParamDef>* table = block.empty() ? &ScriptPageParamTable(page) : ScriptAuxParamTable(block);
  if (table)
    for (const TScriptParamDef& d : *table)
      if (d.Number == number) return d.Label + value;
  return {};
}

// The replay trims parameter values, so a delimiter of one space would be lost; it is written as
// "#32" instead. Other delimiters, two spaces among them, pass unchanged.
std::string EncodeMergeDelimiter(const std::string& delimiter) { return delimiter == " " ? "#32" : delimiter; }
std::string DecodeMergeDelimiter(const std::string& value) { return value == "#32" ? " " : value; }

// ---- The writer ----

void ReportScriptIo(const TScriptIo& io) {
  if (io.Ok()) return;
  ShowMsg(TranslateStr("Ошибка ввода/вывода N") + std::to_string(io.Code) + " :" + kCrLf + io.File, 2);
}

// The closing CR LF is what lets ExtendLastScriptLine reopen the line later.
TScriptIo WriteScriptLine(const std::string& text) { return AppendBytes(text + kCrLf); }

TScriptIo WriteScriptFlag(const std::string& label, bool flag) { return WriteScriptLine(label + (flag ? "1" : "0")); }

// Finds the last line starting with "#", be it a section header or a plain comment. A script
// without one gives an empty line and still counts as success.
TScriptIo ReadLastScriptComment(std::string& line) {
  line.clear();
  std::string bytes;
  if (TScriptIo io = ReadScript(bytes); !io.Ok()) return io;
  for (const std::string& l : SplitLines(bytes))
    if (!l.empty() && l[0] == '#') line = l;
  return {};
}

// Reads the whole script, takes off the last line end, adds the text and writes everything back: a
// last line ">A" extended by ": 5" becomes ">A: 5".
TScriptIo ExtendLastScriptLine(const std::string& text) {
  std::string bytes;
  if (TScriptIo io = ReadScript(bytes); !io.Ok()) return io;
  // Only a closing CR LF is taken off: a file that does not end with one keeps all its bytes.
  if (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, kCrLf) == 0) bytes.resize(bytes.size() - 2);
  bytes += text + kCrLf;
  errno = 0;
  if (WriteFileAtomic(ScriptFileName, bytes)) return {};
  return Failed(errno, ScriptFileName);
}

TScriptIo WriteScriptPageParams(const TScriptPageParams& page) {
  std::string warning;
  const std::vector<std::string> lines = ScriptPageParamLines(page, &warning);
  // The warning does not stop the write: the section is recorded without its query line.
  if (!warning.empty()) ShowMsg(warning, 1);
  return WriteLines(lines);
}

TScriptIo WriteScriptAuxParams(const std::string& blockName, const TScriptControls& values) {
  return WriteLines(ScriptAuxParamLines(blockName, values));
}

// ---- Recording one operation ----

bool AskScriptRecording(bool replacementRun) {
  // Outside a recording no question appears and the answer is no, so callers need not test the
  // switch first.
  if (!ScriptRecording) return false;
  const std::string question =
      TranslateStr("Задан режим создания сценария. Записать") + kCrLf +
      TranslateStr(replacementRun ? "редакцию на текущей странице в сценарий?" : "операцию на текущей странице в сценарий?");
  return Ui().Ask(question, {}, BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes;
}

// False means no recording, a "no" from the user or a failed write alike. RecordPageRun asks for
// itself because it has to tell these apart.
bool RecordScriptOperation(const TScriptRecord& record) {
  return AskScriptRecording(record.ReplacementRun) && WriteScriptRecord(record);
}

bool WriteScriptOperation(const TScriptRecord& record) { return ScriptRecording && WriteScriptRecord(record); }

namespace {

// Each part is written only if the one before it succeeded, and an error is reported once at the
// end. Parts already written are not taken back.
bool WriteScriptRecord(const TScriptRecord& record) {
  TScriptIo io;
  if (!record.Operation.empty()) io = WriteScriptLine(ScriptHeaderLine(record.Operation, ++ScriptMacroCounter));
  if (io.Ok() && record.Page) io = WriteScriptPageParams(*record.Page);
  if (io.Ok() && !record.Block.empty())
    io = WriteScriptAuxParams(record.Block, record.BlockValues ? *record.BlockValues : TScriptControls{});
  if (io.Ok()) io = WriteLines(record.Lines);
  ReportScriptIo(io);
  return io.Ok();
}

}  // namespace

// NotRecorded here means that nothing stands in the way, or that no recording is on. The other
// results mean the user has been told why: page 1 is set to use a table whose file is missing, or
// the query of page 0 cannot be replayed.
PageRunRecord RefusedPageRunRecord(const TScriptPageParams& page, const std::string& userTable) {
  if (!ScriptRecording) return PageRunRecord::NotRecorded;
  if (page.Page == 1 && page.Controls.Value("cbTabuse_1") == "1" && !FileExists(userTable)) {
    ShowMsg(TranslateStr("Нет таблицы перекодировки") + kCrLf + userTable, 1);
    return PageRunRecord::NoUserTable;
  }
  std::string file;
  if (page.Page == 0 && !ScriptQueryFile(page.Controls.Value("cmbQuery_0"), file)) {
    ShowMsg(ScriptQueryWarning(page.Controls.Value("cmbQuery_0")), 1);
    return PageRunRecord::NoScriptQuery;
  }
  return PageRunRecord::NotRecorded;
}

PageRunRecord RecordPageRun(const TScriptPageParams& page, const std::string& userTable,
                            const TScriptControls* continuation) {
  if (!ScriptRecording) return PageRunRecord::NotRecorded;
  // Checked first, so that a refused run leaves no half-written section.
  if (const PageRunRecord refused = RefusedPageRunRecord(page, userTable); refused != PageRunRecord::NotRecorded)
    return refused;
  const bool userTableLine = page.Page == 1 && page.Controls.Value("cbTabuse_1") == "1";
  TScriptRecord record;
  record.Operation = ScriptPageOperation(page.Page);
  record.ReplacementRun = true;
  record.Page = &page;
  if (userTableLine) record.Lines.push_back(ScriptRunParamLine(1, {}, 15, userTable));
  if (continuation) {
    // The continuation block must precede ">ПРОДОЛЖИТЬ", because the replay's command uses the
    // choices read from it.
    for (const std::string& line : ScriptAuxParamLines(ScriptContinuationBlock, *continuation))
      record.Lines.push_back(line);
    record.Lines.push_back(">ПРОДОЛЖИТЬ");
  } else {
    record.Lines.push_back(">НАЧАТЬ");
  }
  // Asked only after the checks have passed and the record is complete. A "no" gives NotRecorded,
  // while a write error gives Failed.
  if (!AskScriptRecording(true)) return PageRunRecord::NotRecorded;
  return WriteScriptRecord(record) ? PageRunRecord::Written : PageRunRecord::Failed;
}

// Neither looks at ScriptRecording nor asks the user; that decision is left to the caller.
bool RecordScriptLine(const std::string& line) {
  const TScriptIo io = WriteScriptLine(line);
  ReportScriptIo(io);
  return io.Ok();
}

// Step code 3 turns a last line ">НАЧАТЬ" into ">НАЧАТЬ: 3", the form in which the replay reads
// arguments. The command must therefore still be the last line of the script when this is called.
bool RecordScriptStepCode(int stepCode) {
  if (!ScriptRecording) return false;
  const TScriptIo io = ExtendLastScriptLine(": " + std::to_string(stepCode));
  ReportScriptIo(io);
  return io.Ok();
}

// Consecutive archive commands share one section: a header is written only when the last "#" line
// is not already an archive header. Any other "#" line in between starts a new section.
TScriptIo WriteArchiveMacroHeader() {
  std::string last;
  if (TScriptIo io = ReadLastScriptComment(last); !io.Ok()) return io;
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  const std::string header = std::string("#[") + ScriptOpArchive + "]";
  KORVIX_STRING_ALARMS_ON
  if (last.find(header) != std::string::npos) return {};
  return WriteScriptLine(ScriptHeaderLine(ScriptOpArchive, ++ScriptMacroCounter));
}

bool RecordArchiveCommand(const std::string& commandLine) {
  if (!AskScriptRecording(false)) return false;
  TScriptIo io = WriteArchiveMacroHeader();
  if (io.Ok()) io = WriteScriptLine(commandLine);
  ReportScriptIo(io);
  return io.Ok();
}

// ---- Starting a recording ----

bool ScriptCounterOfLines(const std::vector<std::string>& lines, int& counter, std::string& badText) {
  badText.clear();
  for (const std::string& line : lines) {
    // Headers only: a loop head may name a file whose name holds braces.
    if (line.rfind("#[", 0) != 0) continue;
    const size_t open = line.find('{');
    const size_t close = line.find('}');
    // A header with no braces, or with nothing between them, is passed over and is not an error.
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) continue;
    const std::string text = line.substr(open + 1, close - open - 1);
    const std::string digits = Trim(text);
    // Nine digits at most keep the number within an int, so the conversion below cannot overflow.
    // " 12 " is trimmed and accepted as 12.
    if (!IsDigits(digits) || digits.size() > 9) {
      badText = text;
      return false;
    }
    counter = std::stoi(digits);
  }
  return true;
}

bool BeginScriptRecording(const std::string& file, bool append) {
  // A script of the user's that holds anything is emptied for a new recording only on the user's
  // "Да" to the question naming it (its default keeps the file); the system file is the program's
  // own scratch script.
  if (!append && FileExists(file) && FileSizeOf(file) > 0 && file != ProgramFile(kSystemScriptFile) &&
      !ConfirmReplacement(file))
    return false;
  // Set before any file access because ReadScript and AppendBytes take the name from here.
  ScriptFileName = file;
  ScriptMacroCounter = 0;
  // A new recording starts the chosen file empty (written through a link, the link kept).
  if (!append && FileExists(file) && !WriteFileAtomic(file, {})) {
    ReportScriptIo(Failed(errno, file));
    return false;
  }
  std::string bytes;
  if (append && FileExists(file)) {
    if (TScriptIo io = ReadScript(bytes); !io.Ok()) {
      ReportScriptIo(io);
      return false;
    }
    int counter = 0;
    std::string bad;
    if (!ScriptCounterOfLines(SplitLines(bytes), counter, bad)) {
      ShowMsg(TranslateStr("Ошибка в сценарии: неверный номер макроса ") + "{" + bad + "}" + kCrLf + file, 1);
      return false;
    }
    // The next header continues from here: after a last header {7} comes {8}.
    ScriptMacroCounter = counter;
  } else if (TScriptIo io = AppendBytes({}); !io.Ok()) {
    // The empty append above adds no text; if it fails, the error is shown now and no recording
    // starts.
    ReportScriptIo(io);
    return false;
  }
  // Switched on last, after every step that can fail.
  ScriptRecording = true;
  return true;
}
