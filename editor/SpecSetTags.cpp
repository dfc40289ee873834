/*
 * Holds the data and switches that the editor's special set menu works with. The tag table gives
 * each item its caption, number, inserted text and hint, and a text is looked up by number. The
 * hyphenation flag lives in a global that is read from and written to the same ini key. The
 * function objects start empty and are assigned from outside, so the editor can call upwards
 * without depending on the typesetter.
 */
#include "editor/SpecSetTags.h"

#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/StartState.h"

bool NoHyphenation = false;
// Calling an empty std::function throws std::bad_function_call, so this and the other registration
// points must be tested before a call.
std::function<void(const std::string&)> SpecSetGenerate;
std::string SpecSetDocumentFile;
std::function<void()> SpecSetShowParams;
std::function<void()> SpecSetShowExamples;
std::function<void()> SpecSetFormulaEditor;
std::function<void()> SpecSetFileMerge;
std::function<void()> CloseSpecialSetWindows;
std::function<bool()> SpecialSetWindowsMayClose;
// Defined after the function objects it is given, because objects of one source file are
// initialised in the order of their definitions; moved above them, it would receive objects not
// yet constructed.
const TKeptStartState kKeptForTests(SpecSetGenerate, SpecSetShowParams, SpecSetShowExamples, SpecSetFormulaEditor,
                                    SpecSetFileMerge, CloseSpecialSetWindows, SpecialSetWindowsMayClose);

namespace {

const char* const kAtLineStart = "Вставка тега в позицию курсора в начале строки";
const char* const kOwnLine = "Вставка тега в позицию курсора в начале отдельной строки";
const char* const kTableLine = "Вставка тега в позицию курсора в начале отдельной строки, параметр - имя файла типа .tbl";
const char* const kPictureLine =
    "Вставка тега в позицию курсора в начале отдельной строки, параметр - имя графического файла";
const char* const kAtCaret = "Вставка тега в позицию курсора";

}  // namespace

// The order of the entries is the menu order and is independent of the Tag numbers: 29 and 30
// follow 12, and 20 stands after 22. A new item therefore needs an unused number, not the next
// position. The table is built on the first call and the reference stays valid afterwards.
const std::vector<SpecSetTagItem>& SpecSetTagItems() {
  static const std::vector<SpecSetTagItem> items = {
      {"[p] - новый абзац", 1, "[p]", kAtLineStart},
      {"[pp] - без \"красной строки\"", 2, "[pp]", kAtLineStart},
      {"[/p] - конец абзаца", 3, "[/p]", kAtCaret},
      {"[h] - заголовок (h1,h2,h3)", 4, "[h]", kAtLineStart},
      {"[s] - начало формулы", 5, "[s]", kAtCaret},
      {"[/s] - конец формулы", 6, "[/s]", kAtCaret},
      {"[l](...) - начало списка", 7,
       "[l](type=\"1\" lipref=\"\" lidelim=\"\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" listyle=\"\" "
       "lifont=\"\" lhsize=\"\" shift=\"\")",
       kOwnLine},
      {"[lh] - заголовок списка", 8, "[lh]", kAtLineStart},
      {"[li] - элемент списка", 9, "[li]", kAtLineStart},
      {"[/l] - конец списка", 10, "[/l]", kOwnLine},
      {"[t](...) - ссылка на таблицу ...", 11, "", kTableLine},
      {"[g](...) - ссылка на картинку ...", 12, "", kPictureLine},
      {"[o](...) - начало обрисовки ...", 29,
       "[o](fgtype=\"0\" ofline=\"\" wdline=\"\" penwdh=\"\" penclr=\"\" penstl=\"\" brushclr=\"\" brushstl=\"\")",
       kAtLineStart},
      {"[/o] - конец обрисовки", 30, "[/o]", kAtLineStart},
      {"[i] - начало курсива", 13, "[i]", kAtCaret},
      {"[/i] - конец курсива", 14, "[/i]", kAtCaret},
      {"[b] - начало жирности", 15, "[b]", kAtCaret},
      {"[/b] - конец жирности", 16, "[/b]", kAtCaret},
      {"[u] - начало подчеркивания", 17, "[u]", kAtCaret},
      {"[/u] - конец подчеркивания", 18, "[/u]", kAtCaret},
      {"[sp](N) - поле из N пробелов", 19, "[sp](N)", kAtCaret},
      {"[sz](N) - корректор размера шрифта", 21, "[sz](N)", kAtLineStart},
      {"[pg] - новая страница", 22, "[pg]", kAtLineStart},
      {"[br] - перевод строки", 20, "[br]", kAtCaret},
      {"[fl] - выравнивание строки", 23, "[fl]", kAtCaret},
      {"[ml] - центрирование строки", 28, "[ml]", ""},
      {"[sh](J1|J2) - сдвиг границ абзаца", 24, "[sh](J1|J2)", kAtLineStart},
      {"[cl](none) - цвет фрагмента текста", 25, "[cl](none)", kAtCaret},
      {"[ld](N%) - вторая колонка списка", 26, "[ld](N%)", kAtLineStart},
      {"[pn](N) - страница в списке-содержании", 27, "[pn](N)", kAtCaret},
      {"[r](https: ... ) - внешняя Web-ссылка", 31, "[r](https:...,\"...\")", kAtCaret},
      {"[r](mailto: ... ) - внешняя Mail-ссылка ", 32, "[r](mailto:...,\"...\")", kAtCaret},
      {"[r](bmark: ... ) - внутренняя ссылка на закладку", 33, "[r](bmark:...,\"...\")", kAtCaret},
      {"[m]( ...)  - закладка", 34, "[m](...)", kAtLineStart},
  };
  return items;
}

// Searches by number rather than indexing, since position and number differ: 20 gives "[br]"
// although that entry stands after 22. An empty result does not tell an unknown number from 11 or
// 12, whose text is empty in the table.
std::string SpecSetTagText(int tag) {
  for (const SpecSetTagItem& item : SpecSetTagItems())
    if (item.Tag == tag) return item.Text;
  return std::string();
}

void ReadNoHyphenation() {
  const TIniFile ini(ProgramFile("Korvix.ini"));
  // A missing key leaves the flag false, that is, hyphenation stays on.
  NoHyphenation = ini.ReadBool("FileEdit", "Hyph", false);
}

// Puts the value into the caller's ini object and opens no file itself. Section and key must stay
// equal to those in ReadNoHyphenation, or the setting is lost between runs.
void WriteNoHyphenation(TIniFile& ini) { ini.WriteBool("FileEdit", "Hyph", NoHyphenation); }
