// Exports whose file cannot be written: every kind reports once, with the reason, and leaves the
// former file exactly as it was (no half-written file, no work file beside it).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>

#include "TableTestSupport.h"
#include "markup/MarkupExport.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "markup/TableText.h"
#include "markup/TableWorkbook.h"

namespace {

std::vector<std::pair<int, std::string>> Messages() {
  std::vector<std::pair<int, std::string>> out;
  for (const UiRecord& r : TestUi().records)
    if (r.what == "message") out.emplace_back(r.kind, r.text);
  return out;
}

// While it lives no file may grow past limit bytes; a write beyond that fails with EFBIG (the
// signal the system would send is ignored), as a full disk would make it fail half-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    small.rlim_cur = limit;
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
  bool ok_ = false;
};

TTableModel SmallTable() {
  TTableModel t;
  FillGrid(t, {{"№", "Статья", "Сумма"}, {"1", "Аренда", "12 500"}, {"2", "Связь", "2 500"}});
  t.SetTitleText("Расходы за квартал");
  return t;
}

struct ExportKind {
  const char* name;
  std::function<bool(const std::string& file)> write;
};

std::vector<ExportKind> Kinds() {
  static const TTableModel table = SmallTable();
  static const TMarkupExportOptions options;
  const std::vector<std::string> doc = {"[h1]Отчёт", "[p]Текст документа, длиннее предела размера файла."};
  return {
      {"rtf document", [=](const std::string& f) { return ExportMarkupToRtf(doc, f, options); }},
      {"html document", [=](const std::string& f) { return ExportMarkupToHtml(doc, f, options); }},
      {"rtf table, new document", [](const std::string& f) { return WriteTableRtf(table, f, true, 8); }},
      {"rtf table, appended", [](const std::string& f) { return WriteTableRtf(table, f, false, 8); }},
      {"html table, new document", [](const std::string& f) { return WriteTableHtml(table, f, true, 8); }},
      {"html table, appended", [](const std::string& f) { return WriteTableHtml(table, f, false, 8); }},
      {"table file", [](const std::string& f) { return WriteFileTable(table, f); }},
      {"table cells as text", [](const std::string& f) { return SaveTableCells(table, f, ";", 1); }},
  };
}

int FilesIn(const TableFolder& dir) {
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(ToFsPath(dir.Path("")))) files += e.is_regular_file();
  return files;
}

TEST(ExportFailure, AWriteThatFailsHalfWaySaysWhyAndKeepsTheFormerFile) {
  for (const ExportKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    TestUi().Clear();
    TableFolder dir;
    const std::string former = "former bytes\r\n";
    const std::string file = dir.Write("out.doc", former);
    bool written = true;
    {
      FileSizeLimit limit(32);
      ASSERT_TRUE(limit.Ok());
      written = kind.write(file);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.Read("out.doc"), former);
    EXPECT_EQ(FilesIn(dir), 1);
    const std::vector<std::pair<int, std::string>> expected = {
        {static_cast<int>(MsgKind::Error), "Файл " + file + "\r\nПревышен допустимый размер файла"}};
    EXPECT_EQ(Messages(), expected);
  }
}

TEST(ExportFailure, AFolderThatIsNotThereIsNamedAsTheReason) {
  for (const ExportKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    TestUi().Clear();
    TableFolder dir;
    const std::string file = dir.Path("no/such/folder/out.doc");
    EXPECT_FALSE(kind.write(file));
    const std::vector<std::pair<int, std::string>> expected = {
        {static_cast<int>(MsgKind::Error), "Файл " + file + "\r\nПапка не найдена"}};
    EXPECT_EQ(Messages(), expected);
  }
}

// A target the user may not write keeps the system's own text: the file is held. The writes run
// in a child process that, started as root, gives its rights up first.
TEST(ExportFailure, AFileThatMayNotBeWrittenIsReportedAsHeld) {
  for (const ExportKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    TableFolder dir;
    const std::string file = dir.Write("out.doc", "former\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
      TestUi().Clear();
      const bool written = kind.write(file);
      const std::vector<std::pair<int, std::string>> expected = {
          {static_cast<int>(MsgKind::Error), "Файл " + file + "\r\nзанят другим Приложением"}};
      ::_exit(written ? 1 : Messages() != expected ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 written, 2 another message";
    EXPECT_EQ(dir.Read("out.doc"), "former\r\n");
    EXPECT_EQ(FilesIn(dir), 1);
  }
}

// The workbook is written by its library; the reason it leaves is kept for the error text.
TEST(ExportFailure, AWorkbookThatCannotBeWrittenTellsWhy) {
  TableFolder dir;
  const std::string file = dir.Path("Таблица1.xlsx");
  bool written = true;
  int err = 0;
  {
    FileSizeLimit limit(256);
    ASSERT_TRUE(limit.Ok());
    written = WriteTableWorkbook(SmallTable(), file, true, true, 1);
    err = errno;
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(FilesIn(dir), 0);
  EXPECT_EQ(WorkbookWriteError(file, err),
            "Ошибка записи : Таблица -> Excel\r\n" + file + "\r\nПревышен допустимый размер файла");
}

}  // namespace
