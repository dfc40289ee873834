/*
 * Holds the one global copy of a run's page choices.
 */
#include "pageblock/RunOptions.h"

#include "foundation/StartState.h"

TPageRunOptions PageRunOptions;
int LineRangeFirst = 1;
int LineRangeLast = -1;
// Stays last, so the three above are initialized first.
const TKeptStartState kKeptForTests(PageRunOptions, LineRangeFirst, LineRangeLast);
