#pragma once
// The reference of the block functions as the reference windows show it: per group a tree of
// topics ("Назначение", "Обращение", "Параметры" with one child per parameter, "Примеры") and a
// description file in the folder "DESCBF" of the program folder, "Block" + group + ".htm"
// (Russian) or "Block" + group + "_in.htm" (English), Windows-1251. The section of tree node k
// (its index in the tree, counted from 0 in display order) begins with a line that starts with
// "<div id=" + quote + k + quote and ends with the next line that starts with "</div>". Lines
// before the first section are the page's head; the call form of the group is the text of the
// second line after the opening line of section 1 and of every next line that begins with a
// blank. Three groups show an example page of their own for "Примеры":
// "exBlockEdit", "exBlockList", "exBlockNumb" (".htm" or "_in.htm").
#include <string>
#include <vector>

#include "foundation/StringList.h"

// One node of a group's tree: its label (Russian, translated where shown) and whether it is a
// parameter under "Параметры".
struct TBlockFuncNode {
  std::string Label;
  bool Parameter = false;
};

// The nodes of group g (0 to 12, the order of the block-function groups) in node order; empty
// for a group outside 0..12.
std::vector<TBlockFuncNode> BlockFuncTree(int group);
// The parameter labels of group g ("<операция>", ...).
const std::vector<std::string>& BlockFuncParamLabels(int group);
// The width of the tree panel for group g.
int BlockFuncPanelWidth(int group);
// The node index of "Примеры".
int BlockFuncExamplesNode(int group);

// The description file of a group in the program folder.
std::string BlockFuncDescrFile(int group, bool english);
// The example page that the node shows in place of its section; empty when the node has none.
std::string BlockFuncExampleFile(int group, int node, bool english);

// Index of the opening line of node's section, or -1.
int FindBlockFuncSection(const TStringList& lines, int node);
// The call form from the section opening at line `opening`: the second line after it and every
// next line that begins with a blank, joined; HTML character references decoded; then, from the
// end towards the second character, a blank right before "(" or "<" removed.
std::string BlockFuncCallText(const TStringList& lines, int opening);
// The page of one section: the head, the section's lines and the page's end.
std::string CutBlockFuncSection(const TStringList& lines, int opening);

// What choosing a node shows.
struct TBlockFuncTopic {
  bool Found = false;     // the section exists: the node may be chosen
  std::string Html;       // the page to show (Windows-1251)
  std::string CallText;   // the call form (node 1 only)
};
// Chooses node `node` of group g: the reference's page file kBlockFuncPageFile in the program
// folder is made anew and empty (a name of its own: the editor's HTML export keeps "_tmp.htm");
// the description file is read and the node's section looked for. When it is found, its opening
// line is written as a plain "<div id=" + quote + k + quote + ">" (node 0 adds " align=" + quote +
// "justify" + quote), the file's lines are saved as the page file, and the topic holds the
// section's page, or the example page for the examples node of BlockEdit, BlockList and BlockNumb.
TBlockFuncTopic ChooseBlockFuncTopic(int group, int node, bool english);
