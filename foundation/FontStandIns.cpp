/*
 * Pairs four font names with replacement fonts and gives Qt the pairs whose replacement is
 * installed while the named font is not.
 */
#include "foundation/FontStandIns.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "foundation/TextBoundary.h"

const std::vector<std::pair<std::string, std::string>>& FontStandIns() {
  static const std::vector<std::pair<std::string, std::string>> kStandIns = {
      {"Times New Roman", "Liberation Serif"},
      {"Arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
      {"Cambria", "Caladea"},
  };
  return kStandIns;
}

void InstallFontStandIns() {
  // Read once per call, so a font installed later in the run has no effect until the next one.
  const QStringList installed = QFontDatabase::families();
  for (const auto& [font, standIn] : FontStandIns()) {
    // The font itself, where the user has it, stays first.
    if (installed.contains(ToQt(font), Qt::CaseInsensitive) || !installed.contains(ToQt(standIn))) continue;
    QFont::insertSubstitution(ToQt(font), ToQt(standIn));
  }
}
