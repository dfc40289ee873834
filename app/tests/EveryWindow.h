/*
 * Supplies tests with two lists of functions that make windows, a set of class names read from the
 * source text, and a fixture to run them in. The lists hold callables, so no window exists until a
 * test calls an entry, and each entry hands back a plain QWidget pointer whatever the form's own
 * type. The class names come from scanning files and not from the lists, so a test can hold the
 * windows it made against them and notice a form that no list makes. The fixture wires the program
 * up before the first entry is called, and at the end deletes the parentless top-level widgets,
 * which covers windows that no one else owns.
 */
#pragma once
// Every window of the program, made as the program makes it: by its get-or-create accessor (or,
// for the few made without one, as their opener makes them), for the tests that walk every
// window (every command answered, every window's typed work in the table of unsaved work); and
// the window classes of the sources, which such a walk must meet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compare/FormMatchFileEdit.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "context/FormContextGexp.h"
#include "context/FormContextRepl.h"
#include "context/FormContextSrch.h"
#include "context/FormDescrBlockFunc.h"
#include "context/FormTreeViewBlockFunc.h"
#include "editor/FormAutoEditOptions.h"
#include "editor/FormAutoText.h"
#include "editor/FormCalend.h"
#include "editor/FormContextFormat.h"
#include "editor/FormEditHexcon.h"
#include "editor/FormFileEditOptions.h"
#include "editor/FormGotoNum.h"
#include "editor/FormSelectBinFrag.h"
#include "editor/FormSentEMail.h"
#include "editor/FormShowFile2.h"
#include "editor/FormTabSymbFonts.h"
#include "editor/FormThesaurus.h"
#include "editor/FormTranslateText.h"
#include "editor/StrucRec.h"
#include "foundation/FormFileProgress.h"
#include "foundation/FormMenu.h"
#include "foundation/FormOptions.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/FormSelectFile.h"
#include "foundation/FormShowFile1.h"
#include "foundation/FormULogoEd.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "app/Registration.h"
#include "foundation/HelpViewer.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "lists/FormAbstractList.h"
#include "lists/FormArchFileOper.h"
#include "lists/FormCallWinExec.h"
#include "lists/FormChangeListExtn.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormMergeListLines.h"
#include "lists/FormPartListFiles.h"
#include "lists/FormProtWork.h"
#include "lists/FormSelectDataFile.h"
#include "lists/FormSelectList.h"
#include "lists/FormSelectSizeFile.h"
#include "lists/FormUpdateFile.h"
#include "markup/FormDemoBrowser.h"
#include "markup/FormDemoCodeBrowser.h"
#include "markup/FormDemoSSHBrowser.h"
#include "markup/FormGrafExlOptions.h"
#include "markup/FormLoadTblOptions.h"
#include "markup/FormTabCellSize.h"
#include "markup/FormUTable.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormListChangeFiles.h"
#include "pageblock/FormProtdebug.h"
#include "pageblock/FormScriptCycle.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/FormScriptGauge.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/FormTabUser.h"
#include "pageblock/FormTest.h"
#include "pageblock/FormUpdateArch.h"
#include "typeset/FormDesignListPrint.h"
#include "typeset/FormFileMerge.h"
#include "typeset/FormImagExamp.h"
#include "typeset/FormMathFormulEdit.h"
#include "typeset/FormPageSetup.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/FormSpecSetScaleEdit.h"
#include "typeset/FormSpecSetScaleRect.h"

namespace every_window {

namespace fs = std::filesystem;

// Turns an accessor into a function of the one signature the table stores: the accessor is a
// template argument, so each gets its own instance, and the cast to QWidget needs the form's full
// class, hence the form headers above. The call passes no arguments, and a default argument is not
// seen through a function pointer, so an accessor to be called with a value needs a lambda, as
// "input query" has.
template <auto Accessor>
QWidget* Made() {
  return static_cast<QWidget*>(Accessor());
}

// Every window of the program, by its get-or-create accessor.
inline const std::vector<std::pair<const char*, std::function<QWidget*()>>>& AccessorWindows() {
  // Built once, at the first call, and shared by reference afterwards; building it makes no
  // window. The text of each pair is a label for people and plays no part in making the window.
  static const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
      {"page block", Made<GetFormComplexEdit>},
      {"run-step dialog", Made<GetFormEditControl2>},
      {"output directory", Made<GetFormEditOutdir>},
      {"changed files", Made<GetFormListChangeFiles>},
      {"continuation", Made<GetFormEditContinue>},
      {"database", Made<GetFormDataBase>},
      {"debug protocol", Made<GetFormProtdebug>},
      {"script", Made<GetFormScriptEdit>},
      {"script loop", Made<GetFormScriptCycle>},
      {"script progress", Made<GetFormScriptGauge>},
      {"enlarged table", Made<GetFormShowTask>},
      {"user code table", Made<GetFormTabUser>},
      {"self-test", Made<GetFormTest>},
      {"archive of cells", Made<GetFormUpdateArch>},
      {"file lists", Made<GetFormUpdateFile>},
      {"directory manager", Made<GetFormDirFileOper>},
      {"abstract list", Made<GetFormAbstractList>},
      {"archiver", Made<GetFormArchFileOper>},
      {"external process", Made<GetFormCallWinExec>},
      {"extension change", Made<GetFormChangeListExtn>},
      {"merge list lines", Made<GetFormMergeListLines>},
      {"list splitting", Made<GetFormPartListFiles>},
      {"work protocol", Made<GetFormProtWork>},
      {"list by date", Made<GetFormSelectDataFile>},
      {"list row", Made<GetFormSelectList>},
      {"list by size", Made<GetFormSelectSizeFile>},
      {"file editor",
       [] {
         // With a file open, as a user meets it: its text view is made with it.
         const std::string file = ProgramFile("текст.txt");
         // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a lambda
         // returning a pointer cannot do. A failure here is recorded and the lambda goes on.
         EXPECT_TRUE(WriteFileAtomic(file, "строка\r\n"));
         EXPECT_TRUE(OpenFileInEditor(file, false));
         // The opening call is only tested for success, so the window is taken from the global
         // pointer.
         return static_cast<QWidget*>(FormShowFile2);
       }},
      {"translation", Made<GetFormTranslateText>},
      {"HEX constant", Made<GetFormEditHexcon>},
      {"editor options", Made<GetFormFileEditOptions>},
      {"go to", Made<GetFormGotoNum>},
      {"byte range", Made<GetFormSelectBinFrag>},
      {"calendar", Made<GetFormCalend>},
      {"thesaurus", Made<GetFormThesaurus>},
      {"font symbol table", Made<GetFormTabSymbFonts>},
      {"auto-replacement", Made<GetFormAutoEditOptions>},
      {"autotext", Made<GetFormAutoText>},
      {"context format", Made<GetFormContextFormat>},
      {"e-mail", Made<GetFormSentEMail>},
      {"context search", Made<GetFormContextSrch>},
      {"group expressions", Made<GetFormContextGexp>},
      {"replacement contexts", Made<GetFormContextRepl>},
      {"block function", Made<GetFormDescrBlockFunc>},
      {"block functions", Made<GetFormTreeViewBlockFunc>},
      {"menu", Made<GetFormMenu>},
      {"program options", Made<GetFormOptions>},
      {"file picker", Made<GetSelectFileForm>},
      {"text viewer", Made<GetShowFile1Form>},
      {"input query", [] { return static_cast<QWidget*>(GetFormQueryInfo(true)); }},
      {"chart options", Made<GetFormGrafExlOptions>},
      {"table loading", Made<GetFormLoadTblOptions>},
      {"cell size", Made<GetFormTabCellSize>},
      {"table editor", Made<GetFormUTable>},
      {"web tables", Made<GetFormDemoBrowser>},
      {"special symbols", Made<GetFormDemoSSHBrowser>},
      {"code pages", Made<GetFormDemoCodeBrowser>},
      {"comparison dialog", Made<GetFormMatchFiles>},
      {"compared file edit", Made<GetFormMatchFileEdit>},
      {"search and replacement", Made<GetFormUpdateFile2>},
      {"page design and printing", Made<GetFormDesignListPrint>},
      {"formula editor", Made<EnsureFormMathFormulEdit>},
      {"zoom editor", Made<EnsureFormSpecSetScaleEdit>},
      {"zoomed formula line", Made<EnsureFormSpecSetScaleRect>},
      {"special-set parameters", Made<EnsureFormSpecSetParams>},
      {"page range", Made<EnsureFormSelectDocShow>},
      {"page viewer", Made<EnsureFormShowFileC>},
      {"special-set examples",
       [] {
         // The examples picture lies in the program folder.
         std::error_code ec;
         // The error code keeps both calls from throwing. When the picture is already there from
         // an earlier call, copy_file without an overwrite option reports an error and leaves the
         // file as it is, which is good enough here.
         fs::create_directories(ToFsPath(ProgramFile("image_hlp")), ec);
         // KORVIX_DATA_DIR has to be a string literal, since it is joined to the path by literal
         // concatenation.
         fs::copy_file(KORVIX_DATA_DIR "/image_hlp/spec_exmp.bmp", ToFsPath(ProgramFile("image_hlp/spec_exmp.bmp")), ec);
         return static_cast<QWidget*>(GetFormImagExamp());
       }},
      {"PDF merge", Made<GetFormFileMerge>},
  };
  return windows;
}

// The windows made without an accessor, each by what makes it in the program.
inline std::vector<std::function<QWidget*()>> WindowsMadeWithoutAccessor(QPrinter& printer) {
  // The printer is captured by reference, so it must outlive the returned functions. Unlike a
  // get-or-create accessor, each call here makes another window, with no parent passed; the caller
  // owns it, or leaves it to the fixture's TearDown.
  return {[&printer] { return static_cast<QWidget*>(new TFormPageSetup(printer)); },
          [] { return static_cast<QWidget*>(new TFormFileProgress); },
          [] { return static_cast<QWidget*>(new THelpViewer); },
          [] { return static_cast<QWidget*>(new TFormULogoEd); }};
}

// The window classes of the sources: every class of the meta-object system that derives,
// directly or through classes of its own, from a Qt window or widget class, by the headers and
// sources of the program's folders (not its tests).
inline std::set<std::string> WindowClassesOfTheSources() {
  // Class name to the name of its direct base, both as written in the source.
  std::map<std::string, std::string> baseOf;
  // The source folders are looked for beside the data folder, so the root is its parent.
  const fs::path root = fs::path(KORVIX_DATA_DIR).parent_path();
  // Anchored at the start of the line, so "enum class" and commented-out heads do not match; a
  // forward declaration fails for want of the colon. The name, the colon and the first public base
  // must stand on one line: "class A final : public B" gives A and B.
  const std::regex declared(R"(^\s*class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
  for (const char* folder : {"foundation", "context", "pageblock", "lists", "editor", "compare", "markup", "typeset", "app"}) {
    std::error_code ec;
    // A folder that cannot be opened sets the error code and is passed over without a failure.
    for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
         ++it) {
      const fs::path& p = it->path();
      // The generic form has forward slashes on every platform, which the folder checks below rely
      // on.
      const std::string path = p.generic_string();
      if (path.find("/tests/") != std::string::npos || path.find("/testing/") != std::string::npos) continue;
      if (p.extension() != ".h" && p.extension() != ".cpp") continue;
      std::ifstream in(p);
      // The whole file is kept because the check for Q_OBJECT looks ahead of the class head.
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      std::smatch m;
      for (size_t i = 0; i < lines.size(); ++i) {
        // The plain search comes first, so the slower regular expression runs only on lines that
        // contain "class ".
        if (lines[i].find("class ") == std::string::npos || !std::regex_search(lines[i], m, declared)) continue;
        // A class known to the meta-object system by its name: Q_OBJECT opens its body.
        bool named = false;
        // Two lines are looked at: Q_OBJECT is on the next one when the brace ends the head, and
        // on the second when the brace has its own line. Anything put between them, such as a
        // comment, hides the class from this scan.
        for (size_t j = i + 1; j < lines.size() && j <= i + 2; ++j) named = named || lines[j].find("Q_OBJECT") != std::string::npos;
        // A class name met twice keeps the base read last.
        if (named) baseOf[m[1]] = m[2];
      }
    }
  }
  std::set<std::string> classes;
  for (const auto& [name, base] : baseOf) {
    std::string b = base;
    // Climbs from base to base until a name that was not recorded, normally a Qt class. With A
    // from B and B from QDialog, b goes from "B" to "QDialog" and stops there, so A is listed. An
    // intermediate class must itself have been recorded for the climb to pass through it. The
    // limit of ten steps ends the loop even if names form a circle.
    for (int depth = 0; depth < 10 && baseOf.count(b); ++depth) b = baseOf.at(b);
    // A window built on another Qt class needs that class named here to be listed.
    if (b == "QDialog" || b == "QWidget" || b == "QMainWindow") classes.insert(name);
  }
  return classes;
}

// The start of a test that makes every window: the program's wiring and resources; at its end
// every window goes, nothing of a file left as changed.
class TEveryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    InitKorvixResources();
  }
  void TearDown() override {
    // This flag is global and outlives the windows, so it is cleared before they go and does not
    // carry over into the next test.
    StrucRec.Modified = false;
    // A widget with a parent is left to that parent. Deletion is only posted here, so no pointer
    // in the list dangles while the loop is still running.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!w->parentWidget()) w->deleteLater();
    // No event loop runs at this point to carry out the posted deletions, so they are delivered by
    // hand, for all receivers but for this one kind of event.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace every_window
