/*
 * Splits the files of a list into parts and changes the extensions of listed files, each as a
 * batch over the rows of a page. Both batches follow one path: start checks, the dialog or the
 * script's values, recording of the operation, then a loop over the rows in a TFileOperFrame. The
 * fields of each dialog live in a parameter struct that is converted to and from the ini file and
 * the script block. Those conversions share key and control names, so a renamed field has to
 * change in its reader and its writer together.
 */
#include "lists/ListSplitExtn.h"

#include <cerrno>
#include <algorithm>
#include <filesystem>

#include "foundation/FileDoor.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/FileIO.h"
#include "foundation/FileSplitJoin.h"
#include "foundation/FileUtils.h"
#include "foundation/Fields.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/FileLists.h"
#include "lists/ListFileCopy.h"

namespace fs = std::filesystem;

// Empty until the windows register their dialogs; both operations test the hook before calling it
// and take an empty one as the exit kind.
std::function<int(TPartListParams& params)> PartListFilesDialog;
std::function<int(TChangeExtnParams& params)> ChangeListExtnDialog;
// Defined after the two hooks because objects of one source file are constructed in the order of
// their definitions, so both exist when they are passed here.
const TKeptStartState kKeptForTests(PartListFilesDialog, ChangeListExtnDialog);

const char* const ExtSizeHeaders[3] = {"Min БАЙТ", "Max БАЙТ", "РАСШИРЕНИЕ"};
const char* const ExtPattHeaders[2] = {"ВХОД.РАСШ.", "ВЫХОД.РАСШ."};

namespace {

const char* const kCrLf = "\r\n";
const char* const kPartSection = "PartListFiles";
const char* const kExtnSection = "ChangeListExtn";

// The text form of a check box in scripts; the Apply functions read it back by comparing with "1".
std::string Flag(bool on) { return on ? "1" : "0"; }

// Text that is no integer gives def. Callers pass the present value as def, so an unreadable line
// leaves the setting unchanged.
int IndexOf(const std::string& value, int def) {
  int n = 0;
  return ParseIntText(Trim(value), n) ? n : def;
}

// Kind 2 stops a running script, so a bad number ends the replay and not just the current
// operation.
void NumberError() { ShowMsg(TranslateStr("Ошибка в числовом параметре"), 2); }

// The grid's column c as cells.
template <size_t N>
std::vector<std::string> Column(const std::vector<std::array<std::string, N>>& rows, size_t c) {
  std::vector<std::string> cells;
  for (const auto& row : rows) cells.push_back(row[c]);
  return cells;
}

// Fills column c from its encoded text. Cell 0 is the header and is skipped, hence one cell more
// than there are data rows. The table keeps its size: surplus cells are lost and missing ones
// become empty, so SetRowCount has to run before this.
template <size_t N>
void SetColumn(std::vector<std::array<std::string, N>>& rows, size_t c, const std::string& text) {
  const std::vector<std::string> cells = DecodeGridColumn(text, rows.size() + 1);
  for (size_t r = 0; r < rows.size(); ++r) rows[r][c] = cells[r + 1];
}

// A table's data rows for a row count that includes the header row (at least one data row).
template <size_t N>
void SetRowCount(std::vector<std::array<std::string, N>>& rows, int count) {
  // A count of 3 gives two data rows; 0, 1 or a negative count is raised to 2 and gives one, so
  // the table keeps at least one row.
  rows.resize(static_cast<size_t>(std::max(count, 2) - 1));
}

// A number of decimal digits that fits 64 bits.
bool ParseBound(const std::string& text, std::int64_t& value) {
  // Eighteen nines are still below the 64-bit limit of about 9.2e18, so stoll cannot overflow. A
  // sign, a space or a "$" makes the text fail.
  if (!IsDigits(text) || text.size() > 18) return false;
  value = std::stoll(text);
  return true;
}

// The new name of a file by the extension dialog's kind; empty when no rule applies. False
// (after its message) when the operation must end.
bool NewExtensionName(const TChangeExtnParams& p, int kind, const std::string& path, std::string& result) {
  // Cleared first because an empty result with true means "pass this file over", which the caller
  // must be able to tell from a new name.
  result.clear();
  const std::string oldExt = FileExtOf(path);
  // The extension without its dot. The test for empty is needed because substr(1) on an empty
  // string throws.
  const std::string bare = oldExt.empty() ? std::string() : oldExt.substr(1);
  switch (kind) {
    case ExtnAll:
      result = ChangeFileExt(path, "." + Trim(p.ExtAll));
      return true;
    case ExtnByType: {
      bool binary = false;
      bool noEnd = false;
      try {
        // Reads the file to learn whether it is binary; a read error is reported and ends the
        // whole batch, unlike a failed size query below, which passes over the one file.
        CountFileLines(path, binary, noEnd);
      } catch (const FileIoError& e) {
        ReportFileIoError(e.code, e.fileName);
        return false;
      }
      // The prefix goes in front of the old extension: with "t" for text files "a.txt" becomes
      // "a.ttxt", and "readme" becomes "readme.t".
      result = ChangeFileExt(path, "." + Trim(binary ? p.ExtBin : p.ExtTxt) + bare);
      return true;
    }
    case ExtnBySize: {
      std::error_code ec;
      const auto size = static_cast<std::int64_t>(fs::file_size(ToFsPath(path), ec));
      // The size could not be read, so result stays empty and the file is passed over without a
      // message.
      if (ec) return true;
      // The first fitting row wins, so the order of rows matters where ranges overlap. Rows are
      // parsed as they are reached, and a bad number below the fitting row is not noticed for this
      // file.
      for (const auto& row : p.SizeRows) {
        const std::string lo = Trim(row[0]);
        const std::string hi = Trim(row[1]);
        // A row without bounds ends the table: the file is passed over.
        if (lo.empty() && hi.empty()) return true;
        std::int64_t min = 0, max = 0;
        // An empty bound is not parsed, because it means that this side has no limit.
        if ((!lo.empty() && !ParseBound(lo, min)) || (!hi.empty() && !ParseBound(hi, max))) {
          NumberError();
          return false;
        }
        // Both bounds are inclusive: with 100 and 200 a file of 200 bytes fits, one of 201 goes on
        // to the next row. With an empty minimum and 200, all sizes up to 200 fit.
        if ((lo.empty() || min <= size) && (hi.empty() || max >= size)) {
          result = ChangeFileExt(path, "." + Trim(row[2]));
          return true;
        }
      }
      return true;
    }
    case ExtnByPattern:
      for (const auto& row : p.PattRows) {
        const std::string in = Trim(row[0]);
        // A row without an input pattern is skipped and the search goes on, whereas in the size
        // table a row without bounds ends it. The dot is added because oldExt carries one and the
        // user's pattern is taken without it.
        if (in.empty() || !MatchesMaskList(oldExt, "." + in)) continue;
        // The output mask is applied to the old extension without its dot, and the dot is put back
        // here.
        result = ChangeFileExt(path, "." + ApplyNameMask(bare, Trim(row[1])));
        return true;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace

// ---- Names ----

std::string FileExtOf(const std::string& path) {
  // The search is confined to the file name, so a dot in a folder name does not count. "a.tar.gz"
  // gives ".gz", and ".profile" gives ".profile", since a leading dot counts too.
  const std::string name = FileNameOf(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  const std::string name = FileNameOf(path);
  const size_t dot = name.rfind('.');
  // ext is appended as given, so callers supply its dot: "a.tar.gz" with ".zip" gives "a.tar.zip",
  // and "readme" gives "readme.zip".
  return FolderOf(path) + (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

// ---- Split ----

TPartListParams ReadPartListSettings() {
  // Section and keys have to match those of WritePartListSettings. The last argument of each read
  // is what a missing key gives.
  TIniFile ini(ProgramFile("Korvix.ini"));
  TPartListParams p;
  p.NameFile = ini.ReadString(kPartSection, "PattOutFile", "");
  p.NameMode = ini.ReadInteger(kPartSection, "PattInsInd", 0);
  p.AddFile = ini.ReadString(kPartSection, "ExtOutFile", "");
  p.Bytes = ini.ReadString(kPartSection, "SizeByte", "");
  p.Lines = ini.ReadString(kPartSection, "SizeLine", "");
  p.IgnoreEmpty1 = ini.ReadBool(kPartSection, "cbIgnSpLn", true);
  p.Pattern = ini.ReadString(kPartSection, "PattLine", "");
  p.InsertPattern = ini.ReadBool(kPartSection, "cbInsPattLn", false);
  p.IgnoreEmpty2 = ini.ReadBool(kPartSection, "cbIgnPattLn", true);
  p.IgnoreCase = ini.ReadBool(kPartSection, "cbIgnCase", false);
  p.IgnoreSpace = ini.ReadBool(kPartSection, "cbIgnSpace", false);
  return p;
}

void WritePartListSettings(const TPartListParams& p) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString(kPartSection, "PattOutFile", p.NameFile);
  ini.WriteInteger(kPartSection, "PattInsInd", p.NameMode);
  ini.WriteString(kPartSection, "ExtOutFile", p.AddFile);
  ini.WriteString(kPartSection, "SizeByte", p.Bytes);
  ini.WriteString(kPartSection, "SizeLine", p.Lines);
  ini.WriteBool(kPartSection, "cbIgnSpLn", p.IgnoreEmpty1);
  ini.WriteString(kPartSection, "PattLine", p.Pattern);
  ini.WriteBool(kPartSection, "cbInsPattLn", p.InsertPattern);
  ini.WriteBool(kPartSection, "cbIgnPattLn", p.IgnoreEmpty2);
  ini.WriteBool(kPartSection, "cbIgnCase", p.IgnoreCase);
  ini.WriteBool(kPartSection, "cbIgnSpace", p.IgnoreSpace);
  // The result of the write is checked here, once for all keys; errno has to be read right after
  // the failure, before another call can change it.
  if (!ini.UpdateFile()) ReportBusyFile(ini.FileName(), errno);
}

TScriptControls PartListControls(const TPartListParams& p) {
  // The keys are control names, the same ones ApplyPartListParam compares with. A name changed on
  // one side alone would make a recorded line come back as unknown.
  TScriptControls c;
  c.Values = {
      {"edNamefile", p.NameFile},       {"rgNamefile", std::to_string(p.NameMode)},
      {"edAddfile", p.AddFile},         {"edByte", p.Bytes},
      {"edLine", p.Lines},              {"cbLign1", Flag(p.IgnoreEmpty1)},
      {"edPatt", p.Pattern},            {"cbPatt", Flag(p.InsertPattern)},
      {"cbLign2", Flag(p.IgnoreEmpty2)}, {"cbCase", Flag(p.IgnoreCase)},
      {"cbSpace", Flag(p.IgnoreSpace)},
  };
  return c;
}

std::vector<std::string> PartListParamLines(const TPartListParams& p) {
  // The lines come from the block's parameter table and the control values, so the numbering is
  // kept in that table and not here.
  return ScriptAuxParamLines(PartListBlock, PartListControls(p));
}

bool ApplyPartListParam(TPartListParams& p, int n, const std::string& value) {
  // The table found by the block name is dereferenced without a test, so the name has to be one
  // that ScriptAuxParamTable knows.
  const TScriptParamDef* def = ScriptParamOf(*ScriptAuxParamTable(PartListBlock), n);
  // The operation line carries the kind, which is no field of params, so it is refused here and
  // left to the caller.
  if (!def || def->Kind == ScriptParamKind::Operation) return false;
  const std::string control = def->Control;
  // Any text other than exactly "1" clears the check box.
  const bool flag = value == "1";
  if (control == "edNamefile") p.NameFile = value;
  else if (control == "rgNamefile") p.NameMode = IndexOf(value, p.NameMode);
  else if (control == "edAddfile") p.AddFile = value;
  else if (control == "edByte") p.Bytes = value;
  else if (control == "edLine") p.Lines = value;
  else if (control == "cbLign1") p.IgnoreEmpty1 = flag;
  else if (control == "edPatt") p.Pattern = value;
  else if (control == "cbPatt") p.InsertPattern = flag;
  else if (control == "cbLign2") p.IgnoreEmpty2 = flag;
  else if (control == "cbCase") p.IgnoreCase = flag;
  else if (control == "cbSpace") p.IgnoreSpace = flag;
  else return false;
  return true;
}

bool ValidByteSizes(const std::string& sizes) {
  TStringList fields;
  SplitFields(sizes, ";", fields, -1);
  for (int i = 0; i < fields.Count(); ++i) {
    const std::string f = Trim(fields[i]);
    // An empty entry is allowed wherever it stands, so "1000;$400;" is valid, and so is an empty
    // list.
    if (f.empty()) continue;
    // A size of 0 would make parts without end.
    if (!IsIntOrHex(f) || f.find_first_not_of("0$") == std::string::npos) return false;
  }
  return true;
}

// Splits each existing file of the list with one set of parameters. The kind passed in counts only
// during a replay; otherwise the dialog's answer replaces it and its fields replace those of
// params. Most early ends clear the status line, so that the "in progress" text does not stay
// behind.
void SplitListFiles(TFileOperPage& page, TPartListParams params, int kind) {
  int column = 0;
  std::string base;
  if (StartListOperation(page, true, column, base) || RefuseClipboardOutput(page)) return;
  if (!ScriptRunning) kind = PartListFilesDialog ? PartListFilesDialog(params) : OperKindExit;
  // Taken after the dialog has filled params; taken earlier, the recorded script would hold the
  // old values.
  const TScriptControls fields = PartListControls(params);
  // Recorded before the kind is tested, so leaving the dialog through its exit is recorded too.
  RecordFileOperation(page, {ScriptRunParamLine(4, PartListBlock, 12, std::to_string(kind)), ">РАЗДЕЛИТЬ"},
                      PartListBlock, &fields);
  if (kind != SplitByBytes && kind != SplitByLines && kind != SplitByPattern) return;
  TFileOperFrame frame(page, true);
  // Checked before the loop, so a bad size list stops the operation while the output folder is
  // still untouched.
  if (kind == SplitByBytes && !ValidByteSizes(params.Bytes)) {
    NumberError();
    return;
  }
  page.SetStatus(TranslateStr("Идет процесс разделения файлов списка ..."));
  // The folders of the list are repeated under the output only when the page has a base path and
  // keeps its structure; otherwise the parts of all files go into one folder.
  const bool structured = page.BasePath && page.BaseStrc;
  bool anyItem = false;
  int total = 0;
  int row = 0;
  std::string item;
  // The parts that meet files of their names are asked about across the whole operation; with
  // "Использовать корзину" a part replaced leaves the earlier file in the trash.
  TReplacementAnswers answers(page.RecycleBin ? TReplaced::ToTrash : TReplaced::Gone);
  for (TRowStep step; (step = frame.NextItem(column, row, item)) != TRowStep::End;) {
    anyItem = true;
    if (step == TRowStep::Stop) return;
    const std::string source = base + item;
    // A listed file that does not exist is passed over without a message, but the frame still
    // steps for its row.
    if (!FileExists(source)) {
      frame.Step();
      continue;
    }
    std::string prefix = params.NameFile;
    if (params.NameMode == 1) {
      const std::string name = FileNameOf(source);
      // Cut at the first dot, unlike FileExtOf, which looks for the last one: "report.v2.txt" with
      // the pattern "_p" gives the prefix "report_p". A name without a dot is taken whole.
      prefix = name.substr(0, name.find('.')) + params.NameFile;
    }
    // item is relative to base, so its folder part can be appended to the output folder as it
    // stands.
    const std::string folder = page.OutDir + (structured ? FolderOf(item) : std::string());
    // The output is emptied and the file's folder made only now that a file is split.
    if (!PrepareListOutputTree(page)) {
      page.SetStatus({});
      return;
    }
    // A structured list can name a subfolder that the output does not have yet; failing to make it
    // ends the batch.
    if (!DirExists(folder) && ForceSubdir({}, folder) != FileOpResult::Done) {
      page.SetStatus({});
      return;
    }
    const std::string ext = Trim(params.AddFile);
    try {
      // The three kinds differ in the splitter and the text that drives it. Line counts and
      // pattern lines share SplitTextFile, where the flag after the text tells a pattern from
      // counts; the insert, case and space options apply to patterns and are passed as false for
      // counts.
      int parts = 0;
      if (kind == SplitByBytes)
        parts = SplitFileBySizes(source, folder, prefix, ext, params.Bytes, &answers);
      else if (kind == SplitByLines)
        parts = SplitTextFile(source, folder, prefix, ext, params.Lines, false, params.IgnoreEmpty1, false, false, false,
                              &answers);
      else
        parts = SplitTextFile(source, folder, prefix, ext, params.Pattern, true, params.IgnoreEmpty2,
                              params.InsertPattern, params.IgnoreCase, params.IgnoreSpace, &answers);
      // The user's "Отмена", or a part the replay does not replace: the operation ends here.
      if (parts == SplitEnded) {
        page.SetStatus({});
        return;
      }
      // Counts the parts made, not the source files: two files cut into 3 and 4 parts are reported
      // as 7.
      total += parts;
    } catch (const FileIoError& e) {
      ReportFileIoError(e.code, e.fileName);
      page.SetStatus({});
      return;
    }
    frame.Step();
  }
  // A stopped run skips the end text, which would otherwise report the batch as completed.
  if (frame.Stopped()) return;
  if (anyItem)
    page.SetStatus(TranslateStr("Файлы списка разбиты на ") + std::to_string(total) + " " + TranslateStr("файлов") +
                   CleanedOutputNote(page));
  else
    page.SetStatus(ListSideText(page.Side(), "Левый список содержит недопустимые файловые имена",
                                "Правый список содержит недопустимые файловые имена"));
}

// ---- Change of extension ----

std::string EncodeGridColumn(const std::string& header, const std::vector<std::string>& cells) {
  // The header comes first and becomes cell 0, the one SetColumn skips on the way back; header "H"
  // with cells "a" and "b" gives three lines.
  std::string text = header;
  for (const std::string& c : cells) text += kCrLf + c;
  return EncodeLineBreaks(text, 0);
}

std::vector<std::string> DecodeGridColumn(const std::string& text, size_t rows) {
  std::vector<std::string> cells = SplitLinesAt(DecodeLineBreaks(text), kCrLf);
  // Makes the result exactly rows long, so callers can index it without checking how many cells
  // the text held.
  cells.resize(rows);
  return cells;
}

TChangeExtnParams ReadChangeExtnSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TChangeExtnParams p;
  p.ExtAll = ini.ReadString(kExtnSection, "ExtAll", "");
  p.ExtTxt = ini.ReadString(kExtnSection, "ExtTxt", "");
  p.ExtBin = ini.ReadString(kExtnSection, "ExtBin", "");
  // The stored counts include the header row, so the default 3 means two data rows. Both counts
  // are read before the columns, because a column is cut to the rows the table has at that moment.
  SetRowCount(p.SizeRows, ini.ReadInteger(kExtnSection, "ExtSizeRowCount", 3));
  SetRowCount(p.PattRows, ini.ReadInteger(kExtnSection, "ExtPattRowCount", 3));
  for (size_t c = 0; c < 3; ++c)
    SetColumn(p.SizeRows, c, ini.ReadString(kExtnSection, "ExtSizeCol" + std::to_string(c), ""));
  for (size_t c = 0; c < 2; ++c)
    SetColumn(p.PattRows, c, ini.ReadString(kExtnSection, "ExtPattCol" + std::to_string(c), ""));
  return p;
}

void WriteChangeExtnSettings(const TChangeExtnParams& p) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString(kExtnSection, "ExtAll", p.ExtAll);
  ini.WriteString(kExtnSection, "ExtTxt", p.ExtTxt);
  ini.WriteString(kExtnSection, "ExtBin", p.ExtBin);
  // One is added for the header row, the reverse of what SetRowCount takes off; without it each
  // save and load would lose a row.
  ini.WriteInteger(kExtnSection, "ExtSizeRowCount", static_cast<int>(p.SizeRows.size()) + 1);
  ini.WriteInteger(kExtnSection, "ExtPattRowCount", static_cast<int>(p.PattRows.size()) + 1);
  for (size_t c = 0; c < 3; ++c)
    ini.WriteString(kExtnSection, "ExtSizeCol" + std::to_string(c),
                    EncodeGridColumn(TranslateStr(ExtSizeHeaders[c]), Column(p.SizeRows, c)));
  for (size_t c = 0; c < 2; ++c)
    ini.WriteString(kExtnSection, "ExtPattCol" + std::to_string(c),
                    EncodeGridColumn(TranslateStr(ExtPattHeaders[c]), Column(p.PattRows, c)));
  if (!ini.UpdateFile()) ReportBusyFile(ini.FileName(), errno);
}

void ClearChangeExtnParams(TChangeExtnParams& p) {
  p.ExtAll.clear();
  p.ExtTxt = "t";
  p.ExtBin = "b";
  p.SizeRows.assign(1, {});
  p.PattRows.assign(1, {});
}

TScriptControls ChangeExtnControls(const TChangeExtnParams& p) {
  TScriptControls c;
  c.Values = {{"edExtAll", p.ExtAll}, {"edExtTxt", p.ExtTxt}, {"edExtBin", p.ExtBin}};
  auto& size = c.Grids["sgExtSize"];
  // The tables in params have no header row, so it is added here; the grid then has the same row
  // count as the one kept in the settings.
  size.push_back({TranslateStr(ExtSizeHeaders[0]), TranslateStr(ExtSizeHeaders[1]), TranslateStr(ExtSizeHeaders[2])});
  for (const auto& row : p.SizeRows) size.push_back({row.begin(), row.end()});
  auto& patt = c.Grids["sgExtPatt"];
  patt.push_back({TranslateStr(ExtPattHeaders[0]), TranslateStr(ExtPattHeaders[1])});
  for (const auto& row : p.PattRows) patt.push_back({row.begin(), row.end()});
  return c;
}

std::vector<std::string> ChangeExtnParamLines(const TChangeExtnParams& p) {
  return ScriptAuxParamLines(ChangeExtnBlock, ChangeExtnControls(p));
}

bool ApplyChangeExtnParam(TChangeExtnParams& p, int n, const std::string& value) {
  const TScriptParamDef* def = ScriptParamOf(*ScriptAuxParamTable(ChangeExtnBlock), n);
  // As in the split, the line with the kind is not a field and is refused.
  if (!def || def->Kind == ScriptParamKind::Operation) return false;
  const std::string control = def->Control;
  // Chooses between the two tables for the row-count and column lines, which are told apart by
  // their Kind because both carry the name of the same grid.
  const bool size = control == "sgExtSize";
  if (control == "edExtAll") {
    p.ExtAll = value;
  } else if (control == "edExtTxt") {
    p.ExtTxt = value;
  } else if (control == "edExtBin") {
    p.ExtBin = value;
  } else if (def->Kind == ScriptParamKind::GridRows) {
    // The present size plus one is the fallback, so a count that does not read leaves the table as
    // it is.
    if (size)
      SetRowCount(p.SizeRows, IndexOf(value, static_cast<int>(p.SizeRows.size()) + 1));
    else
      SetRowCount(p.PattRows, IndexOf(value, static_cast<int>(p.PattRows.size()) + 1));
  } else if (def->Kind == ScriptParamKind::GridColumn) {
    // The cells go into the rows that exist now, so a script has to give the row count before the
    // columns. The column index is used unchecked and has to lie within the table's width.
    if (size)
      SetColumn(p.SizeRows, static_cast<size_t>(def->Column), value);
    else
      SetColumn(p.PattRows, static_cast<size_t>(def->Column), value);
  } else {
    return false;
  }
  return true;
}

// Renames the listed files in place, row by row. NewExtensionName picks the new name, and this
// function settles what happens when that name is taken, unchanged or cannot be set. passed
// records that some row was left out, changed counts the renames, and the two choose the end text.
void ChangeListExtensions(TFileOperPage& page, TChangeExtnParams params, int kind) {
  int column = 0;
  std::string base;
  if (StartListOperation(page, false, column, base)) return;
  if (!ScriptRunning) kind = ChangeListExtnDialog ? ChangeListExtnDialog(params) : OperKindExit;
  const TScriptControls fields = ChangeExtnControls(params);
  RecordFileOperation(page, {ScriptRunParamLine(4, ChangeExtnBlock, 11, std::to_string(kind)), ">ИЗМЕНИТЬ РАСШИРЕНИЕ"},
                      ChangeExtnBlock, &fields);
  // The kinds are consecutive, so a range test covers them; the exit kind 2 lies below the range.
  // This comes after the recording for the same reason as in the split.
  if (kind < ExtnAll || kind > ExtnByPattern) return;
  TFileOperFrame frame(page, true);
  page.SetStatus(TranslateStr("Идет процесс изменения расширения файлов списка ..."));
  // A file of the new name is the user's: replaced only on the user's word, never by a replay.
  TReplacementAnswers answers;
  bool passed = false;
  int changed = 0;
  int row = 0;
  std::string item;
  for (TRowStep step; (step = frame.NextItem(column, row, item)) != TRowStep::End;) {
    if (step == TRowStep::Stop) return;
    const std::string path = base + item;
    std::string target;
    // The mask is applied to the full path and tested first, so a row it excludes costs no look at
    // the disk.
    if (!MatchesMaskList(path, page.InpMasks) || !FileExists(path)) {
      // Left out without a message; it shows just in the wording of the end text.
      passed = true;
    } else if (!NewExtensionName(params, kind, path, target)) {
      // NewExtensionName has already shown its message, so only the status is cleared.
      page.SetStatus({});
      return;
    } else if (target.empty()) {
      // No rule gave a name, for example when the size lies outside every row of the table.
      passed = true;
    } else if (target == path) {
      // The batch stops at a file that already has its new name: a box says which one, what was
      // done before it and that the rows after it were left, whole (the page's status line cut
      // it at the window's edge); the status keeps no end text.
      page.SetStatus({});
      ShowMsg(TranslateStr("Файл уже имеет заданное расширение: ") + item + "." + kCrLf +
                  TranslateStr("Изменено расширение файлов до него: ") + std::to_string(changed) + "," + kCrLf +
                  TranslateStr("остальные файлы списка не обработаны"),
              1);
      return;
    } else {
      // Starts as failed, so a path that performs no rename, such as a folder holding the new
      // name, ends in the error question below.
      TListRename done = TListRename::Failed;
      std::error_code ec;
      // symlink_status looks at the link itself, so a link whose target is gone still counts as a
      // name in use.
      if (fs::exists(fs::symlink_status(ToFsPath(target), ec))) {
        // (A folder of the new name fails the rename below.)
        if (!fs::is_directory(fs::symlink_status(ToFsPath(target), ec))) {
          const std::string q = TranslateStr("Файл ") + target + " " + TranslateStr("уже существует") + kCrLf +
                                TranslateStr("Заменить его?");
          const TReplaceAnswer a = answers.Confirm(target, q);
          if (a == TReplaceAnswer::Cancel) return;
          if (a != TReplaceAnswer::Replace) {
            passed = true;
            // The continue skips the step at the end of the loop, so it is made here to keep one
            // step per row.
            frame.Step();
            continue;
          }
        }
        // Agreed to: the other file is replaced by the one rename, never deleted first.
        if (!fs::is_directory(fs::symlink_status(ToFsPath(target), ec))) {
          // The error code alone decides the outcome here.
          RenameReplacing(ToFsPath(path), ToFsPath(target), ec);
          done = ec ? TListRename::Failed : TListRename::Done;
        }
      } else {
        done = RenameListEntry(path, target);
      }
      if (done == TListRename::Done) ++changed;
      if (done != TListRename::Done) {
        const std::string text = TranslateStr("Не удалось изменить расширение файла") + kCrLf + item;
        ShowMsg(text, 0);
        // After a failure the user decides: yes leaves this row out and goes on, any other answer
        // ends the batch. Files renamed before it keep their new names.
        if (Ui().Ask(text + kCrLf + TranslateStr("Продолжить переименование по списку?"), {}, BtnYes | BtnNo,
                     UiAnswer::Yes) != UiAnswer::Yes) {
          page.SetStatus({});
          return;
        }
        passed = true;
      }
    }
    frame.Step();
  }
  // The end says how many files got their new extension, and that none did (a list whose
  // entries are all out of date, or that no mask or table row fits).
  if (changed == 0) {
    page.SetStatus(TranslateStr("Расширение не изменено ни у одного файла списка"));
    return;
  }
  // With five rows of which one is missing and four are renamed, passed is set and the text speaks
  // of the files that fit the pattern, followed by 4; with all five renamed it speaks of all
  // files.
  page.SetStatus(TranslateStr(passed ? "Изменено расширение файлов списка, удовлетворяющих шаблону"
                                     : "Изменено расширение всех файлов списка") +
                 ": " + std::to_string(changed));
}
