/*
 * Finds an installed LibreOffice, runs it on one ".xls" workbook and gives back the path of the
 * ".xlsx" it wrote. A caller makes the work folder first, passes it as outDir, and can turn a
 * result other than Converted into a message. The converter's profile and its output both lie
 * under that folder. The folder outlives the conversion: the caller removes it, or a later call of
 * the folder maker sweeps it once its process has gone.
 */
#include "markup/LegacyWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/DesktopAdapters.h"
#include "foundation/FileDoor.h"
#include "foundation/FileUtils.h"
#include "foundation/HelperProcess.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

// LibreOffice's worker "soffice.bin" beside its start program (else the start program itself);
// empty when it is not installed, or when its spreadsheet part is missing (a word processor alone
// cannot read a workbook).
std::string SpreadsheetConverter() {
  const std::string soffice = FindProgramOnPath("soffice");
  if (soffice.empty()) return {};
  // The start program lies beside the parts it loads (".../program/soffice" and "libsclo.so").
  const QFileInfo real(QFileInfo(ToQt(soffice)).canonicalFilePath());
  // The program on the search path may be a symbolic link, so the link is resolved first; the
  // neighbours looked for below lie beside the real file.
  const QDir program = real.absoluteDir();
  if (!program.exists(QStringLiteral("soffice.bin"))) return soffice;
  if (!program.exists(QStringLiteral("libsclo.so"))) return {};
  return FromQt(program.filePath(QStringLiteral("soffice.bin")));
}

// The worker's ends that ask to be started again (a new profile made, a recovery done).
constexpr int kRestartCodes[] = {79, 81};

const char* const kWorkFolderPrefix = "korvix-xls-";

}  // namespace

bool IsLegacyWorkbookName(const std::string& file) {
  // The size test keeps substr within the name and refuses a bare ".xls", which has an extension
  // but no name.
  return file.size() > 4 && LowerAscii(file.substr(file.size() - 4)) == ".xls";
}

LegacyConversion ConvertLegacyWorkbook(const std::string& xls, const std::string& outDir, std::string& xlsx) {
  xlsx.clear();
  const std::string soffice = SpreadsheetConverter();
  if (soffice.empty()) return LegacyConversion::NoConverter;
  const std::string folder = AddBackslash(outDir);
  std::string profile;
  // A fully encoded URL is plain ASCII, blanks and Cyrillic letters being percent-encoded, so the
  // change of code page loses nothing.
  Utf8ToCp1251(QUrl::fromLocalFile(ToQt(folder + "profile")).toString(QUrl::FullyEncoded).toStdString(), profile);
  const std::vector<std::string> argv = {soffice,          "-env:UserInstallation=" + profile,
                                         "--headless",     "--norestore",
                                         "--convert-to",   "xlsx:Calc MS Excel 2007 XML",
                                         "--outdir",       folder + "out",
                                         xls};
  int code = 0;
  // At most three starts, so a worker that keeps asking cannot hold the program. Codes 81 and then
  // 0 take two starts; 81 three times leaves code at 81, which gives Failed below.
  for (int start = 0; start < 3; ++start) {
    const HelperEnd end = RunHelperProcess(argv, outDir, code);
    if (end == HelperEnd::Stopped) return LegacyConversion::Stopped;
    if (end != HelperEnd::Finished) return LegacyConversion::Failed;
    if (std::find(std::begin(kRestartCodes), std::end(kRestartCodes), code) == std::end(kRestartCodes)) break;
  }
  if (code != 0) return LegacyConversion::Failed;
  // The converter names its file after the workbook; the folder holds only what it wrote.
  std::error_code ec;
  // A missing "out" folder sets ec and the loop is not entered, so a converter that ended with 0
  // but wrote nothing gives Failed.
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
    case LegacyConversion::Stopped:
      return TranslateStr("Преобразование книги .xls в .xlsx прервано по Esc:") + "\r\n" + xls;
    case LegacyConversion::Converted:
      break;
  }
  return {};
}

std::string MakeLegacyWorkFolder() {
  const std::string temp = FromQt(QDir::tempPath()) + "/";
  // The folders of conversions whose program has gone.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(ToFsPath(temp), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kWorkFolderPrefix, 0) != 0) continue;
    // The number ends at the next "-": "korvix-xls-1234-AbCdEf" gives 1234. A name without a
    // number gives 0 and is passed over.
    const long pid = std::atol(name.c_str() + std::char_traits<char>::length(kWorkFolderPrefix));
    // Signal 0 sends nothing and just asks whether the process exists. ESRCH alone means it has
    // gone; a process of another user gives EPERM, and its folder stays.
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    RemoveOwnFolder(it->path());
  }
  QTemporaryDir work(ToQt(temp + kWorkFolderPrefix + std::to_string(::getpid()) + "-XXXXXX"));
  if (!work.isValid()) return {};
  // The object ends with this function and would take the folder with it; from here on the folder
  // is the caller's.
  work.setAutoRemove(false);
  return FromQt(work.path());
}
