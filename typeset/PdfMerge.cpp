#include "typeset/PdfMerge.h"

#include <dirent.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "foundation/CompilerAlarms.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/HelperProcess.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ReplacementFile.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "typeset/TextPrint.h"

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
// Neither its start nor its run has a time limit: on a loaded machine either may be slow, and a
// count given up for that would call a good merge's output unchecked. Esc ends the wait.
PdfCountEnd CountPages(const std::string& path, int& pages, const std::function<bool()>& givenUp) {
  pages = -1;
  std::string name = ToFsPath(path).string();
  if (!name.empty() && name[0] == '-') name = "./" + name;  // never taken for a switch
  const std::unique_ptr<QProcess> helper = NewHelperProcess();
  QProcess& info = *helper;
  info.setStandardErrorFile(QProcess::nullDevice());  // a damaged file's complaints can be long
  info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(name)});
  UiPort& ui = Ui();
  // waitForFinished first waits for the start; a program that cannot start leaves the loop
  // NotRunning with FailedToStart.
  while (!info.waitForFinished(50) && info.state() != QProcess::NotRunning) {
    const bool esc = ui.EscPressed();
    if (esc) ui.ResetEsc();  // this Esc is used up here
    if (!esc && !(givenUp && givenUp())) continue;
    info.kill();
    info.waitForFinished(5000);
    return PdfCountEnd::Stopped;
  }
  if (info.error() == QProcess::FailedToStart || info.exitStatus() != QProcess::NormalExit) return PdfCountEnd::Failed;
  if (info.exitCode() != 0) return PdfCountEnd::Counted;  // not a PDF it can read
  for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
    if (!line.startsWith("Pages:")) continue;
    bool ok = false;
    const int n = line.mid(6).trimmed().toInt(&ok);
    if (ok) pages = n;
  }
  return PdfCountEnd::Counted;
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

// A listed file the merge goes without: its place in the list, its name as listed and why.
struct TLeftOut {
  size_t Row = 0;
  std::string Name, Reason;
};

// One merge from its start to its report: the files Ghostscript gets (each with its place in
// the list) and those left out, and what the output was before Ghostscript's latest run, so that
// the run's own output can be told from an older file.
//
// Ghostscript writes into a work file of the output (ReplacementFile: beside it, or where the
// output's folder takes no new file, in the program folder), which takes the output's place only
// once the merge has made something to keep: a merge that fails, is stopped or given up leaves an
// older file of that name as it was, and the work file goes. The output is written as a print
// writes a PDF file: through a link, the link kept; a file the user may not write is refused before
// anything starts; in a folder that takes no new file the new bytes go over the file's once whole,
// the earlier ones put back when the copy fails or Esc stops it.
struct TMergeRun {
  TPdfMergeList List;
  std::vector<std::pair<size_t, std::string>> Inputs;
  std::vector<TLeftOut> LeftOut;
  fs::path Target;    // the output the user named
  fs::path Output;    // where Ghostscript writes: the work file
  std::string WriteTo;  // the same as Ghostscript's argument names it (Windows-1251)
  std::unique_ptr<ReplacementFile> Work;
  bool Existed = false;
  fs::file_time_type Before;
  // The output of Ghostscript's last run is there and is to replace Target (Check decides).
  bool KeepOutput = false;
  std::function<void(PdfMergeEnd, const std::string&)> Finished;

  TMergeRun() = default;
  TMergeRun(const TMergeRun&) = delete;
  TMergeRun& operator=(const TMergeRun&) = delete;
  // A work file not put in place goes with the merge.
  ~TMergeRun() { RemoveWorkFile(); }

  void RemoveWorkFile() { Work.reset(); }
  // The work file of the output; false, with why, when the output is refused (a file the user may
  // not write, a folder of its name, a folder that is missing or takes no new file).
  bool ChooseOutput(std::string& why) {
    Target = ToFsPath(PdfMergePath(List, List.OutFile));
    Work = std::make_unique<ReplacementFile>(Target);
    if (!Work->IsOpen() || !FromFsPath(Work->Path(), WriteTo)) {
      why = SaveErrorText(Work->IsOpen() ? EINVAL : Work->Error());
      Work.reset();
      return false;
    }
    Output = Work->Path();
    return true;
  }
  // The kept output in place of the target; false (the work file gone, the target as it was, or
  // its earlier bytes kept where named) with why.
  bool PutInPlace(std::string& why) {
    if (!Work) return false;
    const TCopyWatch watch = PdfCopyWatch([](const std::string& text) { Ui().Status(text); });
    const bool done = Work->Commit(watch);
    if (!done) {
      why = Work->Stopped() ? TranslateStr("Объединение PDF файлов прервано по Esc") : SaveErrorText(Work->Error());
      if (!Work->EarlierBytes().empty()) {
        std::string at;
        if (!FromFsPath(Work->EarlierBytes(), at)) at = Work->EarlierBytes().string();
        why += "\r\n" + EarlierBytesKeptAt(at);
      } else if (fs::exists(Target)) {
        why += "\r\n" + TranslateStr("(прежний файл оставлен без изменений)");
      }
    }
    Work.reset();
    Output = Target;
    return done;
  }

  void LeaveOut(size_t input, const char* reason) {
    LeftOut.push_back({Inputs[input].first, Inputs[input].second, TranslateStr(reason)});
    Inputs.erase(Inputs.begin() + static_cast<std::ptrdiff_t>(input));
  }
  // A line per file left out, in the order of the list.
  std::string LeftOutLines() {
    std::sort(LeftOut.begin(), LeftOut.end(), [](const TLeftOut& x, const TLeftOut& y) { return x.Row < y.Row; });
    std::string lines;
    for (const TLeftOut& l : LeftOut)
      lines += "\r\n" + TranslateStr("Пропущен файл:") + " " + l.Name + " (" + l.Reason + ")";
    return lines;
  }
  // Ghostscript over the inputs, the output's state noted first (a work file of an earlier run
  // goes: each run writes its own).
  void Start(QProcess& p) {
    std::error_code err;
    Existed = fs::exists(Output, err);
    Before = Existed ? fs::last_write_time(Output, err) : fs::file_time_type();
    std::vector<std::string> names;
    for (const auto& input : Inputs) names.push_back(input.second);
    TPdfMergeList list = List;
    list.OutFile = WriteTo;
    QStringList args;
    for (const std::string& a : PdfMergeArguments(list, names)) args << QString::fromUtf8(Cp1251ToUtf8(a));
    p.setArguments(args);
    p.start();
  }
  // After Ghostscript's run (ended: well; said: what it said): true with the merge's end and
  // report, false when one more run without the file it stopped at is due.
  bool Check(bool ended, const std::string& said, const std::function<bool()>& givenUp, PdfMergeEnd& end,
             std::string& report);
};

bool TMergeRun::Check(bool ended, const std::string& said, const std::function<bool()>& givenUp, PdfMergeEnd& end,
                      std::string& report) {
  std::error_code err;
  const bool written = fs::exists(Output, err) && (!Existed || fs::last_write_time(Output, err) != Before);
  end = PdfMergeEnd::Failed;
  std::vector<std::string> paths;
  for (const auto& input : Inputs) paths.push_back(PdfMergePath(List, input.second));
  paths.push_back(PdfMergePath(List, WriteTo));
  std::vector<int> counts;
  const PdfCountEnd count = PdfPageCounts(paths, counts, givenUp);
  // An output whose pages could not be counted is kept when Ghostscript wrote it and ended well.
  KeepOutput = ended && written;
  if (count == PdfCountEnd::Stopped) {
    report = TranslateStr("Проверка числа страниц прервана по Esc");
    return true;
  }
  if (count == PdfCountEnd::Failed) {
    report = TranslateStr("Объединение PDF файлов неполное:") + LeftOutLines() + "\r\n" +
             TranslateStr("Не удалось проверить число страниц файла выхода") + ReasonLine(said);
    return true;
  }
  // No output of this run: Ghostscript could not write it.
  if (!ended && !written) {
    report = LeftOutLines() + ReasonLine(said);
    if (!report.empty()) report.erase(0, 2);
    return true;
  }
  const int got = std::max(0, counts.back());
  KeepOutput = got > 0;
  if (!ended) {
    // Ghostscript stops at a file it cannot read, the pages before it written: the first file
    // whose pages the output does not hold whole. The rest go to it again without that file.
    int before = 0;
    size_t stop = 0;
    while (stop < Inputs.size() && counts[stop] > 0 && before + counts[stop] <= got) before += counts[stop++];
    if (stop < Inputs.size()) {
      LeaveOut(stop, "Ghostscript не может его прочитать");
      if (!Inputs.empty()) return false;
      KeepOutput = false;
      report = TranslateStr("Нет PDF файлов для объединения") + LeftOutLines();
      return true;
    }
  }
  // A file that gives no count and no page of the output was skipped by Ghostscript; one it did
  // read (it repairs some damage) has its pages in the output beyond those counted.
  int expected = 0;
  for (size_t i = 0; i < Inputs.size(); ++i) expected += std::max(0, counts[i]);
  if (got <= expected) {
    for (size_t i = Inputs.size(); i-- > 0;)
      if (counts[i] <= 0) LeaveOut(i, counts[i] == 0 ? "в файле PDF нет страниц" : "файл PDF поврежден или защищен паролем");
  }
  const bool whole = ended && got >= expected;
  if (whole && LeftOut.empty()) {
    end = PdfMergeEnd::Complete;
    report.clear();
    return true;
  }
  if (got == 0) {
    report = TranslateStr("Нет PDF файлов для объединения") + LeftOutLines();
    return true;
  }
  end = PdfMergeEnd::Incomplete;
  report = TranslateStr("Объединение PDF файлов неполное:") + LeftOutLines() + (whole ? std::string() : ReasonLine(said)) +
           OutputPagesLine(got, std::max(got, expected));
  return true;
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

std::vector<std::string> PdfMergeArguments(const TPdfMergeList& list) { return PdfMergeArguments(list, ListedNames(list)); }

std::vector<std::string> PdfMergeArguments(const TPdfMergeList& list, const std::vector<std::string>& names) {
  std::string out;
  for (char c : list.OutFile) out += c == '%' ? std::string("%%") : std::string(1, c);
  std::vector<std::string> args{"-dQUIET", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + out, "-dBATCH"};
  for (const std::string& name : names) args.push_back(name[0] == '-' ? "./" + name : name);
  return args;
}

std::string PdfInputRefusal(const std::string& path) {
  const fs::path file = ToFsPath(path);
  std::error_code err;
  const fs::file_status status = fs::status(file, err);
  if (status.type() == fs::file_type::not_found) return TranslateStr("нет такого файла");
  if (status.type() != fs::file_type::regular) return TranslateStr("не является файлом PDF");
  std::ifstream in(file, std::ios::binary);
  if (!in) return TranslateStr("файл не читается");
  std::string head(1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return head.find("%PDF-") == std::string::npos ? TranslateStr("не является файлом PDF") : std::string();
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
    KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
    if (line.size() > 200) line = line.substr(0, 200) + "...";
    KORVIX_STRING_ALARMS_ON
    if (complaint) return line;
    last = line;
  }
  return last;
}

std::unique_ptr<QProcess> StartPdfMerge(const TPdfMergeList& list,
                                        const std::function<void(PdfMergeEnd, const std::string&)>& finished,
                                        const std::function<bool(const std::string&, bool)>& mayReplace) {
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
  const std::vector<std::string> names = ListedNames(list);
  if (names.empty()) {
    Warn(TranslateStr("Список PDF файлов пуст"));
    return nullptr;
  }
  auto run = std::make_shared<TMergeRun>();
  run->List = list;
  run->Finished = finished;
  for (size_t row = 0; row < names.size(); ++row) {
    run->Inputs.emplace_back(row, names[row]);
    const std::string refusal = PdfInputRefusal(PdfMergePath(list, names[row]));
    if (!refusal.empty()) run->LeftOut.push_back({row, names[row], refusal});
  }
  std::erase_if(run->Inputs, [&run](const auto& input) {
    return std::any_of(run->LeftOut.begin(), run->LeftOut.end(), [&input](const TLeftOut& l) { return l.Row == input.first; });
  });
  if (run->Inputs.empty()) {
    Warn(TranslateStr("Нет PDF файлов для объединения") + run->LeftOutLines());
    return nullptr;
  }
  const std::string output = PdfMergePath(list, list.OutFile);
  // A file the user may not write, a folder of its name, a folder that is missing: refused before
  // the question, as the print's file is.
  if (int err = 0; CheckReplacementPlace(ToFsPath(output), err) == ReplacementPlace::Refused) {
    ShowMsg(TranslateStr("Файл выхода не записан:") + " " + output + "\r\n" + SaveErrorText(err), 2);
    return nullptr;
  }
  if (mayReplace && FileExists(output)) {
    // The output may be one of the files merged (by its name, a full path or another link to
    // it): replacing it then takes its old pages into the new file and leaves them nowhere else.
    std::error_code err;
    const bool merged = std::any_of(run->Inputs.begin(), run->Inputs.end(), [&](const auto& input) {
      return fs::equivalent(ToFsPath(PdfMergePath(list, input.second)), ToFsPath(output), err);
    });
    if (!mayReplace(output, merged)) return nullptr;
  }
  if (std::string why; !run->ChooseOutput(why)) {
    ShowMsg(TranslateStr("Файл выхода не записан:") + " " + output + "\r\n" + why, 2);
    return nullptr;
  }
  std::unique_ptr<QProcess> process = NewHelperProcess();
  process->setWorkingDirectory(QString::fromStdString(ToFsPath(dir).string()));
  process->setProgram(QString::fromStdString(ToFsPath(PdfMergeProgram()).string()));
  QProcess* p = process.get();
  QObject::connect(p, &QProcess::finished, p, [p, run](int code, QProcess::ExitStatus status) {
    std::string said = FromQt(QString::fromUtf8(p->readAllStandardError() + p->readAllStandardOutput()).trimmed());
    const bool ended = status == QProcess::NormalExit && code == 0;
    if (!ended && said.empty()) said = TranslateStr("код завершения") + " " + std::to_string(code);
    // The files are checked after this signal, as the program's event loop gets to it: the
    // count lets window events through, and one of them may close the window that keeps the
    // process, or the program.
    const QPointer<QProcess> merge(p);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [merge, run, said, ended] {
          if (!merge) return;  // given up before the check began
          const std::function<bool()> givenUp = [merge] { return merge.isNull(); };
          PdfMergeEnd end = PdfMergeEnd::Failed;
          std::string report;
          const bool done = run->Check(ended, said, givenUp, end, report);
          if (!merge) return;
          if (!done) {
            run->Start(*merge);
            return;
          }
          std::string why;
          if (!run->KeepOutput) {
            run->RemoveWorkFile();
          } else if (!run->PutInPlace(why)) {
            end = PdfMergeEnd::Failed;
            report = (report.empty() ? std::string() : report + "\r\n") + TranslateStr("Файл выхода не записан:") + " " +
                     PdfMergePath(run->List, run->List.OutFile) + "\r\n" + why;
          }
          run->Finished(end, report);
        },
        Qt::QueuedConnection);
  });
  QObject::connect(p, &QProcess::errorOccurred, p, [run](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    run->RemoveWorkFile();
    run->Finished(PdfMergeEnd::Failed, TranslateStr("Ошибка выполнения внешнего процесса: ") + "gs");
  });
  run->Start(*p);
  return process;
}

void StopPdfMerge(std::unique_ptr<QProcess>& merge) {
  if (!merge) return;
  // Ghostscript ends before its work file goes (it would make the file again), and with its
  // signals held: the merge is given up, nothing is checked or reported.
  merge->blockSignals(true);
  if (merge->state() != QProcess::NotRunning) {
    merge->kill();
    merge->waitForFinished(30000);
  }
  merge.reset();
}
