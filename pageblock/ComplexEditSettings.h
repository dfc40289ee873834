#pragma once
// The stored settings of the page block's five editing tabs in "Korvix.ini": [ConvCntx] (contexts),
// [ConvSymb] (codes), [ConvCase] (case), [ListFile] (lists) and [OperFile] (file operations).
// Each setting is one item: its key, the control it belongs to, what of the control it keeps and
// its default. The values travel between the file and the window as plain texts, so reading and
// writing work without a window; the window copies its controls into the values and back.
#include <array>
#include <string>
#include <vector>

class TIniFile;

enum class SettingKind {
  Index,         // the selected item of a drop-down (integer)
  ExtraIndex,    // the same index written under a second key; never read
  Text,          // the text of an edit line or a drop-down
  DirText,       // a directory field: its text, translated when read (it may hold a fixed hint)
  Checked,       // a check box or radio button (boolean)
  Enabled,       // whether the control is enabled (boolean)
  Visible,       // whether a label is shown (boolean)
  Caption,       // the Russian text of a caption the page changes, shown translated
  GroupCaption,  // the same for a group box, stored without the blank at each end
  History,       // the history items of a template drop-down: keys Key + "03" ... Key + "16"
};

struct TSettingItem {
  const char* Key;
  const char* Control;  // the control's object name
  SettingKind Kind;
  const char* Default;  // as stored: "0", "1", a text
};

struct TSettingsSection {
  int Page;             // 0..4
  const char* Section;  // "ConvCntx" ...
  std::vector<TSettingItem> Items;
};

// The five sections, page 0 first.
const std::array<TSettingsSection, 5>& ComplexEditSections();

// The first history item a history key keeps: the items before it are the drop-down's fixed ones.
constexpr int FirstHistoryItem = 3;

// Values of one section, item by item: Value holds the integer, "1"/"0" or the text; List the
// history of a History item (items 3, 4, ... of the drop-down).
struct TSectionValues {
  std::vector<std::string> Value;
  std::vector<std::vector<std::string>> List;
};

// A context-table row kept in [ConvCntx]: the cells of columns 0 to 3.
using TContextRowCells = std::array<std::string, 4>;

struct TComplexEditSettings {
  int TabIndex = 0;  // "FCEInd": the active tab among the shown ones
  std::array<TSectionValues, 5> Pages;
  std::vector<TContextRowCells> Rows;  // "Row1" .. "Row3" that are not empty, in order
};

// Values of the section with every default in place (histories empty).
TSectionValues DefaultSectionValues(int page);

// Reads the five sections; lastHistoryItem is the number of the last history key (HistorySize,
// at most 16). A missing key gives its default; a missing history key adds no item.
TComplexEditSettings ReadComplexEditSettings(const TIniFile& ini, int lastHistoryItem);
// Writes one section: every item, histories as the keys 03 .. lastHistoryItem (an item the list
// lacks is written empty).
void WriteComplexEditSection(TIniFile& ini, int page, const TSectionValues& values, int lastHistoryItem);
// "FCEInd" of [ConvCntx].
void WriteComplexEditTabIndex(TIniFile& ini, int tabIndex);
// "Row1" .. "Row3" of [ConvCntx] from the data rows of the context table: a table of one to three
// rows writes them (a missing row as empty cells), any other table writes the three keys empty.
void WriteContextRows(TIniFile& ini, const std::vector<TContextRowCells>& rows);
// The settings keep a context table of that many data rows (one to three).
bool ContextRowsKeptInSettings(size_t rowCount);

// A stored row: the four cells joined by "#09"; and back (missing cells empty).
std::string JoinContextRow(const TContextRowCells& cells);
TContextRowCells SplitContextRow(const std::string& text);

// The index of an item of the section by its key; -1 when none.
int SettingIndex(int page, const std::string& key);
