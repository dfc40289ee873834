// The progress window of the shell file operation, offscreen.
#include "foundation/FormFileProgress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <map>

#include "TempTree.h"
#include "foundation/QtUiPort.h"
#include "foundation/RunStop.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/TextBoundary.h"

namespace {

std::string One(const std::string& name) { return name + '\0'; }

std::string Text(const QLabel* l) { return FromQt(l->text()); }

// The window of an operation, watched: what it showed when the operation ended, and "Отмена"
// pressed with the mouse when the operation reaches the cancelAt-th file.
struct Watch {
  int made = 0;
  bool shown = false;
  bool modal = false;
  int cancelAt = -1;
  std::string files, bytes, file;
  int bar = -1, barMax = -1;
};

class WatchedWindow : public FileProgressSink {
 public:
  WatchedWindow(Watch& w, int delayMs) : w_(w), window_(delayMs) {}
  void Begin(int op, bool trash, const std::string& from, const std::string& to) override {
    window_.Begin(op, trash, from, to);
  }
  void Counting(std::int64_t n) override { window_.Counting(n); }
  void Totals(std::int64_t files, std::int64_t bytes) override { window_.Totals(files, bytes); }
  void File(const std::string& name) override {
    window_.File(name);
    if (++seen_ == w_.cancelAt && window_.Form()) QTest::mouseClick(window_.Form()->bbCancel, Qt::LeftButton);
  }
  void Done(std::int64_t files, std::int64_t bytes) override {
    window_.Done(files, bytes);
    if (TFormFileProgress* f = window_.Form()) {
      w_.shown = w_.shown || f->isVisible();
      w_.modal = f->isModal();
    }
  }
  void End() override {
    if (TFormFileProgress* f = window_.Form()) {
      // The last state, drawn now: the window draws at most every few hundredths of a second.
      f->ShowState(window_.State());
      w_.files = Text(f->lbFiles);
      w_.bytes = Text(f->lbBytes);
      w_.file = Text(f->lbFile);
      w_.bar = f->pbProgress->value();
      w_.barMax = f->pbProgress->maximum();
    }
    window_.End();
  }

 private:
  Watch& w_;
  TFileProgressWindow window_;
  int seen_ = 0;
};

class FileProgressWindowTest : public FileOpsTest {
 protected:
  void TearDown() override {
    FileProgressWindow = nullptr;
    FileOpsTest::TearDown();
  }
  void Register(int delayMs) {
    FileProgressWindow = [this, delayMs] {
      ++watch.made;
      return std::make_unique<WatchedWindow>(watch, delayMs);
    };
  }
  // 300 small files in three folders and one of 4 MiB between them.
  std::map<std::string, std::string> MakeTree() {
    std::map<std::string, std::string> files;
    for (int i = 0; i < 300; ++i)
      files[std::string(i % 3 == 0 ? "a/" : i % 3 == 1 ? "c/" : "d/") + std::to_string(i) + ".txt"] =
          std::string(50 + i, static_cast<char>('a' + i % 26));
    files["b.bin"] = std::string(4 << 20, 'B');
    for (const auto& [rel, bytes] : files) tree.Write("src/" + rel, bytes);
    return files;
  }
  Watch watch;
};

TEST_F(FileProgressWindowTest, ComesUpAfterTheDelayAndStopsLikeEsc) {
  TFileProgressWindow w(150);
  w.Begin(ShellCopy, false, "/home/u/src", "/home/u/out");
  w.Counting(0);
  EXPECT_EQ(w.Form(), nullptr);
  w.Totals(3, 3000);
  w.File("/home/u/src/one.txt");
  w.Done(1, 1000);
  EXPECT_EQ(w.Form(), nullptr) << "a quick operation shows no window";
  QThread::msleep(200);
  w.Done(1, 1500);
  TFormFileProgress* f = w.Form();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(Text(f->lbOperation), "Копирование");
  EXPECT_EQ(Text(f->lbSource), "Из: /home/u/src");
  EXPECT_EQ(Text(f->lbTarget), "В: /home/u/out");
  EXPECT_EQ(Text(f->lbFile), "/home/u/src/one.txt");
  EXPECT_EQ(Text(f->lbFiles), "Файлов: 1 из 3");
  EXPECT_EQ(Text(f->lbBytes), "Байт: 1 500 из 3 000");
  EXPECT_EQ(f->pbProgress->value(), f->pbProgress->maximum() / 2);
  EXPECT_EQ(FromQt(f->bbCancel->text()), "Отмена");
  // "Отмена" raises the run's stop flag, which the operation tests after the current file.
  EnsureRunRecord();
  ClearRunStop();
  QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  EXPECT_TRUE(RunStopRequested());
  EXPECT_FALSE(f->bbCancel->isEnabled());
  EXPECT_TRUE(f->isVisible()) << "it stays until the operation ends";
  // Esc on the window does the same.
  ClearRunStop();
  QTest::keyClick(f, Qt::Key_Escape);
  EXPECT_TRUE(RunStopRequested());
  w.End();
  EXPECT_EQ(w.Form(), nullptr);
  // A delete shows no target; the totals are counted first.
  TFileProgressWindow d(0);
  d.Begin(ShellDelete, true, "/home/u/src", "");
  QThread::msleep(60);  // past the pause between two redraws
  d.Counting(1234);
  ASSERT_NE(d.Form(), nullptr);
  EXPECT_EQ(Text(d.Form()->lbOperation), "Удаление в корзину");
  EXPECT_FALSE(d.Form()->lbTarget->isVisibleTo(d.Form()));
  EXPECT_EQ(Text(d.Form()->lbFile), "Подсчет файлов ...");
  EXPECT_EQ(Text(d.Form()->lbFiles), "Файлов: 1 234");
  d.End();
}

TEST_F(FileProgressWindowTest, ATreeCopiedWithTheWindowAndStoppedByОтмена) {
  const auto files = MakeTree();
  Register(0);
  ASSERT_TRUE(ShellFileOperation(ShellCopy, One(tree("src")), One(tree("out")), false, false));
  EXPECT_FALSE(RunStopRequested());
  EXPECT_EQ(watch.made, 1);
  EXPECT_TRUE(watch.shown);
  EXPECT_TRUE(watch.modal);
  std::int64_t total = 0;
  for (const auto& f : files) total += static_cast<std::int64_t>(f.second.size());
  auto grouped = [](std::int64_t n) {
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), " ");
    return s;
  };
  EXPECT_EQ(watch.files, "Файлов: 301 из 301");
  EXPECT_EQ(watch.bytes, "Байт: " + grouped(total) + " из " + grouped(total));
  EXPECT_EQ(watch.file, tree("src/d/98.txt"));
  EXPECT_EQ(watch.bar, watch.barMax);
  for (const auto& [rel, bytes] : files) EXPECT_EQ(tree.Read("out/" + rel), bytes) << rel;

  // "Отмена" pressed part-way: the copy stops after that file, the target holds whole files only.
  watch = Watch{};
  watch.cancelAt = 150;
  ASSERT_TRUE(ShellFileOperation(ShellCopy, One(tree("src")), One(tree("part")), false, false));
  EXPECT_TRUE(RunStopRequested());
  size_t copied = 0;
  for (const std::string& rel : tree.List("part")) {
    if (rel.back() == '/') continue;
    ++copied;
    ASSERT_TRUE(files.count(rel)) << "not a file of the source: " << rel;
    EXPECT_EQ(tree.Read("part/" + rel), files.at(rel)) << rel;
  }
  EXPECT_EQ(copied, 150u);
  EXPECT_EQ(watch.files, "Файлов: 150 из 301");
}

TEST_F(FileProgressWindowTest, OnlyTheWindowBuildShowsIt) {
  tree.Write("src/f.txt", "F");
  // The queued port of the tests has no windows.
  EXPECT_EQ(MakeFileProgressWindow(), nullptr);
  std::unique_ptr<UiPort> before = SetUiPort(std::make_unique<QtUiPort>());
  EXPECT_NE(MakeFileProgressWindow(), nullptr);
  // A command-line script's port answers for the window build's: no window.
  SetUiPort(std::make_unique<UnattendedUiPort>(SetUiPort(nullptr)));
  int made = 0;
  FileProgressWindow = [&made] {
    ++made;
    return MakeFileProgressWindow();
  };
  EXPECT_TRUE(ShellFileOperation(ShellCopy, One(tree("src")), One(tree("out")), false, false));
  EXPECT_EQ(tree.Read("out/f.txt"), "F");
  EXPECT_EQ(made, 0);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TFormFileProgress*>(w), nullptr);
  SetUiPort(std::move(before));
}

}  // namespace
