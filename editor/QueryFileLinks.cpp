#include "editor/QueryFileLinks.h"

#include <fstream>

#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

namespace {

// Reads a file line by line (CR LF or LF line ends); false when it cannot be opened or read.
template <class Each>
bool ForEachLine(const std::string& fileName, Each each) {
  std::ifstream in(ToFsPath(fileName), std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!each(line)) return true;
  }
  return !in.bad();
}

}  // namespace

bool GetContextRowOfLine(const std::string& fileName, std::int64_t line, std::int64_t& row) {
  row = 0;
  if (line <= 0) return true;
  std::int64_t number = 0, inGroup = -1;
  bool found = false;
  const bool read = ForEachLine(fileName, [&](const std::string& text) {
    ++number;
    if (inGroup < 0) {
      if (Trim(text) != ">") return true;
      inGroup = 0;
      if (number >= line) found = true;  // a header line
      return !found;
    }
    ++inGroup;
    if (inGroup == 2 && (text.empty() || text[0] != '!')) ++row;
    if (inGroup == 4) inGroup = 0;
    // The row line stands before its search line: the whole group is answered after that line.
    const std::int64_t groupStart = number - (inGroup == 0 ? 4 : inGroup) + 1;
    if (line >= groupStart && line <= groupStart + 3 && (inGroup == 0 || inGroup >= 2)) found = true;
    return !found;
  });
  return read;
}

bool CopyQueryFile(const std::string& source, const std::string& target, bool numbered) {
  std::string out;
  int counter = -1;
  const bool read = ForEachLine(source, [&](const std::string& text) {
    std::string line = text;
    if (counter < 0) {
      if (text == ">") counter = 0;
    } else {
      counter = counter == 4 ? 1 : counter + 1;
      if (counter == 2 || counter == 3) line = numbered ? NumberConditionMarks(text) : StripConditionNumbers(text);
    }
    out += line + "\r\n";
    return true;
  });
  return read && WriteFileAtomic(target, out);
}
