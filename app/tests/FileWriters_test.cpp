// Every writer of the program against every kind of name it may be told to write, as the user
// tells it: the editor's "Сохранить как", its export "Сохранить как Rtf" (Alt+W), the table
// editor's "Сохранить как Tbl", the code-table editor's "Сохранить", the PDF merge, the page
// block's "Сохранить" of the protocol, the file operations "Создать" and "Дублировать" of the page
// "Файловые операции", its "Переписать" and "Переместить" of a list's files and folders into the
// output folder, "Объединить" of a list's files, and "Переписать" into the output tree structured
// by the base (which empties the output folder first), each in the window and in a replay from the
// script window. The names:
// none there yet, the user's file, a file of mode 0444, the user's file in a folder of mode 0555,
// a symbolic link to the user's file, a link that leads to no file yet, the writer's own input, a
// folder, the user's file on a full disk (the system's limit of a file's size), a second name (a
// hard link) and a symbolic link of the user's file kept in a folder elsewhere, whose bytes never
// change, and a file open in the editor with text typed, asked about as open. One table
// says what the user finds afterwards, by the kind of writer: a window's save replaces a file
// only after "Да", writes a link through, keeps the earlier bytes where the new ones cannot be
// written whole and refuses what the user may not write; a replay never replaces a file; an
// output folder is emptied into the desktop's trash (in the window after "Да"), and a replayed
// ">СОХРАНИТЬ ПРОТОКОЛ" gives the file its command names to the trash before it writes there, the
// script protocol naming each file. Each write runs bound by the modes of files as an ordinary
// user is (BoundByModes), and leaves no work file of its own behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PageRunsByHand.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/BoundByModes.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/SourceFunctions.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "foundation/testing/WritersTable.h"
#include "lists/FileLists.h"
#include "lists/FileOperPage.h"
#include "markup/FormUTable.h"
#include "pageblock/FormTabUser.h"
#include "typeset/FormFileMerge.h"

namespace {

namespace fs = std::filesystem;

// The kinds of name a writer is told to write.
enum class TTarget {
  Absent, UsersFile, ReadOnly, SharedFolder, Link, DanglingLink, Input, Folder, FullDisk, HardLink, LinkOutside, Held
};
const char* const kTargetNames[] = {"no file yet",     "the user's file", "a file of mode 0444",
                                    "a 0555 folder's file", "a link to the user's file", "a link to no file yet",
                                    "the writer's own input", "a folder",       "a full disk",
                                    "a second name of the user's file elsewhere", "a link to the user's file elsewhere",
                                    "a file open in the editor with text typed"};
constexpr TTarget kTargets[] = {TTarget::Absent,       TTarget::UsersFile, TTarget::ReadOnly,
                                TTarget::SharedFolder, TTarget::Link,      TTarget::DanglingLink,
                                TTarget::Input,        TTarget::Folder,    TTarget::FullDisk,
                                TTarget::HardLink,     TTarget::LinkOutside, TTarget::Held};
// The targets whose user's file lies outside the folder the writer is told to write: not a byte
// of it changes, whatever the writer does with the name.
bool ElsewhereStays(TTarget t) { return t == TTarget::HardLink; }

// What the user finds under the name afterwards.
enum class TOutcome {
  Written,  // the writer's bytes in a plain file (one that stood there keeps its place: its inode
            // where its folder takes no new file)
  Through,  // the link stays as it was, and the file it leads to holds the writer's bytes
  Refused,  // everything as it was, and the user told why
  Trashed,  // what stood under the name is in the desktop's trash, named where the user reads it;
            // the name holds the writer's bytes in a plain file (on a full disk: nothing, and the
            // user told why)
  None,     // the writer writes no such name
};

// How a writer comes to write the name.
enum class TKind {
  Save,    // the user chose the name in a window and answers "Да" to a question about replacing it
  Named,   // the user's "Сохранить" writes the file its window names (its own file: no question)
  Replay,  // a replay from the script window writes the name it recorded
  Emptying,         // the writer empties the name's folder first, after the user's "Да"
  EmptyingReplay,   // a replay empties it so, asking nobody
  ReplayTrashing,   // a replay writes the name its recorded command gives, the earlier file given to
                    // the trash first
};

bool ByReplay(TKind kind) {
  return kind == TKind::Replay || kind == TKind::EmptyingReplay || kind == TKind::ReplayTrashing;
}

// The one table of outcomes.
TOutcome Expected(TKind kind, TTarget target) {
  using O = TOutcome;
  // A file open in the program is asked about as open (and "Да" replaces it); a replay never
  // takes it. A second name of the user's file is replaced as a name, the other keeping the bytes.
  static const O save[] = {O::Written, O::Written, O::Refused, O::Written, O::Through, O::Through,
                           O::Written, O::Refused, O::Refused, O::Written, O::Through, O::Written};
  static const O replay[] = {O::Written, O::Refused, O::Refused, O::Refused, O::Refused, O::Through,
                             O::Refused, O::Refused, O::Refused, O::Refused, O::Refused, O::Refused};
  // A folder emptied takes links and files of mode 0444 as any file (a link as the link, the file
  // it leads to elsewhere staying); its input and a folder under the name are the writer's own
  // refusals before anything is emptied; the file open in the editor it spares, asked about
  // before it is written over (a replay refuses it).
  if (kind == TKind::EmptyingReplay && target == TTarget::Held) return O::Refused;
  static const O emptying[] = {O::Written, O::Trashed, O::Trashed, O::Refused, O::Trashed, O::Trashed,
                               O::None,    O::None,    O::Trashed, O::Trashed, O::Trashed, O::Written};
  // On a full disk the earlier file stays in its place: it goes to the trash only once the new
  // file is whole.
  static const O trashing[] = {O::Written, O::Trashed, O::Refused, O::Refused, O::Through, O::Through,
                               O::Refused, O::Refused, O::Refused, O::Trashed, O::Through, O::Refused};
  switch (kind) {
    case TKind::Replay: return replay[static_cast<int>(target)];
    case TKind::Emptying:
    case TKind::EmptyingReplay: return emptying[static_cast<int>(target)];
    case TKind::ReplayTrashing: return trashing[static_cast<int>(target)];
    default: return save[static_cast<int>(target)];
  }
}

const std::string kUsers = "THE USER'S OWN FILE\r\n";

std::string Read(const fs::path& p) {
  std::string bytes;
  std::string name;
  if (!FromFsPath(p, name) || !ReadWholeFile(name, bytes)) return "(unreadable)";
  return bytes;
}

std::string Cp(const fs::path& p) {
  std::string name;
  EXPECT_TRUE(FromFsPath(p, name)) << p;
  return name;
}

// What the desktop's trash in the program folder's data folder holds: each file's bytes, each
// link's target ("-> " and the target).
std::vector<std::string> TrashHolds(const std::string& dataHome) {
  std::vector<std::string> held;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(ToFsPath(dataHome + "Trash/files"), ec);
       !ec && it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_symlink())
      held.push_back("-> " + fs::read_symlink(it->path()).string());
    else if (it->is_regular_file())
      held.push_back(Read(it->path()));
  }
  return held;
}
bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The program's work files left in a folder's tree.
std::vector<std::string> WorkFilesLeft(const fs::path& folder) {
  std::vector<std::string> left;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (name.rfind(".korvix-", 0) == 0 || name.rfind(".ququ-", 0) == 0 || name.rfind(".pdf-", 0) == 0)
      left.push_back(it->path().string());
  }
  return left;
}

// A writer: its kind, the extension its names need, and how the user makes it write.
struct TWriter {
  const char* name;
  TKind kind;
  std::string ext;
  // The bytes it writes are the writer's (a text, an RTF document, a PDF file ...).
  std::function<bool(const std::string&)> isOutput;
  // Lays what the writer needs before it writes target in folder (its input, the file a
  // "Дублировать" copies beside the target), before the full disk comes; may be empty.
  std::function<void(const fs::path& folder, const std::string& target)> lay;
  // The writer's own input, where it has one.
  std::function<std::string()> input;
  // Makes the program write target, as the user does it.
  std::function<void(const std::string& target)> write;
  // Its bytes outgrow a full disk's room (a writer of an empty file writes nothing that fails).
  bool fillsTheDisk = true;
  // The room a full disk leaves for a file: more than the script a replay writes first, less than
  // the writer's bytes.
  rlim_t room = 600;
};

class FileWriters : public TPageBlockRunsTest {
 protected:
  void SetUp() override {
    TPageBlockRunsTest::SetUp();
    // The desktop's trash of the test's own.
    trash_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", root + "xdg");
    src = root + "src/";
    fs::create_directories(ToFsPath(src));
  }
  void TearDown() override {
    if (FormUTable) FormUTable->ClearChanged();
    CloseFormUTable();
    FreeFormFileMerge();
    delete FormShowFile2;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TPageBlockRunsTest::TearDown();
  }
  // The case's folder and the target's name in it, laid as the target asks. The user's file
  // that the target holds (empty when none).
  struct TCase {
    fs::path folder;    // where the case lays its files
    std::string name;   // the name the writer is told (Windows-1251)
    fs::path leadsTo;   // the file a link leads to
    std::string linkTo; // the link's own text
    struct stat before {};
    bool existed = false;
    std::string bytes;  // what a file under the name held
  };
  TCase Lay(const TWriter& writer, TTarget t, int n) {
    TCase c;
    c.folder = ToFsPath(root + "case" + std::to_string(n) + "/");
    fs::create_directories(c.folder);
    fs::path at = c.folder;
    if (t == TTarget::SharedFolder) {
      at = c.folder / "shared";
      fs::create_directories(at);
    }
    const fs::path file = at / ("out" + writer.ext);
    c.name = t == TTarget::Input ? writer.input() : Cp(file);
    if (writer.lay) writer.lay(at, c.name);
    switch (t) {
      case TTarget::Absent:
        break;
      case TTarget::UsersFile:
      case TTarget::ReadOnly:
      case TTarget::SharedFolder:
      case TTarget::FullDisk:
        EXPECT_TRUE(WriteFileAtomic(c.name, kUsers));
        if (t == TTarget::ReadOnly) ::chmod(file.c_str(), 0444);
        break;
      case TTarget::Link:
        fs::create_directories(c.folder / "real");
        EXPECT_TRUE(WriteFileAtomic(Cp(c.folder / "real" / ("mine" + writer.ext)), kUsers));
        fs::create_symlink(fs::path("real") / ("mine" + writer.ext), file);
        c.linkTo = "real/mine" + writer.ext;
        c.leadsTo = c.folder / "real" / ("mine" + writer.ext);
        break;
      case TTarget::DanglingLink:
        fs::create_directories(c.folder / "real");
        fs::create_symlink(fs::path("real") / ("later" + writer.ext), file);
        c.linkTo = "real/later" + writer.ext;
        c.leadsTo = c.folder / "real" / ("later" + writer.ext);
        break;
      case TTarget::Input:
        break;
      case TTarget::Folder:
        fs::create_directories(file);
        EXPECT_TRUE(WriteFileAtomic(Cp(file / "inside.txt"), kUsers));
        break;
      case TTarget::HardLink:
      case TTarget::LinkOutside: {
        // The user's file in a folder of its own beside the case's.
        const fs::path elsewhere = ToFsPath(root + "elsewhere" + std::to_string(n) + "/");
        fs::create_directories(elsewhere);
        c.leadsTo = elsewhere / ("mine" + writer.ext);
        EXPECT_TRUE(WriteFileAtomic(Cp(c.leadsTo), kUsers));
        if (t == TTarget::HardLink) {
          fs::create_hard_link(c.leadsTo, file);
        } else {
          fs::create_symlink(c.leadsTo, file);
          c.linkTo = c.leadsTo.string();
        }
        break;
      }
      case TTarget::Held:
        EXPECT_TRUE(WriteFileAtomic(c.name, kUsers));
        OpenInEditor(c.name);
        QTest::keyClick(FormShowFile2->pbInfo, Qt::Key_End);
        TypeText(FormShowFile2->pbInfo, "!");
        break;
    }
    c.existed = ::lstat(ToFsPath(c.name).c_str(), &c.before) == 0;
    if (c.existed && S_ISREG(c.before.st_mode)) c.bytes = Read(ToFsPath(c.name));
    if (t == TTarget::SharedFolder) ::chmod(at.c_str(), 0555);
    return c;
  }

  // The writer made to write the case's name, bound by the modes of files as an ordinary user is,
  // and on a full disk with room for fewer bytes than it writes.
  void Write(const TWriter& writer, TTarget t, const TCase& c) {
    TestUi().Clear();
    BoundByModes bound;
    if (t == TTarget::SharedFolder && !TakesNoNewFile(ToFsPath(c.name).parent_path()))
      GTEST_FAIL() << "a folder of mode 0555 takes new files here: the test cannot be an ordinary user's";
    std::unique_ptr<FileSizeLimit> full;
    if (t == TTarget::FullDisk) full = std::make_unique<FileSizeLimit>(writer.room);
    writer.write(c.name);
  }

  // What stood under the case's name is in the case's trash, and the user can read where: the
  // question of the window, the script protocol of a replay naming the file that went.
  void EarlierInTrash(const TWriter& writer, TTarget t, const TCase& c, const std::string& gone) {
    const std::vector<std::string> trash = TrashHolds(trashHome_);
    if (S_ISLNK(c.before.st_mode)) {
      // A folder emptied gives the link itself to the trash (and the file it led to, in the same
      // folder); a replayed save the file the link leads to.
      if (writer.kind != TKind::ReplayTrashing) {
        EXPECT_TRUE(Holds(trash, "-> " + c.linkTo)) << "the link is not in the trash";
      }
      if (t == TTarget::Link) {
        EXPECT_TRUE(Holds(trash, kUsers)) << "the file the link led to is not in the trash";
      }
      if (t == TTarget::LinkOutside && writer.kind != TKind::ReplayTrashing) {
        EXPECT_EQ(Read(c.leadsTo), kUsers) << "the file the link led to outside the folder was changed";
      }
    } else {
      EXPECT_TRUE(Holds(trash, c.bytes)) << "the earlier bytes are not in the trash";
    }
    if (ByReplay(writer.kind)) {
      EXPECT_TRUE(Holds(SplitLines(Read(ToFsPath(ProgramFile("_protscr.txt")))), "~~Перенесен в корзину: " + gone))
          << Read(ToFsPath(ProgramFile("_protscr.txt")));
    } else {
      EXPECT_FALSE(TestUi().Texts("ask").empty()) << "emptied without a question";
    }
  }

  void Check(const TWriter& writer, TTarget t, const TCase& c, TOutcome want) {
    const fs::path name = ToFsPath(c.name);
    struct stat now {};
    const bool there = ::lstat(name.c_str(), &now) == 0;
    switch (want) {
      case TOutcome::Written: {
        ASSERT_TRUE(there && S_ISREG(now.st_mode)) << "no plain file under the name";
        EXPECT_TRUE(writer.isOutput(Read(name))) << Read(name).substr(0, 80);
        if (t == TTarget::SharedFolder) {
          EXPECT_EQ(now.st_ino, c.before.st_ino) << "the file left its place";
        }
        if (c.existed && t != TTarget::Input && writer.kind == TKind::Save) {
          EXPECT_FALSE(TestUi().Texts("ask").empty()) << "replaced without a question";
        }
        // The file open in the editor is asked about as the open file it is.
        if (t == TTarget::Held && writer.kind != TKind::Named) {
          const std::vector<std::string> asked = TestUi().Texts("ask");
          EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                                  [](const std::string& q) { return q.find("открыт в программе") != std::string::npos; }))
              << "not asked as the open file it is";
        }
        break;
      }
      case TOutcome::Through: {
        ASSERT_TRUE(there && S_ISLNK(now.st_mode)) << "the link is gone";
        EXPECT_EQ(fs::read_symlink(name).filename(), c.leadsTo.filename());
        EXPECT_TRUE(writer.isOutput(Read(c.leadsTo))) << Read(c.leadsTo).substr(0, 80);
        if (writer.kind == TKind::ReplayTrashing && (t == TTarget::Link || t == TTarget::LinkOutside))
          EarlierInTrash(writer, t, c, Cp(c.leadsTo));
        break;
      }
      case TOutcome::Trashed: {
        EarlierInTrash(writer, t, c, c.name);
        if (t == TTarget::FullDisk) {
          EXPECT_FALSE(there && writer.isOutput(Read(name))) << "written whole on a full disk";
          EXPECT_FALSE(TestUi().Texts("message").empty()) << "not written without a word";
          break;
        }
        ASSERT_TRUE(there && S_ISREG(now.st_mode)) << "no plain file under the name";
        EXPECT_TRUE(writer.isOutput(Read(name))) << Read(name).substr(0, 80);
        break;
      }
      case TOutcome::Refused: {
        EXPECT_EQ(there, c.existed);
        if (there) {
          EXPECT_EQ(now.st_mode, c.before.st_mode);
          EXPECT_EQ(now.st_ino, c.before.st_ino);
          if (S_ISREG(now.st_mode)) {
            EXPECT_TRUE(Read(name) == c.bytes) << "the earlier bytes are gone";
          }
          if (S_ISLNK(now.st_mode) && !c.leadsTo.empty() && fs::exists(c.leadsTo)) {
            EXPECT_EQ(Read(c.leadsTo), kUsers);
          }
          if (S_ISDIR(now.st_mode)) {
            EXPECT_EQ(Read(name / "inside.txt"), kUsers);
          }
        }
        if (!c.leadsTo.empty() && t == TTarget::DanglingLink) {
          EXPECT_FALSE(fs::exists(c.leadsTo));
        }
        EXPECT_FALSE(TestUi().Texts("message").empty()) << "refused without a word";
        break;
      }
      case TOutcome::None:
        break;
    }
    if (ElsewhereStays(t)) {
      EXPECT_EQ(Read(c.leadsTo), kUsers) << "the user's file elsewhere was changed through its second name";
    }
  }

  // Every target of the writer, each in a folder of its own.
  void RunWriter(const TWriter& writer) {
    for (const TTarget t : kTargets) {
      const TOutcome want = t == TTarget::Input && !writer.input                   ? TOutcome::None
                            : t == TTarget::FullDisk && !writer.fillsTheDisk        ? TOutcome::None
                                                                                : Expected(writer.kind, t);
      if (want == TOutcome::None) continue;
      SCOPED_TRACE(std::string(writer.name) + " into " + kTargetNames[static_cast<int>(t)]);
      const TCase c = Lay(writer, t, ++cases_);
      // The case's own desktop trash, beside its folder.
      trashHome_ = root + "trash" + std::to_string(cases_) + "/";
      const ScopedEnv trash("XDG_DATA_HOME", trashHome_);
      Write(writer, t, c);
      if (t == TTarget::SharedFolder) ::chmod(ToFsPath(c.name).parent_path().c_str(), 0755);
      Check(writer, t, c, want);
      if (t == TTarget::Held) {
        delete FormShowFile2;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      EXPECT_EQ(WorkFilesLeft(c.folder), std::vector<std::string>{});
      EXPECT_EQ(WorkFilesLeft(ToFsPath(src)), std::vector<std::string>{});
    }
  }

  // ---- The writers ----

  // A text of some kilobytes opened in the editor.
  std::string EditorText() {
    const std::string file = src + "text.txt";
    std::string text;
    for (int i = 0; i < 200; ++i) text += "строка текста номер " + std::to_string(i) + "\r\n";
    if (!FileExists(file)) {
      EXPECT_TRUE(WriteFileAtomic(file, text));
    }
    return file;
  }
  void OpenInEditor(const std::string& file) {
    ASSERT_TRUE(OpenFileInEditor && OpenFileInEditor(file, false));
    ASSERT_NE(FormShowFile2, nullptr);
    FormShowFile2->show();
  }
  void Trigger(QWidget* window, const char* action) {
    QAction* a = window->findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
    QApplication::processEvents();
  }

  TWriter EditorSaveAs() {
    TWriter wr{"the editor's \"Сохранить как\"", TKind::Save, ".txt", {}, {}, {}, {}};
    wr.isOutput = [this](const std::string& bytes) { return bytes == Read(ToFsPath(src + "text.txt")); };
    wr.input = [this] { return src + "text.txt"; };
    wr.lay = [this](const fs::path&, const std::string&) { EditorText(); };
    wr.write = [this](const std::string& target) {
      OpenInEditor(src + "text.txt");
      TestUi().files = {target};
      TestUi().answers = {UiAnswer::Yes};
      Trigger(FormShowFile2, "hmSaveAs");
      delete FormShowFile2;
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    return wr;
  }

  TWriter EditorRtf() {
    TWriter wr{"the editor's \"Сохранить как Rtf\" (Alt+W)", TKind::Save, ".rtf", {}, {}, {}, {}};
    wr.isOutput = [](const std::string& bytes) { return bytes.rfind("{\\rtf", 0) == 0 && bytes.size() > 2000; };
    wr.lay = [this](const fs::path&, const std::string&) {
      std::string markup = "[h1]Заголовок документа\r\n";
      for (int i = 0; i < 80; ++i) markup += "[p]Абзац номер " + std::to_string(i) + " с [b]жирным[/b] словом.\r\n";
      EXPECT_TRUE(WriteFileAtomic(src + "doc.txt", markup));
    };
    wr.write = [this](const std::string& target) {
      OpenInEditor(src + "doc.txt");
      TestUi().files = {target};
      TestUi().answers = {UiAnswer::Yes};
      Trigger(FormShowFile2, "hmSaveAsRtf");
      delete FormShowFile2;
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    return wr;
  }

  TWriter TableTbl() {
    TWriter wr{"the table editor's \"Сохранить как Tbl\"", TKind::Save, ".tbl", {}, {}, {}, {}};
    wr.isOutput = [](const std::string& bytes) { return bytes.find("ячейка таблицы 3") != std::string::npos; };
    wr.write = [](const std::string& target) {
      TFormUTable* t = GetFormUTable();
      t->show();
      for (int r = 1; r < t->Table.RowCount(); ++r)
        for (int col = 1; col < t->Table.ColCount(); ++col)
          EXPECT_TRUE(t->Table.SetCell(col, r, "ячейка таблицы " + std::to_string(r) + std::string(60, '*')));
      TestUi().files = {target};
      TestUi().answers = {UiAnswer::Yes};
      t->hmOpt1_SaveAStbl->trigger();
      QApplication::processEvents();
      t->ClearChanged();
      CloseFormUTable();
    };
    return wr;
  }

  TWriter Merge() {
    TWriter wr{"the PDF merge", TKind::Save, ".pdf", {}, {}, {}, {}};
    wr.isOutput = [](const std::string& bytes) { return bytes.rfind("%PDF", 0) == 0 && bytes.size() > 600; };
    wr.input = [this] { return src + "part.pdf"; };
    wr.lay = [this](const fs::path&, const std::string& target) {
      // The listed file: a PDF of two pages, as fresh as before each merge; the list in the
      // settings the window reads.
      {
        QPdfWriter pdf(ToQt(src + "part.pdf"));
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("one"));
        pdf.newPage();
        painter.drawText(100, 100, QStringLiteral("two"));
      }
      TIniFile ini(ProgramFile("Korvix.ini"));
      ini.EraseSection("FileMerge");
      ini.WriteInteger("FileMerge", "FileCount", 3);
      ini.WriteString("FileMerge", "InpDir", src);
      ini.WriteString("FileMerge", "Opf0", target);
      ini.WriteString("FileMerge", "Opf1", "part.pdf");
      EXPECT_TRUE(ini.UpdateFile());
    };
    wr.write = [](const std::string&) {
      TFormFileMerge* m = GetFormFileMerge();
      m->show();
      TestUi().answers = {UiAnswer::Yes};
      QTest::mouseClick(m->bbRun, Qt::LeftButton);
      if (m->Merge()) m->Merge()->waitForFinished(60000);
      EXPECT_TRUE(QTest::qWaitFor([m] { return !m->Running(); }, 60000));
      FreeFormFileMerge();
    };
    return wr;
  }

  TWriter CodeTable() {
    TWriter wr{"the code-table editor's \"Сохранить\"", TKind::Named, ".tab", {}, {}, {}, {}};
    wr.isOutput = [](const std::string& bytes) { return bytes.find("строка таблицы 9") != std::string::npos; };
    wr.write = [](const std::string& target) {
      TFormTabUser* t = GetFormTabUser();
      t->show();
      // A file of the box's history typed over with the target's name, and the table typed.
      t->cmbTabtrans->setFocus();
      QTest::keyClick(t->cmbTabtrans, Qt::Key_Down);
      t->cmbTabtrans->lineEdit()->setText(ToQt(target));
      QString text;
      for (int i = 0; i < 40; ++i) text += ToQt("строка таблицы " + std::to_string(i) + "\n");
      t->mmTabuser->setPlainText(text);
      QTest::mouseClick(t->bbSaveTab, Qt::LeftButton);
      t->mmTabuser->document()->setModified(false);
      t->done(mrAbort);
      QApplication::processEvents();
    };
    return wr;
  }

  // The page "Файловые операции" with "Без списков" and the file field naming a file of the
  // target's folder; the button pressed and the short name typed.
  void FileOperation(QPushButton* TFormComplexEdit::*button, const std::string& field, const std::string& target) {
    ActivateComplexEditTab(4);
    ChooseItem(w->cmbWorkType_4, WorkNoLists);
    w->edInpdir_4->setText(ToQt(field));
    TestUi().inputs = {Cp(ToFsPath(target).filename())};
    TestUi().answers = {UiAnswer::Yes};
    QTest::mouseClick(w->*button, Qt::LeftButton);
  }
  TWriter CreateByHand() {
    TWriter wr{"\"Создать\" of the file operations", TKind::Save, ".txt", {}, {}, {}, {}};
    wr.isOutput = [](const std::string& bytes) { return bytes.empty(); };
    wr.fillsTheDisk = false;
    wr.write = [this](const std::string& target) {
      FileOperation(&TFormComplexEdit::bb62FileOper_4, Cp(ToFsPath(target).parent_path() / "any"), target);
    };
    return wr;
  }
  TWriter DuplicateByHand() {
    TWriter wr{"\"Дублировать\" of the file operations", TKind::Save, ".txt", {}, {}, {}, {}};
    wr.isOutput = [](const std::string& bytes) { return bytes.rfind("THE FILE DUPLICATED", 0) == 0; };
    wr.lay = [](const fs::path& folder, const std::string&) {
      EXPECT_TRUE(WriteFileAtomic(Cp(folder / "source.txt"), "THE FILE DUPLICATED" + std::string(2000, '.')));
    };
    wr.write = [this](const std::string& target) {
      FileOperation(&TFormComplexEdit::bb64FileOper_4, Cp(ToFsPath(target).parent_path() / "source.txt"), target);
    };
    return wr;
  }

  // The same operations recorded in a script and replayed from the script window.
  void Replayed(const std::string& command, const std::string& field, const std::string& target) {
    const std::string script = root + "script.txt";
    Put(script, "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}\r\n/1/тип операции (индекс): " + std::to_string(WorkNoLists) +
                    "\r\n/2/входной (базовый) каталог: " + field + "\r\n>" + command + ": " +
                    Cp(ToFsPath(target).filename()) + "\r\n");
    ReplayInScriptWindow(w, script, nullptr);
  }
  TWriter CreateReplayed() {
    TWriter wr{"\"Создать\" of the file operations replayed", TKind::Replay, ".txt", {}, {}, {}, {}};
    wr.isOutput = [](const std::string& bytes) { return bytes.empty(); };
    wr.fillsTheDisk = false;
    wr.write = [this](const std::string& target) {
      Replayed("СОЗДАТЬ ФАЙЛ", Cp(ToFsPath(target).parent_path() / "any"), target);
    };
    return wr;
  }
  TWriter DuplicateReplayed() {
    TWriter wr = DuplicateByHand();
    wr.name = "\"Дублировать\" of the file operations replayed";
    wr.kind = TKind::Replay;
    wr.input = [this] { return src + "source.txt"; };
    wr.write = [this](const std::string& target) {
      const fs::path source = ToFsPath(target) == ToFsPath(src + "source.txt") ? ToFsPath(src + "source.txt")
                                                                               : ToFsPath(target).parent_path() / "source.txt";
      Replayed("ДУБЛИРОВАТЬ ФАЙЛ", Cp(source), target);
    };
    return wr;
  }

  // ---- The file operations by a list, the protocol ----

  const std::string kListed = "THE FILE COPIED BY THE LIST" + std::string(2000, '.');
  // The list's own folder: the file "out.txt", or a folder named as the target's folder with its
  // file "out.txt".
  std::string ListBase() const { return root + "listsrc/"; }

  // The left list of the page "Создание списков" made by hand from the files (or the folders) of
  // folder, their names relative to it.
  void BuildListByHand(const std::string& folder, bool dirs) {
    SetUpListBuildByHand(w, folder);
    ChooseItem(w->cmbListext_3, dirs ? 1 : 0);
    if (!w->cbBasePath_3->isChecked()) QTest::mouseClick(w->cbBasePath_3, Qt::LeftButton, {}, QPoint(4, w->cbBasePath_3->height() / 2));
    ASSERT_TRUE(w->cbBasePath_3->isChecked());
    QTest::mouseClick(w->bb1ListCrte_3, Qt::LeftButton);
    ASSERT_TRUE(FileLists && FileLists->Items(0).size() == 1u) << "the list was not made";
  }
  // The page "Файловые операции" with "С одним списком": the left list based on base, into out
  // (structured by the base or flat); the button pressed, "Да" to each question.
  void ListOperationByHand(QPushButton* TFormComplexEdit::*button, const std::string& base, const std::string& out,
                           bool structured, bool dirs) {
    ActivateComplexEditTab(4);
    ChooseItem(w->cmbWorkType_4, WorkOneList);
    if (!w->cbBasePath_4->isChecked()) QTest::mouseClick(w->cbBasePath_4, Qt::LeftButton, {}, QPoint(4, w->cbBasePath_4->height() / 2));
    ASSERT_TRUE(w->cbBasePath_4->isChecked());
    TypeOver(w->edInpdir_4, base);
    ChooseItem(w->cmbListext_4, dirs ? 1 : 0);
    if (!dirs) TypeOver(w->cmbInpfile_4, "*.*");
    TypeOver(w->edOutdir_4, out);
    if (w->cbBaseStrc_4->isChecked() != structured) QTest::mouseClick(w->cbBaseStrc_4, Qt::LeftButton, {}, QPoint(4, w->cbBaseStrc_4->height() / 2));
    ASSERT_EQ(w->cbBaseStrc_4->isChecked(), structured);
    TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
    QTest::mouseClick(w->*button, Qt::LeftButton);
  }
  // The same recorded in a script and replayed from the script window.
  void ListOperationReplayed(const char* command, const std::string& base, const std::string& out, bool structured,
                             bool dirs) {
    const std::string script = root + "script.txt";
    std::string bytes;
    for (const std::string& line : ListOperationLines(base, out, command, dirs, structured)) bytes += line + "\r\n";
    Put(script, bytes);
    ReplayInScriptWindow(w, script, nullptr);
  }
  // "Переписать" or "Переместить" of a list into the target's folder, by hand or replayed: of the
  // list's file "out.txt", of the list's folder named as the target's folder into that folder's
  // own folder, or of the file into the target's folder as the output tree structured by the base.
  enum class TListed { Files, Folders, Structured };
  TWriter ByList(const char* name, TKind kind, bool move, TListed listed) {
    TWriter wr{name, kind, ".txt", {}, {}, {}, {}};
    wr.room = 1500;
    wr.isOutput = [this](const std::string& bytes) { return bytes == kListed; };
    wr.lay = [this, listed](const fs::path& folder, const std::string&) {
      fs::remove_all(ToFsPath(ListBase()));
      const fs::path named = folder.has_filename() ? folder.filename() : folder.parent_path().filename();
      Put(ListBase() + (listed == TListed::Folders ? Cp(named) + "/" : std::string()) + "out.txt", kListed);
    };
    wr.write = [this, kind, move, listed](const std::string& target) {
      const bool dirs = listed == TListed::Folders;
      const fs::path at = ToFsPath(target).parent_path();
      const std::string out = Cp(dirs ? at.parent_path() : at) + "/";
      if (ByReplay(kind)) {
        ListOperationReplayed(move ? ">ПЕРЕМЕСТИТЬ" : ">ПЕРЕПИСАТЬ", ListBase(), out, listed == TListed::Structured, dirs);
        return;
      }
      BuildListByHand(ListBase(), dirs);
      ListOperationByHand(move ? &TFormComplexEdit::bb2FileOper_4 : &TFormComplexEdit::bb1FileOper_4, ListBase(), out,
                          listed == TListed::Structured, dirs);
    };
    return wr;
  }

  // "Объединить" of a list's file "part.txt" into the target, by hand (the short name typed) or
  // replayed; its own input is the listed file.
  TWriter JoinByList(TKind kind) {
    TWriter wr{kind == TKind::Save ? "\"Объединить\" by a list" : "\"Объединить\" by a list replayed", kind, ".txt",
               {}, {}, {}, {}};
    wr.room = 1500;
    wr.isOutput = [this](const std::string& bytes) { return bytes == kListed; };
    wr.input = [this] { return ListBase() + "part.txt"; };
    wr.lay = [this](const fs::path&, const std::string&) {
      fs::remove_all(ToFsPath(ListBase()));
      Put(ListBase() + "part.txt", kListed);
    };
    wr.write = [this, kind](const std::string& target) {
      const std::string out = Cp(ToFsPath(target).parent_path()) + "/";
      if (kind != TKind::Save) {
        ListOperationReplayed((">ОБЪЕДИНИТЬ: " + target).c_str(), ListBase(), out, false, false);
        return;
      }
      BuildListByHand(ListBase(), false);
      TestUi().inputs = {Cp(ToFsPath(target).filename())};
      ListOperationByHand(&TFormComplexEdit::bb4FileOper_4, ListBase(), out, false, false);
    };
    return wr;
  }

  // The page block's protocol: "Сохранить" of page 0 in the window, ">СОХРАНИТЬ ПРОТОКОЛ" replayed.
  const std::string kProtocol = [] {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "~~Строка протокола номер " + std::to_string(i) + "\r\n";
    return text;
  }();
  TWriter ProtocolSave(TKind kind) {
    TWriter wr{kind == TKind::Save ? "the page block's \"Сохранить\" of the protocol" : "\">СОХРАНИТЬ ПРОТОКОЛ\" replayed",
               kind, ".txt", {}, {}, {}, {}};
    wr.isOutput = [this](const std::string& bytes) { return bytes == kProtocol; };
    wr.lay = [this](const fs::path&, const std::string&) { Put(ProgramFile("_protoc.txt"), kProtocol); };
    if (kind != TKind::Save) wr.input = [] { return ProgramFile("_protoc.txt"); };
    wr.write = [this, kind](const std::string& target) {
      ActivateComplexEditTab(0);
      if (kind == TKind::Save) {
        TestUi().files = {target};
        TestUi().answers = {UiAnswer::Yes};
        QTest::mouseClick(w->bbSaveProt_0, Qt::LeftButton);
        return;
      }
      Put(root + "script.txt", "#[ЗАМЕНА КОНТЕКСТОВ] {1}\r\n>СОХРАНИТЬ ПРОТОКОЛ: " + target + "\r\n");
      ReplayInScriptWindow(w, root + "script.txt", nullptr);
    };
    return wr;
  }

  std::string src;
  int cases_ = 0;
  std::string trashHome_;
  std::unique_ptr<ScopedEnv> trash_;
};

// ---- The table's rows, from the door's callers ----
//
// The table itself is foundation/testing/WritersTable.cpp: every test program holds each call of
// the program's to a replacing entry to it as it is made. Here the sources are read for the calls
// no test drives, and each row must still meet a caller.

// The door's entries that replace or remove what a name leads to (foundation/FileDoor.h): the
// writers, appends, copies, moves and removals, the program's own files' entries, and the work
// files put in place (a ReplacementFile or TempOutFile made, a work file's Commit).
const std::regex kReplacingEntry(
    R"((^|[^\w.>])(WriteFileAtomic|AppendToFile|CopyFileSafely|MoveEntry|MoveOverFile|RenameReplacing|RemoveUsersFile|ShellFileOperation|DeleteFilesInTree|CopyDirTree|RemoveOwnFile|RemoveOwnFolder|RenameOwnFile|OpenOwnFileForAppending|CutOwnFile|RewriteOwnFile)\s*\(|\b(ReplacementFile|TempOutFile)\s+\w+\s*[\(\{]|<(ReplacementFile|TempOutFile)>\s*\(|(\.|->)Commit\s*\()");

// The functions of the program's sources that call a replacing entry ("file: function").
std::set<std::string> ReplacingCallers() {
  std::set<std::string> callers;
  for (const TSource& s : ReadSources(fs::path(KORVIX_DATA_DIR).parent_path())) {
    if (s.path.rfind("foundation/FileDoor", 0) == 0 || s.path == "foundation/FileIO.cpp" || s.path == "foundation/FileUtils.cpp" ||
        s.path == "foundation/ReplacementFile.cpp" || s.path == "foundation/ShellFileOperation.cpp" || s.path.find(".cpp") == std::string::npos)
      continue;
    const std::vector<TFunction> functions = Functions(s.code);
    for (std::sregex_iterator it(s.code.begin(), s.code.end(), kReplacingEntry), end; it != end; ++it) {
      const size_t at = static_cast<size_t>(it->position());
      std::string in;
      for (const TFunction& f : functions)
        if (f.begin <= at && at <= f.end) in = f.name;  // the innermost: the last that holds it
      callers.insert(s.path + ": " + in);
    }
  }
  return callers;
}

TEST(FileWritersTable, EveryCallerOfAReplacingEntryHasARow) {
  const std::set<std::string> callers = ReplacingCallers();
  ASSERT_GT(callers.size(), 20u);
  std::string missing, stale;
  for (const std::string& c : callers)
    if (std::none_of(CallerRows().begin(), CallerRows().end(), [&c](const TCallerRow& r) { return RowNames(r, c); }))
      missing += "  " + c + "\n";
  for (const TCallerRow& r : CallerRows())
    if (std::none_of(callers.begin(), callers.end(), [&r](const std::string& c) { return RowNames(r, c); }))
      stale += std::string("  ") + r.file + ": " + r.function + "\n";
  EXPECT_EQ(missing, "") << "functions that call a replacing entry of the door with no row in the table of writers:\n" << missing;
  EXPECT_EQ(stale, "") << "rows that meet no caller of a replacing entry:\n" << stale;
}

TEST_F(FileWriters, EveryWriterAgainstEveryKindOfName) {
  // The replayed duplicate's own input: the file it copies, under its own name.
  ASSERT_TRUE(WriteFileAtomic(src + "source.txt", "THE FILE DUPLICATED" + std::string(2000, '.')));
  using L = TListed;
  std::set<std::string> ran;
  for (const TWriter& writer :
       {EditorSaveAs(), EditorRtf(), TableTbl(), CodeTable(), Merge(), ProtocolSave(TKind::Save), CreateByHand(),
        DuplicateByHand(), ByList("\"Переписать\" by a list", TKind::Save, false, L::Files),
        ByList("\"Переместить\" by a list", TKind::Save, true, L::Files),
        ByList("\"Переписать\" of a list's folders", TKind::Save, false, L::Folders),
        ByList("\"Переместить\" of a list's folders", TKind::Save, true, L::Folders),
        ByList("\"Переписать\" into the output tree", TKind::Emptying, false, L::Structured), JoinByList(TKind::Save),
        CreateReplayed(), JoinByList(TKind::Replay),
        DuplicateReplayed(), ByList("\"Переписать\" by a list replayed", TKind::Replay, false, L::Files),
        ByList("\"Переместить\" by a list replayed", TKind::Replay, true, L::Files),
        ByList("\"Переписать\" of a list's folders replayed", TKind::Replay, false, L::Folders),
        ByList("\"Переместить\" of a list's folders replayed", TKind::Replay, true, L::Folders),
        ByList("\"Переписать\" into the output tree replayed", TKind::EmptyingReplay, false, L::Structured),
        ProtocolSave(TKind::ReplayTrashing)}) {
    RunWriter(writer);
    ran.insert(writer.name);
  }
  // Every caller the rows give to the table is driven here.
  for (const TCallerRow& r : CallerRows()) {
    const std::string row = r.row;
    if (row.rfind("table: ", 0) == 0) {
      EXPECT_EQ(ran.count(row.substr(7)), 1u) << r.file << ": " << r.function << " names a writer the table does not run";
    }
  }
}

}  // namespace
