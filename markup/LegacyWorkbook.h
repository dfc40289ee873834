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
  Failed,       // it failed, was given up with Esc or wrote no workbook
};

// Converts the workbook xls into ".xlsx" in outDir (private and empty; the converter's own
// profile is made there too, so a running LibreOffice of the user is neither used nor
// disturbed), started with an argument list, never a shell. xlsx receives the written file.
LegacyConversion ConvertLegacyWorkbook(const std::string& xls, const std::string& outDir, std::string& xlsx);

// The message of a conversion that did not give a workbook (Windows-1251, translated).
std::string LegacyConversionMessage(LegacyConversion result, const std::string& xls);
