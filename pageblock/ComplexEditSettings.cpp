/*
 * Saves and restores the settings of a five-page window through one table: each page has an ini
 * section and a list of items with a key, a kind and a default. Reading and writing both walk that
 * table, and the kind decides how a value is converted. In memory each value is a string, and
 * Value and List run parallel to the items, so an item's position in the table is its index in
 * both. The selected tab and up to three context rows are stored beside the items of page 0, in
 * section "ConvCntx", by functions of their own.
 */
#include "pageblock/ComplexEditSettings.h"

#include <cstdio>

#include "foundation/IniFile.h"
#include "foundation/Translate.h"

namespace {

using K = SettingKind;

// The first number of each section has to equal its place in the array: reading stores a section
// under its Page, while the other functions use the page number as the array index. The order of
// items sets the positions in TSectionValues, but the ini file goes by key, so moving an item does
// not disturb saved settings. Index defaults have to be numbers, since they go through std::stoi,
// and the on/off kinds need "0" or "1".
std::array<TSettingsSection, 5> MakeSections() {
  std::array<TSettingsSection, 5> s;
  // One control name may appear in several items, as cmbInpfile_0 does with its history, its index
  // and its text; the keys keep them apart. This section also holds "FCEInd" and "Row1" to "Row3",
  // so no item here may take those keys.
  s[0] = {0,
          "ConvCntx",
          {
              {"InpTextInd", "cmbInpText_0", K::Index, "0"},
              {"OutTextInd", "cmbOutText_0", K::Index, "0"},
              {"Inpdir", "edInpdir_0", K::DirText, ""},
              {"Outdir", "edOutdir_0", K::DirText, ""},
              {"Rabdir", "edRabdir_0", K::Text, ""},
              {"Inpfile", "cmbInpfile_0", K::History, ""},
              {"InpfileInd", "cmbInpfile_0", K::Index, "0"},
              {"InpfileTxt", "cmbInpfile_0", K::Text, ""},
              {"RegimInd", "cmbRegim_0", K::Index, "1"},
              {"Subdir", "cbSubdir_0", K::Checked, "1"},
              {"Sharfile", "cbSharfile_0", K::Checked, "0"},
              {"Protocol", "cbProtocol_0", K::Checked, "0"},
              {"Statistic", "cbStatistic_0", K::Checked, "1"},
              {"Case", "cbCase_0", K::Checked, "0"},
              {"ViewProtInd", "cmbViewProt_0", K::Index, "0"},
              {"Query", "cmbQuery_0", K::History, ""},
              {"QueryInd", "cmbQuery_0", K::Index, "0"},
              {"InpCodeInd", "cmbInpcode_0", K::Index, "0"},
              {"lbInpdirCap", "lbInpdir_0", K::Caption, "Входной каталог:"},
              {"cmbRegimEnb", "cmbRegim_0", K::Enabled, "0"},
              {"lbInpfileEnb", "lbInpfile_0", K::Enabled, "1"},
              {"cmbInpfileEnb", "cmbInpfile_0", K::Enabled, "1"},
              {"cbSubdirEnb", "cbSubdir_0", K::Enabled, "1"},
              {"bbInpdirEnb", "bbInpdir_0", K::Enabled, "1"},
              {"lbOutdirCap", "lbOutdir_0", K::Caption, "Выходной (рабочий) каталог:"},
              {"bbOutdirEnb", "bbOutdir_0", K::Enabled, "1"},
              {"lbRabdirEnb", "lbRabdir_0", K::Enabled, "1"},
          }};
  // The only page with ExtraIndex items: "Inpcode" and "Outcode" stand beside "InpCodeInd" and
  // "OutCodeInd" for the same two controls. The Ind keys are read back from the file, the
  // ExtraIndex ones are only written.
  s[1] = {1,
          "ConvSymb",
          {
              {"InpTextInd", "cmbInpText_1", K::Index, "0"},
              {"OutTextInd", "cmbOutText_1", K::Index, "0"},
              {"Inpdir", "edInpdir_1", K::DirText, ""},
              {"Outdir", "edOutdir_1", K::DirText, ""},
              {"Inpfile", "cmbInpfile_1", K::History, ""},
              {"InpfileInd", "cmbInpfile_1", K::Index, "0"},
              {"InpfileTxt", "cmbInpfile_1", K::Text, ""},
              {"RegimInd", "cmbRegim_1", K::Index, "1"},
              {"InpCodeInd", "cmbInpcode_1", K::Index, "0"},
              {"OutCodeInd", "cmbOutcode_1", K::Index, "0"},
              {"Inpcode", "cmbInpcode_1", K::ExtraIndex, "0"},
              {"Outcode", "cmbOutcode_1", K::ExtraIndex, "0"},
              {"Subdir", "cbSubdir_1", K::Checked, "1"},
              {"Protocol", "cbProtocol_1", K::Checked, "0"},
              {"Statistic", "cbStatistic_1", K::Checked, "1"},
              {"ViewProtInd", "cmbViewProt_1", K::Index, "0"},
              {"Tabuse", "cbTabuse_1", K::Checked, "0"},
              {"lbInpdirCap", "lbInpdir_1", K::Caption, "Входной каталог:"},
              {"cmbRegimEnb", "cmbRegim_1", K::Enabled, "0"},
              {"lbInpfileEnb", "lbInpfile_1", K::Enabled, "1"},
              {"cmbInpfileEnb", "cmbInpfile_1", K::Enabled, "1"},
              {"cbSubdirEnb", "cbSubdir_1", K::Enabled, "1"},
              {"bbInpdirEnb", "bbInpdir_1", K::Enabled, "1"},
              {"lbOutdirCap", "lbOutdir_1", K::Caption, "Выходной (рабочий) каталог:"},
              {"bbOutdirEnb", "bbOutdir_1", K::Enabled, "1"},
              {"bbTabuseEnb", "bbTabuse_1", K::Enabled, "0"},
              {"lbRabdirEnb", "lbRabdir_1", K::Enabled, "1"},
          }};
  // Differs from page 1 by "WorkInd" and "bbBegin2Enb", and has no output code and no "Tabuse"
  // items.
  s[2] = {2,
          "ConvCase",
          {
              {"InpTextInd", "cmbInpText_2", K::Index, "0"},
              {"OutTextInd", "cmbOutText_2", K::Index, "0"},
              {"Inpdir", "edInpdir_2", K::DirText, ""},
              {"Outdir", "edOutdir_2", K::DirText, ""},
              {"Inpfile", "cmbInpfile_2", K::History, ""},
              {"InpfileInd", "cmbInpfile_2", K::Index, "0"},
              {"InpfileTxt", "cmbInpfile_2", K::Text, ""},
              {"RegimInd", "cmbRegim_2", K::Index, "1"},
              {"WorkInd", "cmbWork_2", K::Index, "0"},
              {"InpCodeInd", "cmbInpcode_2", K::Index, "0"},
              {"Subdir", "cbSubdir_2", K::Checked, "1"},
              {"Protocol", "cbProtocol_2", K::Checked, "0"},
              {"Statistic", "cbStatistic_2", K::Checked, "1"},
              {"ViewProtInd", "cmbViewProt_2", K::Index, "0"},
              {"lbInpdirCap", "lbInpdir_2", K::Caption, "Входной каталог:"},
              {"cmbRegimEnb", "cmbRegim_2", K::Enabled, "0"},
              {"lbInpfileEnb", "lbInpfile_2", K::Enabled, "1"},
              {"cmbInpfileEnb", "cmbInpfile_2", K::Enabled, "1"},
              {"cbSubdirEnb", "cbSubdir_2", K::Enabled, "1"},
              {"bbInpdirEnb", "bbInpdir_2", K::Enabled, "1"},
              {"lbOutdirCap", "lbOutdir_2", K::Caption, "Выходной (рабочий) каталог:"},
              {"bbOutdirEnb", "bbOutdir_2", K::Enabled, "1"},
              {"bbBegin2Enb", "bbBegin2_2", K::Enabled, "1"},
              {"lbRabdirEnb", "lbRabdir_2", K::Enabled, "1"},
          }};
  // The ListType and ListRg pairs are stored as separate on/off items whose defaults switch on the
  // first of each pair. Nothing in the reading or writing keeps a pair exclusive, so the values
  // handed in have to be consistent.
  s[3] = {3,
          "ListFile",
          {
              {"ListSourseInd", "cmbListSourse_3", K::Index, "0"},
              {"Inpdir", "edInpdir_3", K::DirText, ""},
              {"Inpfile", "cmbInpfile_3", K::History, ""},
              {"InpfileInd", "cmbInpfile_3", K::Index, "0"},
              {"InpfileTxt", "cmbInpfile_3", K::Text, ""},
              {"cmbListextInd", "cmbListext_3", K::Index, "0"},
              {"Subdir", "cbSubDir_3", K::Checked, "1"},
              {"BasePath", "cbBasePath_3", K::Checked, "0"},
              {"ListType0", "rbListType0_3", K::Checked, "1"},
              {"ListType1", "rbListType1_3", K::Checked, "0"},
              {"ListRg0", "rbListRg0_3", K::Checked, "1"},
              {"ListRg1", "rbListRg1_3", K::Checked, "0"},
              {"lbInpdirCap", "lbInpdir_3", K::Caption, "Входной (базовый) каталог:"},
              {"lbInpdirEnb", "lbInpdir_3", K::Enabled, "1"},
              {"edInpdirEnb", "edInpdir_3", K::Enabled, "1"},
              {"bbInpdirEnb", "bbInpdir_3", K::Enabled, "1"},
              {"lbInpfileEnb", "lbInpfile_3", K::Enabled, "1"},
              {"cmbInpfileEnb", "cmbInpfile_3", K::Enabled, "1"},
              {"lbListextEnb", "lbListext_3", K::Enabled, "1"},
              {"cmbListextEnb", "cmbListext_3", K::Enabled, "1"},
              {"lbLevelDirEnb", "lbLevelDir_3", K::Enabled, "1"},
              {"edLevelDirEnb", "edLevelDir_3", K::Enabled, "1"},
              {"seLevelDirEnb", "seLevelDir_3", K::Enabled, "1"},
              {"cbSubdirEnb", "cbSubDir_3", K::Enabled, "1"},
              {"cbBasePathEnb", "cbBasePath_3", K::Enabled, "1"},
              {"bbShowProtEnb", "bbShowProt_3", K::Enabled, "1"},
              {"bb1ListCrteEnb", "bb1ListCrte_3", K::Enabled, "1"},
              {"bb2ListCrteEnb", "bb2ListCrte_3", K::Enabled, "1"},
              {"bb3ListCrteEnb", "bb3ListCrte_3", K::Enabled, "1"},
              {"bb4ListCrteEnb", "bb4ListCrte_3", K::Enabled, "1"},
              {"bb5ListCrteEnb", "bb5ListCrte_3", K::Enabled, "1"},
              {"bb6ListCrteEnb", "bb6ListCrte_3", K::Enabled, "1"},
          }};
  // The only page that uses the GroupCaption and Visible kinds. Both Visible items default to "0",
  // unlike the Enabled items of this page, which all default to "1".
  s[4] = {4,
          "OperFile",
          {
              {"WorkTypeInd", "cmbWorkType_4", K::Index, "0"},
              {"Inpdir", "edInpdir_4", K::DirText, ""},
              {"Outdir", "edOutdir_4", K::DirText, ""},
              {"Inpfile", "cmbInpfile_4", K::History, ""},
              {"InpfileInd", "cmbInpfile_4", K::Index, "0"},
              {"InpfileTxt", "cmbInpfile_4", K::Text, ""},
              {"Outfile", "cmbOutfile_4", K::History, ""},
              {"OutfileInd", "cmbOutfile_4", K::Index, "0"},
              {"OutfileTxt", "cmbOutfile_4", K::Text, ""},
              {"cmbListextInd", "cmbListext_4", K::Index, "0"},
              {"BasePath", "cbBasePath_4", K::Checked, "1"},
              {"BaseStrc", "cbBaseStrc_4", K::Checked, "1"},
              {"ReclBin", "cbReclBin_4", K::Checked, "1"},
              {"ListType0", "rbListType0_4", K::Checked, "1"},
              {"ListType1", "rbListType1_4", K::Checked, "0"},
              {"gbInpParamCap", "gbInpParam_4", K::GroupCaption, "Параметры ввода"},
              {"gbOutParamCap", "gbOutParam_4", K::GroupCaption, "Параметры вывода"},
              {"lbInpdirCap", "lbInpdir_4", K::Caption, "Входной (базовый) каталог:"},
              {"lbOutdirCap", "lbOutdir_4", K::Caption, "Выходной каталог:"},
              {"lbInpdirEnb", "lbInpdir_4", K::Enabled, "1"},
              {"edInpdirEnb", "edInpdir_4", K::Enabled, "1"},
              {"bbInpdirEnb", "bbInpdir_4", K::Enabled, "1"},
              {"lbListextEnb", "lbListext_4", K::Enabled, "1"},
              {"cmbListextEnb", "cmbListext_4", K::Enabled, "1"},
              {"lbOutdirEnb", "lbOutdir_4", K::Enabled, "1"},
              {"edOutdirEnb", "edOutdir_4", K::Enabled, "1"},
              {"bbOutdirEnb", "bbOutdir_4", K::Enabled, "1"},
              {"lbInpfileEnb", "lbInpfile_4", K::Enabled, "1"},
              {"cmbInpfileEnb", "cmbInpfile_4", K::Enabled, "1"},
              {"cbBasePathEnb", "cbBasePath_4", K::Enabled, "1"},
              {"cbBaseStrcEnb", "cbBaseStrc_4", K::Enabled, "1"},
              {"cbReclBinEnb", "cbReclBin_4", K::Enabled, "1"},
              {"rbListType0Enb", "rbListType0_4", K::Enabled, "1"},
              {"rbListType1Enb", "rbListType1_4", K::Enabled, "1"},
              {"bb1FileOperEnb", "bb1FileOper_4", K::Enabled, "1"},
              {"bb2FileOperEnb", "bb2FileOper_4", K::Enabled, "1"},
              {"bb3FileOperEnb", "bb3FileOper_4", K::Enabled, "1"},
              {"bb4FileOperEnb", "bb4FileOper_4", K::Enabled, "1"},
              {"bb41FileOperEnb", "bb41FileOper_4", K::Enabled, "1"},
              {"bb42FileOperEnb", "bb42FileOper_4", K::Enabled, "1"},
              {"bb51FileOperEnb", "bb51FileOper_4", K::Enabled, "1"},
              {"bb5FileOperEnb", "bb5FileOper_4", K::Enabled, "1"},
              {"bb52FileOperEnb", "bb52FileOper_4", K::Enabled, "1"},
              {"bb61FileOperEnb", "bb61FileOper_4", K::Enabled, "1"},
              {"bb62FileOperEnb", "bb62FileOper_4", K::Enabled, "1"},
              {"bb63FileOperEnb", "bb63FileOper_4", K::Enabled, "1"},
              {"bb64FileOperEnb", "bb64FileOper_4", K::Enabled, "1"},
              {"bb71FileOperEnb", "bb71FileOper_4", K::Enabled, "1"},
              {"bb72FileOperEnb", "bb72FileOper_4", K::Enabled, "1"},
              {"bb73FileOperEnb", "bb73FileOper_4", K::Enabled, "1"},
              {"bb74FileOperEnb", "bb74FileOper_4", K::Enabled, "1"},
              {"bbTreeDirFileEnb", "bbTreeDirFile_4", K::Enabled, "1"},
              {"bbWinExecEnb", "bbWinExec_4", K::Enabled, "1"},
              {"lbRef", "lbRef_4", K::Visible, "0"},
              {"lbRef1", "lbRef1_4", K::Visible, "0"},
          }};
  return s;
}

// Has to name the same kinds as the on/off cases in ReadComplexEditSettings. A kind missing here
// would be written by the last branch of WriteComplexEditSection, as plain text.
bool IsBoolKind(SettingKind k) { return k == K::Checked || k == K::Enabled || k == K::Visible; }

// Numbers get at least two digits: "Inpfile" with 3 gives "Inpfile03", with 12 "Inpfile12". Reader
// and writer both build their keys here, so a change of format would cut off the histories already
// saved.
std::string HistoryKey(const char* key, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2d", n);
  return std::string(key) + buf;
}

// The three keys match the fixed count of 3 in WriteContextRows and ContextRowsKeptInSettings; all
// of them have to change together.
const char* const kRowKeys[] = {"Row1", "Row2", "Row3"};
// Three visible characters, not a tab character. As an array its sizeof is 4 with the closing
// null, hence the minus 1 in SplitContextRow.
const char kRowSeparator[] = "#09";

}  // namespace

// Built on the first call and kept until the program ends, so references to its items stay valid,
// and code that runs during static initialization can use it too.
const std::array<TSettingsSection, 5>& ComplexEditSections() {
  static const std::array<TSettingsSection, 5> sections = MakeSections();
  return sections;
}

// The page has to be 0 to 4, as it is not checked. The comparison is exact, including case, and an
// unknown key gives -1, which a caller has to test before using it as an index.
int SettingIndex(int page, const std::string& key) {
  const auto& items = ComplexEditSections()[static_cast<size_t>(page)].Items;
  for (size_t i = 0; i < items.size(); ++i)
    if (key == items[i].Key) return static_cast<int>(i);
  return -1;
}

// Both vectors get the full item count, so an index from SettingIndex fits either one. A history
// starts with an empty list, and List stays empty for the other kinds.
TSectionValues DefaultSectionValues(int page) {
  const auto& items = ComplexEditSections()[static_cast<size_t>(page)].Items;
  TSectionValues v;
  v.Value.resize(items.size());
  v.List.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) v.Value[i] = items[i].Default;
  return v;
}

// The last history number is inclusive. It should be the same one the writer uses: with a smaller
// one, the higher-numbered entries in the file are not read.
TComplexEditSettings ReadComplexEditSettings(const TIniFile& ini, int lastHistoryItem) {
  TComplexEditSettings s;
  s.TabIndex = ini.ReadInteger("ConvCntx", "FCEInd", 0);
  for (const TSettingsSection& section : ComplexEditSections()) {
    TSectionValues& v = s.Pages[static_cast<size_t>(section.Page)];
    // Defaults come first, so the vectors have their full size and the kinds that set no Value
    // below still hold one.
    v = DefaultSectionValues(section.Page);
    for (size_t i = 0; i < section.Items.size(); ++i) {
      const TSettingItem& item = section.Items[i];
      switch (item.Kind) {
        case K::Index:
          // The number is turned back into text because Value holds strings; the default is parsed
          // first since ReadInteger takes it as a number.
          v.Value[i] = std::to_string(ini.ReadInteger(section.Section, item.Key, std::stoi(item.Default)));
          break;
        case K::ExtraIndex:
          // Nothing is read: the default from DefaultSectionValues stays, although the writer does
          // store this kind.
          break;
        case K::Checked:
        case K::Enabled:
        case K::Visible:
          // Whatever the file holds, the value becomes exactly "1" or "0", the form the writer
          // compares with.
          v.Value[i] = ini.ReadBool(section.Section, item.Key, item.Default[0] == '1') ? "1" : "0";
          break;
        case K::DirText:
          // Directory texts go through TranslateStr after reading, the default included; the other
          // texts are taken as they stand in the file.
          v.Value[i] = TranslateStr(ini.ReadString(section.Section, item.Key, item.Default));
          break;
        case K::Text:
        case K::Caption:
        case K::GroupCaption:
          v.Value[i] = ini.ReadString(section.Section, item.Key, item.Default);
          break;
        case K::History:
          // Missing numbers are skipped and the list closes up: if only the first and third keys
          // exist, the list has two entries, and the next write puts them under the first and
          // second numbers. An existing key counts even when its text is empty.
          for (int n = FirstHistoryItem; n <= lastHistoryItem; ++n) {
            const std::string key = HistoryKey(item.Key, n);
            if (ini.ValueExists(section.Section, key)) v.List[i].push_back(ini.ReadString(section.Section, key, ""));
          }
          break;
      }
    }
  }
  for (const char* key : kRowKeys) {
    const std::string row = ini.ReadString("ConvCntx", key, "");
    // An empty text means no row. A row of four blank cells is stored as "#09#09#09", which is not
    // empty, so it does come back.
    if (!row.empty()) s.Rows.push_back(SplitContextRow(row));
  }
  return s;
}

// Writes each item of the page, whatever the size of the given vectors: a missing value is written
// as its default, a missing history as empty entries. Other pages, the tab index and the context
// rows are left alone.
void WriteComplexEditSection(TIniFile& ini, int page, const TSectionValues& values, int lastHistoryItem) {
  const TSettingsSection& section = ComplexEditSections()[static_cast<size_t>(page)];
  for (size_t i = 0; i < section.Items.size(); ++i) {
    const TSettingItem& item = section.Items[i];
    const std::string value = i < values.Value.size() ? values.Value[i] : item.Default;
    if (item.Kind == K::History) {
      // Gives the reference below something to bind to when the page has no list for this item, so
      // that neither choice copies a list.
      const std::vector<std::string> none;
      const std::vector<std::string>& list = i < values.List.size() ? values.List[i] : none;
      for (int n = FirstHistoryItem; n <= lastHistoryItem; ++n) {
        const size_t at = static_cast<size_t>(n - FirstHistoryItem);
        // Each number in the range is written, so a list that has become shorter overwrites its
        // old tail: 2 entries in a range of 5 give two texts and three empty strings. Entries past
        // the range are not saved.
        ini.WriteString(section.Section, HistoryKey(item.Key, n), at < list.size() ? list[at] : std::string());
      }
    } else if (item.Kind == K::Index || item.Kind == K::ExtraIndex) {
      int n = 0;
      try {
        n = std::stoi(value);
      } catch (...) {
        // std::stoi throws on text such as "" and on a number too large for int; the default then
        // goes to the file and the remaining items are still written. Text that merely starts with
        // a number, such as "5x", counts as 5.
        n = std::stoi(item.Default);
      }
      ini.WriteInteger(section.Section, item.Key, n);
    } else if (IsBoolKind(item.Kind)) {
      // Only the exact text "1" is stored as true; "true" or an empty value is stored as false.
      ini.WriteBool(section.Section, item.Key, value == "1");
    } else {
      ini.WriteString(section.Section, item.Key, value);
    }
  }
}

// Section and key have to stay the same as in the ReadInteger call at the start of
// ReadComplexEditSettings.
void WriteComplexEditTabIndex(TIniFile& ini, int tabIndex) { ini.WriteInteger("ConvCntx", "FCEInd", tabIndex); }

// All three keys are written on each call. When the rows are not kept, they become empty, and the
// reader skips them, so rows from an earlier save do not reappear.
void WriteContextRows(TIniFile& ini, const std::vector<TContextRowCells>& rows) {
  const bool kept = ContextRowsKeptInSettings(rows.size());
  for (size_t r = 0; r < 3; ++r) {
    std::string text;
    // A grid of 2 rows fills the third key with "#09#09#09", so reading gives three rows, the last
    // one blank.
    if (kept) text = JoinContextRow(r < rows.size() ? rows[r] : TContextRowCells{});
    ini.WriteString("ConvCntx", kRowKeys[r], text);
  }
}

// It is all or nothing: with 4 rows none is kept, not the first three. No rows at all also counts
// as not kept.
bool ContextRowsKeptInSettings(size_t rowCount) { return rowCount >= 1 && rowCount <= 3; }

// Cell texts are joined as they are, without escaping, and three separators are always written,
// even between empty cells.
std::string JoinContextRow(const TContextRowCells& cells) {
  return cells[0] + kRowSeparator + cells[1] + kRowSeparator + cells[2] + kRowSeparator + cells[3];
}

// Takes "a#09b#09c#09d" apart into a, b, c and d. The first separator is found at 1, so the next
// cell starts at 1 + 3 = 4.
TContextRowCells SplitContextRow(const std::string& text) {
  TContextRowCells cells;
  size_t start = 0;
  for (size_t c = 0; c < cells.size(); ++c) {
    // The last cell takes all the rest without a search, so a separator inside it survives:
    // "a#09b#09c#09d#09e" gives "d#09e" as the fourth cell.
    const size_t end = c + 1 < cells.size() ? text.find(kRowSeparator, start) : std::string::npos;
    cells[c] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Too few separators leave the remaining cells empty: "a#09b" gives a, b and two empty cells.
    if (end == std::string::npos) break;
    start = end + sizeof kRowSeparator - 1;
  }
  return cells;
}
