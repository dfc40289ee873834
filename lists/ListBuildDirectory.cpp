// Stand-in until the input walk is available here; replaced by the build over the walk.
#include "foundation/Messages.h"
#include "lists/ListBuild.h"

bool BuildListFromDirectory(const TListTabSettings&) {
  ShowMsg("input walk missing", 2);
  return false;
}

