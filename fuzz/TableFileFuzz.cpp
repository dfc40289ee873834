// Feeds random texts to the ".tbl" reader. Whatever it reads must stay inside the model's
// ranges, and a table it read must come back whole when written and read again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "markup/TableFile.h"
#include "markup/TableModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TTableModel first;
  ParseTableFile(first, bytes);
  if (first.ColCount() < 1 || first.ColCount() > TTableModel::MaxCount || first.RowCount() < 1 ||
      first.RowCount() > TTableModel::MaxCount || first.FixedCols() >= first.ColCount() ||
      first.FixedRows() >= first.RowCount() || first.OffsLeft() > TTableModel::MaxMargin)
    std::abort();
  const std::string written = FormatTableFile(first);
  TTableModel second;
  if (!ParseTableFile(second, written).Ok || FormatTableFile(second) != written) std::abort();
  return 0;
}
