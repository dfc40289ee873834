#pragma once
// Old ".xls" workbooks (the binary format before ".xlsx"): the table editor reads them through
// LibreOffice's spreadsheet program started headless (Debian's libreoffice-calc-nogui, installed
// by scripts/setup), which writes the workbook again as ".xlsx" into a private folder; the
// ".xlsx" reader then takes it as any other.
#include <string>

// The name ends with ".xls" (letter case ignored).
bool IsLegacyWorkbookName(const std::string& file);

enum class LegacyConversion {
  Converted,
  NoConverter,  // LibreOffice or its spreadsheet part is not installed
  Failed,       // it failed or wrote no workbook
  Stopped,      // given up with Esc (or the program's end): LibreOffice ended, nothing read
};

// Converts the workbook xls into ".xlsx" in outDir (private and empty; the converter's own
// profile is made there too, so a running LibreOffice of the user is neither used nor
// disturbed), started with an argument list, never a shell: LibreOffice's worker itself, so that
// it ends with the program however the program ends (its launcher would leave it running on). A
// first start over a new profile asks to be started again, which is done. xlsx receives the
// written file.
LegacyConversion ConvertLegacyWorkbook(const std::string& xls, const std::string& outDir, std::string& xlsx);
// A private folder for such a conversion in the system's temporary folder, named after this
// process; the folders of processes that have gone (a program killed during a conversion) go
// first. Empty when none could be made.
std::string MakeLegacyWorkFolder();

// The message of a conversion that did not give a workbook (Windows-1251, translated).
std::string LegacyConversionMessage(LegacyConversion result, const std::string& xls);
