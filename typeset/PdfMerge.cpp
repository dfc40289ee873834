#include "typeset/PdfMerge.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

const char* const PdfMergeSection = "FileMerge";

namespace {

std::string OpfKey(int n) { return "Opf" + std::to_string(n); }

void Warn(const std::string& text) { ShowMsg(text, 1); }

}  // namespace

void TPdfMergeList::Append(const std::string& name) {
  Rows.back() = name;
  Rows.emplace_back();
}

void TPdfMergeList::SetRow(int row, const std::string& name) {
  if (row < 0 || row >= static_cast<int>(Rows.size())) return;
  Rows[static_cast<size_t>(row)] = name;
  // A name given to the empty last row opens a new one.
  if (row == static_cast<int>(Rows.size()) - 1 && !name.empty()) Rows.emplace_back();
}

void TPdfMergeList::ClearRow(int row) {
  if (row >= 0 && row < static_cast<int>(Rows.size())) Rows[static_cast<size_t>(row)].clear();
}

void TPdfMergeList::DeleteRow(int row) {
  if (row < 0 || row >= static_cast<int>(Rows.size())) return;
  // On the empty last row the last name goes, so the list never loses its empty row.
  if (row == static_cast<int>(Rows.size()) - 1) {
    if (Rows.size() > 1) Rows.erase(Rows.end() - 2);
    return;
  }
  Rows.erase(Rows.begin() + row);
}

void TPdfMergeList::InsertBefore(int row) {
  if (row < 0 || row >= static_cast<int>(Rows.size())) return;
  Rows.insert(Rows.begin() + row, std::string());
}

TPdfMergeList LoadPdfMergeList(const TIniFile& ini) {
  TPdfMergeList list;
  list.InpDir = ini.ReadString(PdfMergeSection, "InpDir", "");
  list.OutFile = ini.ReadString(PdfMergeSection, OpfKey(0), "");
  // The grid's rows with its header; a damaged count gives at most a grid of 10000 rows.
  const int count = std::clamp(ini.ReadInteger(PdfMergeSection, "FileCount", 0), 2, 10000);
  list.Rows.clear();
  for (int row = 1; row < count; ++row) list.Rows.push_back(ini.ReadString(PdfMergeSection, OpfKey(row), ""));
  if (list.Rows.empty() || !list.Rows.back().empty()) list.Rows.emplace_back();
  return list;
}

void SavePdfMergeList(TIniFile& ini, const TPdfMergeList& list) {
  ini.WriteInteger(PdfMergeSection, "FileCount", static_cast<int>(list.Rows.size()) + 1);
  ini.WriteString(PdfMergeSection, "InpDir", list.InpDir);
  ini.WriteString(PdfMergeSection, OpfKey(0), list.OutFile);
  for (size_t row = 0; row < list.Rows.size(); ++row) ini.WriteString(PdfMergeSection, OpfKey(static_cast<int>(row) + 1), list.Rows[row]);
}

std::vector<std::string> PdfMergeArguments(const TPdfMergeList& list) {
  std::string out;
  for (char c : list.OutFile) out += c == '%' ? std::string("%%") : std::string(1, c);
  std::vector<std::string> args{"-dQUIET", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + out, "-dBATCH"};
  for (const std::string& row : list.Rows) {
    const std::string name = Trim(row);
    if (name.empty()) continue;
    args.push_back(name[0] == '-' ? "./" + name : name);
  }
  return args;
}

std::string PdfMergeProgram() {
  const std::string own = ProgramFile("GSFILES/gs");
  return FileExists(own) ? own : std::string("gs");
}

std::unique_ptr<QProcess> StartPdfMerge(const TPdfMergeList& list, const std::function<void(const std::string&)>& finished) {
  if (Trim(list.InpDir).empty()) {
    Warn(TranslateStr("Каталог не задан"));
    return nullptr;
  }
  const std::string dir = DelBackslash(list.InpDir);
  if (DIR* d = ::opendir(ToFsPath(dir).c_str())) {
    ::closedir(d);
  } else {
    Warn(TranslateStr("Каталог не доступен") + "\r\n" + list.InpDir + " (IO=" + std::to_string(IoResultCode(errno, dir)) + ")");
    return nullptr;
  }
  if (Trim(list.OutFile).empty()) {
    Warn(TranslateStr("Не задан PDF файл выхода"));
    return nullptr;
  }
  QStringList args;
  for (const std::string& a : PdfMergeArguments(list)) args << QString::fromUtf8(Cp1251ToUtf8(a));
  auto process = std::make_unique<QProcess>();
  process->setWorkingDirectory(QString::fromStdString(ToFsPath(dir).string()));
  process->setProgram(QString::fromStdString(ToFsPath(PdfMergeProgram()).string()));
  process->setArguments(args);
  QProcess* p = process.get();
  QObject::connect(p, &QProcess::finished, p, [p, finished](int code, QProcess::ExitStatus status) {
    if (status == QProcess::NormalExit && code == 0) {
      finished(std::string());
      return;
    }
    std::string said = FromQt(QString::fromUtf8(p->readAllStandardError() + p->readAllStandardOutput()).trimmed());
    if (said.empty()) said = "gs: " + std::to_string(code);
    finished(said);
  });
  QObject::connect(p, &QProcess::errorOccurred, p, [finished](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) finished(TranslateStr("Ошибка выполнения внешнего процесса: ") + "gs");
  });
  process->start();
  return process;
}
