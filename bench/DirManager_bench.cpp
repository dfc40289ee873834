// Filling a pane of the directory manager with a folder of 100,000 files, beside `ls -l` of the
// same folder in the same run. The folder is made under /tmp at the start (empty files with
// names of 12 to 20 characters) and removed at the end.
//   BM_LsLong:        `ls -l FOLDER > /dev/null`
//   BM_ReadList:      the pane's list read (names, sizes, time stamps, sorted)
//   BM_FillPane:      the window's pane going to the folder: tree, path, list and its view
//   BM_SelectAll:     all 100,000 files selected (F5) and the list repainted
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QListView>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/ProcessStart.h"
#include "foundation/SharedState.h"
#include "lists/DirManager.h"
#include "lists/DirSelect.h"
#include "lists/FormDirFileOper.h"

namespace {

constexpr int FileCount = 100000;
std::string Folder;

void MakeFolder() {
  Folder = "/tmp/korvix-bench-dirmgr-" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(Folder);
  char name[64];
  for (int i = 0; i < FileCount; ++i) {
    std::snprintf(name, sizeof name, "file-%06d-%.*s.txt", (i * 7919) % FileCount, i % 9, "abcdefghi");
    const int fd = ::open((Folder + name).c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) ::close(fd);
  }
}

void BM_LsLong(benchmark::State& state) {
  for (auto _ : state) {
    QProcess ls;
    ls.setStandardOutputFile(QProcess::nullDevice());
    ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), QString::fromStdString(Folder)});
    ls.waitForFinished(-1);
  }
}

void BM_ReadList(benchmark::State& state) {
  TDirManager m;
  for (auto _ : state) {
    m.SetDirectory(DirLeft, Folder);
    benchmark::DoNotOptimize(m.Pane[DirLeft].Count());
  }
  state.counters["files"] = m.Pane[DirLeft].Count();
}

void BM_FillPane(benchmark::State& state) {
  TFormDirFileOper* f = GetFormDirFileOper();
  f->show();
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    f->GoDirectory(DirLeft, "/tmp", true);
    QApplication::processEvents();
    state.ResumeTiming();
    f->GoDirectory(DirLeft, Folder);
    f->FileList(DirLeft)->repaint();
    QApplication::processEvents();
  }
  state.counters["files"] = f->FileList(DirLeft)->model()->rowCount();
}

void BM_SelectAll(benchmark::State& state) {
  TFormDirFileOper* f = GetFormDirFileOper();
  f->GoDirectory(DirLeft, Folder);
  for (auto _ : state) {
    SelectAllFiles(DirManager, DirLeft);
    f->ApplyListNameCase();
    f->FileList(DirLeft)->repaint();
  }
}

}  // namespace

BENCHMARK(BM_LsLong)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FillPane)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char home[] = "/tmp/korvix-bench-home-XXXXXX";
  if (!::mkdtemp(home)) return 1;
  setenv("KORVIX_HOME", home, 1);
  QApplication app(argc, argv);
  StartKorvixProcess();
  InitSharedState();
  MakeFolder();
  std::printf("folder: %s (%d files)\n", Folder.c_str(), FileCount);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  delete FormDirFileOper;
  std::filesystem::remove_all(Folder);
  std::filesystem::remove_all(home);
  return 0;
}
