// The typesetter's services that lower libraries reach through the program's wiring.
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "editor/SymbolSpans.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"

TEST(TypesetWiring, TheTableEditorGetsThePrinterPageCapacity) {
  // Starting from an empty hook makes the next assertion prove that registration fills it.
  PrinterPageCapacity = nullptr;
  RegisterKorvixParts();
  ASSERT_TRUE(PrinterPageCapacity);
  SpecFontName = "DejaVu Serif";
  SpecPrinterFontSize = 12;
  // Zeros make the checks below fail if the call returns true without filling both outputs.
  int lines = 0, chars = 0;
  EXPECT_TRUE(PrinterPageCapacity(lines, chars));
  EXPECT_GT(lines, 0);
  EXPECT_GT(chars, 0);
  EXPECT_EQ(SpecPageWidth, 4960);
  EXPECT_EQ(SpecPageHeight, 7016);
}

TEST(TypesetWiring, TheRunAsksThePageRangeDialogAndTheHeaderLineSetsTheParameters) {
  SpecAskPageRange = nullptr;
  SpecChooseHeaderFont = nullptr;
  SpecFontChoiceInForce = nullptr;
  RegisterKorvixParts();
  ASSERT_TRUE(SpecAskPageRange);
  ASSERT_TRUE(SpecChooseHeaderFont);
  ASSERT_TRUE(SpecFontChoiceInForce);
  SpecChooseHeaderFont(1, 0);
  // Zero is an expected answer for the size, so both start at -1 to show that the call really
  // wrote them.
  int font = -1, size = -1;
  SpecFontChoiceInForce(font, size);
  EXPECT_EQ(font, 1);
  EXPECT_EQ(size, 0);
  // The choice must also reach the shared parameters, not just come back through the paired hook.
  EXPECT_EQ(SpecSetParams.NameFont, 1);
}

TEST(TypesetWiring, ListsAndPicturesAreLaidOutAndDrawn) {
  // Both passes start with no handlers, so whatever is found afterwards was put there by this
  // registration.
  SpecPass1Handlers = SpecBlockHandlers();
  SpecPass2Handlers.clear();
  RegisterKorvixParts();
  EXPECT_TRUE(SpecPass1Handlers.List);
  EXPECT_TRUE(SpecPass1Handlers.Picture);
  // Each kind is looked up with count() first because operator[] on a map would insert an empty
  // handler for a missing kind. The handler itself is then tested, since an entry may exist and
  // still be empty.
  for (const LaidOutLineKind kind : {LaidOutLineKind::ListOpen, LaidOutLineKind::ListEnd, LaidOutLineKind::ListHeader,
                                     LaidOutLineKind::ListColumn, LaidOutLineKind::ListItem,
                                     LaidOutLineKind::ListContinuation, LaidOutLineKind::Picture})
    EXPECT_TRUE(SpecPass2Handlers.count(kind) && SpecPass2Handlers[kind]) << static_cast<int>(kind);
  // The handler tables are shared by the whole test program and are left empty here, so a later
  // test that needs them has to register again.
  SpecPass1Handlers = SpecBlockHandlers();
  SpecPass2Handlers.clear();
}

// "Печать" and "PDF-файл" of the parameters window reach the output: with no typeset document
// the print says that the range names no page, before any printer dialog.
TEST(TypesetWiring, TheParametersWindowPrintsAndWritesPdf) {
  PrintSpecSetPages = nullptr;
  WriteSpecSetPdf = nullptr;
  SpecOutputPrinter = nullptr;
  SpecPdfChooseRange = nullptr;
  SpecPrintChooseRange = nullptr;
  RegisterKorvixParts();
  ASSERT_TRUE(PrintSpecSetPages);
  ASSERT_TRUE(WriteSpecSetPdf);
  ASSERT_TRUE(SpecOutputPrinter);
  EXPECT_TRUE(SpecOpenPdfFile);
  EXPECT_TRUE(SpecPdfChooseRange);
  EXPECT_TRUE(SpecPrintChooseRange);
  // Pages typeset by an earlier test would give the print a valid range, so the run state is reset
  // before the call.
  ResetSpecRun();
  TestUi().Clear();
  PrintSpecSetPages();
  // Comparing the whole list also fails if a second message is shown.
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Неправильно задан диапазон страниц"});
}
