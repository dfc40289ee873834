// BlockForm: a text justified into a field of a given width (left, right or centred), padded
// with a fill text or cut, and stored in a system variable or an archive cell.
#include "context/BlockFunctions.h"
#include "foundation/TextHelpers.h"

namespace {

constexpr BlockGroup kGroup = BlockGroup::Form;
// The widest field, and the longest result a fill text may make of it.
constexpr int kMaxFieldLength = 1000000;
constexpr size_t kMaxResultLength = 16u << 20;

bool Fail(const std::string& reason, const std::string& detail = {}) {
  ShowBlockMsg(BlockTag(kGroup), reason, detail);
  return false;
}

std::string Copies(const std::string& fill, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += fill;
  return s;
}

bool Run(const TStringList& p) {
  const std::string op = p[0];
  if (op != "ljust" && op != "rjust" && op != "cjust") return Fail("недопустимая операция> ", op);
  BlockTextRef read, write;
  if (!ResolveBlockReadString(p[1], read)) return Fail("недопустимый параметр N", "1");
  if (!ResolveBlockWriteString(p[2], write))
    return Fail("недопустимый параметр N", write.kind == BlockRefKind::SysVar ? "3" : "2");

  const std::string& lengthText = p[3];
  int field = 0;
  if (!IsDigits(lengthText) || !ParseIntText(lengthText, field) || field > kMaxFieldLength)
    return Fail("недопустимый параметр N", "3");
  const std::string fill = p[4].empty() ? std::string(" ") : p[4];
  const std::string text = BlockRefText(read);
  const int n = static_cast<int>(text.size());
  if (field > n && static_cast<size_t>(field - n) * fill.size() > kMaxResultLength)
    return Fail("недопустимый параметр N", "3");

  std::string result;
  if (field < n) {
    result = op == "rjust" ? text.substr(static_cast<size_t>(n - field)) : text.substr(0, static_cast<size_t>(field));
  } else if (op == "ljust") {
    result = text + Copies(fill, field - n);
  } else if (op == "rjust") {
    result = Copies(fill, field - n) + text;
  } else {
    const int left = (field - n) / 2;
    result = Copies(fill, left) + text + Copies(fill, field - n - left);
  }
  StoreBlockText(write, result);
  return true;
}

}  // namespace

bool ExecBlockForm(TStringList& BlockParams) {
  static const char* const defaults[] = {" ", "", "", "", ""};
  while (BlockParams.Count() < 5) BlockParams.Add(defaults[BlockParams.Count()]);
  const bool ok = Run(BlockParams);
  SetBlockResultStatus(kGroup, ok);
  BlockParams.Clear();
  return ok;
}
