#include "pageblock/RunOptions.h"

TPageRunOptions PageRunOptions;
int LineRangeFirst = 1;
int LineRangeLast = -1;
