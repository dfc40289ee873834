/*
 * Prepares the typesetter's global settings for a test, runs a small document through it, and
 * reads back or prints the resulting pages. The settings and handler slots are shared by the whole
 * process, so each start function is paired with an end function that must run before the next
 * test. Rendering fills the viewer pages that SpecInk then measures.
 */
#include "support/SpecRender.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/testing/TestSupport.h"
#include "support/SpecTestFont.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecPageDecor.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"
#include "typeset/TextPrint.h"

// The bottom and right arguments are exclusive, but the box's own edges are inclusive: a single
// dark pixel at x = 10 gives left = right = 10 and a width of 1. Without ink, right stays -1; test
// Empty() before using Width().
InkBox SpecInk(int top, int bottom, int left, int right) {
  InkBox box;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (qGray(SpecViewerPages().Pixel(x, y)) < 128) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

void StartSpecRenderTest() {
  StartSpecTestRun();
  SpecScreenFontSize = 12;
  SpecJustifySlack = 3;
  SpecScaleX = SpecScaleY = 6.24L;
  SpecPass2Handlers.clear();
  TestUi().Clear();
}

void EndSpecRenderTest() {
  SpecPass2Handlers.clear();
  SpecPass1Handlers = SpecBlockHandlers();
  SpecDrawPageDecor = nullptr;
  SpecRunningTitleTexts = nullptr;
  SpecAskPageRange = nullptr;
  // This and NoHyphenation undo what StartSpecTestRun set.
  SpecEventIntervalMs = 50;
  NoHyphenation = false;
}

std::string StartSpecOutputTest(const std::string& folder) {
  // Comes before the installs because it clears SpecPass2Handlers.
  StartSpecRenderTest();
  InstallSpecHeadingDrawing();
  InstallSpecPageDecor();
  SpecSetParams = TSpecSetParams();
  SpecShowChoice = TSpecShowChoice();
  // KORVIX_HOME must be set, as a string cannot be built from null. The folder name must not be
  // empty, or the removal below would take the whole program folder.
  const std::string dir = std::string(std::getenv("KORVIX_HOME")) + "/" + folder + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void EndSpecOutputTest() {
  SpecSetParams = TSpecSetParams();
  SpecShowChoice = TSpecShowChoice();
  EndSpecRenderTest();
  TestUi().escAfter = -1;
  TestUi().ResetEsc();
}

bool PrintSpecPdf(const std::string& pdf, int dpi) {
  TPdfTextPrinter printer(pdf, dpi, 1, true);
  SpecOutputPrinter = [&printer] { return &printer; };
  const bool ok = OutputSpecSetPages(SpecOutputMode::Printer);
  // The slot refers to the local printer, so it is emptied before that goes out of scope.
  SpecOutputPrinter = nullptr;
  return ok;
}

void RenderSpecDocument(const std::string& text) {
  const std::string path = std::string(std::getenv("KORVIX_HOME")) + "/_tmp.txt";
  // A failed write ends only this function; the calling test carries on, marked as failed.
  ASSERT_TRUE(WriteFileAtomic(path, text));
  SpecAskPageRange = [](int, std::string& answer) {
    answer.clear();
    return true;
  };
  GenerateSpecSet(path);
  const char* dir = std::getenv("KORVIX_SPEC_PNG");
  if (!dir) return;
  // Counts across the whole process, so two documents in one test get different file names.
  static int run = 0;
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  ++run;
  // The last slot is left out: with 3 slots, 0 and 1 are saved.
  for (int slot = 0; slot + 1 < SpecViewerPages().Slots(); ++slot)
    SpecViewerPages().PageImage(slot).save(QString::fromStdString(std::string(dir) + "/" + name + "-" + std::to_string(run) +
                                                                  "-" + std::to_string(slot) + ".png"));
}

void RenderSpecLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  RenderSpecDocument(text);
}
