#include "typeset/PdfMerge.h"

#include <dirent.h>

#include <QCoreApplication>
#include <QPointer>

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
#include "foundation/UiPort.h"

const char* const PdfMergeSection = "FileMerge";

namespace {

std::string OpfKey(int n) { return "Opf" + std::to_string(n); }

void Warn(const std::string& text) { ShowMsg(text, 1); }

// The names of the list the merge takes, in order (PdfMergeArguments passes these).
std::vector<std::string> ListedNames(const TPdfMergeList& list) {
  std::vector<std::string> names;
  for (const std::string& row : list.Rows)
    if (!Trim(row).empty()) names.push_back(Trim(row));
  return names;
}

// One file's pages as pdfinfo gives them (-1 when it cannot read the file as a PDF), waited for
// in short slices with an Esc check between them: a large or damaged file may keep it busy long.
PdfCountEnd CountPages(const std::string& path, int& pages, const std::function<bool()>& givenUp) {
  pages = -1;
  std::string name = ToFsPath(path).string();
  if (!name.empty() && name[0] == '-') name = "./" + name;  // never taken for a switch
  QProcess info;
  info.setStandardErrorFile(QProcess::nullDevice());  // a damaged file's complaints can be long
  info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(name)});
  if (!info.waitForStarted(30000)) return PdfCountEnd::Failed;
  UiPort& ui = Ui();
  while (!info.waitForFinished(50) && info.state() != QProcess::NotRunning) {
    const bool esc = ui.EscPressed();
    if (esc) ui.ResetEsc();  // this Esc is used up here
    if (!esc && !(givenUp && givenUp())) continue;
    info.kill();
    info.waitForFinished(5000);
    return PdfCountEnd::Stopped;
  }
  if (info.exitStatus() != QProcess::NormalExit) return PdfCountEnd::Failed;
  if (info.exitCode() != 0) return PdfCountEnd::Counted;  // not a PDF it can read
  for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
    if (!line.startsWith("Pages:")) continue;
    bool ok = false;
    const int n = line.mid(6).trimmed().toInt(&ok);
    if (ok) pages = n;
  }
  return PdfCountEnd::Counted;
}

// The pages of the listed files and, with the output, of the output file after them.
PdfCountEnd CountListed(const TPdfMergeList& list, const std::vector<std::string>& names, bool output,
                        std::vector<int>& counts, const std::function<bool()>& givenUp) {
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(PdfMergePath(list, name));
  if (output) paths.push_back(PdfMergePath(list, list.OutFile));
  return PdfPageCounts(paths, counts, givenUp);
}

// The report: its head and lines, then what Ghostscript said.
std::string MergeReport(const std::string& head, const std::string& lines, const std::string& said) {
  std::string report = head + lines;
  if (!said.empty()) report += "\r\n" + said;
  return report;
}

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

std::string PdfMergePath(const TPdfMergeList& list, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : AddBackslash(list.InpDir) + name;
}

std::vector<std::string> PdfMergeArguments(const TPdfMergeList& list) {
  std::string out;
  for (char c : list.OutFile) out += c == '%' ? std::string("%%") : std::string(1, c);
  std::vector<std::string> args{"-dQUIET", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + out, "-dBATCH"};
  for (const std::string& name : ListedNames(list)) args.push_back(name[0] == '-' ? "./" + name : name);
  return args;
}

std::string PdfMergeProgram() {
  const std::string own = ProgramFile("GSFILES/gs");
  return FileExists(own) ? own : std::string("gs");
}

PdfCountEnd PdfPageCounts(const std::vector<std::string>& paths, std::vector<int>& counts,
                          const std::function<bool()>& givenUp) {
  counts.clear();
  UiPort& ui = Ui();
  const bool setBusy = !ui.IsBusy();
  if (setBusy) ui.BusyCursor(true);
  std::vector<int> found;
  PdfCountEnd end = PdfCountEnd::Counted;
  for (const std::string& path : paths) {
    int pages = -1;
    end = givenUp && givenUp() ? PdfCountEnd::Stopped : CountPages(path, pages, givenUp);
    if (end != PdfCountEnd::Counted) break;
    found.push_back(pages);
  }
  if (setBusy) ui.BusyCursor(false);
  if (end == PdfCountEnd::Counted) counts = std::move(found);
  return end;
}

std::string PdfMergeShortfall(const TPdfMergeList& list, const std::string& said,
                              const std::function<bool()>& givenUp) {
  const std::vector<std::string> names = ListedNames(list);
  std::vector<int> counts;
  const PdfCountEnd end = CountListed(list, names, true, counts, givenUp);
  if (end == PdfCountEnd::Stopped) return TranslateStr("Проверка числа страниц прервана по Esc");
  std::string report;
  if (end == PdfCountEnd::Failed) {
    report = "\r\n" + TranslateStr("Не удалось проверить число страниц файла выхода");
  } else {
    int expected = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      if (counts[i] > 0) expected += counts[i];
      else report += "\r\n" + TranslateStr("Пропущен файл:") + " " + names[i];
    }
    const int got = counts.back();
    if (got != expected)
      report += "\r\n" + TranslateStr("Страниц в файле выхода:") + " " + std::to_string(std::max(0, got)) + " " +
                TranslateStr("из") + " " + std::to_string(expected);
  }
  if (report.empty()) return std::string();
  return MergeReport(TranslateStr("Объединение PDF файлов неполное:"), report, said);
}

std::string PdfMergeFailure(const TPdfMergeList& list, const std::string& said, const std::function<bool()>& givenUp) {
  const std::vector<std::string> names = ListedNames(list);
  std::vector<int> counts;
  std::string unread;
  if (CountListed(list, names, false, counts, givenUp) == PdfCountEnd::Counted)
    for (size_t i = 0; i < names.size(); ++i)
      if (counts[i] <= 0)
        unread += (unread.empty() ? "" : "\r\n") + TranslateStr("Не удалось прочитать файл") + ": " + names[i];
  return unread.empty() ? said : MergeReport(unread, std::string(), said);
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
  QObject::connect(p, &QProcess::finished, p, [p, finished, list](int code, QProcess::ExitStatus status) {
    std::string said = FromQt(QString::fromUtf8(p->readAllStandardError() + p->readAllStandardOutput()).trimmed());
    const bool ended = status == QProcess::NormalExit && code == 0;
    if (!ended && said.empty()) said = "gs: " + std::to_string(code);
    // The files are checked after this signal, as the program's event loop gets to it: the
    // count lets window events through, and one of them may close the window that keeps the
    // process, or the program.
    const QPointer<QProcess> merge(p);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [merge, finished, list, said, ended] {
          if (!merge) return;  // given up before the check began
          const std::function<bool()> givenUp = [merge] { return merge.isNull(); };
          // Ghostscript ends well after it skipped an input it could not read: the output is
          // checked against the inputs; when it fails, the inputs it could not read are named.
          const std::string report =
              ended ? PdfMergeShortfall(list, said, givenUp) : PdfMergeFailure(list, said, givenUp);
          if (merge) finished(report);
        },
        Qt::QueuedConnection);
  });
  QObject::connect(p, &QProcess::errorOccurred, p, [finished](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) finished(TranslateStr("Ошибка выполнения внешнего процесса: ") + "gs");
  });
  process->start();
  return process;
}
