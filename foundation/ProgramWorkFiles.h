#pragma once
// Every fixed work and exchange file the program writes into its own folder (ProgramFile(name)),
// each named once here with who writes it and who reads it. Two uses never share a name: a file
// that only the program itself reads back has a name of its own, so that one command never
// writes over what another (or the user) keeps there; the exchange files and protocols whose
// names users, scripts and the context language rely on keep the names they have always had.
// Not listed: the settings "Korvix.ini", the lock "Korvix.lock", the stores "KorvixC.db" and
// "KorvixS.db", and the data files that lie beside the program (glossaries, help texts, code
// tables, pictures, the self test's tests), which are named where they are read.

// ---- Protocols ----

// Runs, comparisons, fragment searches and the self test write it; the protocol viewers and savers read it.
inline constexpr const char* kWorkProtocolFile = "_protoc.txt";
// A run copies the work protocol here before it starts; a continued run puts it back.
inline constexpr const char* kOldProtocolFile = "_oldprot.txt";
// A run with the debug protocol copies the work protocol here at its end; the page block shows it.
inline constexpr const char* kTotalProtocolFile = "_prototl.txt";
// A script replay writes its messages and answers; the page block shows it, the self test compares it.
inline constexpr const char* kScriptProtocolFile = "_protscr.txt";
// The context-table compiler writes the identifiers it declared; the debug window shows them.
inline constexpr const char* kDeclarationsFile = "_declf.txt";
// A series of self tests writes its reports here, for the user to read.
inline constexpr const char* kSelfTestSeriesFile = "_prottst.txt";
// The self test's own protocol: what its runs and reports wrote as the work protocol while its
// window was open, kept here when the window closes, for the user to read.
inline constexpr const char* kSelfTestProtocolFile = "_tstprot.txt";
// The protocols of the user's runs and replays (the work protocol, its two copies, the script
// protocol) while the self test's window is open: set aside under these names, put back when it
// closes, so a paused run goes on with its own protocol.
inline constexpr const char* kKeptProtocolFiles[4] = {"_usrprot.txt", "_usroldp.txt", "_usrtotl.txt", "_usrpscr.txt"};

// ---- The page block and its runs ----

// The system query file: the page block, the editor's search dialog and scripts save and load tables there.
inline constexpr const char* kSystemQueryFile = "_tabcnt.tab";
// The system script file: the script recorder writes it; the script editor and replays read it.
inline constexpr const char* kSystemScriptFile = "_tabscr.tab";
// The user code table its window (or a script) compiles; recoding runs read it.
inline constexpr const char* kUserCodeTableFile = "_tabdec.tab";
// The clipboard or a side list as a file: the page block's input, the file lists and the archive write and read it.
inline constexpr const char* kClipboardListFile = "_tmpf.txt";
// A run's summary output: the run driver and the line interpreter write it; the output placement copies it.
inline constexpr const char* kSummaryFile = "_sharf.txt";
// The context language's "sysfile", "sysfile1", "sysfile2": its block functions write and read them.
inline constexpr const char* kBlockWorkFiles[3] = {"_sysfile.txt", "_sysfile1.txt", "_sysfile2.txt"};
// The run's work file of the system's clipboard runs: deleted when the page block or the editor closes and before a
// script is replayed; this program's runs write theirs as ".ququ-" + the run's tag instead.
inline constexpr const char* kSystemRunWorkFile = "ququ";
// The output of a run outside the page block's pages (the self test's): the run driver writes it for the user.
inline constexpr const char* kRunOutputFile = "_Efout.txt";
// The context table of a paused page: a paused run writes it; the continued run reads it.
inline constexpr const char* kPauseContextFile = "_Ecntx.txt";
// Per page p of the page block, the files of a paused run, named stem + p + extension: where the run stands,
// the files it changed, the output of the file in hand. The pause writes them; the continuation reads them.
struct TPerPageWorkFile {
  const char* Stem;
  const char* Ext;
};
inline constexpr TPerPageWorkFile kPauseStateFiles{"_Ecntx", ".bnr"};
inline constexpr TPerPageWorkFile kPauseChangedFiles{"_Efile", ".txt"};
inline constexpr TPerPageWorkFile kPauseOutputFiles{"_Efout", ".txt"};
// What a run that continues the pause of page p has done so far, kept as it goes.
inline constexpr TPerPageWorkFile kPauseDoneFiles{"_Edone", ".bnr"};
// The manifest of the pause of page p: each of its files with its size and checksum, written last
// (pageblock/PauseRecord.h); the continuation checks the pause against it before it reads it.
inline constexpr TPerPageWorkFile kPauseManifestFiles{"_Epause", ".bnr"};

// ---- The file editor and what it starts ----

// The page block's context table: it and the task window write it, the editor opens it and saves it back.
inline constexpr const char* kContextExchangeFile = "_tmp.txt";
// The editor's copy of a format resource shown with its styles (Ctrl+T): the editor writes and shows it.
inline constexpr const char* kFormatShowCopy = "_tmpfmt.txt";
// The editor's text the special set typesets: the editor writes it, the typesetter reads it.
inline constexpr const char* kSpecSetWorkFile = "_tmpspc.txt";
// The editor's text as the bookmark list reads its names: written and read at once, then removed.
inline constexpr const char* kBookmarkScanFile = "_tmpbmk.txt";
// The portion of a file the translation window cuts: it writes it and loads it into its input memo.
inline constexpr const char* kTranslatePortionFile = "_trnpart.txt";
// The proposed name of the full-context record the editor's block menu writes; the user may name another.
inline constexpr const char* kFullContextRecordFile = "_fulcnt.txt";
// The HTML export of a format resource: the editor writes it, the desktop's browser or the web view shows it.
inline constexpr const char* kHtmlShowFile = "_tmp.htm";
// The RTF export of a format resource: the editor writes it for the desktop's word processor to show.
inline constexpr const char* kRtfShowFile = "_tmp.rtf";
// The fragment search's typed fragment: the comparison dialog writes it, the search reads it as file 1.
inline constexpr const char* kTypedFragmentFile = "_tmpfrg.txt";
// The page of a block function's description: the block-function reference writes it for the topic chosen.
inline constexpr const char* kBlockFuncPageFile = "_tmpblf.htm";
// Names the system's editor left in the program folder, removed when the editor closes; nothing writes them.
inline constexpr const char* kEditorLeftoverFiles[3] = {"_tmpf.bnr", "_tmp.wmf", "_tmp.bmp"};

// ---- The file lists ----

// The files joined for the clipboard: the file operations write it, put it on the clipboard and remove it.
inline constexpr const char* kJoinedClipboardFile = "_clip.txt";

// ---- The whole list ----

// Every fixed name above, each once; the per-page files are in kPerPageWorkFiles.
// clang-format off
inline constexpr const char* kProgramWorkFiles[] = {
    kWorkProtocolFile, kOldProtocolFile, kTotalProtocolFile, kScriptProtocolFile, kDeclarationsFile,
    kSelfTestSeriesFile, kSelfTestProtocolFile,
    kKeptProtocolFiles[0], kKeptProtocolFiles[1], kKeptProtocolFiles[2], kKeptProtocolFiles[3],
    kSystemQueryFile, kSystemScriptFile, kUserCodeTableFile, kClipboardListFile, kSummaryFile,
    kBlockWorkFiles[0], kBlockWorkFiles[1], kBlockWorkFiles[2], kSystemRunWorkFile, kRunOutputFile,
    kPauseContextFile,
    kContextExchangeFile, kFormatShowCopy, kSpecSetWorkFile, kBookmarkScanFile, kTranslatePortionFile,
    kFullContextRecordFile, kHtmlShowFile, kRtfShowFile, kTypedFragmentFile, kBlockFuncPageFile,
    kEditorLeftoverFiles[0], kEditorLeftoverFiles[1], kEditorLeftoverFiles[2],
    kJoinedClipboardFile};
// clang-format on
inline constexpr TPerPageWorkFile kPerPageWorkFiles[] = {kPauseStateFiles, kPauseChangedFiles, kPauseOutputFiles,
                                                         kPauseDoneFiles, kPauseManifestFiles};
