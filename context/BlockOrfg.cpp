// BlockOrfg: a spelling protocol of a text file, written by the file editor's batch spelling
// check (its spelling service, reached through a registration point). The check runs without
// any window: nothing is shown, hidden or closed, also in a run the editor drives.
#include <string>

#include "context/BlockFunctions.h"
#include "context/BlockServices.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

bool SpellAppendProtocol = false;
int SpellLanguageId = 1049;
std::string SpellInputFile;
std::string SpellProtocolFile;
std::function<bool(const std::string& inputFile, const std::string& protocolFile, bool append, int languageId)>
    BatchSpellCheckSlot;
const TKeptStartState kKeptForTests(SpellAppendProtocol, SpellLanguageId, SpellInputFile, SpellProtocolFile,
                                    BatchSpellCheckSlot);

namespace {

constexpr BlockGroup kGroup = BlockGroup::Orfg;

bool Failed() {
  SetBlockResultStatus(kGroup, false);
  return false;
}

// "некорректное имя файла чтения> " or "... записи> ", the argument and "или несуществующий файл".
bool BadFile(const char* kind, const std::string& arg) {
  ShowBlockMsg(BlockTag(kGroup), std::string("некорректное имя файла ") + kind + "> ",
               "\r\n" + arg + "\r\n" + TranslateStr("или несуществующий файл"));
  return Failed();
}

}  // namespace

bool ExecBlockOrfg(TStringList& BlockParams) {
  while (BlockParams.Count() < 4) BlockParams.Add("");
  const std::string mode = LowerAscii(Trim(BlockParams[2]));
  if (mode == "new") SpellAppendProtocol = false;
  if (mode == "add") SpellAppendProtocol = true;
  const std::string language = LowerAscii(Trim(BlockParams[3]));
  if (language == "ru") SpellLanguageId = 1049;
  if (language == "en") SpellLanguageId = 1033;
  SpellProtocolFile = Trim(UnquoteBlockArg(BlockParams[1]));
  if (SpellProtocolFile.empty() || (SpellAppendProtocol && !FileExists(SpellProtocolFile)))
    return BadFile("записи", BlockParams[1]);

  const std::string input = Trim(UnquoteBlockArg(BlockParams[0]));
  if (!input.empty()) {
    if (!FileExists(input)) return BadFile("чтения", BlockParams[0]);
    SpellInputFile = input;
  } else {
    // The run's current file: the current directory of the walk and the file's name.
    const std::string dir = GetCurrentFileDir(true);
    if (dir.empty() || !EDR || EDR->CurrentFileName.empty()) return BadFile("чтения", BlockParams[0]);
    SpellInputFile = dir + EDR->CurrentFileName;
    if (!FileExists(SpellInputFile)) return BadFile("чтения", SpellInputFile);
  }
  if (!BatchSpellCheckSlot) {
    ShowBlockMsg(BlockTag(kGroup), "проверка орфографии недоступна");
    return Failed();
  }
  if (!BatchSpellCheckSlot(SpellInputFile, SpellProtocolFile, SpellAppendProtocol, SpellLanguageId)) return Failed();
  SetBlockResultStatus(kGroup, true);
  return true;
}
