// BlockNumb: an integer constant (or a ";"-list of them) converted between number systems of
// bases 2 to 36, with the conversion rows of the number page: decimal to base N (row 9), base N
// to decimal (row 10), hexadecimal to binary (row 7) and back (row 8); any other pair goes
// through decimal. A conversion that fails stores nothing. While the page block exists, the
// rows used show the conversion as if their buttons had been pressed.
#include <string>
#include <vector>

#include "context/BlockFunctions.h"
#include "context/BlockServices.h"
#include "context/ContextErrors.h"
#include "foundation/NumberRows.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

std::function<void(int row, int base, const std::string& input, bool ok, const std::string& text)> ShowNumberRowSlot;
const TKeptStartState kKeptForTests(ShowNumberRowSlot);

namespace {

constexpr BlockGroup kGroup = BlockGroup::Numb;

bool Failed() {
  SetBlockResultStatus(kGroup, false);
  return false;
}

// "Функция BlockNumb: ошибка в параметре N", on one line.
bool ParamError(int n) {
  RaiseContextError({ContextErrorCode::Message, TranslateStr("Функция ") + "BlockNumb: " +
                                                    TranslateStr("ошибка в параметре ") + std::to_string(n)});
  return Failed();
}

bool ReadBase(const std::string& text, int& base) {
  return IsDigits(text) && ParseIntText(text, base) && base > 1 && base < 37;
}

// One row used: the conversion, shown on the page when it exists.
bool UseRow(int row, int base, const std::string& input, std::string& output) {
  std::string message;
  const bool ok = ConvertNumberList(row, input, base, output, message);
  if (ShowNumberRowSlot) ShowNumberRowSlot(row, base, input, ok, ok ? output : message);
  if (!ok) ShowBlockMsg(BlockTag(kGroup), "", message);
  return ok;
}

}  // namespace

bool ExecBlockNumb(TStringList& BlockParams) {
  while (BlockParams.Count() < 4) BlockParams.Add("");
  int in = 0, out = 0;
  if (!ReadBase(BlockParams[0], in)) return ParamError(1);
  if (!ReadBase(BlockParams[1], out)) return ParamError(2);
  BlockTextRef read, write;
  if (!ResolveBlockReadString(BlockParams[2], read)) return ParamError(2);
  if (!ResolveBlockWriteString(BlockParams[3], write)) return ParamError(3);
  const std::string constant = BlockRefText(read);

  std::string result;
  bool ok = true;
  if (in == 10 && out != 10) {
    ok = UseRow(9, out, constant, result);
  } else if (in != 10 && out == 10) {
    ok = UseRow(10, in, constant, result);
  } else if (in == 16 && out == 2) {
    ok = UseRow(7, 0, constant, result);
  } else if (in == 2 && out == 16) {
    ok = UseRow(8, 0, constant, result);
  } else {
    // Every other pair, 10 and 10 too, goes through decimal.
    std::string decimal = constant;
    ok = (in == 10 || UseRow(10, in, constant, decimal)) && UseRow(9, out, decimal, result);
  }
  if (!ok) return Failed();
  StoreBlockText(write, result);
  SetBlockResultStatus(kGroup, true);
  return true;
}
