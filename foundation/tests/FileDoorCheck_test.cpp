// Every file the program writes, replaces or removes goes through the one door
// (foundation/FileDoor.h). The sources of the program's folders (their tests left out) are read,
// comments and the texts of literals blanked, and two rules are held:
//   - no code outside the door's own files calls the system to write, remove, rename or copy over
//     a file: std::ofstream, fopen for writing, a QFile opened for writing, QSaveFile, QFile's or
//     QDir's removes and renames, std::filesystem's remove, remove_all, rename, copy_file,
//     unlink, rename, truncate, rmdir, an open() for writing, a library told to write a file by
//     its name, the door's own calls to the system (foundation/FileDoorCalls.h) or its mark;
//   - a door entry that replaces or removes a file without a question of its own (CopyFileSafely,
//     MoveEntry, MoveOverFile, DeleteFilesInTree, ShellFileOperation, CopyListFile,
//     RenameReplacing, RemoveUsersFile) is called only in a function that asks through the door first
//     (ConfirmReplacement, TReplacementOrTrash, the answers of a many-file operation
//     TReplacementAnswers, EmptyFolderForOutput) or that the allow-list names with why the user's
//     word is there.
// Each place that breaks a rule is named with its file, line and function; so is an entry of the
// allow-lists that no longer meets anything, so that the lists stay what the code needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/testing/SourceFunctions.h"

namespace {

namespace fs = std::filesystem;


// The door itself: the only files that call the system for a write, a removal or a rename.
const char* const kDoorFiles[] = {
    "foundation/FileDoorCalls.cpp",      // the door's own calls to the system, each marked alone
    "foundation/FileDoor.cpp",           // the door's own entries and questions
    "foundation/FileIO.cpp",             // WriteFileAtomic, AppendToFile, the temporaries
    "foundation/FileUtils.cpp",          // TempOutFile, the copies and moves, the tree walkers
    "foundation/ReplacementFile.cpp",    // the work file of an output and its journalled copy
    "foundation/ShellFileOperation.cpp"  // the shell file operation and the desktop trash
};

// Places outside the door's files that call the system themselves, each with why. A function
// named "" stands for the whole file.
struct TAllowed {
  const char* file;
  const char* function;
  const char* why;
};
const TAllowed kRawAllowed[] = {
    {"markup/TableWorkbook.cpp", "WriteTableWorkbook",
     "the workbook library writes the book under the name of an unnamed file (ReplacementFile::LibraryName), no "
     "folder's name, whose bytes then go into the work file of a ReplacementFile, which takes the file's place"},
    {"markup/TableChartReshape.cpp", "WriteParts",
     "the zip library writes the parts under the name it is given: an unnamed file's (ReplacementFile::LibraryName)"},
};

// Functions that call a door entry which replaces or removes without a question, each with why the
// user's word is there (or why no file of the user's is at stake).
const TAllowed kReplacingAllowed[] = {
    // The user's own commands, each asked in its window ("Удалить ...?", "Заменить его?") or
    // recorded by the user for its replay.
    {"lists/SingleFileOperations.cpp", "DeleteFileOper", "\"Удалить файл\": asked in the window, the user's command in a replay"},
    {"lists/SingleFileOperations.cpp", "CleanDirOper", "\"Очистить каталог\": asked in the window"},
    {"lists/SingleFileOperations.cpp", "DeleteDirOper", "\"Удалить каталог\": asked in the window"},
    {"lists/ListFileOperations.cpp", "DeleteByList", "\"Удалить\" by the list: the user's command, folders asked one by one"},
    {"lists/ListFileOperations.cpp", "FileOntoClipboard", "a move onto the clipboard removes the file once the clipboard holds it whole"},
    {"lists/ListTwoLists.cpp", "RenameCopyDirs", "a listed folder copied only to a name where nothing stands (one that stands is passed over)"},
    {"lists/ListFileCopy.cpp", "CopyListFile", "the copy of the list's operations: its callers ask before a file is replaced"},
    {"lists/ListFileCopy.cpp", "RenameListEntry", "a rename that never replaces: an existing target is refused before"},
    {"lists/DirFileOps.cpp", "", "the directory manager's F5, F6, F8 and renames: each asks in its window first"},
    {"foundation/FormSelectFile.cpp", "", "the file dialog's delete: asked in the dialog"},
    {"editor/FormShowFile2Save.cpp", "hmReNameClick", "the editor's rename: an existing file is replaced after \"Заменить его?\""},
    {"editor/StrucRec.cpp", "SaveTemp::Commit",
     "the editor's save puts the new text in the place of the file it saves: the user's \"Сохранить\" of the file the "
     "editor holds, or \"Сохранить как\" after \"Заменить его?\""},
    {"editor/FormShowFile2Save.cpp", "hmDelClick", "the editor's delete of files: each asked (\"Удалить Файл из списка ...?\")"},
    {"editor/FormShowFile2Styles.cpp", "", "the style file copied where the user chose, after \"Заменить его?\""},
    // Files the program made itself, or copies it makes under names no file of the user's holds.
    {"foundation/ProgramFolder.cpp", "", "the data files copied into the program folder only where none of that name is"},
    {"foundation/Messages.cpp", "CopyFile", "the protocols of the program folder copied over their own earlier copies"},
    {"pageblock/RunDriver.cpp", "", "the run's own work file moved to the pause's output file of the program folder"},
    {"pageblock/OutputPlacement.cpp", "",
     "a run's results and summary: names the run's own rules give (a free name beside the user's files; an output folder's "
     "results replace what lies there, as the page's output rules say)"},
    {"pageblock/WorkFiles.cpp", "KeepRunWorkFile", "the run's work file copied to a temporary of its own"},
    {"pageblock/ContinueRecord.cpp", "PutOriginalBack",
     "a continue editing a file in place again: the original from the run's own backup over the run's own result, "
     "which keeps a second name of the run's"},
    {"pageblock/ContinueRecord.cpp", "GiveResultBack",
     "the run's own result, kept under a name of the run's while its original was put back, given back its place"},
    {"editor/FormShowFile2Show.cpp", "", "a copy of the shown file under the program folder's work name"},
};

// A door entry that replaces or removes without a question, and the door's questions.
const std::regex kReplacingCall(R"((^|[^\w.>])(CopyFileSafely|MoveEntry|MoveOverFile|DeleteFilesInTree|ShellFileOperation|CopyListFile|RenameReplacing|RemoveUsersFile)\s*\()");
const std::regex kDoorQuestion(R"(\b(ConfirmReplacement|EmptyFolderForOutput)\s*\(|\b(TReplacementAnswers|TReplacementOrTrash)\b)");

// ---- The rules ----

struct TFinding {
  std::string path;
  int line = 0;
  std::string function;
  std::string what;
  std::string Text() const {
    return path + ":" + std::to_string(line) + ": " + (function.empty() ? std::string() : function + ": ") + what;
  }
};

// The statement from at on: up to its ";" or "{", at most a few lines.
std::string StatementAt(const std::string& code, size_t at) {
  const size_t end = code.find_first_of(";{", at);
  return code.substr(at, std::min<size_t>(end == std::string::npos ? code.size() - at : end - at, 600));
}

// The raw calls the first rule names: what each is, the pattern, and what the statement must
// hold besides (empty: nothing).
struct TRawCall {
  const char* what;
  std::vector<const char*> keys;  // a source holding none of these has no such call
  std::regex pattern;
  std::regex needs;
  std::regex spares;  // a statement holding this is no such call
};

const std::vector<TRawCall>& RawCalls() {
  static const std::regex none("$^");
  static const std::vector<TRawCall> calls = {
      {"std::ofstream (a file opened for writing)", {"fstream"}, std::regex(R"(\b(std::)?(ofstream|fstream)\b)"), std::regex(""), none},
      {"fopen for writing", {"fopen"}, std::regex(R"((^|[^\w.>])(std::)?fopen\s*\()"), std::regex(""), std::regex(R"(\"rb?\")")},
      {"QSaveFile", {"QSaveFile"}, std::regex(R"(\bQSaveFile\b)"), std::regex(""), none},
      {"a QFile opened for writing", {"QFile"}, std::regex(R"(\bQFile\b[^;]*\.open\s*\(|\bQFile\b[^;]*\bopen\s*\()"),
       std::regex(R"(WriteOnly|ReadWrite|Append|Truncate)"), none},
      {"QFile's or QDir's remove, rename or copy", {"QFile", "QDir", "removeRecursively"}, std::regex(R"(\bQFile::(remove|rename|copy|moveToTrash)\s*\(|\bremoveRecursively\s*\(|\bQDir\b[^;]*\.(remove|rename|rmdir)\s*\()"),
       std::regex(""), none},
      {"std::filesystem's remove, rename or copy", {"remove", "rename", "copy", "resize_file"}, std::regex(R"(\b(fs|filesystem)::(remove|remove_all|rename|copy_file|copy|copy_symlink|resize_file)\s*\()"),
       std::regex(""), none},
      {"unlink, rename, truncate or rmdir", {"unlink", "rename", "truncate", "rmdir", "creat"}, std::regex(R"((^|[^\w.>])(::|std::)?(unlink|unlinkat|rename|renameat|renameat2|truncate|ftruncate|rmdir|creat)\s*\()"),
       std::regex(""), none},
      {"remove() of a file", {"remove"}, std::regex(R"((^|[^\w.>])(::|std::)remove\s*\()"), std::regex(""), std::regex(R"(begin\s*\()")},
      {"open() for writing", {"open"}, std::regex(R"((^|[^\w.>])(::)?open(at)?\s*\()"), std::regex(R"(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)"), none},
      {"the door's own calls to the system or its mark", {"door::", "korvix_inside_file_door"},
       std::regex(R"(\bdoor::\w+\s*\(|\bkorvix_inside_file_door\b)"), std::regex(""), none},
      {"a library told to write a file by its name", {"workbook_new", "zipOpen"}, std::regex(R"(\b(workbook_new|workbook_new_opt|zipOpen|zipOpen64|zipOpen2_64)\s*\()"),
       std::regex(""), none},
  };
  return calls;
}

// The file's QFile objects opened for writing (a name declared as a QFile, then opened so).
std::vector<size_t> QFileOpensForWriting(const std::string& code) {
  std::vector<size_t> at;
  std::set<std::string> names;
  const std::regex declared(R"(\bQFile\s*\*?\s*(\w+)\s*[\(\{;=])");
  const std::regex pointer(R"(<\s*QFile\s*>\s*(\w+))");
  for (const std::regex* re : {&declared, &pointer})
    for (std::sregex_iterator it(code.begin(), code.end(), *re), end; it != end; ++it) names.insert((*it)[1].str());
  for (const std::string& name : names) {
    const std::regex opened("\\b" + name + R"(\s*(\.|->)\s*open\s*\()");
    static const std::regex writing(R"(WriteOnly|ReadWrite|Append|Truncate)");
    for (std::sregex_iterator it(code.begin(), code.end(), opened), end; it != end; ++it) {
      const size_t pos = static_cast<size_t>(it->position());
      if (std::regex_search(StatementAt(code, pos), writing)) at.push_back(pos);
    }
  }
  return at;
}

bool Listed(const TAllowed* list, size_t count, const std::string& path, const std::string& function,
            std::set<const TAllowed*>* used) {
  for (size_t i = 0; i < count; ++i) {
    const TAllowed& a = list[i];
    if (path != a.file) continue;
    const std::string f = a.function;
    // A method matches by its own name too ("TFormShowFile2::hmDelClick" by "hmDelClick").
    const bool named = function == f || function.rfind(f + "::", 0) == 0 ||
                       (function.size() > f.size() + 2 && function.compare(function.size() - f.size() - 2, f.size() + 2, "::" + f) == 0);
    if (!f.empty() && !named) continue;
    if (used) used->insert(&a);
    return true;
  }
  return false;
}

// Every place of one source that breaks a rule; the allow-list entries that met something are
// added to used.
std::vector<TFinding> Check(const TSource& s, std::set<const TAllowed*>* used = nullptr) {
  std::vector<TFinding> found;
  if (std::find(std::begin(kDoorFiles), std::end(kDoorFiles), s.path) != std::end(kDoorFiles)) return found;
  const std::vector<TFunction> functions = Functions(s.code);
  const auto functionAt = [&](size_t pos) -> const TFunction* {
    const TFunction* in = nullptr;
    for (const TFunction& f : functions)
      if (f.begin <= pos && pos < f.end && (!in || f.begin > in->begin)) in = &f;
    // The outermost function holds a lambda's call: the one the source names.
    for (const TFunction& f : functions)
      if (in && f.begin < in->begin && in->end <= f.end) in = &f;
    return in;
  };
  const auto lineAt = [&](size_t pos) { return 1 + static_cast<int>(std::count(s.code.begin(), s.code.begin() + static_cast<long>(pos), '\n')); };
  const auto add = [&](size_t pos, const std::string& what, const TAllowed* list, size_t count) {
    const TFunction* f = functionAt(pos);
    const std::string name = f ? f->name : std::string();
    if (Listed(list, count, s.path, name, used)) return;
    found.push_back({s.path, lineAt(pos), name, what});
  };
  std::set<size_t> seen;
  const auto raw = [&](size_t pos, const std::string& what) {
    if (!seen.insert(lineAt(pos)).second) return;
    add(pos, what + " outside the door", kRawAllowed, std::size(kRawAllowed));
  };
  for (const TRawCall& call : RawCalls()) {
    // Only the lines that hold one of the call's words are looked at.
    std::set<size_t> lines;
    for (const char* key : call.keys)
      for (size_t at = s.code.find(key); at != std::string::npos; at = s.code.find(key, at + 1))
        lines.insert(s.code.rfind('\n', at) == std::string::npos ? 0 : s.code.rfind('\n', at) + 1);
    for (const size_t start : lines) {
      const size_t stop = s.code.find('\n', start);
      const std::string line = s.code.substr(start, (stop == std::string::npos ? s.code.size() : stop) - start);
      for (std::sregex_iterator it(line.begin(), line.end(), call.pattern), end; it != end; ++it) {
        const size_t pos = start + static_cast<size_t>(it->position());
        const std::string statement = StatementAt(s.code, pos);
        const std::string original = s.text.substr(pos, statement.size());
        if (!std::regex_search(statement, call.needs)) continue;
        if (std::regex_search(original, call.spares)) continue;
        raw(pos, call.what);
      }
    }
  }
  if (s.code.find("QFile") != std::string::npos)
    for (const size_t pos : QFileOpensForWriting(s.code)) raw(pos, "a QFile opened for writing");
  std::vector<std::pair<size_t, std::string>> calls;
  for (const char* name : {"CopyFileSafely", "MoveEntry", "MoveOverFile", "DeleteFilesInTree", "ShellFileOperation",
                           "CopyListFile", "RenameReplacing", "RemoveUsersFile"})
    for (size_t at = s.code.find(name); at != std::string::npos; at = s.code.find(name, at + 1)) {
      const size_t from = at == 0 ? 0 : at - 1;
      std::smatch m;
      const std::string piece = s.code.substr(from, std::string(name).size() + 40);
      if (std::regex_search(piece, m, kReplacingCall) && m.position(2) == static_cast<long>(at - from))
        calls.emplace_back(at, m[2].str());
    }
  for (const auto& [pos, callee] : calls) {
    const TFunction* f = functionAt(pos);
    if (!f) continue;  // a declaration
    const std::string body = s.code.substr(f->begin, f->end - f->begin);
    if (std::regex_search(body, kDoorQuestion)) continue;
    add(pos,
        "calls " + callee +
            ", which replaces or removes a file without a question, and neither asks first (ConfirmReplacement) nor "
            "stands in the allow-list with why the user's word is there",
        kReplacingAllowed, std::size(kReplacingAllowed));
  }
  return found;
}

TEST(FileDoorCheck, NoCodeOutsideTheDoorWritesReplacesOrRemovesAFile) {
  const std::vector<TSource> sources = ReadSources(fs::path(KORVIX_DATA_DIR).parent_path());
  ASSERT_GT(sources.size(), 300u);
  std::set<const TAllowed*> used;
  std::string report;
  for (const TSource& s : sources)
    for (const TFinding& f : Check(s, &used)) report += f.Text() + "\n";
  EXPECT_EQ(report, "");
  std::string stale;
  for (const TAllowed* list : {std::begin(kRawAllowed), std::begin(kReplacingAllowed)}) {
    const size_t count = list == std::begin(kRawAllowed) ? std::size(kRawAllowed) : std::size(kReplacingAllowed);
    for (size_t i = 0; i < count; ++i)
      if (!used.count(&list[i])) stale += std::string(list[i].file) + " " + list[i].function + "\n";
  }
  EXPECT_EQ(stale, "") << "allow-list entries that meet nothing any more";
}

// The check over pieces of code as they would stand in the sources: each writer that bypasses the
// door is found and named by its function; what only looks like one is not.
TEST(FileDoorCheck, FindsEachWriterThatBypassesTheDoor) {
  const struct {
    const char* what;
    const char* path;
    const char* code;
    const char* found;  // the start of the finding's text after "path:line: ", empty: nothing found
  } cases[] = {
      {"the output folder emptied with no question", "pageblock/PageRun.cpp",
       "Prepared ClearWorkDir(const std::string& workDir, const std::string& baseDir) {\n"
       "  if (Trim(workDir).empty()) return Prepared::Yes;\n"
       "  switch (DeleteFilesInTree(AddBackslash(Trim(workDir)), \"*\", -1, false)) {\n"
       "    case FileOpResult::Done: return Prepared::Yes;\n"
       "  }\n"
       "  if (Ui().Ask(Lines2(\"Очистить каталог записи не удалось\", \"Продолжить?\"), \"Korvix\", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes) return Prepared::Yes;\n"
       "  return Prepared::No;\n"
       "}\n",
       "ClearWorkDir: calls DeleteFilesInTree"},
      {"the output folder emptied through the door", "pageblock/PageRun.cpp",
       "Prepared ClearWorkDir(const std::string& workDir, const std::string& baseDir) {\n"
       "  switch (EmptyFolderForOutput(AddBackslash(Trim(workDir)), told)) {\n"
       "    case TEmptied::Done: return Prepared::Yes;\n"
       "  }\n"
       "  return Prepared::No;\n"
       "}\n",
       ""},
      {"a duplicate over the user's file with no question", "lists/SingleFileOperations.cpp",
       "void DuplicateFileOper(TFileOperPage& page, const std::string& scriptName) {\n"
       "  const std::string target = FolderOf(path) + name;\n"
       "  if (name.empty() || !FileExists(path) || CopyListFile(path, target, false) != TListFileCopy::Done) {\n"
       "    Message(\"Не удалось отдублировать файл\", path, 2);\n"
       "  }\n"
       "}\n",
       "DuplicateFileOper: calls CopyListFile"},
      {"a duplicate asked about first", "lists/SingleFileOperations.cpp",
       "void DuplicateFileOper(TFileOperPage& page, const std::string& scriptName) {\n"
       "  if (!name.empty() && !ConfirmReplacement(target)) return;\n"
       "  if (CopyListFile(path, target, false) != TListFileCopy::Done) return;\n"
       "}\n",
       ""},
      {"the list's folders merged into the output folder's with no question", "lists/ListFileOperations.cpp",
       "void CopyMoveDirs(TFileOperPage& page, TFileOperFrame& frame, int column, const std::string& base, bool move) {\n"
       "  for (const std::string& dir : work) {\n"
       "    const bool ok = ShellFileOperation(move ? ShellMove : ShellCopy, NameList(dir), NameList(page.OutDir), false,\n"
       "                                       page.RecycleBin);\n"
       "  }\n"
       "}\n",
       "CopyMoveDirs: calls ShellFileOperation"},
      {"the list's folders merged, each file asked about", "lists/ListFileOperations.cpp",
       "void CopyMoveDirs(TFileOperPage& page, TFileOperFrame& frame, int column, const std::string& base, bool move) {\n"
       "  TReplacementAnswers answers;\n"
       "  for (const std::string& dir : work) {\n"
       "    const bool ok = ShellFileOperation(move ? ShellMove : ShellCopy, NameList(dir), NameList(page.OutDir), answers);\n"
       "  }\n"
       "}\n",
       ""},
      {"the list page's output tree emptied with no question", "lists/FileOperPage.cpp",
       "bool PrepareListOutputTree(TFileOperPage& page) {\n"
       "  if (!page.KeepOldOutput && DirExists(page.OutDir) &&\n"
       "      DeleteFilesInTree(page.OutDir, \"*\", 0, page.RecycleBin, &page.OutputCleaned) != FileOpResult::Done)\n"
       "    return false;\n"
       "  return CopyDirStructure(page.InpDir, page.OutDir) == FileOpResult::Done;\n"
       "}\n",
       "PrepareListOutputTree: calls DeleteFilesInTree"},
      {"the protocol copied over the named file with no question", "pageblock/PageCommands.cpp",
       "bool CopyProtocolFile(const std::string& protocol, const std::string& target) {\n"
       "  if (!CopyFileSafely(from, to, ec)) return false;\n"
       "  return true;\n"
       "}\n",
       "CopyProtocolFile: calls CopyFileSafely"},
      {"a merge's output renamed onto the user's file", "typeset/PdfMerge.cpp",
       "struct TMergeRun {\n"
       "  bool PutInPlace(std::string& why) {\n"
       "    if (std::rename(Output.c_str(), Target.c_str()) == 0) return true;\n"
       "    return false;\n"
       "  }\n"
       "};\n",
       "TMergeRun::PutInPlace: unlink, rename, truncate or rmdir outside the door"},
      {"a merge's work file removed", "typeset/PdfMerge.cpp",
       "void Remove(const fs::path& output) {\n  std::error_code err;\n  fs::remove(output, err);\n}\n",
       "Remove: std::filesystem's remove, rename or copy outside the door"},
      {"a stream written", "editor/Somewhere.cpp", "void Save() {\n  std::ofstream out(ToFsPath(name), std::ios::binary);\n}\n",
       "Save: std::ofstream"},
      {"a QFile opened for writing", "markup/Somewhere.cpp",
       "bool Save(const QString& name) {\n  QFile file(name);\n  if (!file.open(QIODevice::WriteOnly)) return false;\n  return true;\n}\n",
       "Save: a QFile opened for writing"},
      {"an open() for writing over two lines", "pageblock/Somewhere.cpp",
       "int Open(const char* p) {\n  return ::open(p,\n                O_WRONLY | O_CREAT, 0644);\n}\n", "Open: open() for writing"},
      {"fopen for appending", "compare/Somewhere.cpp", "void F() {\n  FILE* f = std::fopen(name, \"ab\");\n}\n",
       "F: fopen for writing"},
      // The door's mark is made only by the door's own calls (foundation/FileDoorCalls.h).
      {"a door's call made outside the door", "markup/Somewhere.cpp",
       "bool F(const fs::path& p) {\n  return door::Unlink(p) == 0;\n}\n", "F: the door's own calls to the system or its mark"},
      {"the door's mark held by hand", "editor/Somewhere.cpp",
       "void F() {\n  const TMark mark(korvix_inside_file_door);\n  Write();\n}\n",
       "F: the door's own calls to the system or its mark"},
      // What only looks like a writer.
      {"a comment about a removal", "editor/Somewhere.cpp", "// fs::remove(file) would lose it\nvoid F() {}\n", ""},
      {"a text that names a call", "editor/Somewhere.cpp", "void F() {\n  Say(\"unlink(x) failed\");\n}\n", ""},
      {"a picture saved into memory", "markup/Somewhere.cpp",
       "bool F(QImage& image) {\n  QBuffer buffer(&bytes);\n  buffer.open(QIODevice::WriteOnly);\n  return image.save(&buffer);\n}\n", ""},
      {"std::remove over a list", "foundation/Somewhere.cpp",
       "void F(std::vector<int>& v) {\n  v.erase(std::remove(v.begin(), v.end(), 0), v.end());\n}\n", ""},
      {"fopen for reading", "compare/Somewhere.cpp", "void F() {\n  FILE* f = std::fopen(name, \"rb\");\n}\n", ""},
      {"open() for reading", "compare/Somewhere.cpp", "int F(const char* p) {\n  return ::open(p, O_RDONLY | O_CLOEXEC);\n}\n", ""},
      {"a member called rename", "lists/Somewhere.cpp", "void F(TList& l) {\n  l.rename(1, \"x\");\n}\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TFinding> found = Check(Blanked(c.path, c.code));
    if (*c.found == '\0') {
      EXPECT_TRUE(found.empty()) << (found.empty() ? std::string() : found[0].Text());
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? std::string("nothing found") : found[0].Text());
    const std::string text = found[0].Text();
    const std::string after = text.substr(text.find(": ", text.find(':') + 1) + 2);
    EXPECT_EQ(after.rfind(c.found, 0), 0u) << text;
    EXPECT_EQ(found[0].path, c.path);
  }
}

}  // namespace
