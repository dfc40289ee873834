// BlockEdit: selection files that say where contexts were found in the lines of the current edit
// block. "selcn" appends the character spans of each call, "selsp" keeps the first and last line
// seen, "selln" the lines seen (newest first), "crtfl" makes an empty file. A file starts afresh
// with each edit block: the first call of a block deletes it and notes its name in
// SelectionFilesInUse, which the line interpreter empties whenever a block opens. BlockConv reads
// the span files back.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "context/BlockFunctions.h"
#include "context/ContextErrors.h"
#include "context/Expression.h"
#include "context/LineInterpreter.h"
#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

constexpr BlockGroup kGroup = BlockGroup::Edit;
const char* const kCrLf = "\r\n";

bool Failed() {
  SetBlockResultStatus(kGroup, false);
  return false;
}

// One character range "a..b" or "a" with each non-empty bound evaluated to an integer text.
struct SpanArg {
  std::string from;
  std::string to;
};

bool EvaluateBound(std::string& bound) {
  if (Trim(bound).empty()) {
    bound.clear();
    return true;
  }
  std::string value = bound;
  if (!Raise(EvaluateExpression(value, true, true, true))) return false;
  value = Trim(value);
  if (!IsIntegerText(value)) return false;
  bound = value;
  return true;
}

// The selection file an argument names: a work file of the program folder, or the file name as
// it is given (as the block functions that read the file take it).
std::string SelectionFileName(const std::string& arg) {
  const std::string name = Trim(arg);
  const std::string low = LowerAscii(name);
  if (low == "sysfile") return SysFileName(0);
  if (low == "sysfile1") return SysFileName(1);
  if (low == "sysfile2") return SysFileName(2);
  return name;
}

bool CannotWrite(const std::string& file) {
  ShowBlockMsg(BlockTag(kGroup), "Файл ", file + kCrLf + TranslateStr("занят другим Приложением"));
  return Failed();
}

// Makes the file empty (an empty file in its place, made where there was none).
bool MakeEmpty(const std::string& file) { return WriteFileAtomic(file, {}); }

std::string FirstLine(const std::string& file) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) return {};
  const std::vector<std::string> lines = SplitLines(bytes);
  return lines.empty() ? std::string() : lines[0];
}

}  // namespace

bool ExecBlockEdit(TStringList& BlockParams) {
  const std::string op = BlockParams.Count() > 0 ? BlockParams[0] : std::string();
  if (op != "selcn" && op != "selsp" && op != "selln" && op != "crtfl") {
    ShowBlockMsg(BlockTag(kGroup), "недопустимая операция> ", op);
    ShowBlockMsg(BlockTag(kGroup), "недопустимый параметр N", "3");
    return Failed();
  }
  if (BlockParams.Count() < 2 || Trim(BlockParams[1]).empty()) {
    ShowBlockMsg(BlockTag(kGroup), "недопустимый параметр N", "2");
    return Failed();
  }
  std::vector<SpanArg> spans;
  for (int i = 2; i < BlockParams.Count(); ++i) {
    const std::string& arg = BlockParams[i];
    const size_t dots = arg.find("..");
    SpanArg s{dots == std::string::npos ? arg : arg.substr(0, dots),
              dots == std::string::npos ? std::string() : arg.substr(dots + 2)};
    if (!EvaluateBound(s.from) || !EvaluateBound(s.to)) {
      ShowBlockMsg(BlockTag(kGroup), "недопустимый параметр N", std::to_string(i + 1));
      return Failed();
    }
    spans.push_back(s);
  }

  const std::string file = SelectionFileName(BlockParams[1]);
  if (op == "crtfl") {
    if (!MakeEmpty(file)) return CannotWrite(file);
    SetBlockResultStatus(kGroup, true);
    return true;
  }
  // The current line: the one that follows the lines of the edit block so far.
  const int line = (EDR && EDR->BlockList ? EDR->BlockList->Count() : 0) + 1;
  const std::string lineText = std::to_string(line);
  const bool inUse = HasField(SelectionFilesInUse, ";", file, true);
  if (!inUse) {
    if (!MakeEmpty(file)) return CannotWrite(file);
    SelectionFilesInUse += (SelectionFilesInUse.empty() ? "" : ";") + file;
  }

  bool written = true;
  if (op == "selcn") {
    std::string add;
    for (const SpanArg& s : spans) add += lineText + " " + s.from + " " + s.to + kCrLf;
    written = add.empty() || AppendToFile(file, add);
  } else if (op == "selsp") {
    int first = line, last = line;
    bool changed = !inUse;
    if (inUse) {
      const std::string old = FirstLine(file);
      int f = 0, l = 0;
      if (ParseIntText(GetField(old, " ", 1), f) && ParseIntText(GetField(old, " ", 2), l)) {
        first = std::min(f, line);
        last = std::max(l, line);
        changed = first != f || last != l;
      } else {
        changed = true;
      }
    }
    if (changed) written = WriteFileAtomic(file, std::to_string(first) + " " + std::to_string(last) + kCrLf);
  } else {  // selln
    if (!inUse) {
      written = WriteFileAtomic(file, lineText + kCrLf);
    } else {
      const std::string old = FirstLine(file);
      if (!HasField(CollapseBlanks(old, false), " ", lineText, true))
        written = WriteFileAtomic(file, Trim(lineText + " " + old) + kCrLf);
    }
  }
  if (!written) return CannotWrite(file);
  SetBlockResultStatus(kGroup, true);
  return true;
}
