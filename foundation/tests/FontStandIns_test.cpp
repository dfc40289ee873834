// The fonts the program names are set in their free stand-ins of the same metrics.
#include "foundation/FontStandIns.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include "foundation/TextBoundary.h"

namespace {

TEST(FontStandIns, EachNamedFontIsSetInItsStandIn) {
  InstallFontStandIns();
  for (const auto& [font, standIn] : FontStandIns()) {
    SCOPED_TRACE(font);
    ASSERT_TRUE(QFontDatabase::families().contains(ToQt(standIn)))
        << standIn << " is missing (scripts/setup installs fonts-liberation2 and fonts-crosextra-caladea)";
    const QFont named(ToQt(font), 12);
    EXPECT_EQ(FromQt(QFontInfo(named).family()), standIn);
    // The same widths as the stand-in itself: a line measured in one breaks as in the other.
    const QString sample = ToQt("Съешь же ещё этих мягких французских булок");
    EXPECT_DOUBLE_EQ(QFontMetricsF(named).horizontalAdvance(sample),
                     QFontMetricsF(QFont(ToQt(standIn), 12)).horizontalAdvance(sample));
  }
}

}  // namespace
