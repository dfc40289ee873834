#include "typeset/PdfMerge.h"

#include <dirent.h>

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace fs = std::filesystem;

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

// Ghostscript's reason as a report gives it, empty when it said nothing; the line of a report
// that begins with it.
std::string ReasonText(const std::string& said) {
  const std::string reason = PdfMergeReason(said);
  return reason.empty() ? std::string() : "Ghostscript: " + reason;
}
std::string ReasonLine(const std::string& said) {
  const std::string reason = ReasonText(said);
  return reason.empty() ? reason : "\r\n" + reason;
}

// The pages of the output beside those of the inputs it could take.
std::string OutputPagesLine(int got, int expected) {
  if (got == expected)
    return "\r\n" + TranslateStr("Файл выхода содержит остальные файлы, страниц:") + " " + std::to_string(got);
  return "\r\n" + TranslateStr("Страниц в файле выхода:") + " " + std::to_string(std::max(0, got)) + " " +
         TranslateStr("из") + " " + std::to_string(expected);
}

// The pages that the inputs which gave pages hold together.
int ReadablePages(const std::vector<int>& counts, size_t inputs) {
  int pages = 0;
  for (size_t i = 0; i < inputs; ++i)
    if (counts[i] > 0) pages += counts[i];
  return pages;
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

std::string PdfMergeReason(const std::string& said) {
  std::string last;
  for (std::string line : SplitLines(said)) {
    for (char& c : line)
      if (static_cast<unsigned char>(c) < ' ') c = ' ';
    // Ghostscript marks its complaints with stars, after its own name on the first of them.
    const size_t stars = line.find("****");
    const bool complaint = stars != std::string::npos || line.find("Error") != std::string::npos;
    if (stars != std::string::npos) line.erase(0, stars + 4);
    line = Trim(line);
    if (line.empty()) continue;
    // A name Ghostscript could not read is quoted in its reason as it found it; a long one is
    // cut, so the reason stays one line.
    if (line.size() > 200) line = line.substr(0, 200) + "...";
    if (complaint) return line;
    last = line;
  }
  return last;
}

std::string PdfMergeShortfall(const TPdfMergeList& list, const std::string& said,
                              const std::function<bool()>& givenUp, PdfMergeEnd* end) {
  PdfMergeEnd ending = PdfMergeEnd::Failed;
  const std::vector<std::string> names = ListedNames(list);
  std::vector<int> counts;
  const PdfCountEnd count = CountListed(list, names, true, counts, givenUp);
  std::string report;
  if (count == PdfCountEnd::Stopped) {
    report = TranslateStr("Проверка числа страниц прервана по Esc");
  } else if (count == PdfCountEnd::Failed) {
    report = TranslateStr("Объединение PDF файлов неполное:") + "\r\n" +
             TranslateStr("Не удалось проверить число страниц файла выхода") + ReasonLine(said);
  } else {
    std::string skipped;
    for (size_t i = 0; i < names.size(); ++i)
      if (counts[i] <= 0) skipped += "\r\n" + TranslateStr("Пропущен файл:") + " " + names[i];
    const int expected = ReadablePages(counts, names.size()), got = counts.back();
    ending = PdfMergeEnd::Complete;
    if (!skipped.empty() || got != expected) {
      ending = PdfMergeEnd::Incomplete;
      report = TranslateStr("Объединение PDF файлов неполное:") + skipped + ReasonLine(said) +
               OutputPagesLine(got, expected);
    }
  }
  if (end) *end = ending;
  return report;
}

std::string PdfMergeFailure(const TPdfMergeList& list, const std::string& said, const std::function<bool()>& givenUp,
                            PdfMergeEnd* end, bool outputWritten) {
  if (end) *end = PdfMergeEnd::Failed;
  const std::vector<std::string> names = ListedNames(list);
  std::vector<int> counts;
  std::string unread;
  if (CountListed(list, names, outputWritten, counts, givenUp) != PdfCountEnd::Counted)
    return ReasonText(said);
  for (size_t i = 0; i < names.size(); ++i)
    if (counts[i] <= 0) unread += "\r\n" + TranslateStr("Не удалось прочитать файл") + ": " + names[i];
  // What Ghostscript merged before the file it stopped at is in the output.
  if (outputWritten && counts.back() > 0) {
    if (end) *end = PdfMergeEnd::Incomplete;
    return TranslateStr("Объединение PDF файлов неполное:") + unread + ReasonLine(said) +
           OutputPagesLine(counts.back(), ReadablePages(counts, names.size()));
  }
  const std::string report = unread + ReasonLine(said);
  return report.empty() ? report : report.substr(2);
}

std::unique_ptr<QProcess> StartPdfMerge(const TPdfMergeList& list,
                                        const std::function<void(PdfMergeEnd, const std::string&)>& finished) {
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
  // An output left by an earlier merge is not this merge's: its time tells whether Ghostscript
  // wrote it.
  std::error_code err;
  const fs::path output = ToFsPath(PdfMergePath(list, list.OutFile));
  const bool existed = fs::exists(output, err);
  const fs::file_time_type before = existed ? fs::last_write_time(output, err) : fs::file_time_type();
  QStringList args;
  for (const std::string& a : PdfMergeArguments(list)) args << QString::fromUtf8(Cp1251ToUtf8(a));
  auto process = std::make_unique<QProcess>();
  process->setWorkingDirectory(QString::fromStdString(ToFsPath(dir).string()));
  process->setProgram(QString::fromStdString(ToFsPath(PdfMergeProgram()).string()));
  process->setArguments(args);
  QProcess* p = process.get();
  QObject::connect(p, &QProcess::finished, p, [p, finished, list, output, existed, before](int code, QProcess::ExitStatus status) {
    std::string said = FromQt(QString::fromUtf8(p->readAllStandardError() + p->readAllStandardOutput()).trimmed());
    const bool ended = status == QProcess::NormalExit && code == 0;
    if (!ended && said.empty()) said = TranslateStr("код завершения") + " " + std::to_string(code);
    std::error_code err;
    const bool written = fs::exists(output, err) && (!existed || fs::last_write_time(output, err) != before);
    // The files are checked after this signal, as the program's event loop gets to it: the
    // count lets window events through, and one of them may close the window that keeps the
    // process, or the program.
    const QPointer<QProcess> merge(p);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [merge, finished, list, said, ended, written] {
          if (!merge) return;  // given up before the check began
          const std::function<bool()> givenUp = [merge] { return merge.isNull(); };
          // Ghostscript ends well after it skipped an input it could not read: the output is
          // checked against the inputs; when it fails, the inputs it could not read are named.
          PdfMergeEnd end = PdfMergeEnd::Failed;
          const std::string report = ended ? PdfMergeShortfall(list, said, givenUp, &end)
                                           : PdfMergeFailure(list, said, givenUp, &end, written);
          if (merge) finished(end, report);
        },
        Qt::QueuedConnection);
  });
  QObject::connect(p, &QProcess::errorOccurred, p, [finished](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      finished(PdfMergeEnd::Failed, TranslateStr("Ошибка выполнения внешнего процесса: ") + "gs");
  });
  process->start();
  return process;
}
