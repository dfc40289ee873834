/*
 * Finds table rows in query files, copies such files with changed condition marks, and lays out
 * single lines for reading. GetContextRowOfLine and CopyQueryFile both read through ForEachLine
 * and keep a counter that is negative in the header and then runs through groups of four lines.
 * DetailQueryLine works on one line alone: it tells the kind by the beginning and hands contexts
 * to TContextLayout, which goes through the text once with a position shared by its methods.
 */
#include "editor/QueryFileLinks.h"

#include <fstream>

#include "context/ContextTableFile.h"
#include "foundation/CompilerAlarms.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

namespace {

// Reads a file line by line (CR LF or LF line ends); false when it cannot be opened or read.
template <class Each>
bool ForEachLine(const std::string& fileName, Each each) {
  // Binary mode leaves the CR in place on every platform, so it is removed by hand below.
  std::ifstream in(ToFsPath(fileName), std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A callback that stops early still counts as a successful read.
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
    // A skipped search context leaves row unchanged, so its group reports the number of the group
    // before, or 0 if there is none.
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
  // -1 in the header, 0 at ">", then 1 to 4 over and over; 2 and 3 are the search and replacement
  // contexts.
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
  // The whole copy is in memory by now, so a failed read never touches the target.
  return read && WriteFileAtomic(target, out);
}

const char* const DetailRowMark = "~~Cтрока таблицы: ";

namespace {

const char* const kSearchLabel = "Контекст поиска:";
const char* const kReplaceLabel = "Контекст замены:";

// The layout of a search (replacement false) or replacement context, character by character.
class TContextLayout {
 public:
  // t_ is a reference, so text must outlive this object.
  TContextLayout(const std::string& text, bool replacement) : t_(text), repl_(replacement) {
    // The commands of a replacement end where its last "||" begins.
    limit_ = static_cast<std::int64_t>(t_.size());
    if (repl_) {
      const size_t bars = t_.rfind("||");
      // Counted from 1, like position in CommandPart.
      if (bars != std::string::npos) limit_ = static_cast<std::int64_t>(bars) + 1;
    }
  }

  std::string Run() {
    while (i_ < t_.size()) {
      const char c = t_[i_];
      // The last character is copied as it is; without this, a final ":" after a blank would be
      // taken for a condition.
      if (i_ + 1 == t_.size()) {
        out_ += c;
        break;
      }
      // Only the colon is consumed; the blank after it is copied in the next round.
      if (c == ':' && At(i_ + 1) == ' ' && Before() != ' ') {
        out_ += ":\r\n";
        if (repl_) out_ += "1) ";
        ++i_;
      } else if (c == '|' && At(i_ + 1) == '|') {
        out_ += repl_ ? "\r\n ||\r\n" : " ||";
        i_ += 2;
      } else if (c == ':' && Before() == ' ' && At(i_ + 1) != ' ') {
        ConditionNumber();
      } else if (c == ';' && At(i_ + 1) == ' ') {
        CommandPart();
      } else if (!repl_ && c == ']' && At(i_ + 1) == '|') {
        out_ += "\r\n  ]";
        ++i_;
      } else {
        out_ += c;
        ++i_;
      }
    }
    return out_;
  }

 private:
  char At(size_t k) const { return k < t_.size() ? t_[k] : '\0'; }
  char Before() const { return i_ > 0 ? t_[i_ - 1] : '\0'; }

  // ":" + digits: on a line of its own; with its closing ":" the commands follow.
  void ConditionNumber() {
    out_ += "\r\n:";
    size_t j = i_ + 1;
    while (j < t_.size() && t_[j] >= '0' && t_[j] <= '9') out_ += t_[j++];
    // In a replacement, " :2:a; bcd ||" puts ":2:", "1) a;", "2)  bcd" and " ||" on lines of their
    // own. Without the closing colon, the character after the digits is copied and Run goes on.
    if (j < t_.size() && t_[j] == ':') {
      out_ += ":\r\n";
      if (repl_) out_ += "1) ";
      commands_ = 1;
      i_ = j + 1;
      CommandPart();
      return;
    }
    if (j < t_.size()) out_ += t_[j++];
    i_ = j;
  }

  // The commands up to the next stop, each ";" that has more after it starting a counted line.
  void CommandPart() {
    while (i_ < t_.size()) {
      const char c = t_[i_];
      const auto position = static_cast<std::int64_t>(i_) + 1;
      if (c == ';' && At(i_ + 1) == ' ') {
        // Only a ";" behind the last "||" of a replacement gets here, and its line is indented but
        // not counted.
        if (position >= limit_) {
          out_ += ";\r\n   ";
        } else if (limit_ - position > 3) {
          out_ += ";\r\n" + std::to_string(++commands_) + ") ";
        } else {
          out_ += ";";
        }
        ++i_;
        continue;
      }
      if (repl_ && c == ' ' && At(i_ + 1) == '|' && At(i_ + 2) == '|') {
        out_ += "\r\n ||\r\n   ";
        i_ += 3;
        return;
      }
      // The stopping character is copied first, so Run next sees the ":" with a blank before it
      // and treats it as a condition. " :=" does not stop the commands.
      const bool stop = (c == ' ' && At(i_ + 1) == ':' && At(i_ + 2) != '=') || (c == ' ' && At(i_ + 1) == '|') ||
                        At(i_ + 1) == ']';
      out_ += c;
      ++i_;
      if (stop) return;
    }
  }

  const std::string& t_;
  bool repl_;
  std::int64_t limit_ = 0;
  size_t i_ = 0;
  int commands_ = 1;
  std::string out_;
};

}  // namespace

std::string DetailQueryLine(const std::string& line, const std::function<std::int64_t()>& rowOfLine) {
  // Both labels are 16 characters long, and the comparison counts one byte for each.
  const std::string head = line.substr(0, 16);
  const bool search = head == kSearchLabel || (!line.empty() && (line[0] == '|' || line[0] == '<'));
  const bool replacement = !search && (head == kReplaceLabel || (!line.empty() && line[0] == '#'));
  if (search || replacement) {
    const char* label = search ? kSearchLabel : kReplaceLabel;
    const bool labelled = head == label;
    // Only a line without a label has its marks numbered here; text after a label is laid out as
    // it stands.
    const std::string body = labelled ? line.substr(16) : NumberConditionMarks(line);
    KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
    return std::string(label) + "\r\n" + TContextLayout(body, replacement).Run();
    KORVIX_STRING_ALARMS_ON
  }
  // DetailRowMark itself begins with "~~", so the second test keeps a marked line from being
  // marked again. With row 7, "~~Name" becomes the mark followed by "7 # Name"; rowOfLine is
  // called only in this case.
  if (line.rfind("~~", 0) == 0 && line.rfind(DetailRowMark, 0) != 0)
    return DetailRowMark + std::to_string(rowOfLine()) + " # " + line.substr(2);
  return line;
}
