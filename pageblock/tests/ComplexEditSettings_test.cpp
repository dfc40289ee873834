// The five page sections of "Korvix.ini" without a window: defaults, every key written and read
// back through a real file, history keys by the history size, the three context rows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "pageblock/ComplexEditSettings.h"

namespace {

std::string Ini() { return ProgramFile("Korvix.ini"); }

// Looks a value up by its key. SettingIndex yields the position that the page's Items and Value
// share. A missing key is reported as a failure and gives an empty string, because the negative
// index must not reach the cast to size_t. EXPECT is used since a fatal ASSERT cannot stand in a
// function that returns a value.
std::string Value(const TComplexEditSettings& s, int page, const char* key) {
  const int i = SettingIndex(page, key);
  EXPECT_GE(i, 0) << key;
  return i < 0 ? std::string() : s.Pages[static_cast<size_t>(page)].Value[static_cast<size_t>(i)];
}

class PageSettingsFile : public ::testing::Test {
 protected:
  // The tests share one settings file, so each starts from an empty one and sees no keys written
  // by the test before. If the write fails, the ASSERT keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(WriteFileAtomic(Ini(), "")); }
};

TEST_F(PageSettingsFile, EveryKeyOfTheFiveSectionsHasItsDefault) {
  // A few defaults that differ from the obvious, one section after the other.
  struct Case {
    int page;
    const char *key, *value;
  };
  const Case cases[] = {
      {0, "RegimInd", "1"},        {0, "Subdir", "1"},          {0, "Statistic", "1"},
      {0, "cmbRegimEnb", "0"},     {0, "lbOutdirCap", "Выходной (рабочий) каталог:"},
      {1, "bbTabuseEnb", "0"},     {1, "Tabuse", "0"},          {2, "bbBegin2Enb", "1"},
      {3, "ListType0", "1"},       {3, "lbInpdirCap", "Входной (базовый) каталог:"},
      {4, "BasePath", "1"},        {4, "ReclBin", "1"},         {4, "lbRef", "0"},
      {4, "gbOutParamCap", "Параметры вывода"},                 {4, "lbOutdirCap", "Выходной каталог:"},
  };
  // The file is empty here, so whatever the read returns has to come from the default tables.
  TIniFile ini(Ini());
  const TComplexEditSettings s = ReadComplexEditSettings(ini, 7);
  EXPECT_EQ(s.TabIndex, 0);
  EXPECT_TRUE(s.Rows.empty());
  for (const Case& c : cases) EXPECT_EQ(Value(s, c.page, c.key), c.value) << c.page << " " << c.key;
  // Keys are unique within each section and every item names a control of its own page.
  for (const TSettingsSection& section : ComplexEditSections()) {
    std::set<std::string> keys;
    for (const TSettingItem& item : section.Items) {
      EXPECT_TRUE(keys.insert(item.Key).second) << section.Section << " " << item.Key;
      const std::string control = item.Control;
      // The last character of a control name is the digit of its page: a name ending in '3' gives
      // '3' - '0' = 3. Every item therefore needs a non-empty control name, as back() has no
      // meaning on an empty string.
      EXPECT_EQ(control.back() - '0', section.Page) << control;
    }
  }
}

TEST_F(PageSettingsFile, WrittenValuesComeBackKeyByKey) {
  TComplexEditSettings written;
  for (int page = 0; page < 5; ++page) {
    TSectionValues v = DefaultSectionValues(page);
    const auto& items = ComplexEditSections()[static_cast<size_t>(page)].Items;
    // Every value differs from its default: integers grow, booleans flip, texts get a mark.
    for (size_t i = 0; i < items.size(); ++i) {
      switch (items[i].Kind) {
        // The page number is added so that a mix-up between sections shows: a default of "1" on
        // page 2 becomes 1 + 2 + 2 = "5". Defaults of this kind must be numeric, or stoi throws.
        case SettingKind::Index: v.Value[i] = std::to_string(std::stoi(items[i].Default) + 2 + page); break;
        case SettingKind::ExtraIndex: v.Value[i] = "9"; break;
        case SettingKind::Checked:
        case SettingKind::Enabled:
        case SettingKind::Visible: v.Value[i] = items[i].Default[0] == '1' ? "0" : "1"; break;
        // The empty middle item checks that a gap keeps its place in the list and does not pull
        // "*.c" forward.
        case SettingKind::History: v.List[i] = {"*.a" + std::to_string(page), "", "*.c"}; break;
        default: v.Value[i] = std::string("текст ") + items[i].Key; break;
      }
    }
    written.Pages[static_cast<size_t>(page)] = v;
  }
  {
    // The block ends the writer's lifetime before another TIniFile opens the same path, so the
    // values compared below have passed through the file.
    TIniFile ini(Ini());
    for (int page = 0; page < 5; ++page) WriteComplexEditSection(ini, page, written.Pages[static_cast<size_t>(page)], 7);
    WriteComplexEditTabIndex(ini, 4);
  }
  TIniFile ini(Ini());
  const TComplexEditSettings read = ReadComplexEditSettings(ini, 7);
  EXPECT_EQ(read.TabIndex, 4);
  for (int page = 0; page < 5; ++page) {
    const auto& items = ComplexEditSections()[static_cast<size_t>(page)].Items;
    for (size_t i = 0; i < items.size(); ++i) {
      const auto& w = written.Pages[static_cast<size_t>(page)];
      const auto& r = read.Pages[static_cast<size_t>(page)];
      if (items[i].Kind == SettingKind::ExtraIndex) {
        // The fallback -1 tells a missing key from the 9 that was written.
        EXPECT_EQ(ini.ReadInteger(ComplexEditSections()[static_cast<size_t>(page)].Section, items[i].Key, -1), 9);
        EXPECT_EQ(r.Value[i], items[i].Default);  // written, never read
      } else if (items[i].Kind == SettingKind::History) {
        // Five keys for HistorySize 7: the three items, then two empty ones.
        std::vector<std::string> expected = w.List[i];
        // The length read back follows the history size and not the number of items stored, so the
        // three written items are padded to 7 - 2 = 5.
        expected.resize(5);
        EXPECT_EQ(r.List[i], expected) << items[i].Key;
      } else {
        EXPECT_EQ(r.Value[i], w.Value[i]) << page << " " << items[i].Key;
      }
    }
  }
  // History keys are numbered from 03, so the first list item of page 4, "*.a4", is found under
  // Outfile03.
  EXPECT_EQ(ini.ReadString("OperFile", "Outfile03", "?"), "*.a4");
  // Items fill keys 03 to 05, and 06 and 07 are written empty. The fallback "?" would come back if
  // the key were absent, so "" proves that it exists.
  EXPECT_EQ(ini.ReadString("ConvCntx", "Query07", "?"), "");
  EXPECT_FALSE(ini.ValueExists("ConvCntx", "Query08"));
  EXPECT_FALSE(ini.ValueExists("ConvCntx", "Query02"));
}

TEST_F(PageSettingsFile, HistoryKeysFollowTheHistorySize) {
  TSectionValues v = DefaultSectionValues(3);
  // The cast would turn a missing key's negative index into a huge one, so "Inpfile" has to stay a
  // key of page 3.
  const size_t h = static_cast<size_t>(SettingIndex(3, "Inpfile"));
  // Each item carries the number of the key it should land in: "*.3" belongs to Inpfile03 and
  // "*.19" would need Inpfile19.
  for (int n = 3; n < 20; ++n) v.List[h].push_back("*." + std::to_string(n));
  {
    TIniFile ini(Ini());
    // With history size 16 only keys 03 to 16 are written, which is 14 of the 17 items; "*.17" to
    // "*.19" are dropped.
    WriteComplexEditSection(ini, 3, v, 16);
  }
  TIniFile ini(Ini());
  EXPECT_EQ(ini.ReadString("ListFile", "Inpfile16", ""), "*.16");
  EXPECT_FALSE(ini.ValueExists("ListFile", "Inpfile17"));
  TComplexEditSettings s = ReadComplexEditSettings(ini, 16);
  ASSERT_EQ(s.Pages[3].List[h].size(), 14u);  // items 3 to 16
  EXPECT_EQ(s.Pages[3].List[h].front(), "*.3");
  // A smaller history size reads only its keys.
  s = ReadComplexEditSettings(ini, 5);
  EXPECT_EQ(s.Pages[3].List[h], (std::vector<std::string>{"*.3", "*.4", "*.5"}));
}

TEST_F(PageSettingsFile, DirectoryTextsAreTranslatedWhenRead) {
  InterfaceGlossary.SetText("Для работы с каталогами не задается=Not used for folders\r\n");
  {
    TIniFile ini(Ini());
    ini.WriteString("OperFile", "Inpdir", "Для работы с каталогами не задается");
    ini.WriteString("ConvCntx", "Rabdir", "Для работы с каталогами не задается");
    ini.WriteString("ConvCntx", "lbInpdirCap", "Входной файл (с полным путем доступа):");
  }
  // The language is switched after the file is written and before it is read, so the English text
  // below results from the read. The same Russian sentence stands under two keys, and only the one
  // on page 4 is translated.
  InterfaceLang = "EN";
  TIniFile ini(Ini());
  TComplexEditSettings s = ReadComplexEditSettings(ini, 7);
  EXPECT_EQ(Value(s, 4, "Inpdir"), "Not used for folders");
  EXPECT_EQ(Value(s, 0, "Rabdir"), "Для работы с каталогами не задается");  // read unchanged
  EXPECT_EQ(Value(s, 0, "lbInpdirCap"), "Входной файл (с полным путем доступа):");  // the Russian key
}

TEST_F(PageSettingsFile, ContextRowsKeptForOneToThreeRows) {
  struct Case {
    std::vector<TContextRowCells> rows;
    std::array<const char*, 3> keys;
  };
  // One to three rows fill all three keys: an absent row becomes three bare separators, which is
  // still a non-empty key. No rows, or more than three, leave all three keys present but empty.
  const Case cases[] = {
      {{{"1", "a", "b", "c"}}, {"1#09a#09b#09c", "#09#09#09", "#09#09#09"}},
      {{{"1", "x", "", ""}, {"2", "y", "z", "name"}}, {"1#09x#09#09", "2#09y#09z#09name", "#09#09#09"}},
      {{}, {"", "", ""}},
      {{{"1", "a", "", ""}, {"2", "b", "", ""}, {"3", "c", "", ""}, {"4", "d", "", ""}}, {"", "", ""}},
  };
  // The cases run on the same file, so each write must replace what the previous case left. The
  // case without rows follows one with two filled rows and shows that old keys are emptied.
  for (const Case& c : cases) {
    {
      TIniFile ini(Ini());
      WriteContextRows(ini, c.rows);
    }
    TIniFile ini(Ini());
    for (int r = 0; r < 3; ++r) {
      EXPECT_TRUE(ini.ValueExists("ConvCntx", "Row" + std::to_string(r + 1)));
      EXPECT_EQ(ini.ReadString("ConvCntx", "Row" + std::to_string(r + 1), "?"), c.keys[static_cast<size_t>(r)]);
    }
    const TComplexEditSettings s = ReadComplexEditSettings(ini, 7);
    // Every non-empty key gives one row back.
    size_t expected = 0;
    // Adds 1 for a key whose first character is not the terminator. The first case stores one row
    // but expects three back, two of them made of empty cells.
    for (const char* k : c.keys) expected += *k != 0;
    ASSERT_EQ(s.Rows.size(), expected);
    // Both bounds are needed: the first case reads back more rows than it wrote, and the last one
    // wrote four and reads none.
    for (size_t r = 0; r < c.rows.size() && r < s.Rows.size(); ++r) EXPECT_EQ(s.Rows[r], c.rows[r]);
  }
  // A row always splits into four cells. Missing cells come back empty, and a separator beyond the
  // third stays as text in the last cell.
  EXPECT_EQ(SplitContextRow("1#09only"), (TContextRowCells{"1", "only", "", ""}));
  EXPECT_EQ(SplitContextRow("a#09b#09c#09d#09e"), (TContextRowCells{"a", "b", "c", "d#09e"}));
}

}  // namespace
