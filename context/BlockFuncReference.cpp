/*
 * Builds the topic trees of the block-function reference and cuts single topics out of a group's
 * HTML description. One label table per group fixes the node numbering that the other functions
 * rely on: three fixed topics, then the parameters from node 3, then the examples.
 * ChooseBlockFuncTopic drives the rest: it loads the description, finds the line that opens the
 * node's section, and passes that line index to the functions that extract the call form and the
 * page. A group out of range gives empty results rather than an error.
 */
#include "context/BlockFuncReference.h"

#include <array>

#include "context/BlockFunctions.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"

namespace {

struct GroupTree {
  int width;
  std::vector<std::string> params;
};

// In the order of the block-function groups (BlockConv ... BlockRepl).
const std::array<GroupTree, BlockGroupCount>& Trees() {
  // Built on the first call and kept until the program ends, so the label references handed out
  // from it stay valid.
  static const std::array<GroupTree, BlockGroupCount> trees = {{
      {230,
       {"<блок чтения>", "<диапазон строк чтения>", "<диапазон символов в строке>", "<режим языка перевода>",
        "<режим регистра перевода>", "<признак записи блока в файл>"}},
      {210, {"<операция>", "<имя выходного файла>", "<диапазон контекста поиска>"}},
      {160, {"<строка чтения>", "<строка записи>"}},
      {230,
       {"<операция>", "<блок чтения>", "<блок записи>", "<начальный контекст чтения>", "<конечный контекст чтения>",
        "<начальный контекст записи>", "<конечный контекст записи>", "<признак записи блока в файл>",
        "<признак типа контекста чтения>", "<признак типа контекста записи>", "<признак учета регистра>",
        "<диапазон строк блока чтения>"}},
      {230,
       {"<операция>", "<строка чтения>", "<строка записи>", "<контекст шаблона>", "<признак учета регистра>",
        "<позиция найденного контекста>"}},
      {180, {"<операция>", "<строка чтения>", "<строка записи>", "<длина поля шаблона>", "<символ поля шаблона>"}},
      {190, {"<информационная строка>", "<параметр выдачи>", "<признак выдачи>"}},
      {200,
       {"<операция>", "<строка чтения>", "<строка записи>", "<контекст редактирования>", "<номер начальной лексемы>",
        "<номер конечной лексемы>", "<разделитель лексем>"}},
      {170, {"<операция>", "<блок чтения>", "<блок записи>", "<индекс списка>", "<разделитель лексем>"}},
      {230,
       {"<основание входной константы>", "<основание выходной константы>", "<константа чтения>",
        "<константа записи>"}},
      {240,
       {"<операция>", "<блок чтения>", "<блок записи>", "<диапазон строк чтения>", "<диапазон строк записи>",
        "<признак записи блока в файл>", "<признак исключения пустых строк>", "<позиция доступа>"}},
      {160, {"<блок чтения>", "<блок записи>", "<режим записи>", "<язык проверки>"}},
      {160, {"<контекст замены>"}},
  }};
  return trees;
}

bool ValidGroup(int group) { return group >= 0 && group < BlockGroupCount; }

// A string shorter than the prefix compares unequal, so empty lines need no test of their own.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The closing quote is part of the text, so the opening of node 1 does not also match a section
// with id 10.
std::string OpeningOf(int node) { return "<div id=\"" + std::to_string(node) + "\""; }

// The HTML character references of a line of text: the five named ones and numeric ones.
std::string DecodeHtmlText(const std::string& s) {
  static const std::pair<const char*, char> named[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&nbsp;", ' '}, {"&#39;", '\''}};
  std::string out;
  // A single pass that never looks at its own output: "&amp;lt;" yields "&" and then the plain
  // characters "lt;", so it ends as "&lt;" and not as "<".
  for (size_t i = 0; i < s.size();) {
    bool done = false;
    if (s[i] == '&') {
      for (const auto& [name, c] : named)
        if (s.compare(i, std::char_traits<char>::length(name), name) == 0) {
          out += c;
          i += std::char_traits<char>::length(name);
          done = true;
          break;
        }
    }
    if (!done) out += s[i++];
  }
  return out;
}

}  // namespace

const std::vector<std::string>& BlockFuncParamLabels(int group) {
  // Gives a bad group something to return by reference.
  static const std::vector<std::string> none;
  return ValidGroup(group) ? Trees()[static_cast<size_t>(group)].params : none;
}

int BlockFuncPanelWidth(int group) { return ValidGroup(group) ? Trees()[static_cast<size_t>(group)].width : 0; }

// Counts the three fixed topics and the parameters: six labels for BlockConv make its examples
// node 9.
int BlockFuncExamplesNode(int group) { return 3 + static_cast<int>(BlockFuncParamLabels(group).size()); }

// The push order is the numbering, so it must stay in step with BlockFuncExamplesNode and with the
// section ids in the description files.
std::vector<TBlockFuncNode> BlockFuncTree(int group) {
  std::vector<TBlockFuncNode> nodes;
  if (!ValidGroup(group)) return nodes;
  nodes.push_back({"Назначение", false});
  nodes.push_back({"Обращение", false});
  nodes.push_back({"Параметры", false});
  for (const std::string& p : BlockFuncParamLabels(group)) nodes.push_back({p, true});
  nodes.push_back({"Примеры", false});
  return nodes;
}

std::string BlockFuncDescrFile(int group, bool english) {
  if (!ValidGroup(group)) return {};
  return ProgramFile(std::string("DESCBF/") + GetBlockGroupInfo(static_cast<BlockGroup>(group)).name +
                     (english ? "_in.htm" : ".htm"));
}

std::string BlockFuncExampleFile(int group, int node, bool english) {
  if (!ValidGroup(group) || node != BlockFuncExamplesNode(group)) return {};
  const auto g = static_cast<BlockGroup>(group);
  if (g != BlockGroup::Edit && g != BlockGroup::List && g != BlockGroup::Numb) return {};
  return ProgramFile(std::string("DESCBF/ex") + GetBlockGroupInfo(g).name + (english ? "_in.htm" : ".htm"));
}

int FindBlockFuncSection(const TStringList& lines, int node) {
  const std::string opening = OpeningOf(node);
  for (int i = 0; i < lines.Count(); ++i)
    if (StartsWith(lines[i], opening)) return i;
  return -1;
}

std::string BlockFuncCallText(const TStringList& lines, int opening) {
  // The call form starts two lines below the opening, so that line must exist.
  if (opening < 0 || opening + 2 >= lines.Count()) return {};
  std::string text = lines[opening + 2];
  for (int i = opening + 3; i < lines.Count() && !lines[i].empty() && lines[i][0] == ' '; ++i) text += lines[i];
  text = DecodeHtmlText(text);
  // Runs after decoding, because a bracket written as "&lt;" is not visible before. Going
  // backwards, an erased blank moves the bracket to the index visited next, so a whole run of
  // blanks disappears: "F  (" becomes "F (" at index 3 and "F(" at index 2.
  for (size_t i = text.size(); i-- > 1;)
    if ((text[i] == '(' || text[i] == '<') && text[i - 1] == ' ') text.erase(i - 1, 1);
  return text;
}

std::string CutBlockFuncSection(const TStringList& lines, int opening) {
  std::string page;
  for (int i = 0; i < lines.Count() && !StartsWith(lines[i], "<div id="); ++i) page += lines[i] + "\r\n";
  // Stops after "</div>", or before the next section when no such line comes first. A negative
  // opening adds no section, leaving the head and the page's end.
  for (int i = opening; i >= 0 && i < lines.Count(); ++i) {
    if (i > opening && StartsWith(lines[i], "<div id=")) break;
    page += lines[i] + "\r\n";
    if (StartsWith(lines[i], "</div>")) break;
  }
  return page + "</body>\r\n</html>\r\n";
}

TBlockFuncTopic ChooseBlockFuncTopic(int group, int node, bool english) {
  TBlockFuncTopic topic;
  const std::string tmp = ProgramFile(kBlockFuncPageFile);
  // Emptied before anything can fail, so a failed choice does not leave the previous topic in the
  // page file.
  WriteFileAtomic(tmp, {});
  TStringList lines;
  if (!ValidGroup(group) || !lines.LoadFromFile(BlockFuncDescrFile(group, english))) return topic;
  const int opening = FindBlockFuncSection(lines, node);
  if (opening < 0) return topic;
  topic.Found = true;
  if (node == 1) topic.CallText = BlockFuncCallText(lines, opening);
  // Replaces the whole line, so other attributes of the tag, and text after it, are dropped from
  // both the saved file and the cut page.
  lines[opening] = OpeningOf(node) + (node == 0 ? " align=\"justify\">" : ">");
  lines.SaveToFile(tmp);
  const std::string example = BlockFuncExampleFile(group, node, english);
  // An example page that cannot be read is no failure: the node's own section is shown instead.
  if (!example.empty() && ReadWholeFile(example, topic.Html)) return topic;
  topic.Html = CutBlockFuncSection(lines, opening);
  return topic;
}
