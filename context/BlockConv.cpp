// BlockConv: recoding (keyboard maps, look-alikes, DOS/KOI/WIN) and letter case of a character
// range of a line range of the edit block, an archive cell or a system variable, or of the
// spans that a selection file lists ("L c1 c2" a line, as the selection block function writes
// them).
#include <algorithm>

#include "context/BlockFunctions.h"
#include "context/RecordLines.h"
#include "context/BlockStores.h"
#include "context/ContextState.h"
#include "context/LineRanges.h"
#include "context/Substitution.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

constexpr BlockGroup kGroup = BlockGroup::Conv;
const char* const kBadRange = "недопустимый диапазон блока> ";

bool Fail(const std::string& reason, const std::string& detail = {}) {
  ShowBlockMsg(BlockTag(kGroup), reason, detail);
  return false;
}

const TCodeTable* LanguageTable(const std::string& mode) {
  static const struct {
    const char* mode;
    const TCodeTable* table;
  } tables[] = {{"ru", &TabKeysCyrLat}, {"en", &TabKeysLatCyr}, {"rueq", &TabCyrLatNoM}, {"eneq", &TabLatCyrNoM},
                {"doswin", &TabDosWin}, {"windos", &TabWinDos}, {"koiwin", &TabKoiWin},  {"winkoi", &TabWinKoi}};
  for (const auto& t : tables)
    if (mode == t.mode) return t.table;
  return nullptr;
}

enum class Source { SysVar, Archive, Edit };

struct Range {
  int from = 1, to = -1;
  std::string text;  // as written
};

// "a..b" or one integer a (a..a). False when it is neither; fileName then receives the text
// when a name is allowed in its place.
bool ParseRange(const std::string& text, Range& r, bool nameAllowed, std::string* fileName) {
  r.text = text;
  const size_t dots = text.find("..");
  if (dots == std::string::npos) {
    if (ParseIntText(Trim(text), r.from)) {
      r.to = r.from;
      return true;
    }
    if (nameAllowed && fileName) {
      *fileName = text;
      return true;
    }
    return Fail(kBadRange, text + "..");
  }
  r.text = text;
  if (!ParseIntText(Trim(text.substr(0, dots)), r.from) || !ParseIntText(Trim(text.substr(dots + 2)), r.to))
    return Fail(kBadRange, text);
  return true;
}

}  // namespace

std::string ConvertSpan(const std::string& line, int c1, int c2, const std::string& caseMode,
                        const std::string& languageMode) {
  if (c1 == 0) return line;
  const int len = static_cast<int>(line.size());
  // Bounds beyond the line are cut to it; a span whose start lies after its end is empty.
  int from = c1 < 0 ? c1 + len + 1 : std::min(c1, len);
  int to = c2 < 0 ? c2 + len + 1 : std::min(c2, len);
  from = std::max(from, 1);
  to = std::min(to, len);
  if (to < from) return line;
  std::string middle = line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  if (const TCodeTable* table = LanguageTable(languageMode)) middle = RecodeByTable(middle, *table);
  if (caseMode == "up") middle = UpperCaseRu(middle);
  else if (caseMode == "dn") middle = LowerCaseRu(middle);
  return line.substr(0, static_cast<size_t>(from - 1)) + middle + line.substr(static_cast<size_t>(to));
}

namespace {

bool Run(const TStringList& p) {
  const std::string flag = LowerAscii(Trim(p[5]));
  if (flag != "true" && flag != "false") return Fail("недопустимый параметр N", "5");

  // The block.
  const std::string arg = p[0];
  Source source = Source::Edit;
  int number = 0;
  if (LowerAscii(arg).rfind("sysvar", 0) == 0) {
    if (!ReadSysVarRef(LowerAscii(arg), number, 1) || !IsVarRefText(arg))
      return Fail("недопустимый параметр чтения/записи> ", arg);
    source = Source::SysVar;
  } else if (!arg.empty() && arg != "10") {
    BlockRef ref;
    std::string reason, detail;
    if (!ParseBlockRef(arg, ref, reason, detail)) return Fail(reason, detail);
    if (ref.kind == BlockRefKind::Archive) {
      if (ref.number > ArchiveCells.Count()) return Fail("нет архива редактирования");
      source = Source::Archive;
      number = ref.number;
    } else if (ref.kind != BlockRefKind::EditBlock || arg[0] != '{') {
      return Fail("недопустимый параметр чтения/записи> ", arg);
    }
  }
  std::vector<std::string> lines;
  switch (source) {
    case Source::SysVar:
      lines = BlockTextLines(SysVarValues[number]);
      break;
    case Source::Archive:
      lines = BlockTextLines(ArchiveCells[number - 1]);
      break;
    case Source::Edit:
      if (EditBlock()) lines = ListLines(*EditBlock());
      break;
  }

  // The ranges: lines, then characters or the name of a selection file.
  Range lineRange, charRange;
  std::string selectionFile;
  if (!ParseRange(Trim(p[1]), lineRange, false, nullptr)) return false;
  if (!ParseRange(Trim(p[2]), charRange, true, &selectionFile)) return false;
  const std::string languageMode = p[3];
  const std::string caseMode = p[4];

  const TStringList list = [&] {
    TStringList l;
    SetListLines(l, lines);
    return l;
  }();
  int from = lineRange.from, to = lineRange.to;
  const int count = static_cast<int>(lines.size());
  if (!NormalizeLineRange(list, from, to).Ok() || (count > 0 && (from < 1 || to < 1)))
    return Fail(kBadRange, lineRange.text);

  if (selectionFile.empty()) {
    for (int i = std::max(from, 1); i <= std::min(to, count); ++i)
      lines[static_cast<size_t>(i - 1)] =
          ConvertSpan(lines[static_cast<size_t>(i - 1)], charRange.from, charRange.to, caseMode, languageMode);
  } else {
    const std::string path = BlockFilePath(selectionFile);
    std::string bytes;
    if (!FileExists(path) || !ReadWholeFile(path, bytes)) return true;  // nothing selected: the block stays
    std::string currentLine;  // the converted text of the line the run works on, when it is one of them
    bool current = false;
    for (const std::string& line : SplitLines(bytes)) {
      int l = 0, c1 = 0, c2 = 0;
      const std::string f3 = GetField(line, " ", 3);
      const bool good = ParseIntText(GetField(line, " ", 1), l) && ParseIntText(GetField(line, " ", 2), c1) &&
                        (f3.empty() ? (c2 = c1, true) : ParseIntText(f3, c2));
      if (!good)
        return Fail("недопустимый контекст замены> ", line + "\r\n" + TranslateStr("в файле ") + selectionFile);
      if (l < from || l > to || l < 1 || l > count) continue;
      std::string& target = lines[static_cast<size_t>(l - 1)];
      // The line the run works on is the one the selection names when it is the edit block's
      // line of the same text: only then does the run's line take the conversion.
      const bool isCurrent = source == Source::Edit && EDR && target == DropTrailingCRLF(RunOutputLine());
      target = ConvertSpan(target, c1, c2, caseMode, languageMode);
      if (isCurrent) {
        current = true;
        currentLine = target;
      }
    }
    if (current) {
      const std::string& line = RunOutputLine();
      const bool crlf = line != DropTrailingCRLF(line);
      SetRunOutputLine(crlf ? currentLine + "\r\n" : currentLine);
    }
  }

  // Back to where the block came from.
  switch (source) {
    case Source::SysVar:
      SysVarValues[number] = JoinBlockLines(lines);
      break;
    case Source::Archive:
      ArchiveCells[number - 1] = JoinBlockLines(lines);
      break;
    case Source::Edit:
      if (EditBlock() || !lines.empty()) SetListLines(EnsureEditBlock(), lines);
      break;
  }
  if (flag == "true" && EDR && !EDR->SummaryFileOn) {
    if (!Raise(WriteEditBlockToOutput(false, true, false))) return false;
    EDR->FileChanged = true;
    EDR->LineTouched = true;
  }
  return true;
}

}  // namespace

bool ExecBlockConv(TStringList& BlockParams) {
  static const char* const defaults[] = {"", "1..-1", "1..-1", "", "", "false"};
  while (BlockParams.Count() < 6) BlockParams.Add(defaults[BlockParams.Count()]);
  const bool ok = Run(BlockParams);
  SetBlockResultStatus(kGroup, ok);
  BlockParams.Clear();
  return ok;
}
