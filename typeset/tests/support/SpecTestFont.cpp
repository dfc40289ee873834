/*
 * Sets the typesetter's global font and run settings to fixed test values, checking first that the
 * face is installed.
 */
#include "SpecTestFont.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include "foundation/TextBoundary.h"
#include "typeset/MarkupNames.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"

const std::string SpecTestFace = "DejaVu Serif";

void UseSpecTestFont() {
  // A missing face returns here with the font settings unchanged, yet StartSpecTestRun still
  // continues.
  ASSERT_TRUE(QFontDatabase::families().contains(ToQt(SpecTestFace)))
      << SpecTestFace << " is missing: scripts/setup installs it (fonts-dejavu-core)";
  SpecFontName = SpecTestFace;
  SpecSizeDelta = 0;
  SpecPrinterFontSize = 12;
  SetCurrentColour("");
}

void StartSpecTestRun() {
  UseSpecTestFont();
  ResetSpecRun();
  AbzSize = 0;
  NoHyphenation = true;
  SpecEventIntervalMs = 0;
}
