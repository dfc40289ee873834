// Feeds workbooks to the spreadsheet import. The first byte chooses the form of the rest: even,
// the bytes are the ".xlsx" file itself; odd, they are the texts of the workbook's parts,
// separated by a line "--", put into a zip archive in the order workbook, its relations, the
// shared strings, the styles and the first sheet (so the reader's XML walks, not the archive
// checks, get the mutations). Whatever is read must lie inside a sheet's limits, and the put
// into the table inside the table's.
#include <minizip/zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "markup/TableModel.h"
#include "markup/TableWorkbook.h"

namespace {

std::vector<std::string> Parts(const std::string& bytes) {
  std::vector<std::string> parts(1);
  size_t at = 0;
  for (size_t sep; (sep = bytes.find("\n--\n", at)) != std::string::npos; at = sep + 4) {
    parts.back() = bytes.substr(at, sep - at);
    parts.emplace_back();
  }
  parts.back() = bytes.substr(at);
  return parts;
}

// The parts as a zip archive of stored entries; false when it cannot be written.
bool WriteArchive(const std::string& file, const std::vector<std::string>& parts) {
  TByTheTargetsHand hand;
  static const char* const names[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                                      "xl/styles.xml", "xl/worksheets/sheet1.xml"};
  zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (size_t k = 0; k < parts.size() && k < std::size(names) && ok; ++k) {
    zip_fileinfo info{};
    ok = zipOpenNewFileInZip64(zip, names[k], &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) == ZIP_OK &&
         zipWriteInFileInZip(zip, parts[k].data(), static_cast<unsigned>(parts[k].size())) == ZIP_OK &&
         zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("workbook");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FreshFuzzState();
  const std::string rest = FuzzBytes(data + 1, size - 1);
  const std::string file = ProgramFile("fuzz.xlsx");
  if (data[0] & 1) {
    if (!WriteArchive(file, Parts(rest))) return 0;
  } else {
    FuzzWrite(file, rest);
  }
  TWorkbookSheet sheet;
  std::string error;
  if (!ReadTableWorkbook(file, sheet, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (sheet.Rows < 0 || sheet.Rows > 1048576 || sheet.Cols < 0 || sheet.Cols > 16384) __builtin_trap();
  for (const auto& [place, text] : sheet.Cells)
    if (place.first < 1 || place.first > sheet.Rows || place.second < 1 || place.second > sheet.Cols) __builtin_trap();
  TTableModel table;
  (void)PutWorkbookSheet(table, sheet, data[0] & 2);
  if (table.ColCount() < 1 || table.ColCount() > TTableModel::MaxCount || table.RowCount() < 1 ||
      table.RowCount() > TTableModel::MaxCount)
    __builtin_trap();
  return 0;
}
