// The parameter lines of the five editing pages, of the output-directory dialog and of the
// dialogs' blocks, as data: number, the text before the value, the control read and how.
#include <array>

#include "pageblock/ScriptWriter.h"

namespace {

using K = ScriptParamKind;

const std::vector<TScriptParamDef> kContextPage = {
    {1, "/1/входной текст (индекс): ", "cmbInpText_0", K::Index},
    {2, "/2/выходной текст (индекс): ", "cmbOutText_0", K::Index},
    {3, "/3/входной каталог: ", "edInpdir_0", K::Text},
    {4, "/4/шаблоны входных файлов: ", "cmbInpfile_0", K::Text},
    {5, "/5/искать в подкаталогах (признак): ", "cbSubdir_0", K::Flag},
    {6, "/6/без учета регистра (признак): ", "cbCase_0", K::Flag},
    {7, "/7/режим замены (индекс): ", "cmbRegim_0", K::Index},
    {8, "/8/входная кодировка (индекс): ", "cmbInpcode_0", K::Index},
    {9, "/9/выходной каталог: ", "edOutdir_0", K::Text},
    {10, "/10/рабочий каталог: ", "edRabdir_0", K::Text},
    {11, "/11/сводный файл строк редакции (признак): ", "cbSharfile_0", K::Flag},
    {12, "/12/только протокол (признак): ", "cbProtocol_0", K::Flag},
    {13, "/13/вид протокола (индекс): ", "cmbViewProt_0", K::Index},
    {14, "/14/статистика для протокола (признак): ", "cbStatistic_0", K::Flag},
    {15, "/15/файл запроса: ", "cmbQuery_0", K::QueryFile},
    {16, "/16/выходной сводный файл: ", "SummaryShortName", K::SummaryName},
    {17, "/17/выходной файл записи: ", "OutputShortName", K::OutputName},
    {18, "/18/в диапазоне строк (признак): ", "cbDiap_0", K::Flag},
    {19, "/19/диапазон строк: ", "cbDiap_0", K::LineRange},
};

const std::vector<TScriptParamDef> kCodePage = {
    {1, "/1/входной текст (индекс): ", "cmbInpText_1", K::Index},
    {2, "/2/выходной текст (индекс): ", "cmbOutText_1", K::Index},
    {3, "/3/входной каталог: ", "edInpdir_1", K::Text},
    {4, "/4/шаблоны входных файлов: ", "cmbInpfile_1", K::Text},
    {5, "/5/искать в подкаталогах (признак): ", "cbSubdir_1", K::Flag},
    {6, "/6/использовать таблицу перекодировки (признак): ", "cbTabuse_1", K::Flag},
    {7, "/7/режим замены (индекс): ", "cmbRegim_1", K::Index},
    {8, "/8/выходной каталог: ", "edOutdir_1", K::Text},
    {9, "/9/рабочий каталог: ", "edRabdir_1", K::Text},
    {10, "/10/только протокол (признак): ", "cbProtocol_1", K::Flag},
    {11, "/11/вид протокола (индекс): ", "cmbViewProt_1", K::Index},
    {12, "/12/статистика для протокола (признак): ", "cbStatistic_1", K::Flag},
    {13, "/13/входная кодировка (индекс): ", "cmbInpcode_1", K::Index},
    {14, "/14/выходная кодировка (индекс): ", "cmbOutcode_1", K::Index},
    // Written by the page's run after the output-directory block, when cbTabuse_1 is checked.
    {15, "/15/таблица перекодировки пользователя: ", "", K::Operation},
};

const std::vector<TScriptParamDef> kCasePage = {
    {1, "/1/входной текст (индекс): ", "cmbInpText_2", K::Index},
    {2, "/2/выходной текст (индекс): ", "cmbOutText_2", K::Index},
    {3, "/3/входной каталог: ", "edInpdir_2", K::Text},
    {4, "/4/шаблоны входных файлов: ", "cmbInpfile_2", K::Text},
    {5, "/5/искать в подкаталогах (признак): ", "cbSubdir_2", K::Flag},
    {6, "/6/режим замены (индекс): ", "cmbRegim_2", K::Index},
    {7, "/7/выходной каталог: ", "edOutdir_2", K::Text},
    {8, "/8/рабочий каталог: ", "edRabdir_2", K::Text},
    {9, "/9/только протокол (признак): ", "cbProtocol_2", K::Flag},
    {10, "/10/вид протокола (индекс): ", "cmbViewProt_2", K::Index},
    {11, "/11/статистика для протокола (признак): ", "cbStatistic_2", K::Flag},
    {12, "/12/тип преобразования (индекс): ", "cmbWork_2", K::Index},
    {13, "/13/входная кодировка (индекс): ", "cmbInpcode_2", K::Index},
};

const std::vector<TScriptParamDef> kListPage = {
    {1, "/1/источник списка (индекс): ", "cmbListSourse_3", K::Index},
    {2, "/2/входной (базовый) каталог: ", "edInpdir_3", K::Text},
    {3, "/3/шаблоны входных файлов: ", "cmbInpfile_3", K::Text},
    {4, "/4/искать в подкаталогах (признак): ", "cbSubDir_3", K::Flag},
    {5, "/5/неполный путь к файлу (признак): ", "cbBasePath_3", K::Flag},
    {6, "/6/левый список (признак): ", "rbListType0_3", K::Flag},
    {7, "/7/правый список (признак): ", "rbListType1_3", K::Flag},
    {8, "/8/новый список (признак): ", "rbListRg0_3", K::Flag},
    {9, "/9/добавить в список (признак): ", "rbListRg1_3", K::Flag},
    {10, "/10/содержимое списка (индекс): ", "cmbListext_3", K::Index},
    {11, "/11/уровень от базы (режим): ", "edLevelDir_3", K::Text},
    {12, "/12/уровень от базы (значение): ", "seLevelDir_3", K::Text},
};

const std::vector<TScriptParamDef> kFilePage = {
    {1, "/1/тип операции (индекс): ", "cmbWorkType_4", K::Index},
    {2, "/2/входной (базовый) каталог: ", "edInpdir_4", K::Text},
    {3, "/3/шаблоны входных файлов: ", "cmbInpfile_4", K::Text},
    {4, "/4/базировать путь к файлу (признак): ", "cbBasePath_4", K::Flag},
    {5, "/5/выходной каталог: ", "edOutdir_4", K::Text},
    {6, "/6/шаблоны файлов очистки: ", "cmbOutfile_4", K::Text},
    {7, "/7/режим очистки подкаталогов (индекс): ", "cmbSubdir_4", K::Index},
    {8, "/8/создать структуру базы (признак): ", "cbBaseStrc_4", K::Flag},
    {9, "/9/левый список (признак): ", "rbListType0_4", K::Flag},
    {10, "/10/правый список (признак): ", "rbListType1_4", K::Flag},
    {11, "/11/содержимое списка (индекс): ", "cmbListext_4", K::Index},
    {12, "/12/использовать корзину (признак): ", "cbReclBin_4", K::Flag},
};

const std::vector<TScriptParamDef> kOutdir = {
    {1, "/1/запись измененных файлов (индекс): ", "cmbRegWork", K::Index},
    {2, "/2/выходной каталог: ", "edOutdir", K::Text},
    {3, "/3/сохранять копии (признак): ", "cbSaveCopy", K::Flag},
    {4, "/4/рабочий каталог: ", "edRabdir", K::Text},
    {5, "/5/создать дерево исходного каталога (признак): ", "cbStructDir", K::Flag},
    {6, "/6/копировать в рабочий каталог (индекс): ", "rgContDir", K::Index},
    {7, "/7/изменить имя файла (признак): ", "cbRenameFile", K::Flag},
    {8, "/8/переименовать после редакции (признак): ", "cbFileRen", K::Flag},
    {9, "/9/постфиксные символы имени файла записи: ", "edPostNameRen", K::Text},
    {10, "/10/расширение файла записи: ", "edExtrRen", K::Text},
};

// TFormChangeListExtn: change of extension by list.
const std::vector<TScriptParamDef> kChangeExtension = {
    {1, "/1/шаблон расширения для всех файлов: ", "edExtAll", K::Text},
    {2, "/2/префикс расширения текстовых файлов: ", "edExtTxt", K::Text},
    {3, "/3/префикс расширения двоичных файлов: ", "edExtBin", K::Text},
    {4, "/4/размер таблицы расширений по диапазонам: ", "sgExtSize", K::GridRows},
    {5, "/5/нулевой столбец таблицы расширений по диапазонам: ", "sgExtSize", K::GridColumn, 0},
    {6, "/6/первый столбец таблицы расширений по диапазонам: ", "sgExtSize", K::GridColumn, 1},
    {7, "/7/второй столбец таблицы расширений по диапазонам: ", "sgExtSize", K::GridColumn, 2},
    {8, "/8/размер таблицы расширений по шаблонам: ", "sgExtPatt", K::GridRows},
    {9, "/9/нулевой столбец таблицы расширений по шаблонам: ", "sgExtPatt", K::GridColumn, 0},
    {10, "/10/первый столбец таблицы расширений по шаблонам: ", "sgExtPatt", K::GridColumn, 1},
    {11, "/11/тип разделителя: ", "", K::Operation},
};

// TFormPartListFiles: splitting the files of a list.
const std::vector<TScriptParamDef> kSplitFiles = {
    {1, "/1/шаблон имени входного файла: ", "edNamefile", K::Text},
    {2, "/2/режим подстановки шаблона имени (индекс): ", "rgNamefile", K::Index},
    {3, "/3/расширение: ", "edAddfile", K::Text},
    {4, "/4/размер порции в байтах: ", "edByte", K::Text},
    {5, "/5/размер порции в строках: ", "edLine", K::Text},
    {6, "/6/игнорировать пустые строки (признак): ", "cbLign1", K::Flag},
    {7, "/7/разделительная строка-шаблон: ", "edPatt", K::Text},
    {8, "/8/вставлять в файл строку-шаблон (признак): ", "cbPatt", K::Flag},
    {9, "/9/игнорировать пустые строки (признак): ", "cbLign2", K::Flag},
    {10, "/10/игнорировать регистр (признак): ", "cbCase", K::Flag},
    {11, "/11/игнорировать пробелы окружения (признак): ", "cbSpace", K::Flag},
    {12, "/12/тип разделителя: ", "", K::Operation},
};

// TFormProtWork: a list from a protocol.
const std::vector<TScriptParamDef> kProtocolList = {
    {1, "/1/шаблон имени входного файла: ", "edProtfile", K::Text},
    {2, "/2/режим включаемых файлов (индекс): ", "rgPrtwork", K::Index},
};

// TFormAbstractList: an abstract list.
const std::vector<TScriptParamDef> kAbstractList = {
    {1, "/1/каталог: ", "edNameDir", K::Text},
    {2, "/2/префикс имени файла: ", "edNameFile", K::Text},
    {3, "/3/начальный индекс: ", "edBegInd", K::Text},
    {4, "/4/расширение: ", "edAddFile", K::Text},
    {5, "/5/размерность списка: ", "edDimList", K::Text},
    {6, "/6/добавление к имени файла/каталога: ", "edNameFile2", K::Text},
    {7, "/7/режим добавления (индекс): ", "rgNameFile2", K::Index},
    {8, "/8/вид списка: ", "", K::Operation},
};

// TFormSelectDataFile: a list filtered by date (dates in the short date format).
const std::vector<TScriptParamDef> kSelectByDate = {
    {1, "/1/режим выбора даты (индекс): ", "rgData", K::Index},
    {2, "/2/начальный диапазон: ", "DateTimePicker1", K::Text},
    {3, "/3/конечный диапазон: ", "DateTimePicker2", K::Text},
    {4, "/4/номер колонки (идентификация списка): ", "", K::Operation},
};

// TFormSelectSizeFile: a list filtered by size.
const std::vector<TScriptParamDef> kSelectBySize = {
    {1, "/1/режим выбора размера (индекс): ", "cmbSize", K::Index},
    {2, "/2/размер файла: ", "seSize", K::Text},
    {3, "/3/размер в байтах (признак): ", "rbSize1", K::Flag},
    {4, "/4/размер в килобайтах (признак): ", "rbSize2", K::Flag},
    {5, "/5/номер колонки (идентификация списка): ", "", K::Operation},
};

// TFormCallWinExec: the external process.
const std::vector<TScriptParamDef> kExternalProcess = {
    {1, "/1/имя внешнего процесса: ", "edNameProcess", K::Text},
    {2, "/2/источник выбора процесса (индекс): ", "cmbNameProcess", K::Index},
    {3, "/3/параметры командной строки: ", "edComParams", K::Text},
    {4, "/4/путь доступа: ", "edCatalog", K::Text},
    {5, "/5/добавить параметр (признак): ", "cbFilePath", K::Flag},
    {6, "/6/режим открытия внешнего процесса (индекс): ", "cmbRegOpen", K::Index},
    {7, "/7/время внешнего процесса: ", "edTimeProc", K::Text},
};

// TFormMergeListLines: merging the lines of the two lists. Line 2 has no blank before its value.
const std::vector<TScriptParamDef> kMergeLines = {
    {1, "/1/вид разделителя (индекс): ", "rgDelim", K::Index},
    {2, "/2/текстовое представление разделителя:", "edDelim", K::Delimiter},
    {3, "/3/диапазон строк слияния (индекс): ", "rgSelect", K::Index},
};

// TFormEditContinue: how a paused run goes on ("Продолжить"), and the file chosen from the list
// of changed files (TFormListChangeFiles: its directory below the base directory and its name).
const std::vector<TScriptParamDef> kContinuation = {
    {1, "/1/начало редактирования (индекс): ", "rgEdCont", K::Index},
    {2, "/2/шаблоны поиска и замены (индекс): ", "rgEdPat", K::Index},
    {3, "/3/режим записи в протокол (индекс): ", "rgEdProt", K::Index},
    {4, "/4/каталог выбранного файла: ", "ChosenDir", K::Text},
    {5, "/5/имя выбранного файла: ", "ChosenName", K::Text},
};

// In the order in which a replay numbers the parameter groups of the blocks (from 2).
struct TBlock {
  // Compared as a whole with the name taken from the script, so a changed letter or blank makes
  // scripts recorded with the old name miss the block.
  const char* Name;
  // Points to one of the constant tables above, which live as long as the program; nothing here
  // owns or frees it.
  const std::vector<TScriptParamDef>* Table;
};

// The position gives the group number: entry i is group i + 2, so kSplitFiles is 2 and
// kContinuation is 10. The handlers of the blocks are looked up by that number, so a new block
// belongs at the end; one put in the middle would shift the later groups onto the wrong handlers.
// The array size must grow with the list: a size larger than the list leaves an entry with a null
// name, which the string comparison in ScriptAuxParamTable must not meet.
const std::array<TBlock, 9> kBlocks = {{
    {"РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ", &kSplitFiles},
    {"ОБРАБОТКА ПРОТОКОЛА РАБОТЫ", &kProtocolList},
    {"ИЗМЕНЕНИЕ РАСШИРЕНИЯ ФАЙЛОВ СПИСКА", &kChangeExtension},
    {"СОЗДАНИЕ АБСТРАКТНОГО СПИСКА", &kAbstractList},
    {"ВЫБОР ФАЙЛОВ СПИСКА ПО ДАТЕ СОЗДАНИЯ", &kSelectByDate},
    {"ВЫБОР ФАЙЛОВ СПИСКА ПО РАЗМЕРУ", &kSelectBySize},
    {"ЗАПУСК ВНЕШНЕГО ПРОЦЕССА", &kExternalProcess},
    {"ПАРАМЕТРЫ СЛИЯНИЯ СПИСКОВ ПО СТРОКАМ", &kMergeLines},
    {ScriptContinuationBlock, &kContinuation},
}};

}  // namespace

// Gives the table by reference, valid for the whole run of the program. An unknown page gives an
// empty table, so a caller can loop over the result without a test, unlike ScriptAuxParamTable,
// which gives null.
const std::vector<TScriptParamDef>& ScriptPageParamTable(int page) {
  // Static because a reference to it is returned; a plain local would be gone by the time the
  // caller reads it.
  static const std::vector<TScriptParamDef> none;
  switch (page) {
    // The page numbers 0 to 4 must agree with PageTargets in ScriptParamApply.cpp, which pairs the
    // same numbers with the replay's targets.
    case 0: return kContextPage;
    case 1: return kCodePage;
    case 2: return kCasePage;
    case 3: return kListPage;
    case 4: return kFilePage;
    // Reached for a page below 0 or above 4.
    default: return none;
  }
}

// This block has its own accessor because it has no entry in kBlocks, so a search by name in
// ScriptAuxParamTable does not find it.
const std::vector<TScriptParamDef>& ScriptOutdirParamTable() { return kOutdir; }

const std::vector<TScriptParamDef>* ScriptAuxParamTable(const std::string& blockName) {
  for (const TBlock& b : kBlocks)
    if (blockName == b.Name) return b.Table;
  // The caller must test for null; ApplyBlockParam then skips the checks of numbers and dates but
  // still looks for a handler.
  return nullptr;
}

// The index in this list plus one is the group number. Group 6, for instance, is read at index 5,
// which is kBlocks[4], the selection by date. ApplyScriptParam also takes the size, 10, as the
// highest group it accepts.
const std::vector<std::string>& ScriptAuxBlockNames() {
  // Built once, on the first call, and not changed afterwards, so references to its elements stay
  // valid; ApplyBlockParam holds one while it calls a handler.
  static const std::vector<std::string> names = [] {
    // The output-directory block has to come first: index 0 makes it group 1, the number that
    // TScriptReplay::Block and ApplyScriptParam test for.
    std::vector<std::string> n{ScriptOutdirBlock};
    // Keeps the order of kBlocks; sorting or filtering here would break the group numbers.
    for (const TBlock& b : kBlocks) n.emplace_back(b.Name);
    return n;
  }();
  return names;
}
