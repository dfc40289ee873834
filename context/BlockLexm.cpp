#include "context/BlockFunctions.h"

// The group's operations are not built yet: a call is reported and fails.
bool ExecBlockLexm(TStringList& /*BlockParams*/) { return BlockGroupNotBuilt(BlockGroup::Lexm); }
