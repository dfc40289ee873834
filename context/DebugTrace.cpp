/*
 * Decides for each table row and file line whether it is traced, and turns a traced step into
 * protocol lines and, at a stop, into one text for the view. The numbers to trace come from text
 * fields, parsed into shared lists by ApplyProtDebugFields. For one step TraceStep must run before
 * TraceVariables: the first decides the stop and starts TraceStepText, the second completes that
 * text, shows it and ends the stop. Both work on the same globals, so steps cannot overlap. Mind
 * the counting: TraceStep takes a row index from 0, TraceVariables a row number from 1.
 */
#include "context/DebugTrace.h"

#include <map>

#include "context/CompiledContext.h"
#include "context/ContextLists.h"
#include "context/ContextTableFile.h"
#include "context/LineRanges.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "context/TraceHooks.h"
#include "foundation/CompilerAlarms.h"
#include "foundation/EditRec.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

TStringList TraceRows;
TStringList TraceBreakRows;
std::string TraceBreakText;
TStringList TraceFileLines;
TStringList TraceArchiveCells;
TStringList TraceSysVars;
TStringList TraceSysLists;
std::string TraceBlockLinesText;
bool BreakpointsOn = false;
bool TraceStepMode = false;
bool TraceStopActive = false;
bool RemoveCurrentBreakpoint = false;
std::string TraceStepText;
std::function<void(const std::string&)> TraceStopShow;
std::function<void(bool)> TraceStopButton;
// Must stay below the two functions it takes: objects of one source file are constructed in the
// order of their definition.
const TKeptStartState kKeptForTests(TraceStopShow, TraceStopButton);

namespace {

const char* const kCrLf = "\r\n";
// The 16 blanks are as wide as the untranslated labels of the two text lines in TraceStepRecord,
// so the digit 1 stands over the first character. The "_" marks columns 11, 21 and so on.
const char* const kRuler = "                1234567890_234567890_234567890_234567890_234567890_234";

// Compares texts, not values: an entry must be spelled as std::to_string writes it, without
// leading zeros or blanks.
bool Listed(const TStringList& list, int n) { return list.IndexOf(std::to_string(n)) >= 0; }

// An index outside the list or an empty slot gives an empty text, so callers may pass any k, even
// the -1 that a row number 0 turns into.
std::string SearchTextOf(int k) {
  return k >= 0 && k < static_cast<int>(SearchPatList.size()) && SearchPatList[static_cast<size_t>(k)]
             ? SearchPatList[static_cast<size_t>(k)]->Text
             : std::string();
}
std::string ReplaceTextOf(int k) {
  return k >= 0 && k < static_cast<int>(ReplacePatList.size()) && ReplacePatList[static_cast<size_t>(k)]
             ? ReplacePatList[static_cast<size_t>(k)]->Text
             : std::string();
}

std::string SysVarValue(int n) { return n >= 0 && n < SysVarValues.Count() ? SysVarValues[n] : std::string(); }

// Null both without a registry and for an unknown name. Otherwise the pointer leads to the
// registry's own list, not to a copy.
const TStringList* SysList(const std::string& name) {
  if (!LangRun.SysListRegistry) return nullptr;
  const int i = LangRun.SysListRegistry->IndexOf(name);
  return i < 0 ? nullptr : &LangRun.SysListRegistry->List(i);
}

// "sysvar5 (name)", or "sysvar " for number 0 as the protocol has always shown it.
std::string DumpName(const std::string& kind, int n, int k) {
  std::string name = kind + (n == 0 ? std::string(" ") : std::to_string(n));
  const std::string declared = DeclaredNameOf(kind, n, k);
  // For number 0 the blank already separates the bracket: "sysvar (name)" against "sysvar5
  // (name)".
  if (!declared.empty()) name += (n == 0 ? "(" : " (") + declared + ")";
  return name;
}

// One number of a block line range: an optional "-" and digits; false when there are none.
bool RangeNumber(const std::string& s, size_t& i, int& value) {
  size_t j = i;
  if (j < s.size() && s[j] == '-') ++j;
  const size_t digits = j;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
  // The position i moves only on success, so after a failure the caller still stands where it was.
  if (j == digits) return false;
  value = std::atoi(s.substr(i, j - i).c_str());
  i = j;
  return true;
}
void SkipBlanks(const std::string& s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// The 1-based span "from|to" of a match-list entry.
bool Span(const std::string& entry, int& from, int& to) {
  const size_t bar = entry.find('|');
  if (bar == std::string::npos || !IsDigits(entry.substr(0, bar)) || !IsDigits(entry.substr(bar + 1))) return false;
  // atoi stops at the bar, so the first number needs no substring of its own.
  from = std::atoi(entry.c_str());
  to = std::atoi(entry.c_str() + bar + 1);
  return true;
}

}  // namespace

bool IsTraceRowNumber(int n, bool& breakpoint) {
  // The result and the breakpoint flag are independent: with rows "3" and breakpoints "7", row 7
  // returns false with breakpoint true. It then stops without being written to the protocol.
  breakpoint = Listed(TraceBreakRows, n);
  if (TraceStepMode) {
    breakpoint = true;
    return true;
  }
  return Listed(TraceRows, n);
}

bool IsTraceLineNumber(int lineNo) { return TraceFileLines.Empty() || Listed(TraceFileLines, lineNo); }

// Reads the condition number and the two iteration counters from shared state, so it describes the
// row evaluated last and must be called before another row is tried.
std::string TraceStepRecord(const std::string& line, int pos, int k) {
  const TEditRec* e = EDR.get();
  std::string r = kCrLf;
  r += TranslateStr("~~Строка таблицы: ") + std::to_string(k + 1) + kCrLf;
  r += TranslateStr("Контекст поиска: ") + NumberConditionMarks(SearchTextOf(k)) + kCrLf;
  r += TranslateStr("Контекст замены: ") + NumberConditionMarks(ReplaceTextOf(k)) + kCrLf;
  r += TranslateStr("Выполнено условие ") + std::to_string(TrueConditionNumber) + ";  r*= " +
       std::to_string(CondIterRight) + ";  l*= " + std::to_string(CondIterLeft) + kCrLf;
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  r += std::string(kRuler) + kCrLf;
  KORVIX_STRING_ALARMS_ON
  r += TranslateStr("Входная строка:_") + line + "_";
  if (e && e->PushBackLines && !e->PushBackLines->Empty())
    r += kCrLf + TranslateStr("Приват-блок   :_") + DropTrailingCRLF(e->PushBackLines->Text()) + "_";
  r += kCrLf;
  // The pointer counts from 1 and may stand outside the line; the character is then left empty.
  // For "abc", position 2 gives "2 < b >" and position 4 gives "4 <  >".
  r += TranslateStr("Указатель по строке: ") + std::to_string(pos) + " < " +
       (pos >= 1 && pos <= static_cast<int>(line.size()) ? line.substr(static_cast<size_t>(pos - 1), 1)
                                                          : std::string()) +
       " >" + kCrLf;
  r += TranslateStr("Номер строки файла: ") + std::to_string(e ? e->LineNumber : 0);
  return r;
}

void TraceStep(const std::string& line, int pos, int k, const TStringList& groups) {
  bool breakpoint = false;
  const bool traced = IsTraceRowNumber(k + 1, breakpoint);
  // A stop already active is not decided again; it lasts until TraceVariables ends it. In step
  // mode it stays active from step to step, so the button is not called each time.
  if (!TraceStopActive) {
    TraceStopActive = (breakpoint && BreakpointsOn) || TraceStepMode;
    if (TraceStopButton) TraceStopButton(TraceStopActive);
  }
  const std::string record = TraceStepRecord(line, pos, k);
  if (traced) AppendProtocolLine(record);
  if (TraceStopActive) {
    // The assignment drops the text of the previous stop; everything after it, here and in
    // TraceVariables, only appends.
    TraceStepText = record;
    TraceBlockDump(line, SearchTextOf(k), TranslateStr("Элементы контекста поиска"), &groups);
  }
}

std::vector<std::string> TraceDumpLines(int k) {
  std::vector<std::string> lines;
  for (int i = 0; i < TraceArchiveCells.Count(); ++i) {
    const int n = std::atoi(TraceArchiveCells[i].c_str());
    // A cell number outside the archive is reported in its own line, while unknown variables and
    // lists below are passed over silently. The archive is not extended here, unlike in
    // TraceBlockDump.
    if (n >= 1 && n <= ArchiveCells.Count()) lines.push_back("{{" + std::to_string(n) + "}}: " + ArchiveCells[n - 1]);
    else lines.push_back("{{" + std::to_string(n) + TranslateStr("}}: нет элемента архива"));
  }
  for (int i = 0; i < TraceSysVars.Count(); ++i) {
    const int n = std::atoi(TraceSysVars[i].c_str());
    if (n < SysVarValues.Count()) lines.push_back(DumpName("sysvar", n, k) + ": " + SysVarValue(n));
  }
  for (int i = 0; i < TraceSysLists.Count(); ++i) {
    const int n = std::atoi(TraceSysLists[i].c_str());
    if (const TStringList* list = SysList("syslist" + std::to_string(n)))
      lines.push_back(DumpName("syslist", n, k) + ": " + EncodeLineBreaks(list->Text(), 0));
  }
  const TEditRec* e = EDR.get();
  size_t start = 0;
  // Splits at ";": "2-5; 7" gives the items "2-5" and " 7", hence the lines "{10}|2..5" and
  // "{10}|7..7". After the last item start is size + 1, which ends the loop; an empty item after a
  // closing ";" is skipped because it has no number.
  while (start <= TraceBlockLinesText.size() && !TraceBlockLinesText.empty()) {
    size_t end = TraceBlockLinesText.find(';', start);
    if (end == std::string::npos) end = TraceBlockLinesText.size();
    const std::string item = TraceBlockLinesText.substr(start, end - start);
    start = end + 1;
    size_t i = 0;
    int first = 0, second = 0;
    SkipBlanks(item, i);
    if (!RangeNumber(item, i, first)) continue;
    SkipBlanks(item, i);
    // Only one "-" is taken as the separator; a second one is the sign of the next number. So
    // "1--1" gives 1 and -1, the pair TraceBlockDump uses to read the block.
    if (i < item.size() && item[i] == '-') ++i;
    SkipBlanks(item, i);
    if (!RangeNumber(item, i, second)) second = first;
    std::string text;
    GetLinesText(e ? e->BlockList.get() : nullptr, first, second, text, false);
    lines.push_back("{10}|" + std::to_string(first) + ".." + std::to_string(second) + ": " + text);
  }
  return lines;
}

void TraceVariables(const std::string& line, int n, const TStringList& groups) {
  bool breakpoint = false;
  if (IsTraceRowNumber(n, breakpoint))
    for (const std::string& dump : TraceDumpLines(n - 1)) AppendProtocolLine(dump);
  // The protocol dumps above do not depend on a stop; everything below does.
  if (!TraceStopActive) return;
  TraceBlockDump(line, ReplaceTextOf(n - 1), TranslateStr("Элементы контекста замены"), &groups);
  if (TraceStopShow) TraceStopShow(TraceStepText);
  // Tested only after the view has returned, so a step mode switched off meanwhile ends the stop
  // at once, and one switched on keeps it active for the next step.
  if (!TraceStepMode) {
    TraceStopActive = false;
    if (TraceStopButton) TraceStopButton(false);
  }
  // Only the parsed list loses the row; TraceBreakText keeps it. The flag is reset so that the
  // next stop does not lose its row too.
  if (RemoveCurrentBreakpoint) {
    RemoveListString(std::to_string(n), TraceBreakRows);
    RemoveCurrentBreakpoint = false;
  }
}

void TraceBlockDump(const std::string& line, const std::string& contextText, const std::string& title,
                    const TStringList* groups) {
  TraceStepText += kCrLf + title;
  // Each name is listed once, with the value first found, however often the text refers to it. The
  // order is that of texts: "sysvar10" comes before "sysvar2".
  std::map<std::string, std::string> values;
  const std::string& t = contextText;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t.compare(i, 7, "syslist") == 0) {
      size_t j = i + 7;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
      // "syslist" without a number is no reference and is passed over, whereas a bare "sysvar"
      // below means number 0.
      if (j > i + 7) {
        const std::string name = t.substr(i, j - i);
        const TStringList* list = SysList(name);
        values.emplace(name, list ? EncodeLineBreaks(list->Text(), 0) : std::string());
        // One less than the end of the name, because the loop adds one.
        i = j - 1;
      }
    } else if (t.compare(i, 6, "sysvar") == 0) {
      size_t j = i + 6;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
      const std::string digits = t.substr(i + 6, j - i - 6);
      values.emplace(t.substr(i, j - i), SysVarValue(digits.empty() ? 0 : std::atoi(digits.c_str())));
      i = j - 1;
    } else if (t.compare(i, 2, "{{") == 0) {
      size_t j = i + 2;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
      if (j > i + 2 && t.compare(j, 2, "}}") == 0) {
        const int n = std::atoi(t.c_str() + i + 2);
        if (n >= 1) {
          // Must precede the read: the index n - 1 is not compared with the archive's size here.
          EnsureArchiveCells(n);
          values.emplace("{{" + std::to_string(n) + "}}", ArchiveCells[n - 1]);
        }
        i = j + 1;
      }
    } else if (t[i] == '{' && i + 2 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9' && t[i + 2] == '}') {
      // Only a single digit is a group, so "{10}" is not matched; the block is appended at the end
      // in any case.
      const int d = t[i + 1] - '0';
      std::string value;
      if (d == 0) {
        value = line;
      } else if (groups) {
        // The group list: ">"+k and its span "from|to" for each group met, the whole match last.
        const int at = groups->IndexOf(">" + std::to_string(d));
        int from = 0, to = 0;
        // Spans count from 1 and include both ends: in "abcdef" the span "2|4" gives "bcd". An
        // empty group has to = from - 1, as "3|2", and gives an empty text. The comparison with
        // the line's size keeps substr from throwing when the span starts beyond the line.
        if (at >= 0 && at + 1 < groups->Count() && Span((*groups)[at + 1], from, to) && from >= 1 && to >= from - 1 &&
            from - 1 <= static_cast<int>(line.size()))
          value = line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
      }
      // With a group list, a group that was not met is shown with an empty value; without a list,
      // groups 1 to 9 are left out altogether.
      if (d == 0 || groups) values.emplace(t.substr(i, 3), value);
      i += 2;
    }
  }
  for (const auto& [name, value] : values) TraceStepText += kCrLf + name + ": " + value;
  std::string block;
  const TEditRec* e = EDR.get();
  if (e && e->BlockList) GetLinesText(e->BlockList.get(), 1, -1, block, false);
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  TraceStepText += std::string(kCrLf) + "{10}|1..-1 :" + kCrLf + block + kCrLf + "-------END-OF-BLOCK------";
  KORVIX_STRING_ALARMS_ON
}

void RemoveListString(const std::string& text, TStringList& list) {
  const int i = list.IndexOf(text);
  if (i >= 0) list.Delete(i);
}

std::string DeclaredNameOf(const std::string& kind, int n, int k) {
  // The list holds "prefix + kind + N = prefix + name"; globals come first and have "glb: ",
  // locals the prefix of their row's scope: "loc: " for rows without a header, "loc_||: " for
  // a header without a number, "loc_|H|: " for header H.
  const int globals = DeclList.empty() ? 0 : DeclList[0].Count();
  std::string prefix = "glb: ";
  if (n >= globals) {
    const std::string search = SearchTextOf(k);
    prefix = "loc: ";
    if (!search.empty() && search[0] == '|') {
      // The label ends at the closing bar, or at the end of the text when there is none, and is
      // cut at the first "." or "[". A search text "|5.2|abc" gives "5.2", then "5", so the prefix
      // is "loc_|5|: "; "|0|" counts as a header without a number.
      const size_t close = search.find('|', 1);
      std::string label = search.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      label = label.substr(0, label.find_first_of(".["));
      prefix = label.empty() || label == "0" ? "loc_||: " : "loc_|" + label + "|: ";
    }
  }
  // The " = " closes the number, so 1 does not match an entry for 12. The key "glb: sysvar5 = "
  // finds "glb: sysvar5 = glb: total", and the name returned is "total", its own prefix removed.
  const std::string key = prefix + kind + std::to_string(n) + " = ";
  for (int i = 0; i < DeclaredIdentifiers.Count(); ++i) {
    const std::string& entry = DeclaredIdentifiers[i];
    if (entry.compare(0, key.size(), key) != 0) continue;
    std::string name = entry.substr(key.size());
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    return name;
  }
  return {};
}

void RegisterDebugTrace() {
  TraceRowSlot = [](int k) {
    bool breakpoint = false;
    // A breakpoint row need not be among the traced rows, so the flag must count as well;
    // otherwise the slot would deny a row that has to stop.
    return IsTraceRowNumber(k + 1, breakpoint) || breakpoint;
  };
  TraceLineSlot = IsTraceLineNumber;
  TraceStepSlot = TraceStep;
  TraceVarsSlot = TraceVariables;
}

// A key missing from the section gives an empty text, the default passed with each read.
TProtDebugFields LoadProtDebugFields() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TProtDebugFields f;
  const char* const section = "ProtDebug";
  f.NumTC = ini.ReadString(section, "NumTC", "");
  f.NumDP = ini.ReadString(section, "NumDP", "");
  f.NumPA = ini.ReadString(section, "NumPA", "");
  f.NumSV = ini.ReadString(section, "NumSV", "");
  f.NumSL = ini.ReadString(section, "NumSL", "");
  f.NumBL = ini.ReadString(section, "NumBL", "");
  f.NumLF = ini.ReadString(section, "NumLF", "");
  return f;
}

bool SaveProtDebugFields(const TProtDebugFields& f) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  const char* const section = "ProtDebug";
  ini.WriteString(section, "NumTC", f.NumTC);
  ini.WriteString(section, "NumDP", f.NumDP);
  ini.WriteString(section, "NumPA", f.NumPA);
  ini.WriteString(section, "NumSV", f.NumSV);
  ini.WriteString(section, "NumSL", f.NumSL);
  ini.WriteString(section, "NumBL", f.NumBL);
  ini.WriteString(section, "NumLF", f.NumLF);
  // The result tells only whether the file was updated; the writes before it are not checked one
  // by one.
  return ini.UpdateFile();
}

// The two view functions stay set, and the button is not called. Emptying the lists would not be
// enough to switch off: an empty TraceFileLines stands for every line, so DebugTraceOn is cleared
// too.
void FreeDebugTrace() {
  for (TStringList* list : {&TraceRows, &TraceBreakRows, &TraceFileLines, &TraceArchiveCells, &TraceSysVars, &TraceSysLists})
    list->Clear();
  TraceBreakText.clear();
  TraceBlockLinesText.clear();
  TraceStepText.clear();
  DebugTraceOn = false;
  BreakpointsOn = false;
  TraceStepMode = false;
  TraceStopActive = false;
  RemoveCurrentBreakpoint = false;
}

void ApplyProtDebugFields(const TProtDebugFields& f) {
  DebugTraceOn = true;
  TraceBreakText = f.NumDP;
  // Each list is cleared first, so no number of an earlier setting can stay, not even when the new
  // field is empty.
  auto parse = [](const std::string& text, TStringList& list) {
    list.Clear();
    ParseNumberList(text, list);
  };
  parse(f.NumTC, TraceRows);
  parse(f.NumDP, TraceBreakRows);
  parse(f.NumPA, TraceArchiveCells);
  parse(f.NumSV, TraceSysVars);
  parse(f.NumSL, TraceSysLists);
  parse(f.NumLF, TraceFileLines);
  // Kept as text, since ranges do not fit a list of single numbers; TraceDumpLines splits it anew
  // for each dump.
  TraceBlockLinesText = f.NumBL;
  BreakpointsOn = true;
  // TraceStopActive is left alone: a stop under way is ended by TraceVariables, which finds step
  // mode off.
  TraceStepMode = false;
  RemoveCurrentBreakpoint = false;
}
