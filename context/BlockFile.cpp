// BlockFile: blocks of lines of files outside the run. A block delimited by start and end
// contexts is extracted from a file into the edit block or a system variable, or an edit block
// or archive cell is put into a file (replacing a block there, or inserted before or after one);
// the archive of cells and the page block's file lists are saved and loaded.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "context/BlockFunctions.h"
#include "context/BlockServices.h"
#include "context/BlockStores.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/Expression.h"
#include "context/LineInterpreter.h"
#include "context/LineRanges.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/ArchiveFile.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/Fields.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

std::function<bool(const std::string& file, int side)> SaveFileListSlot;
std::function<bool(const std::string& file, int side)> LoadFileListSlot;
const TKeptStartState kKeptForTests(SaveFileListSlot, LoadFileListSlot);

namespace {

constexpr BlockGroup kGroup = BlockGroup::File;
using Lines = std::vector<std::string>;

bool Fail(const std::string& reason, const std::string& detail = {}) {
  ShowBlockMsg(BlockTag(kGroup), reason, detail);
  return false;
}

// ---- Read and write blocks -----------------------------------------------------------------

enum class Kind { None, Archive, EditBlock, SysVar, File };

struct Block {
  Kind kind = Kind::None;
  int number = 0;       // archive cell or system variable
  std::string file;     // the file name
  std::string arg;      // the argument as given
  bool held = false;    // the file is the run's held output ("ququ" not written yet)
};

bool IsReading(const std::string& op) { return op != "svarh" && op != "svllist" && op != "svrlist"; }
bool IsWriting(const std::string& op) { return op != "ldarh" && op != "ldllist" && op != "ldrlist"; }
bool IsListOp(const std::string& op) { return op.size() == 7 && op.compare(3, 4, "list") == 0; }

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return LowerAscii(text).rfind(prefix, 0) == 0;
}

// Classifies an argument of position 1 or 2.
bool ClassifyBlock(const std::string& arg, Block& b) {
  b = Block{};
  b.arg = arg;
  const std::string t = Trim(arg);
  const std::string low = LowerAscii(t);
  std::string reason, detail;
  BlockRef ref;
  if (t.rfind("{{", 0) == 0) {
    if (!ParseBlockRef(t, ref, reason, detail)) return Fail(reason, detail);
    b.kind = Kind::Archive;
    b.number = ref.number;
    return true;
  }
  if (!t.empty() && t.front() == '{') {
    if (!ParseBlockRef(t, ref, reason, detail)) return Fail(reason, detail);
    b.kind = Kind::EditBlock;
    return true;
  }
  if (const size_t at = low.find("sysvar"); at != std::string::npos) {
    int n = 0;
    if (!ReadSysVarRef(low, n, static_cast<int>(at) + 1)) return Fail("недопустимый параметр чтения/записи> ", arg);
    b.kind = Kind::SysVar;
    b.number = n;
    return true;
  }
  b.kind = Kind::File;
  std::string name = t;
  struct Named {
    const char* prefix;
    const std::string* value;
  };
  const Named named[] = {{"syslloop", &CondLoopLeft}, {"sysrloop", &CondLoopRight},
                         {"syslval", &CondValueLeft}, {"sysrval", &CondValueRight}};
  for (const Named& n : named)
    if (StartsWithNoCase(t, n.prefix)) name = *n.value;
  if (StartsWithNoCase(t, "leftlist") || StartsWithNoCase(t, "rightlist")) {
    std::string value;
    name = GetSideListRef(t, value) ? value : std::string();
  } else if (StartsWithNoCase(t, "fileres")) {
    name = EDR ? EDR->WorkFileName : std::string();
  }
  b.file = BlockFilePath(Trim(name));
  return true;
}

bool IsHeldOutputName(const std::string& name) {
  return name.find("ququ") != std::string::npos && HoldOutputLines && !FileExists(name);
}

// A file name of a read or write block: an existing file, or for the save operations any
// non-empty name; the run's held output counts as an existing file.
bool CheckFileName(Block& b, bool write, const std::string& op) {
  if (b.kind != Kind::File) return true;
  b.held = !b.file.empty() && IsHeldOutputName(b.file);
  const bool anyName = write && !IsReading(op);
  if (b.held || (!b.file.empty() && (anyName || FileExists(b.file)))) return true;
  const std::string kind = write ? "записи" : "чтения";
  ShowBlockMsg(BlockTag(kGroup), "некорректное имя файла " + kind + "> ",
               "\r\n" + b.arg + "\r\n" + TranslateStr("или несуществующий файл"));
  return false;
}

// ---- Line ranges -----------------------------------------------------------------------------

bool ComputedBound(std::string& bound) {
  const std::string t = Trim(bound);
  if (t.find('+') == std::string::npos && (t.size() < 2 || t.find('-', 1) == std::string::npos)) return true;
  std::string v = t;
  if (!Raise(EvaluateExpression(v, true, true, true))) return false;
  bound = Trim(v);
  return true;
}

bool ParseReadRange(const std::string& text, int& a, int& b, bool& whole) {
  const size_t dots = text.find("..");
  std::string x = dots == std::string::npos ? text : text.substr(0, dots);
  std::string y = dots == std::string::npos ? text : text.substr(dots + 2);
  const std::string shown = Trim(x) + ".." + Trim(y);
  if (!ComputedBound(x) || !ComputedBound(y)) return false;
  if (!ParseIntText(Trim(x), a) || !ParseIntText(Trim(y), b)) return Fail("недопустимый диапазон строк файла> ", shown);
  whole = a == 1 && b == -1;
  return true;
}

// Lines a..b of the lines (negative bounds count from the end), cut to those that exist.
Lines SliceLines(const Lines& lines, int a, int b) {
  const int n = static_cast<int>(lines.size());
  if (a < 0) a += n + 1;
  if (b < 0) b += n + 1;
  a = std::max(a, 1);
  b = std::min(b, n);
  if (b < a) return {};
  return Lines(lines.begin() + (a - 1), lines.begin() + b);
}

// ---- Contexts --------------------------------------------------------------------------------

// A context list of positions 3 to 6: alternatives separated by "::" outside double quotes,
// each trimmed and unquoted.
TStringList ContextList(const std::string& raw) {
  // The argument comes as written: its own enclosing quotes go first.
  const std::string text = Unquote(Trim(raw));
  TStringList list;
  bool quoted = false;
  std::string part;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && text.compare(i, 2, "::") == 0) {
      list.Add(Unquote(Trim(part)));
      part.clear();
      ++i;
      continue;
    }
    part += text[i];
  }
  list.Add(Unquote(Trim(part)));
  return list;
}

bool IsWholeContext(const std::string& c) { return c.empty() || c == "@"; }

struct Found {
  int first = -1, last = -1;
  std::string start, end;  // the contexts that matched
  bool Ok() const { return first > 0 && last > 0; }
};

Found FindBlock(const Lines& lines, const TStringList& starts, const TStringList& ends, bool caseSensitive) {
  TStringList list;
  for (const std::string& l : lines) list.Add(l);
  Found f;
  FindBlockLineRange(list, starts, ends, caseSensitive, f.end, f.start, f.last, f.first);
  return f;
}

// Where a context matches in a line from the 0-based offset from: its start and its end; false
// when it does not.
bool MatchIn(const std::string& line, const std::string& context, size_t from, bool caseSensitive, size_t& at,
             size_t& end) {
  if (from > line.size()) return false;
  const std::string rest = (caseSensitive ? line : LowerCaseRu(line)).substr(from);
  int p = 0, len = 0;
  if (!FindContextInString(rest, caseSensitive ? context : LowerCaseRu(context), p, true, len)) return false;
  at = from + static_cast<size_t>(p - 1);
  end = at + static_cast<size_t>(len);
  return true;
}

// ---- Reading ---------------------------------------------------------------------------------

std::string JoinLines(const Lines& lines, const std::string& eol) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? eol : std::string()) + lines[i];
  return text;
}

struct FileText {
  Lines lines;
  std::string eol = "\r\n";
  bool finalEol = true;
};

bool LoadFileText(const Block& b, FileText& f) {
  f = FileText{};
  if (b.held) {
    f.lines = ListLines(HeldOutputLines);
    return true;
  }
  std::string bytes;
  if (!ReadWholeFile(b.file, bytes)) return false;
  if (bytes.find('\r') == std::string::npos && bytes.find('\n') != std::string::npos) f.eol = "\n";
  f.lines = SplitLinesAt(bytes, f.eol);
  f.finalEol = bytes.empty() || (bytes.size() >= f.eol.size() && bytes.compare(bytes.size() - f.eol.size(), f.eol.size(), f.eol) == 0);
  return true;
}

// The read block as lines; found false when its contexts are not found (no failure).
bool ReadBlock(const Block& r, const TStringList& starts, const TStringList& ends, bool cutContexts,
               bool caseSensitive, int a, int b, bool whole, Lines& block, bool& found) {
  found = false;
  Lines source;
  switch (r.kind) {
    case Kind::Archive:
      if (r.number > ArchiveCells.Count()) return Fail("нет архива чтения");
      source = BlockTextLines(DecodeLineBreaks(ArchiveCells[r.number - 1]));
      break;
    case Kind::EditBlock:
      if (!EditBlock()) return Fail("нет блока редактирования");
      source = ListLines(*EditBlock());
      break;
    case Kind::File: {
      FileText f;
      if (!LoadFileText(r, f)) return Fail("некорректное имя файла чтения> ", "\r\n" + r.arg);
      source = std::move(f.lines);
      break;
    }
    default:
      return true;  // a system variable gives no lines: no block is found
  }
  if (!whole) source = SliceLines(source, a, b);
  const Found f = FindBlock(source, starts, ends, caseSensitive);
  if (!f.Ok()) return true;
  int last = f.last;
  if (f.start.empty() && f.end.empty()) last = static_cast<int>(source.size());
  block.assign(source.begin() + (f.first - 1), source.begin() + last);
  if (cutContexts && !block.empty()) {
    auto find = [&](const std::string& line, const std::string& c, size_t from) {
      return (caseSensitive ? line : LowerCaseRu(line)).find(c, from);
    };
    size_t from = 0;
    if (!IsWholeContext(f.start)) {
      const size_t at = find(block.front(), f.start, 0);
      if (at != std::string::npos) {
        block.front() = block.front().substr(at);
        from = f.start.size();
      }
    }
    if (!IsWholeContext(f.end)) {
      const size_t at = find(block.back(), f.end, block.size() == 1 ? from : 0);
      if (at != std::string::npos) block.back() = block.back().substr(0, at + f.end.size());
    }
  }
  found = true;
  return true;
}

// ---- Writing ---------------------------------------------------------------------------------

// Puts the block between head and tail: head + first block line ... last block line + tail.
Lines Embed(const std::string& head, const Lines& block, const std::string& tail) {
  Lines out = block.empty() ? Lines{""} : block;
  out.front() = head + out.front();
  out.back() += tail;
  return out;
}

void Append(Lines& to, const Lines& from) { to.insert(to.end(), from.begin(), from.end()); }

// The write block's boundary parts that stay with write context kind "true": the first line's
// text before the start context and the last line's text after the end context.
void BoundaryParts(const Lines& lines, const Found& f, bool caseSensitive, std::string& head, std::string& tail) {
  const std::string& firstLine = lines[static_cast<size_t>(f.first - 1)];
  const std::string& lastLine = lines[static_cast<size_t>(f.last - 1)];
  size_t from = 0, at = 0, end = 0;
  head.clear();
  tail.clear();
  if (!IsWholeContext(f.start) && MatchIn(firstLine, f.start, 0, caseSensitive, at, end)) {
    head = firstLine.substr(0, at);
    if (f.first == f.last) from = end;
  }
  if (!IsWholeContext(f.end) && MatchIn(lastLine, f.end, from, caseSensitive, at, end)) tail = lastLine.substr(end);
}

// The target's lines with the block put in. With write context kind "false" an insertion goes
// into a line: "insb" splits the write block's first line just before the start context's match,
// "inse" splits its last line just after the end context's match ("@" or an empty context: the
// line's start, resp. its end); the read block's first line joins the text before the split, its
// last line the text after it, and lines in between stand as lines of their own. So an insertion
// never loses a character of the target, whatever the number of lines of either block.
Lines Compose(const std::string& op, const Lines& target, const Found& f, const Lines& block, bool cutWrite,
              bool caseSensitive) {
  const int n = static_cast<int>(target.size());
  const Lines before = SliceLines(target, 1, f.first - 1);
  Lines out;
  if (op == "repl") {
    if (f.start == "@" && f.end == "@") return block;
    std::string head, tail;
    if (cutWrite) BoundaryParts(target, f, caseSensitive, head, tail);
    out = before;
    Append(out, cutWrite ? Embed(head, block, tail) : block);
    Append(out, SliceLines(target, f.last + 1, n));
    return out;
  }
  const bool insb = op == "insb";
  if (cutWrite) {
    // Whole lines: before the write block's first line, or after its last.
    const int split = insb ? f.first - 1 : f.last;
    out = SliceLines(target, 1, split);
    Append(out, block);
    Append(out, SliceLines(target, split + 1, n));
    return out;
  }
  const int row = insb ? f.first : f.last;
  const std::string& line = target[static_cast<size_t>(row - 1)];
  size_t at = 0, end = 0, from = 0;
  if (insb) {
    if (IsWholeContext(f.start) || !MatchIn(line, f.start, 0, caseSensitive, at, end)) at = 0;
  } else {
    // On a one-line write block the end context is looked for behind the start context.
    if (f.first == f.last && !IsWholeContext(f.start) && MatchIn(line, f.start, 0, caseSensitive, at, end)) from = end;
    size_t s = 0;
    at = !IsWholeContext(f.end) && MatchIn(line, f.end, from, caseSensitive, s, end) ? end : line.size();
  }
  out = SliceLines(target, 1, row - 1);
  Append(out, Embed(line.substr(0, at), block, line.substr(at)));
  Append(out, SliceLines(target, row + 1, n));
  return out;
}

// Writes a whole file. The run's own output file is rewritten where it stands, because the run
// keeps it open for appending; any other file is replaced through a temporary file and a rename.
bool WriteTarget(const Block& w, const FileText& f, const Lines& lines) {
  const bool runOutput = EDR && !EDR->WorkFileName.empty() && w.file == EDR->WorkFileName;
  // The output mark keeps its distance from the end of the output.
  const std::int64_t before = runOutput || w.held ? RunOutputLength() : 0;
  if (w.held) {
    SetListLines(HeldOutputLines, lines);
  } else {
    std::string bytes = JoinLines(lines, f.eol);
    if (f.finalEol && !lines.empty()) bytes += f.eol;
    if (runOutput) {
      if (!RewriteOwnFile(ToFsPath(w.file), bytes)) return Fail("некорректное имя файла записи> ", "\r\n" + w.arg);
    } else if (!WriteFileAtomic(w.file, bytes)) {
      return Fail("некорректное имя файла записи> ", "\r\n" + w.arg);
    }
  }
  if ((runOutput || w.held) && EDR->OutputMark >= 0)
    EDR->OutputMark = std::max<std::int64_t>(0, EDR->OutputMark + RunOutputLength() - before);
  return true;
}

struct Call {
  std::string op;
  Block read, write;
  TStringList readStarts, readEnds, writeStarts, writeEnds;
  bool writeFlag = false, cutRead = true, cutWrite = true, caseSensitive = true;
  int a = 1, b = -1;
  bool whole = true;
};

bool WriteEditBlock(const Call& c, const Lines& block) {
  if (!EDR) return Fail("нет блока редактирования");
  TStringList* edit = EditBlock();
  if (!edit) {
    SetListLines(EnsureEditBlock(), block);
  } else {
    const Lines target = ListLines(*edit);
    const Found f = FindBlock(target, c.writeStarts, c.writeEnds, c.caseSensitive);
    if (!f.Ok()) return true;
    // No context of its own matched ("@" or empty ones): the whole edit block is replaced.
    if (IsWholeContext(f.start) && IsWholeContext(f.end))
      SetListLines(*edit, block);
    else
      SetListLines(*edit, Compose("repl", target, f, block, c.cutWrite, c.caseSensitive));
  }
  if (ReturnPending && EditBlock()) SavedBlockText = EditBlock()->Text();
  // The write flag: the edit block to the run's output, its written length not moved.
  return !c.writeFlag || WriteEditBlockAsReplaced(false, false);
}

bool WriteFileBlock(const Call& c, const Lines& block) {
  FileText f;
  if (!LoadFileText(c.write, f)) return Fail("некорректное имя файла записи> ", "\r\n" + c.write.arg);
  const Found found = FindBlock(f.lines, c.writeStarts, c.writeEnds, c.caseSensitive);
  if (!found.Ok()) return true;
  return WriteTarget(c.write, f, Compose(c.op, f.lines, found, block, c.cutWrite, c.caseSensitive));
}

bool BlockOperation(const Call& c) {
  Lines block;
  bool found = false;
  if (!ReadBlock(c.read, c.readStarts, c.readEnds, c.cutRead, c.caseSensitive, c.a, c.b, c.whole, block, found))
    return false;
  if (!found) return true;
  switch (c.write.kind) {
    case Kind::SysVar: {
      BlockTextRef ref{BlockRefKind::SysVar, c.write.number, c.write.arg};
      StoreBlockText(ref, DropTrailingCRLF(JoinLines(block, "\r\n")));
      return true;
    }
    case Kind::EditBlock:
      return WriteEditBlock(c, block);
    case Kind::File:
      return c.op == "extr" ? true : WriteFileBlock(c, block);
    default:
      return true;
  }
}

bool Run(const TStringList& p) {
  Call c;
  c.op = p[0];
  for (int pos : {7, 8, 9}) {
    const std::string v = LowerAscii(Trim(p[pos]));
    if (v != "true" && v != "false") return Fail("недопустимый параметр N", std::to_string(pos));
  }
  c.writeFlag = LowerAscii(Trim(p[7])) == "true";
  c.cutRead = LowerAscii(Trim(p[8])) == "true";
  c.cutWrite = LowerAscii(Trim(p[9])) == "true";
  c.caseSensitive = LowerAscii(Trim(p[10])) != "false";
  static const char* const kOps[] = {"extr", "repl", "insb", "inse", "svarh",
                                     "ldarh", "svllist", "ldllist", "svrlist", "ldrlist"};
  if (std::find(std::begin(kOps), std::end(kOps), c.op) == std::end(kOps)) return Fail("недопустимая операция> ", c.op);

  if (IsReading(c.op) && !ClassifyBlock(p[1], c.read)) return false;
  if (IsWriting(c.op) && !ClassifyBlock(p[2], c.write)) return false;
  if (c.read.kind != Kind::File && c.write.kind != Kind::File) return Fail("нет работы с файлом чтения/записи");
  if (!ParseReadRange(p[11], c.a, c.b, c.whole)) return false;

  const std::string tag = BlockTag(kGroup, c.op);
  auto kindFail = [&](const char* reason) {
    ShowBlockMsg(tag, reason);
    return false;
  };
  if (c.op == "extr") {
    if (c.write.kind == Kind::Archive) return kindFail("недопустимый атрибут записи");
    if (c.read.kind != Kind::File) return kindFail("недопустимый атрибут чтения");
  } else if (c.op == "repl" || c.op == "insb" || c.op == "inse") {
    if (c.read.kind == Kind::File) return kindFail("недопустимый атрибут чтения");
    if (c.write.kind == Kind::EditBlock || c.write.kind == Kind::Archive) return kindFail("недопустимый атрибут записи");
  } else if (!IsReading(c.op)) {
    if (c.write.kind != Kind::File) return kindFail("недопустимый атрибут записи");
  } else if (c.read.kind != Kind::File) {
    return kindFail("недопустимый атрибут чтения");
  }
  if (!CheckFileName(c.read, false, c.op) || !CheckFileName(c.write, true, c.op)) return false;

  if (IsListOp(c.op)) {
    const int side = c.op[2] == 'l' ? 0 : 1;
    const bool save = c.op[0] == 's';
    const auto& slot = save ? SaveFileListSlot : LoadFileListSlot;
    if (!slot) return Fail("Не задан какой-либо список");
    return slot(save ? c.write.file : c.read.file, side);
  }
  if (c.op == "svarh") {
    if (!SaveArchiveFile(c.write.file, ArchiveCellTexts())) return Fail("некорректное имя файла записи> ", "\r\n" + c.write.arg);
    return true;
  }
  if (c.op == "ldarh") {
    std::vector<std::string> cells;
    if (!LoadArchiveFile(c.read.file, cells)) return Fail("некорректное имя файла чтения> ", "\r\n" + c.read.arg);
    SetArchiveCellTexts(cells);
    return true;
  }
  if (c.read.kind != Kind::SysVar) {
    c.readStarts = ContextList(p[3]);
    c.readEnds = ContextList(p[4]);
  }
  if (c.write.kind != Kind::SysVar) {
    c.writeStarts = ContextList(p[5]);
    c.writeEnds = ContextList(p[6]);
  }
  return BlockOperation(c);
}

}  // namespace

bool ExecBlockFile(TStringList& BlockParams) {
  static const char* const defaults[] = {"", "", "", "@", "@", "@", "@", "false", "true", "true", "true", "1..-1"};
  while (BlockParams.Count() < 12) BlockParams.Add(defaults[BlockParams.Count()]);
  const bool ok = Run(BlockParams);
  SetBlockResultStatus(kGroup, ok);
  BlockParams.Clear();
  return ok;
}
