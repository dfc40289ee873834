/*
 * Moves the special set's settings between an INI section and one shared record, and turns the
 * font and size items of that record into the values typesetting works with. Loading fills a
 * record and also sets the shared base font name and sizes. The font choice then picks the face
 * and goes on to the size choice, which takes scale factors and body size from one table cell.
 * Saving gathers the same keys from the record and the shared base values, so both have to be
 * current when it runs.
 */
#include "typeset/SpecParams.h"

#include <algorithm>
#include <cstdio>

#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "typeset/SpecValues.h"

// Both records stand above kKeptForTests because objects of one source file are constructed in the
// order of their definitions, and its constructor is handed the two.
TSpecSetParams SpecSetParams;
TSpecShowChoice SpecShowChoice;
// A test that chooses pages or a font leaves them to no other test.
const TKeptStartState kKeptForTests(SpecSetParams, SpecShowChoice);

const char* const SpecSetParamsSection = "SetParms";

namespace {

// Indexed by NameFont, so the order has to follow SpecFontArial, SpecFontCourier and
// SpecFontTimes.
const char* const kFontNames[SpecFontCount] = {"Arial", "Courier New", "Times New Roman"};

// One cell of the font and size table.
struct TSpecScaleCell {
  long double X;
  long double Y;
  // One size serves screen and printer alike, for the base and the working values.
  int BodySize;
};

// By size item (rows) and font item (columns): the scale factors and the body size.
const TSpecScaleCell kScaleTable[SpecSizeCount][SpecFontCount] = {
    {{6.2L, 5.8L, 11}, {6.1L, 5.6L, 11}, {6.0L, 5.8L, 11}},
    {{6.2L, 5.6L, 10}, {6.1L, 5.3L, 10}, {6.2L, 5.9L, 10}},
    {{6.0L, 5.6L, 9}, {6.3L, 5.4L, 9}, {6.1L, 5.6L, 9}},
};

// Item counts of the choices besides the font and size items.
constexpr int kNumPageItems = 8;
constexpr int kAlignItems = 4;
constexpr int kStyleItems = 4;

bool InTable(int font, int size) { return font >= 0 && font < SpecFontCount && size >= 0 && size < SpecSizeCount; }

// A stored choice: too large gives the last item, negative the default.
int ReadChoice(const TIniFile& ini, const char* key, int def, int count) {
  const int v = ini.ReadInteger(SpecSetParamsSection, key, def);
  if (v < 0) return def;
  // With 8 items a stored 12 gives 7, the last index.
  return std::min(v, count - 1);
}

// The default is clamped as well, so it may lie outside the range; a stored AbzSize of 25 gives
// 10.
int ReadClamped(const TIniFile& ini, const char* key, int def, int low, int high) {
  return std::clamp(ini.ReadInteger(SpecSetParamsSection, key, def), low, high);
}

// The number is padded to two digits: prefix "TopColont" and entry 3 give "TopColont03". The
// buffer holds 31 characters, and snprintf cuts off anything longer.
std::string HistoryKey(const char* prefix, int i) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%.2d", prefix, i);
  return key;
}

THistoryBox ReadTitleBox(const TIniFile& ini, const char* prefix) {
  const std::string p = prefix;
  THistoryBox box;
  const int last = HistoryLastEntry();
  // Absent entries are added as empty strings, so an item's position always equals its number in
  // the key and Index stays meaningful.
  for (int i = 0; i <= last; ++i) box.Items.push_back(ini.ReadString(SpecSetParamsSection, HistoryKey(prefix, i), ""));
  box.Index = ini.ReadInteger(SpecSetParamsSection, p + "Index", -1);
  if (box.Index < -1 || box.Index > last) box.Index = -1;
  box.Text = ini.ReadString(SpecSetParamsSection, p + "Text", "");
  return box;
}

void WriteTitleBox(TIniFile& ini, const char* prefix, const THistoryBox& box) {
  const std::string p = prefix;
  ini.WriteString(SpecSetParamsSection, p + "Text", box.Text);
  ini.WriteInteger(SpecSetParamsSection, p + "Index", box.Index);
}

void WriteTitleHistory(TIniFile& ini, const char* prefix, const THistoryBox& box) {
  const int last = HistoryLastEntry();
  // The full range is written even for a shorter history, so that entries of an earlier, longer
  // one don't come back at the next load.
  for (int i = 0; i <= last; ++i)
    ini.WriteString(SpecSetParamsSection, HistoryKey(prefix, i),
                    i < static_cast<int>(box.Items.size()) ? box.Items[static_cast<size_t>(i)] : std::string());
}

}  // namespace

// Fields without a key here, such as SelectSpan, Span and CreatePdf, keep the record's initial
// values, so assigning the result to SpecSetParams resets them.
TSpecSetParams LoadSpecSetParams(const TIniFile& ini) {
  const char* s = SpecSetParamsSection;
  TSpecSetParams p;
  p.NameFont = ini.ReadInteger(s, "NameFont", SpecFontTimes);
  if (p.NameFont < 0 || p.NameFont >= SpecFontCount) p.NameFont = SpecFontTimes;
  p.SizeFont = ini.ReadInteger(s, "SizeFont", SpecSizeMedium);
  if (p.SizeFont < 0 || p.SizeFont >= SpecSizeCount) p.SizeFont = SpecSizeMedium;
  SpecBaseScreenFontSize = ini.ReadInteger(s, "BaseFSize", 9);
  SpecBasePrinterFontSize = ini.ReadInteger(s, "BasePSize", 10);
  SpecBaseFontName = ini.ReadString(s, "BaseFontName", "Times New Roman");
  p.NumPage = ReadChoice(ini, "NumPage", 0, kNumPageItems);
  p.OneNumPage = ini.ReadBool(s, "OneNumPage", false);
  p.AllNumPage = ini.ReadBool(s, "AllNumPage", false);
  p.TopColont = ini.ReadBool(s, "TopColont", false);
  p.DownColont = ini.ReadBool(s, "DownColont", false);
  p.TopAlign = ReadChoice(ini, "TopAlign", 0, kAlignItems);
  p.DownAlign = ReadChoice(ini, "DownAlign", 0, kAlignItems);
  p.TopStyle = ReadChoice(ini, "TopStyle", 0, kStyleItems);
  p.DownStyle = ReadChoice(ini, "DownStyle", 0, kStyleItems);
  p.AbzSize = ReadClamped(ini, "AbzSize", 0, 0, 10);
  p.TopOnePage = ini.ReadBool(s, "TopOnePage", false);
  p.DownOnePage = ini.ReadBool(s, "DownOnePage", false);
  // The spin box raises the missing value 0 to its minimum.
  p.StartNum = ReadClamped(ini, "StartNum", 0, 1, 10000);
  // The prefix is also the key of the on/off flag; the suffixes "Text", "Index" and the entry
  // number keep the title's keys apart from it.
  p.TopTitle = ReadTitleBox(ini, "TopColont");
  p.DownTitle = ReadTitleBox(ini, "DownColont");
  return p;
}

void SaveSpecSetParams(TIniFile& ini, const TSpecSetParams& p) {
  const char* s = SpecSetParamsSection;
  ini.WriteInteger(s, "NameFont", p.NameFont);
  ini.WriteInteger(s, "SizeFont", p.SizeFont);
  ini.WriteInteger(s, "BaseFSize", SpecBaseScreenFontSize);
  ini.WriteInteger(s, "BasePSize", SpecBasePrinterFontSize);
  ini.WriteString(s, "BaseFontName", SpecBaseFontName);
  ini.WriteInteger(s, "NumPage", p.NumPage);
  ini.WriteBool(s, "OneNumPage", p.OneNumPage);
  ini.WriteBool(s, "AllNumPage", p.AllNumPage);
  ini.WriteBool(s, "TopColont", p.TopColont);
  ini.WriteBool(s, "DownColont", p.DownColont);
  ini.WriteInteger(s, "TopAlign", p.TopAlign);
  ini.WriteInteger(s, "DownAlign", p.DownAlign);
  ini.WriteInteger(s, "TopStyle", p.TopStyle);
  ini.WriteInteger(s, "DownStyle", p.DownStyle);
  ini.WriteInteger(s, "AbzSize", p.AbzSize);
  ini.WriteBool(s, "TopOnePage", p.TopOnePage);
  ini.WriteBool(s, "DownOnePage", p.DownOnePage);
  ini.WriteInteger(s, "StartNum", p.StartNum);
  WriteTitleBox(ini, "TopColont", p.TopTitle);
  WriteTitleBox(ini, "DownColont", p.DownTitle);
  WriteTitleHistory(ini, "TopColont", p.TopTitle);
  WriteTitleHistory(ini, "DownColont", p.DownTitle);
}

void ApplySpecFontChoice() {
  const int font = SpecSetParams.NameFont;
  if (font >= 0 && font < SpecFontCount) SpecBaseFontName = kFontNames[font];
  SpecFontName = SpecBaseFontName;
  // The table cell depends on the font too, so a change of font alone needs new scale factors: at
  // medium size, Arial to Courier New takes X from 6.2 to 6.1.
  ApplySpecSizeChoice();
}

void ApplySpecSizeChoice() {
  const int font = SpecSetParams.NameFont;
  const int size = SpecSetParams.SizeFont;
  // Set ahead of the table check, so an item outside the table still resets the slack to 3.
  SpecJustifySlack = 3;
  if (!InTable(font, size)) return;
  const TSpecScaleCell& cell = kScaleTable[size][font];
  SpecScaleX = cell.X;
  SpecScaleY = cell.Y;
  if (size == SpecSizeLarge && font == SpecFontTimes) SpecJustifySlack = 4;
  SpecBaseScreenFontSize = cell.BodySize;
  SpecBasePrinterFontSize = cell.BodySize;
  SpecScreenFontSize = cell.BodySize;
  SpecPrinterFontSize = cell.BodySize;
}

// The items are stored unchecked; the range checks in the two apply functions keep a bad one from
// indexing the tables.
void SetSpecFontChoice(int font, int size) {
  SpecSetParams.NameFont = font;
  SpecSetParams.SizeFont = size;
  ApplySpecFontChoice();
}

void ReadSpecSetParams() {
  const TIniFile ini(ProgramFile("Korvix.ini"));
  SpecSetParams = LoadSpecSetParams(ini);
  ApplySpecFontChoice();
  // Loading has put both items in range, so these copies repeat what the size choice set; they tie
  // the working values to the base ones even if that function returned early.
  SpecScreenFontSize = SpecBaseScreenFontSize;
  SpecPrinterFontSize = SpecBasePrinterFontSize;
  SpecFontName = SpecBaseFontName;
}

// Only item 1 is tested, and only for blank text: "  " counts as missing, while any other text
// passes.
bool SpecRangeMissing(int select, const std::string& range) { return select == 1 && Trim(range).empty(); }

std::string SpecRangeMissingText() { return TranslateStr("Задайте диапазон страниц"); }
