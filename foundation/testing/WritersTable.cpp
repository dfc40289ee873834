// The table of the program's writers and its watch in the test programs (WritersTable.h).
#include "foundation/testing/WritersTable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <source_location>
#include <utility>

#include "foundation/FileDoor.h"
#include "foundation/testing/SourceFunctions.h"

namespace fs = std::filesystem;

namespace {

// A row holds a source, a function in it and the reason its writes are in order. Heard looks a
// call up by the first two, so a function renamed or moved to another source needs its row changed
// with it, or the tests that reach its call fail. The word that opens the reason sorts the row.
// Heard acts on "asks: " alone, which here stands only at CommitOrRaise: such a caller may go over
// a file that stands only after a yes for that file. For rows with another opening word, Heard is
// content that the row exists.
const std::vector<TCallerRow> kCallerRows = {
    {"app/shot/WindowShot.cpp", "ShowCompareSample", "own: the screenshot tool's sample files in its own program folder"},
    {"app/shot/WindowShot.cpp", "ShowWindow", "own: the screenshot tool's sample files in its own program folder"},
    {"app/shot/WindowShot.cpp", "WriteSpecExamples", "own: the screenshot tool's sample files in its own program folder"},
    {"compare/CompareProtocol.cpp", "TProtocolOut::Flush", "own: the work protocol of the program folder, cut back to what it held before a write that failed"},
    {"compare/CompareProtocol.cpp", "TProtocolOut::TProtocolOut", "own: the work protocol of the program folder, appended to"},
    {"compare/EditorSearch.cpp", "TakeRewrittenText", "own: the search's work file, which the program wrote"},
    {"compare/FormMatchFiles.cpp", "TFormMatchFiles::PrepareSearchFragment", "own: the comparison's fragment file of the program folder"},
    {"context/BlockEdit.cpp", "ExecBlockEdit", "asked: the block functions' files the user's context table names, written by the user's own table"},
    {"context/BlockEdit.cpp", "MakeEmpty", "asked: the block functions' files the user's context table names, written by the user's own table"},
    {"context/BlockFile.cpp", "WriteTarget", "asked: the block functions' files the user's context table names, written by the user's own table"},
    {"context/BlockFuncReference.cpp", "ChooseBlockFuncTopic", "own: the reference's exchange file of the program folder"},
    {"context/BlockOper.cpp", "ParseRanges", "own: a range file of the block functions, made empty where none stands (nothing is replaced)"},
    {"context/BlockStores.cpp", "CutRunOutput", "own: the run's own output, cut back to what it holds of this result"},
    {"context/ContextTableFile.cpp", "SaveContextTable", "asked: the query file the user named in the page block (its save dialog asks)"},
    {"context/LineRanges.cpp", "CopyLinesToResult", "command: the run's own output cut back, and the result file the user's context table names appended to"},
    {"editor/BinaryTools.cpp", "ExportByteRange", "asked: the byte range's file chosen in the save dialog, which asks"},
    {"editor/FormShowFile2Block.cpp", "TFormShowFile2::hmAsgnCntxtClick", "own: the context table's exchange file of the program folder"},
    {"editor/FormShowFile2Save.cpp", "TFormShowFile2::ReleaseEditor", "own: the work protocol copied to the file its own dialog chose"},
    {"editor/FormShowFile2Save.cpp", "TFormShowFile2::KeepChangesOfReplacedFile", "own: a recovery file the program made beside the replaced file, which did not read back whole"},
    {"editor/FormShowFile2Save.cpp", "TFormShowFile2::aNewExecute", "asked: \"Новый файл\" makes its file where none stands"},
    {"editor/FormShowFile2Save.cpp", "TFormShowFile2::hmDelClick", "asked: \"Удалить Файл из списка ...?\""},
    {"editor/FormShowFile2Save.cpp", "TFormShowFile2::hmReNameClick", "asked: \"Заменить его?\""},
    {"editor/FormShowFile2Show.cpp", "TFormShowFile2::hmShowFmtKorvixClick", "own: a copy of the shown file under the program folder's work name"},
    {"editor/FormShowFile2Spell.cpp", "TFormShowFile2::aOrfPrExecute", "asked: the spelling protocol chosen in the save dialog, which asks"},
    {"editor/FormShowFile2Styles.cpp", "TFormShowFile2::InsertListMarkerImage", "own: the list marker's picture of the program folder"},
    {"editor/FormTranslateText.cpp", "TFormTranslateText::SaveMemoAsked", "asked: the translation saved where the save dialog, which asks, chose"},
    {"editor/FormTranslateText.cpp", "TFormTranslateText::bbToFileClick", "command: the translation appended to the file the user chose to add it to"},
    {"editor/QueryFileLinks.cpp", "CopyQueryFile", "own: the query's copy for the editor in the program folder"},
    {"editor/SpellService.cpp", "RunBatchSpellCheck", "own: the spelling protocol of the program folder"},
    {"editor/StrucRec.cpp", "SaveEditorFile", "table: the editor's \"Сохранить как\""},
    {"editor/StrucRec.cpp", "SaveTemp::Commit", "table: the editor's \"Сохранить как\""},
    {"editor/StrucRec.cpp", "SaveTemp::SaveTemp", "table: the editor's \"Сохранить как\""},
    {"editor/StyleTags.cpp", "WriteFormatResource", "asked: the format resource saved where the save dialog, which asks, chose"},
    {"editor/TranslateText.cpp", "Cut", "own: the translation's work portions in the temporary folder"},
    {"foundation/ArchiveFile.cpp", "SaveArchiveCellFile", "asked: the archive's save dialog asks; a replay gives the earlier file to the trash (UsersWordReplay.EveryReplayedSaveGivesTheEarlierFileToTheTrashAndARefusalFailsTheReplay)"},
    {"foundation/ArchiveFile.cpp", "SaveArchiveFile", "asked: the archive's save dialog asks; a replay gives the earlier file to the trash (UsersWordReplay.EveryReplayedSaveGivesTheEarlierFileToTheTrashAndARefusalFailsTheReplay)"},
    {"foundation/FileSplitJoin.cpp", "CommitOrRaise", "asks: a part of a split over a file that stands, asked about as the other file operations ask (TReplacementAnswers, CommitPart)"},
    {"foundation/FileSplitJoin.cpp", "JoinFiles", "table: \"Объединить\" by a list"},
    {"foundation/FileSplitJoin.cpp", "NewPart", "own: a part's work file, a temporary of the program's beside it (put in place by CommitOrRaise)"},
    {"foundation/FormSelectFile.cpp", "TFormSelectFile::bbClearDirClick", "asked: the file dialog's clearing of a folder, asked in the dialog"},
    {"foundation/FormSelectFile.cpp", "TFormSelectFile::bbDeleteDirClick", "asked: the file dialog's delete of a folder, asked in the dialog"},
    {"foundation/FormShowFile1.cpp", "TFormShowFile1::pmSaveClick", "asked: the viewer's save of the file it shows, the user's own \"Сохранить\""},
    {"foundation/FormShowFile1.cpp", "TFormShowFile1::pmPrntClick", "command: a print to the file the printer's own set-up names"},
    {"foundation/IniFile.cpp", "TIniFile::UpdateFile", "own: the settings file of the program folder"},
    {"foundation/Messages.cpp", "CopyFile", "own: the protocols of the program folder copied over their own earlier copies"},
    {"foundation/Messages.cpp", "ProtocolAppender::Append", "own: the protocols of the program folder, appended to (and cut back after a write that failed)"},
    {"foundation/Messages.cpp", "ProtocolThere", "own: the work protocol of the program folder"},
    {"foundation/Messages.cpp", "RemoveFile", "own: a protocol of the program folder"},
    {"foundation/Messages.cpp", "WriteScriptProtocol", "own: the script protocol of the program folder"},
    {"foundation/ProgramFolder.cpp", "CopyListed", "own: the data files copied into the program folder where none of that name is"},
    {"foundation/ProgramFolder.cpp", "CopyMissing", "own: the data files copied into the program folder where none of that name is"},
    {"foundation/QueryLists.cpp", "EditorBookmarkNames", "own: the editor's exchange file it wrote for the program"},
    {"foundation/Startup.cpp", "ArmTestQuit", "own: the screen picture a test asks for by KORVIX_SCREENSHOT"},
    {"foundation/Startup.cpp", "SecondStartListener::Listen", "own: the program's socket in the program folder (a stale one, the user's own)"},
    {"foundation/Startup.cpp", "SecondStartListener::~SecondStartListener", "own: the program's socket in the program folder"},
    {"foundation/StringList.cpp", "TStringList::SaveToFile", "own: the lists the program keeps in its folder (histories, glossaries)"},
    {"foundation/TextView.cpp", "SaveViewedText", "asked: the text viewer's \"Сохранить\" of the file it shows, the user's own command"},
    {"foundation/UiPort.cpp", "QueuedUiPort::Record", "own: the queued port's record of what it was shown, the file its replay or test names for it"},
    {"foundation/UnsavedWork.cpp", "KeepInRecoveryFile", "own: a recovery file the program made, which did not read back whole"},
    {"foundation/UnsavedWork.cpp", "KeepRecoveryBytes", "own: a recovery file beside the work, under a name of the program's"},
    {"foundation/UnsavedWork.cpp", "OfferRecoveredWork", "command: a recovery file the user chose to delete (\"Удалить файл ... ?\")"},
    {"foundation/UnsavedWork.cpp", "RememberRecovered", "own: the program's list of the recovery files in the desktop's state folder, appended to"},
    {"foundation/UnsavedWork.cpp", "SaveWorkTextAs", "asked: the unsaved work saved where the save dialog, which asks, chose"},
    {"foundation/UnsavedWork.cpp", "Unlist", "own: the program's list of the recovery files the settings could not take"},
    {"lists/ArchiveCommand.cpp", "PlaceExtractedFiles", "asked: the archiver's extraction, each file that stands asked through the door's answers (ArchiverWindowTest.AnExtractionAsksBeforeItReplacesTheUsersFile)"},
    {"lists/DirFileOps.cpp", "CopyLoop", "asked: the directory manager's F5, asked in its window"},
    {"lists/DirFileOps.cpp", "CopyOrMoveDirectory", "asked: the directory manager's F5 and F6, asked in its window"},
    {"lists/DirFileOps.cpp", "DeleteDirTree", "asked: the directory manager's F8, asked in its window"},
    {"lists/DirFileOps.cpp", "DeleteLoop", "asked: the directory manager's F8, asked in its window"},
    {"lists/DirFileOps.cpp", "RenameListFile", "asked: the directory manager's rename, asked in its window"},
    {"lists/FileLists.cpp", "SaveFileList", "asked: the list's save dialog asks; a replay gives the earlier file to the trash (UsersWordReplay.EveryReplayedSaveGivesTheEarlierFileToTheTrashAndARefusalFailsTheReplay)"},
    {"lists/FormDirFileOper.cpp", "TFormDirFileOper::DropPendingFile", "own: the empty file this window made under its placeholder name"},
    {"lists/ListFileCopy.cpp", "CopyListFile", "table: \"Переписать\" by a list"},
    {"lists/ListFileCopy.cpp", "RenameListEntry", "asked: a rename that never replaces: an existing target is refused before"},
    {"lists/ListFileOperations.cpp", "CopyMoveDirs", "table: \"Переписать\" of a list's folders"},
    {"lists/ListFileOperations.cpp", "DeleteByList", "asked: \"Удалить\" by the list, the user's command, folders asked one by one"},
    {"lists/ListFileOperations.cpp", "FileOntoClipboard", "asked: a move onto the clipboard removes the file once the clipboard holds it whole"},
    {"lists/ListFileOperations.cpp", "JoinByList", "own: the joined clipboard file of the program folder"},
    {"lists/ListSplitExtn.cpp", "ChangeListExtensions", "asked: \"Изменить расширение\" asks for each file that stands (SplitExtn.ExistingTargets)"},
    {"lists/ListTwoLists.cpp", "MergeListLines", "asked: the merged lines' file, asked before it is replaced"},
    {"lists/ListTwoLists.cpp", "RenameCopyDirs", "asked: a listed folder copied only to a name where nothing stands"},
    {"lists/ProcessStart.cpp", "TProcessOutput::TProcessOutput", "own: a started program's output file, named only while it is made"},
    {"lists/SingleFileOperations.cpp", "CleanDirOper", "asked: \"Очистить каталог\", asked in the window"},
    {"lists/SingleFileOperations.cpp", "CreateFileOper", "table: \"Создать\" of the file operations"},
    {"lists/SingleFileOperations.cpp", "DeleteDirOper", "asked: \"Удалить каталог\", asked in the window"},
    {"lists/SingleFileOperations.cpp", "DeleteFileOper", "asked: \"Удалить файл\", asked in the window, the user's command in a replay"},
    {"markup/FormDemoBrowser.cpp", "DropDocFolder", "own: the folder the program made for a converted document's page"},
    {"markup/FormUTableFiles.cpp", "TFormUTable::ImportTableFromExcel", "own: the conversion's work folder in the temporary folder"},
    {"markup/LegacyWorkbook.cpp", "MakeLegacyWorkFolder", "own: the work folders of conversions whose programs are gone"},
    {"markup/MarkupCommands.cpp", "ShownFile", "own: the export to show, a work file of the program folder"},
    {"markup/MarkupExportDoc.cpp", "WriteExportFile", "table: the editor's \"Сохранить как Rtf\" (Alt+W)"},
    {"markup/MarkupHtml.cpp", "WriteTableHtml", "command: the table added to the document the user names for it (a new document is written by WriteExportFile)"},
    {"markup/MarkupRtf.cpp", "WriteTableRtf", "command: the table added to the document the user names for it (a new document is written by WriteExportFile)"},
    {"markup/TableChart.cpp", "WriteTableChartWorkbook", "own: the flat chart's work file beside the book, a temporary of the program's"},
    {"markup/TableChartReshape.cpp", "ReshapeWorkbookCharts", "asked: the workbook chosen in the save dialog, which asks"},
    {"markup/TableFile.cpp", "WriteFileTable", "table: the table editor's \"Сохранить как Tbl\""},
    {"markup/TableText.cpp", "SaveTableCells", "asked: the table's text chosen in the save dialog, which asks"},
    {"markup/TableWorkbook.cpp", "WriteTableWorkbook", "asked: the workbook chosen in the save dialog, which asks"},
    {"pageblock/ContinueRecord.cpp", "BeginDoneRecord", "own: the record of a continue in the program folder"},
    {"pageblock/ContinueRecord.cpp", "RemoveDoneRecord", "own: the record of a continue in the program folder"},
    {"pageblock/ContinueRecord.cpp", "TakeUpDoneRecord", "own: the run's own results kept aside by the record taken up"},
    {"pageblock/ContinueRecord.cpp", "GiveResultBack", "own: the run's own result given back its place from the name the run kept it under (StoppedContinues.AContinueFromAChosenFileEditsFromTheOriginals)"},
    {"pageblock/ContinueRecord.cpp", "PutOriginalBack", "asked: the user's continue from a chosen file puts the original from the run's backup over the run's own result (StoppedContinues.AContinueFromAChosenFileEditsFromTheOriginals)"},
    {"pageblock/ContinueRecord.cpp", "RecordFileFinished", "own: the run's own result kept aside while its original was put back"},
    {"pageblock/ContinueRecord.cpp", "RemoveAsidesOf", "own: the run's own results kept aside by a continue's record"},
    {"pageblock/FormComplexEdit.cpp", "TFormComplexEdit::FormCloseQuery", "asked: the protocol saved at the close where the save dialog, which asks, chose"},
    {"pageblock/FormComplexEditScript.cpp", "TUserTableKeep::PutBack", "own: the user code table put back as it was before a replay changed it"},
    {"pageblock/FormScriptCycle.cpp", "TFormScriptCycle::SaveScript", "own: the script being recorded, which the loop designer writes"},
    {"pageblock/FormTabUser.cpp", "TFormTabUser::WriteTableText", "table: the code-table editor's \"Сохранить\""},
    {"pageblock/LineIO.cpp", "CutFinalLineEnd", "own: the run's own work file"},
    {"pageblock/LineIO.cpp", "TRunOutput::Create", "own: the run's own work file, made fresh"},
    {"pageblock/LineIO.cpp", "TRunOutput::OpenAppend", "own: the run's own work file, appended to"},
    {"pageblock/OutputPlacement.cpp", "CopyIntoPlace", "asked: the summary file and the clipboard's text by the output rules; an earlier entry of the output folder goes to the trash first, a link never followed (UsersWordReplay.ALinkInTheOutputFolderIsTheFoldersEntryNeverAWayOut)"},
    {"pageblock/OutputPlacement.cpp", "PlaceOnto", "asked: a run's results by the output rules; a file open in the program asked about (UsersWordByHand.ARunAsksBeforeItReplacesAFileOpenInTheEditor), a file the trash could not take kept (UsersWordReplay.AFileTheTrashCannotTakeIsNeverWrittenOver)"},
    {"pageblock/PageCommands.cpp", "CopyProtocolFile", "table: the page block's \"Сохранить\" of the protocol"},
    {"pageblock/PageContinue.cpp", "ContinuePageRun", "own: the summary file of a continue in the program folder"},
    {"pageblock/PageRun.cpp", "PrepareEditSession", "own: the run's exchange files of the program folder"},
    {"pageblock/PageRun.cpp", "PrepareWorkDir", "table: \"Переписать\" into the output tree"},
    {"pageblock/PageRun.cpp", "RemoveFile", "own: the run's exchange files of the program folder"},
    {"pageblock/PageRun.cpp", "StartPageRun", "own: the run's exchange files of the program folder"},
    {"pageblock/PauseFiles.cpp", "SpendPause", "own: the pause's files of the program folder"},
    {"pageblock/PauseRecord.cpp", "CommitPause", "own: the pause's parts and its manifest renamed into place in the program folder"},
    {"pageblock/PauseRecord.cpp", "PauseBytesPart", "own: a part of the pause, written under its staged name in the program folder"},
    {"pageblock/RunDriver.cpp", "Session::EndByUser", "own: the run's own work file moved to the pause's output file of the program folder"},
    {"pageblock/RunDriver.cpp", "Session::EndFile", "own: the run's own work file, marked as begun"},
    {"pageblock/ScriptEditor.cpp", "SaveScriptFile", "asked: the script saved where the save dialog, which asks, chose"},
    {"pageblock/ScriptRun.cpp", "RemoveProgramQuqu", "own: the run's work file of the program folder"},
    {"pageblock/ScriptWriter.cpp", "AppendBytes", "own: the script being recorded"},
    {"pageblock/ScriptWriter.cpp", "BeginScriptRecording", "asked: a script that holds anything, asked about by name (ScriptEditTest.ANewRecordingEmptiesTheUsersScriptOnlyOnYes)"},
    {"pageblock/ScriptWriter.cpp", "ExtendLastScriptLine", "own: the script being recorded"},
    {"pageblock/SelfTest.cpp", "MoveProgramFile", "own: the self-test's files of the program folder"},
    {"pageblock/SelfTest.cpp", "RemoveProgramFile", "own: the self-test's files of the program folder"},
    {"pageblock/SelfTest.cpp", "RunSeries", "own: the self-test's files of the program folder"},
    {"pageblock/SelfTest.cpp", "TSelfTestReport::SaveAsProtocol", "own: the work protocol of the program folder"},
    {"pageblock/UserCodeTable.cpp", "WriteUserCodeTable", "own: the user code table of the program folder"},
    {"pageblock/WorkFiles.cpp", "KeepRunWorkFile", "own: the run's work file kept under a name of its own"},
    {"pageblock/WorkFiles.cpp", "RemoveRunWorkFile", "own: the run's work file"},
    {"typeset/MathClipboard.cpp", "WriteFormulaArchive", "own: the formula archive of the program folder"},
    {"typeset/PdfMerge.cpp", "TMergeRun::ChooseOutput", "table: the PDF merge"},
    {"typeset/PdfMerge.cpp", "TMergeRun::PutInPlace", "table: the PDF merge"},
    {"typeset/SpecPdf.cpp", "WriteSpecPdfFile", "asked: the PDF chosen in the save dialog, which asks (SpecSetPdfWiring)"},
    {"typeset/SpecPrinter.cpp", "TSpecPrinter::Begin", "asked: a print to a file chosen in the print dialog, which asks (PrintToAFile)"},
    {"typeset/SpecPrinter.cpp", "TSpecPrinter::EndWorkFile", "asked: a print to a file chosen in the print dialog, which asks (PrintToAFile)"},
    {"typeset/SpecPrinter.cpp", "WhyFileCut", "own: the printer's own work file, written on to tell why it was cut"},
    {"typeset/TextPrint.cpp", "TPdfTextPrinter::End", "own: the PDF printer that stands in for a printer writes the one file it was made for"},
    {"typeset/TextPrint.cpp", "TPdfTextPrinter::Open", "own: the PDF printer that stands in for a printer writes the one file it was made for"},
};

// The door's own files: a call of an entry from one is the door working for its caller.
const char* const kDoorFiles[] = {"foundation/FileDoor.cpp", "foundation/FileDoorCalls.cpp", "foundation/FileIO.cpp",
                                  "foundation/FileUtils.cpp", "foundation/ReplacementFile.cpp",
                                  "foundation/ShellFileOperation.cpp"};

// The source of a call as the table names it ("editor/StrucRec.cpp"); empty for a file outside the
// program's folders or of the tests (a test's own fixtures are no writer of the program's).
std::string ProgramSource(const char* file) {
  // The compiler names a source as the build gave it: from the source folder, or from the build
  // folder below it ("../foundation/FileIO.cpp").
  const std::string root = KORVIX_SOURCE_DIR "/";
  // Two spellings lead to the same short name. With the source folder "/work/korvix", both
  // "/work/korvix/editor/StrucRec.cpp" and "../editor/StrucRec.cpp" come out as
  // "editor/StrucRec.cpp", the form the rows use.
  std::string f = file;
  // Asking rfind for a match at position 0 tests for a prefix without searching the rest of the
  // text. The root ends in a slash, so a neighbouring folder whose name merely begins like the
  // source folder's is not taken for it.
  if (f.rfind(root, 0) == 0) {
    f.erase(0, root.size());
  } else {
    while (f.rfind("../", 0) == 0) f.erase(0, 3);
    // What still begins with a slash after this lies outside the source folder, such as a system
    // or library header whose inline code made the call. The empty result tells Heard to pass the
    // call over.
    if (f.empty() || f[0] == '/') return {};
  }
  // The slash added to each folder keeps whole names apart: "app/" fits "app/shot/WindowShot.cpp"
  // but not a folder called "apple". The list is the one the source checks read, so a folder added
  // to kSourceFolders is watched here too, and one left out of it is not heard at all.
  if (std::none_of(std::begin(kSourceFolders), std::end(kSourceFolders),
                   [&f](const char* folder) { return f.rfind(std::string(folder) + "/", 0) == 0; }))
    return {};
  // These names count at any depth below a program folder, so "foundation/testing/TestSupport.cpp"
  // is dropped by its "/testing/". They are the same three folder names that ReadSources passes
  // over; a change to one list belongs in the other, or the two would disagree about what is
  // program code.
  for (const char* test : {"/tests/", "/testing/", "/display/"})
    if (f.find(test) != std::string::npos) return {};
  if (f.rfind("fuzz/", 0) == 0 || f.rfind("bench/", 0) == 0) return {};
  // What is left is a path relative to the source folder with forward slashes. RowNames compares
  // it with a row's file letter by letter.
  return f;
}

// The function of a call as the table names it, from the compiler's name of it: its return type,
// parameters and anonymous namespaces left out, a lambda's own function for the lambda
// ("bool {anonymous}::SaveTemp::Commit(...)" is "SaveTemp::Commit").
std::string FunctionName(const char* signature) {
  // The steps below follow the way GCC writes a function's name. They cut from the right first
  // (template arguments, then parameters) and from the left afterwards (the return type), so that
  // the search for the last blank cannot stop at one inside the parameter list.
  std::string s = signature;
  // GCC puts a template's arguments behind the signature: "void Put(T) [with T = int]" is cut to
  // "void Put(T)" here, so every instance of a template goes by one name.
  if (const size_t with = s.find(" [with "); with != std::string::npos) s.erase(with);
  // Depth counts the open angle brackets, so that a parenthesis inside template arguments is not
  // taken for the start of the parameters. In "std::function<void()> Make(int)" the first "(" is
  // met at depth 1 and passed over; the one after "Make" is met at depth 0 and ends the name.
  int depth = 0;
  // A name with no parameter list keeps this value, and the erase below then removes nothing.
  size_t paren = s.size();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') ++depth;
    if (s[i] == '>') --depth;
    // The first parenthesis at depth 0 is also what gives a lambda the name of the function around
    // it: in "void Save()::<lambda(int)>" the cut falls after "Save", and the lambda's own part
    // goes with the rest. A write made inside a callback is therefore looked up under the function
    // that wrote the callback.
    if (s[i] == '(' && depth == 0) {
      paren = i;
      break;
    }
  }
  // From here on the text holds the return type, if there is one, and the qualified name.
  s.erase(paren);
  depth = 0;
  // A constructor or destructor has no return type and so no blank before its name; start then
  // stays 0 and the whole text is kept, as with "SaveTemp::SaveTemp".
  size_t start = 0;
  // The scan runs backwards because a return type may hold several blanks, as "const std::string&
  // Name" does, and the last one is where the name begins. i is one past the character looked at,
  // which lets the unsigned index stop at 0 without wrapping round.
  for (size_t i = s.size(); i > 0; --i) {
    const char c = s[i - 1];
    // Read from the right, a template argument list begins with its closing bracket, so the signs
    // are the reverse of the first scan's. The blank in "Pair<int, long>::Put" is met at depth 1
    // and does not split the name.
    if (c == '>') ++depth;
    if (c == '<') --depth;
    if (c == ' ' && depth == 0) {
      start = i;
      break;
    }
  }
  // The return type goes before the anonymous namespaces are taken out, so one named in the return
  // type has already gone with it.
  s.erase(0, start);
  // Each turn removes one mark, 13 characters with its colons, until none is left; functions in
  // nested anonymous namespaces are thus named as the table writes them. Named namespaces stay in
  // the result, and RowNames allows for them.
  for (size_t at; (at = s.find("{anonymous}::")) != std::string::npos;) s.erase(at, 13);
  return s;
}

// The files the user's word was given for in the test that runs: each by what it is (device and
// inode) where it stands, else by its name made whole.
struct TWord {
  // Device and inode identify a file only together, since two file systems may use the same inode
  // number. Both stay 0 when nothing stood under the name, and WordGiven takes an inode of 0 as no
  // identity.
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;
};
// Guards Rows, Words and Told, which the door's watch, TRowsInUse and the reset before each test
// share. WordGiven takes no lock of its own and counts on its caller to hold this one; the mutex
// is not recursive, so locking it there as well would hang Heard.
std::mutex Guard;
// The table that calls are looked up in. It is a pointer so that a TRowsInUse can put other rows
// in force for its lifetime without touching kCallerRows.
const std::vector<TCallerRow>* Rows = &kCallerRows;
std::vector<TWord> Words;
// Keyed by "source: function" without the line, so a loop that writes a hundred files, or a
// function with several such calls, gives one failure in a test and not a hundred.
std::set<std::string> Told;  // the callers with no row already told in the test that runs

// Taken once when a yes is noted and again when a writer calls, so that the two can be compared.
// The file need not exist: the result then has a name and no identity.
TWord WordOf(const fs::path& file) {
  TWord w;
  struct stat st {};
  // stat follows a symbolic link, so a link and the file it leads to have the same identity. A
  // failed call is no error here; it leaves the zeros in place.
  if (::stat(file.c_str(), &st) == 0) {
    w.dev = st.st_dev;
    w.ino = st.st_ino;
  }
  std::error_code ec;
  // weakly_canonical resolves the part of the path that exists and tidies the rest, so
  // "/home/a/../b/new.txt" and "/home/b/new.txt" compare equal even before new.txt is made. The
  // error code is there to keep a path that cannot be resolved from throwing into the program's
  // write.
  w.name = fs::weakly_canonical(fs::absolute(file, ec), ec).string();
  return w;
}

// Needs Guard held, as it reads Words.
bool WordGiven(const fs::path& file) {
  // Either match is enough, because each covers what the other misses. The identity finds the file
  // under a second hard link to it. The name finds it when the file that was asked about has since
  // been replaced by a new one with another inode. Without the test for 0, two files that do not
  // exist would have the same zero identity, and a yes for one would count for the other.
  const TWord f = WordOf(file);
  for (const TWord& w : Words)
    if ((f.ino != 0 && w.dev == f.dev && w.ino == f.ino) || w.name == f.name) return true;
  // A word is not used up by a match: one yes covers later calls on the same file until
  // ForgetTheUsersWords runs.
  return false;
}

// The door's watch calls this with a replacing call: where it was made, the entry called, the
// file, and whether something stood there. It reports through ADD_FAILURE, which marks the test as
// failed but does not stop the function, so the program's write goes its way and the test runs on.
void Heard(const TReplacingCall& call) {
  const std::string source = ProgramSource(call.where.file_name());
  // The sorting by source comes before the lock because it reads constant tables only. Calls from
  // tests and from the door's own files end here; without the second check, an entry of the door
  // that uses another would need a row for the door itself.
  if (source.empty() || std::find(std::begin(kDoorFiles), std::end(kDoorFiles), source) != std::end(kDoorFiles)) return;
  // The text between source and function is the same ": " at which RowNames splits the caller, so
  // the two have to change together.
  const std::string caller = source + ": " + FunctionName(call.where.function_name());
  // Held to the end of the function, since row points into the table that Rows names and a
  // TRowsInUse ending on another thread must not take that table away meanwhile.
  const std::lock_guard<std::mutex> lock(Guard);
  // The first row that fits decides. Where a source has both a short and a qualified row for one
  // method, their order in the table would matter.
  const auto row = std::find_if(Rows->begin(), Rows->end(), [&caller](const TCallerRow& r) { return RowNames(r, caller); });
  if (row == Rows->end()) {
    // insert gives true in second only when the caller was not yet in the set, so the first call
    // is told and the repeats in the same test stay silent.
    if (Told.insert(caller).second)
      ADD_FAILURE() << caller << " (line " << call.where.line() << ") calls " << call.entry
                    << ", which replaces or removes what a name holds, and has no row in the table of writers "
                       "(foundation/testing/WritersTable.cpp)";
    // With no row there is no reason to check, and row must not be read beyond this point.
    return;
  }
  // Three things have to meet for a failure: the row begins with "asks: ", something stood under
  // the name, and no yes was noted for that file. A part written where nothing stood passes
  // without a question. The blank and colon in the prefix matter: "asked: " is another kind of row
  // and does not match. Unlike a missing row, this is told at each call, as each may concern
  // another file.
  if (std::string(row->row).rfind("asks: ", 0) == 0 && call.existed && !WordGiven(call.file))
    ADD_FAILURE() << caller << " (line " << call.where.line() << ") calls " << call.entry << " over " << call.file.string()
                  << ", which stood there, and no question of the door's about it was answered yes; its row says: "
                  << row->row;
}

}  // namespace

// Gives the program's own table even while a TRowsInUse has other rows in force; those are seen by
// Heard alone.
const std::vector<TCallerRow>& CallerRows() { return kCallerRows; }

// The rows are moved into the object before the lock is taken, and Rows is then pointed at the
// object's own copy, so the caller's vector may go at once.
TRowsInUse::TRowsInUse(std::vector<TCallerRow> rows) : rows_(std::move(rows)) {
  const std::lock_guard<std::mutex> lock(Guard);
  // Keeping the earlier pointer, and not assuming kCallerRows, lets these objects nest. They must
  // end in the reverse order of their making, as locals in a scope do; otherwise Rows would be set
  // back to the rows of an object already gone.
  before_ = Rows;
  Rows = &rows_;
}

// The pointer is put back under the lock while rows_ still lives, as members are destroyed after
// the destructor's body. A call being judged on another thread finishes with the old rows first,
// and the next one sees the earlier table.
TRowsInUse::~TRowsInUse() {
  const std::lock_guard<std::mutex> lock(Guard);
  Rows = before_;
}

// The file has to fit exactly, which keeps functions of one name apart: "RemoveFile" has a row in
// foundation/Messages.cpp and another in pageblock/PageRun.cpp, and neither answers for the other.
bool RowNames(const TCallerRow& row, const std::string& caller) {
  const std::string file = std::string(row.file) + ": ";
  if (caller.rfind(file, 0) != 0) return false;
  const std::string function = caller.substr(file.size()), f = row.function;
  // A row may leave out leading qualifiers. For the row "Commit" and the function
  // "SaveTemp::Commit", 16 characters are more than 6 + 2, and the 8 characters from position 8
  // are "::Commit", so it fits. "TryCommit" does not, since the colons are part of the comparison.
  // The size test comes first because the subtraction is unsigned and would wrap round for a
  // function shorter than the row's.
  return function == f || (function.size() > f.size() + 2 && function.compare(function.size() - f.size() - 2, f.size() + 2, "::" + f) == 0);
}

// RunTestProgram calls this once, before the application is made and the tests run. The watch has
// two parts that meet in Words: the lambda notes each file it is given as one the user's word
// covers, and Heard looks there when a row says "asks: ". The yes must therefore reach the lambda
// before the write reaches Heard.
void WatchTheDoorsWriters() {
  SetDoorWatch({Heard, [](const fs::path& file) {
                  const std::lock_guard<std::mutex> lock(Guard);
                  // The identity is read at the moment of the yes, so it is that of the file
                  // standing there then. WordOf takes no lock, which is why it may be called with
                  // Guard held.
                  Words.push_back(WordOf(file));
                }});
}

// The test listener calls this at the start of each test. A yes left from an earlier test could
// otherwise excuse a write that nobody was asked about, all the more as a file system may give a
// freed inode number to a new file. Clearing Told lets a caller without a row fail every test that
// reaches it, not just the first. Rows is left alone; a TRowsInUse puts it back itself.
void ForgetTheUsersWords() {
  const std::lock_guard<std::mutex> lock(Guard);
  Words.clear();
  Told.clear();
}
