#include "markup/LegacyWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <filesystem>
#include <vector>

#include "foundation/DesktopAdapters.h"
#include "foundation/FileUtils.h"
#include "foundation/HelperProcess.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

// LibreOffice's start program; empty when it is not installed, or when its spreadsheet part is
// missing (a word processor alone cannot read a workbook).
std::string SpreadsheetConverter() {
  const std::string soffice = FindProgramOnPath("soffice");
  if (soffice.empty()) return {};
  // The start program lies beside the parts it loads (".../program/soffice" and "libsclo.so").
  const QFileInfo real(QFileInfo(ToQt(soffice)).canonicalFilePath());
  const QDir program = real.absoluteDir();
  if (program.exists(QStringLiteral("soffice.bin")) && !program.exists(QStringLiteral("libsclo.so"))) return {};
  return soffice;
}

}  // namespace

bool IsLegacyWorkbookName(const std::string& file) {
  return file.size() > 4 && LowerAscii(file.substr(file.size() - 4)) == ".xls";
}

LegacyConversion ConvertLegacyWorkbook(const std::string& xls, const std::string& outDir, std::string& xlsx) {
  xlsx.clear();
  const std::string soffice = SpreadsheetConverter();
  if (soffice.empty()) return LegacyConversion::NoConverter;
  const std::string folder = AddBackslash(outDir);
  std::string profile;
  Utf8ToCp1251(QUrl::fromLocalFile(ToQt(folder + "profile")).toString(QUrl::FullyEncoded).toStdString(), profile);
  const std::vector<std::string> argv = {soffice,          "-env:UserInstallation=" + profile,
                                         "--headless",     "--norestore",
                                         "--convert-to",   "xlsx:Calc MS Excel 2007 XML",
                                         "--outdir",       folder + "out",
                                         xls};
  int code = 0;
  if (RunHelperProcess(argv, outDir, code) != HelperEnd::Finished || code != 0) return LegacyConversion::Failed;
  // The converter names its file after the workbook; the folder holds only what it wrote.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(ToFsPath(folder + "out"), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name;
    if (!it->is_regular_file(ec) || !FromFsPath(it->path().filename(), name) || name.size() <= 5) continue;
    if (LowerAscii(name.substr(name.size() - 5)) != ".xlsx") continue;
    xlsx = folder + "out/" + name;
    return LegacyConversion::Converted;
  }
  return LegacyConversion::Failed;
}

std::string LegacyConversionMessage(LegacyConversion result, const std::string& xls) {
  switch (result) {
    case LegacyConversion::NoConverter:
      return TranslateStr("Книги старого формата .xls читаются через LibreOffice Calc;") + "\r\n" +
             TranslateStr("установите пакет libreoffice-calc-nogui или сохраните книгу как .xlsx") + "\r\n" + xls;
    case LegacyConversion::Failed:
      return TranslateStr("Не удалось преобразовать книгу .xls в .xlsx:") + "\r\n" + xls;
    case LegacyConversion::Converted:
      break;
  }
  return {};
}
