/*
 * Serves the function-key panel from one constant table whose rows are buttons and whose four
 * cells per row are the modifiers. A lookup finds the row by button name, picks the cell by the
 * modifier's number and turns it into an entry that owns its strings. SoftkeyHint goes through
 * that same lookup, so the hint shown and the action of a click come from one cell. Nothing here
 * runs a command or sends a key; the entry only says which one.
 */
#include "editor/Softkeys.h"

#include "foundation/Translate.h"

namespace {

using K = TSoftkeyKind;

// A cell of the table: the hint (null: "none"; empty: no hint), what a click does, and the
// command's item for K::Command.
struct TCellDef {
  // Null and "" are different values here: null ends up as the hint "none|", "" as no text at all,
  // so one must not be replaced by the other.
  const char* Hint;
  K Kind;
  const char* Command;
};

struct TRowDef {
  const char* Name;
  const char* Caption;
  // It stays 0 in rows without such a cell: "bbF2" holds commands only, so no code of its own is
  // needed.
  int Key;             // the key a K::Key or K::KeyUp cell sends
  // The position is the numeric value of TSoftModifier, so the order of the cells and that of the
  // enumerators must change together.
  TCellDef Cells[4];   // None, Alt, Ctrl, Shift
};

constexpr TCellDef None{nullptr, K::Nothing, ""};
// For a combination that acts although its hint reads "none": Ctrl with "bbF8" runs
// "hmPanelSoftkey" while the hint is "none|".
constexpr TCellDef NoneDoes(const char* command) { return {nullptr, K::Command, command}; }
constexpr TCellDef Cmd(const char* hint, const char* command) { return {hint, K::Command, command}; }
constexpr TCellDef Key(const char* hint) { return {hint, K::Key, ""}; }

// F9 to F11 reach the case command as their menu items do: "bbF9" stands for "hmKbReg", "bbF10"
// for "hmDnCase" and "bbF11" for "hmUpCase".
const TRowDef kRows[] = {
    {"bbF1", "F1", 0, {{"Помощь", K::Help, ""}, None, None, None}},
    {"bbF2", "F2", 0, {Cmd("Сохранить", "aSave"), None, None, Cmd("Сохранить как ...", "hmSaveAs")}},
    {"bbF3", "F3", 0, {None, None, Cmd("Автотекст ...", "hmAutoText"), None}},
    {"bbF4", "F4", 0,
     {Cmd("Открыть ...", "aOpen"), None, Cmd("Поиск синонимов и антонимов слов", "hmThesaurus"), None}},
    {"bbF5", "F5", 0,
     {Cmd("Выбрать фрагмент двоичного файла ...", "hmSelBinFrag"), None,
      Cmd("Перевод текста на другие языки", "hmTranslate"), None}},
    {"bbF6", "F6", 0, {Cmd("Заменить HEX-константу", "hmRpHex"), None, None, None}},
    {"bbF7", "F7", 0,
     {Cmd("Проверить орфографию с протоколом", "aOrfPr"), Cmd("Проверить орфографию визуально", "aOrf"), None, None}},
    {"bbF8", "F8", 0,
     {Cmd("Табуляция (установочная шкала)", "hmInsTab"), None, NoneDoes("hmPanelSoftkey"), NoneDoes("hmBaseLineGrid")}},
    {"bbF9", "F9", 0, {Cmd("Сменить регистр набора (Ru/In)", "hmKbReg"), None, None, None}},
    {"bbF10", "F10", 0, {Cmd("Сменить регистр набора (Dn)", "hmDnCase"), None, None, None}},
    {"bbF11", "F11", 0, {Cmd("Сменить регистр набора (Up)", "hmUpCase"), None, None, None}},
    {"bbF12", "F12", 0, {None, None, None, None}},
    {"bbIns", "Ins", VkInsert,
     {Key("Изменить режим вставки поля Редактора"), Cmd("Вставить маркер (точка перехода)", "hmInsMrk"),
      Cmd("Копировать", "aCopy"), Cmd("Вставить", "aPaste")}},
    {"bbDel", "Del", VkDelete,
     {Key("Удалить выделенный блок или символ после курсора"), Cmd("Удалить маркер (точка перехода)", "hmDelMrk"),
      Cmd("Удалить", "aDel"), Cmd("Вырезать", "aCut")}},
    {"bbF", "F", 0, {None, None, Cmd("Найти ...", "aFind"), None}},
    {"bbB", "B", 0,
     {None, Cmd("Сохранить как Htm ...", "hmSaveAsHtm"), Cmd("Показать файл в WebBrowser", "hmShowFileWeb"), None}},
    {"bbG", "G", 0, {None, Cmd("Перейти к ...", "aGoto"), None, None}},
    {"bbT", "T", 0,
     {None, Cmd("Сохранить как формат-ресурс ...", "hmSaveAsFmt"),
      Cmd("Показать формат-ресурс в Korvix", "hmShowFmtKorvix"), None}},
    {"bbR", "R", 0, {None, None, Cmd("Заменить ...", "hmSrch_2"), None}},
    {"bbW", "W", 0,
     {None, Cmd("Сохранить как Rtf ...", "hmSaveAsRtf"), Cmd("Показать файл/формат-ресурс в Word", "hmShowFmtWord"),
      None}},
    {"bbS", "S", 0, {None, None, Cmd("Выделить всё", "hmSlAll"), None}},
    {"bbHome", "Home", VkHome,
     {Key("Сдвиг курсора на начало строки"), Key("Сдвиг курсора на начало файла с сохранением X-координаты"),
      Key("Сдвиг курсора на начало файла"), None}},
    {"bbEnd", "End", VkEnd,
     {Key("Сдвиг курсора на конец строки"), Key("Сдвиг курсора на конец файла с сохранением X-координаты"),
      Key("Сдвиг курсора на конец файла"), None}},
    {"bbPgUp", "PgUp", VkPrior, {Key("Сдвиг вверх на редакторское окно"), None, None, None}},
    {"bbPgDn", "PgDn", VkNext, {Key("Сдвиг вниз на редакторское окно"), None, None, None}},
    {"bbUp", "Up", VkUp,
     {Key("Сдвиг курсора вверх на строку"), None, None, Key("Выделение строки при движении курсора вверх")}},
    {"bbDn", "Down", VkDown,
     {Key("Сдвиг курсора вниз на строку"), None, None, Key("Выделение строки при движении курсора вниз")}},
    {"bbLeft", "Left", VkLeft,
     {Key("Сдвиг курсора влево на символ"), Key("Проход по кнопкам имен загруженных файлов при движении влево"),
      Key("Выделение символов от курсора до начала строки при движении влево"),
      Key("Выделение символа при движении курсора влево")}},
    {"bbRight", "Right", VkRight,
     {Key("Сдвиг курсора вправо на символ"), Key("Проход по кнопкам имен загруженных файлов при движении вправо"),
      Key("Выделение символов от курсора до начала строки при движении вправо"),
      Key("Выделение символа при движении курсора вправо")}},
    {"bbBack", "Backspace", VkBack, {Key("Исключить символ перед курсором"), None, None, None}},
    {"bbEsc", "Esc", VkEscape, {Key("Возврат в редакторское окно"), None, None, None}},
    {"bbEntry", "Entry", VkReturn, {Key("Разделить строку"), None, None, None}},
    {"bbY", "Y", VkY, {None, None, Key("Удалить строку с курсором"), None}},
    // Tab goes to the key-release handler, which types it; its hints stay empty.
    {"bbTab", "Tab |<==>|", 0x09, {{"", K::KeyUp, ""}, {"", K::Nothing, ""}, {"", K::Nothing, ""}, {"", K::KeyUp, ""}}},
};

// The comparison is exact and case-sensitive, and the first match wins, so names in the table have
// to be unique. The pointer refers to the constant table and stays valid; null means an unknown
// name.
const TRowDef* FindRow(const std::string& name) {
  for (const TRowDef& r : kRows)
    if (name == r.Name) return &r;
  return nullptr;
}

TShiftState ShiftOf(TSoftModifier m) {
  switch (m) {
    case TSoftModifier::Alt:
      return ssAlt;
    case TSoftModifier::Ctrl:
      return ssCtrl;
    case TSoftModifier::Shift:
      return ssShift;
    default:
      return 0;
  }
}

}  // namespace

// The list is built on the first call and kept, so the reference stays valid. Its entries point at
// the table's string literals and keep the table's order, which makes the order of rows the order
// of buttons.
const std::vector<TSoftkeyButton>& SoftkeyButtons() {
  static const std::vector<TSoftkeyButton> buttons = [] {
    std::vector<TSoftkeyButton> v;
    for (const TRowDef& r : kRows) v.push_back({r.Name, r.Caption});
    return v;
  }();
  return buttons;
}

TSoftkeyEntry SoftkeyEntry(const std::string& button, TSoftModifier modifier) {
  TSoftkeyEntry e;
  const TRowDef* row = FindRow(button);
  if (!row) return e;
  // The enumerator is the index: for "bbDel" with Shift it is 3, which gives the cell with "aCut".
  // A value outside the four enumerators would read past the row.
  const TCellDef& cell = row->Cells[static_cast<int>(modifier)];
  e.HintNone = cell.Hint == nullptr;
  // Only a non-null hint may be assigned, because std::string cannot be built from a null pointer;
  // the flag set above keeps the difference between null and "".
  if (cell.Hint) e.Hint = cell.Hint;
  e.Kind = cell.Kind;
  // Key and Shift are filled only for cells that send a key. "bbIns" without a modifier gives
  // VkInsert, while with Ctrl it gives "aCopy" and Key stays 0, although the row has a key.
  if (e.Kind == K::Key || e.Kind == K::KeyUp) {
    e.Key = row->Key;
    e.Shift = ShiftOf(modifier);
  }
  e.Command = cell.Command;
  return e;
}

std::string SoftkeyHint(const std::string& button, TSoftModifier modifier) {
  const TSoftkeyEntry e = SoftkeyEntry(button, modifier);
  // This test has to come before the one for an empty text, since a "none" entry has an empty Hint
  // too and would otherwise show nothing.
  if (e.HintNone) return "none|";
  if (e.Hint.empty()) return "";
  return TranslateStr(e.Hint) + "|";
}
