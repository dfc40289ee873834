#include "context/BlockStores.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "context/BlockFunctions.h"
#include "context/LineInterpreter.h"
#include "context/LineRanges.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

std::vector<std::string> BlockTextLines(const std::string& text) { return SplitLinesAt(text, "\r\n"); }

std::string JoinBlockLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  // An empty last line keeps its line break, so the text splits into the same lines again.
  if (!lines.empty() && lines.back().empty()) text += "\r\n";
  return text;
}

std::vector<std::string> ListLines(const TStringList& list) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

void SetListLines(TStringList& list, const std::vector<std::string>& lines) {
  list.Clear();
  for (const std::string& l : lines) list.Add(l);
}

TStringList* EditBlock() { return EDR ? EDR->BlockList.get() : nullptr; }

TStringList& EnsureEditBlock() {
  if (!EDR->BlockList) EDR->BlockList = std::make_unique<TStringList>();
  return *EDR->BlockList;
}

std::string BlockFilePath(const std::string& name) {
  const std::string low = LowerAscii(Trim(name));
  if (low == "sysfile") return SysFileName(0);
  if (low == "sysfile1") return SysFileName(1);
  if (low == "sysfile2") return SysFileName(2);
  return name;
}

bool RunHasOutput() { return HoldOutputLines || (EDR && !EDR->WorkFileName.empty()); }

std::int64_t RunOutputLength() {
  if (HoldOutputLines) return HeldOutputLines.Count();
  if (!EDR || EDR->WorkFileName.empty()) return 0;
  std::error_code ec;
  const auto size = std::filesystem::file_size(ToFsPath(EDR->WorkFileName), ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

ContextStatus WriteEditBlockToOutput(bool update, bool dropFinalBreak, bool skipEmpty) {
  if (!EDR || !RunHasOutput()) return {};
  TEditRec& e = *EDR;
  // Without a block begun in this file there is nothing to write over: the block is appended
  // (the mark may still hold where the file's output began).
  const bool blockBegun = e.GroupOpen || e.BlockComplete;
  std::int64_t written = blockBegun && e.OutputMark >= 0 ? e.OutputMark : RunOutputLength();
  ContextStatus status =
      CopyLinesToResult(e.BlockList.get(), e.WorkFileName, written, update, dropFinalBreak, skipEmpty, -1, 1);
  if (status.Ok() && update) e.OutputMark = written;
  return status;
}

bool WriteEditBlockAsReplaced(bool update, bool skipEmpty) {
  if (!EDR) return true;
  TEditRec& e = *EDR;
  if (!Raise(WriteEditBlockToOutput(update, false, skipEmpty))) return false;
  e.FileChanged = true;  // a context was found in the file
  e.LineTouched = true;  // and the file counts as changed
  BlockReplaced = true;
  LineEndOwed = false;
  if (e.SummaryFileOn) SummaryHasOutput = true;
  return true;
}

bool LastOutputLines(int n, std::vector<std::string>& lines) {
  lines.clear();
  if (n <= 0) return true;
  if (HoldOutputLines) {
    const int count = HeldOutputLines.Count();
    if (n > count) return false;
    for (int i = count - n; i < count; ++i) lines.push_back(HeldOutputLines[i]);
    return true;
  }
  if (!EDR || EDR->WorkFileName.empty()) return false;
  std::ifstream in(ToFsPath(EDR->WorkFileName), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::int64_t pos = static_cast<std::int64_t>(in.tellg());
  // Read backwards block by block until the tail holds n whole lines (a line feed in front of
  // each) or the file's start is reached.
  std::string tail;
  const std::int64_t block = 1 << 16;
  auto breaks = [&] {
    const size_t end = !tail.empty() && tail.back() == '\n' ? tail.size() - 1 : tail.size();
    return static_cast<int>(std::count(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
  };
  while (pos > 0 && breaks() < n) {
    const std::int64_t step = std::min(block, pos);
    pos -= step;
    std::string chunk(static_cast<size_t>(step), '\0');
    in.seekg(pos);
    if (!in.read(chunk.data(), step)) return false;
    tail.insert(0, chunk);
  }
  std::vector<std::string> all;
  size_t from = 0;
  while (from < tail.size()) {
    size_t at = tail.find('\n', from);
    if (at == std::string::npos) at = tail.size();
    std::string line = tail.substr(from, at - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    all.push_back(line);
    from = at + 1;
  }
  // Unless the start of the file was reached, the first piece is part of a longer line.
  if (pos > 0 && !all.empty()) all.erase(all.begin());
  if (static_cast<int>(all.size()) < n) return false;
  lines.assign(all.end() - n, all.end());
  return true;
}

bool CutRunOutput(std::int64_t length) {
  if (length < 0) return true;
  if (HoldOutputLines) {
    while (HeldOutputLines.Count() > length) HeldOutputLines.Delete(HeldOutputLines.Count() - 1);
    return true;
  }
  if (!EDR || EDR->WorkFileName.empty()) return true;
  std::error_code ec;
  const auto path = ToFsPath(EDR->WorkFileName);
  if (!std::filesystem::exists(path, ec)) return true;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  if (static_cast<std::uintmax_t>(length) >= size) return true;
  return CutOwnFile(path, length);
}
