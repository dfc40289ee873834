// Writes of the program's own files and of the file lists that fail: the settings file, the
// message protocols, the comparison protocol and the list files report it once, with the reason
// as the exports do (a file that may not be written keeps the busy text), and leave the former
// file exactly as it was (no half-written line, no work file beside it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compare/CompareProtocol.h"
#include "compare/LineCompare.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "lists/FileLists.h"
#include "pageblock/UserCodeTable.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

using Shown = std::vector<std::pair<int, std::string>>;

// A folder of one case, short and in small letters: the file lists show a name shortened to 40
// characters and in small letters, so theirs reads as it is.
class CaseFolder {
 public:
  CaseFolder() {
    static int n = 0;
    path_ = "/tmp/korvix-wf-" + std::to_string(::getpid()) + "-" + std::to_string(++n) + "/";
    fs::create_directories(path_);
  }
  ~CaseFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

struct Writer {
  const char* name;
  const char* file;  // the file it writes in the program folder (where the lists' file lies too)
  int kind;          // the kind of its message
  std::string former;
  std::function<void(const std::string& file)> write;
  // Its message when the folder is not there, where a reason other than the folder's is true.
  std::function<std::string(const std::string& file)> whenFolderIsGone = {};
};

const std::string kSettings = "[Options]\r\nLangIntrf=RU\r\n";

std::vector<Writer> Writers() {
  return {
      {"settings written when their object goes", "Korvix.ini", 2, kSettings,
       [](const std::string& f) {
         TIniFile ini(f);
         ini.WriteString("Options", "LastFolder", "/home/user/Документы/Отчеты");
       }},
      {"settings written and reported by their writer", "Korvix.ini", 2, kSettings,
       [](const std::string&) {
         TTabUserSettings s;
         s.History = {"/home/user/таблица перекодировки.tab"};
         WriteTabUserSettings(s);
       }},
      {"a line of the work protocol", "_protoc.txt", 2, "former line\r\n",
       [](const std::string&) { AppendProtocolLine("Строка протокола длиннее предела размера файла"); }},
      {"a line of the script protocol", "_protscr.txt", 2, "former line\r\n",
       [](const std::string&) { WriteScriptProtocol("Строка протокола сценария длиннее предела", false); },
       // Lines go only into a protocol that its start made: here it is not there at all.
       [](const std::string& f) { return "Файл не существует\r\n" + f; }},
      {"the declared identifiers", "_declf.txt", 2, "former line\r\n",
       [](const std::string&) {
         std::vector<TStringList> declarations(1);
         declarations[0].Add("СписокКлиентов");
         ListDeclarations(declarations);
       }},
      {"the comparison's differences added to the protocol", "_protoc.txt", 1, "former line\r\n",
       [](const std::string&) { static_cast<void>(AppendLineCompareDifferences(CompareRec, {"Сравнение после правки"})); }},
      {"a file list", "out.lst", 2, "former line\r\n",
       [](const std::string& f) { SaveFileList(f, false, 0, ListRowsAll); }},
      {"a file list appended to", "out.lst", 2, "former line\r\n",
       [](const std::string& f) { SaveFileList(f, true, 0, ListRowsAll); }},
  };
}

// The three ways a write fails, each in a child process, so that neither the size limit nor the
// rights given up reach the other tests.
enum class Failure { SizeLimit, MissingFolder, NotAllowed };

// Runs the writer in a child and returns the messages it showed (kind and text).
Shown ShownByWriter(const Writer& w, const std::string& home, const std::string& file, Failure failure) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {{-1, "no pipe"}};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    ScopedEnv folder("KORVIX_HOME", home);
    ResetMessagesForTests();
    TestUi().Clear();
    if (failure == Failure::NotAllowed && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(100);
    if (failure == Failure::SizeLimit) {
      FileSizeLimit limit(static_cast<rlim_t>(w.former.size() + 4));
      w.write(file);
    } else {
      w.write(file);
    }
    std::string out;
    for (const UiRecord& r : TestUi().records)
      if (r.what == "message") out += std::to_string(r.kind) + '\x01' + r.text + '\x02';
    (void)!::write(pipeFds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {{-1, "the child ended with " + std::to_string(status)}};
  Shown shown;
  for (size_t at = 0; at < got.size();) {
    const size_t sep = got.find('\x01', at), end = got.find('\x02', at);
    shown.emplace_back(std::stoi(got.substr(at, sep - at)), got.substr(sep + 1, end - sep - 1));
    at = end + 1;
  }
  return shown;
}

class WriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCompareTest();
    // What the comparison compares and the list the file lists write lie apart from the
    // program folder of the case.
    CompareRec.Cmp1.Name = inputs.Path() + "a.txt";
    CompareRec.Cmp2.Name = inputs.Path() + "b.txt";
    ASSERT_TRUE(WriteFileAtomic(CompareRec.Cmp1.Name, "первая строка\r\nвторая строка\r\n"));
    ASSERT_TRUE(WriteFileAtomic(CompareRec.Cmp2.Name, "первая строка\r\nдругая строка\r\n"));
    ASSERT_TRUE(CompareFilesByLines(CompareRec, CompareOptions{}, true));
    ASSERT_TRUE(WriteFileAtomic(inputs.Path() + "items.lst", "/home/user/документы/отчет за квартал.txt\r\n"));
    ASSERT_TRUE(LoadFileList(inputs.Path() + "items.lst", 0, false));
    TestUi().Clear();
  }
  void TearDown() override { SetProtocolTimeForTests("", ""); }

  CaseFolder inputs;
};

TEST_F(WriteFailure, AWriteThatFailsHalfWaySaysWhyAndKeepsTheFormerFile) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    CaseFolder home;
    const std::string file = home.Path() + w.file;
    ASSERT_TRUE(WriteFileAtomic(file, w.former));
    const Shown expected = {{w.kind, "Файл " + file + "\r\nПревышен допустимый размер файла"}};
    EXPECT_EQ(ShownByWriter(w, home.Path(), file, Failure::SizeLimit), expected);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, w.former);
    EXPECT_EQ(home.Names(), std::vector<std::string>{w.file});
  }
}

TEST_F(WriteFailure, AFolderThatIsNotThereIsNamedAsTheReason) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    CaseFolder base;
    const std::string home = base.Path() + "gone/";
    const std::string file = home + w.file;
    const Shown expected = {
        {w.kind, w.whenFolderIsGone ? w.whenFolderIsGone(file) : "Файл " + file + "\r\nПапка не найдена"}};
    EXPECT_EQ(ShownByWriter(w, home, file, Failure::MissingFolder), expected);
    EXPECT_TRUE(base.Names().empty());
  }
}

// A file the user may not write keeps the system's own text: the file is held. The writes run
// in a child process that, started as root, gives its rights up first.
TEST_F(WriteFailure, AFileThatMayNotBeWrittenIsReportedAsHeld) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    CaseFolder home;
    const std::string file = home.Path() + w.file;
    ASSERT_TRUE(WriteFileAtomic(file, w.former));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(home.Path().c_str(), 0555), 0);
    const Shown expected = {{w.kind, "Файл " + file + "\r\nзанят другим Приложением"}};
    EXPECT_EQ(ShownByWriter(w, home.Path(), file, Failure::NotAllowed), expected);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, w.former);
    EXPECT_EQ(home.Names(), std::vector<std::string>{w.file});
  }
}

}  // namespace
