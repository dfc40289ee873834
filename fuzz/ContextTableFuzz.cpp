// Feeds random files to the reader of context tables and saved queries, and compiles what it
// accepts. The first byte chooses the reading (with or without condition marks); the rest is the
// file.
#include "FuzzSupport.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/ContextTableFile.h"
#include "foundation/EditRec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("context_table");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FreshFuzzState();
  InitSharedState();
  ResetContextStateForTests();
  CreateEditRec();
  const bool marks = data[0] & 1;
  const std::string path = FuzzProgramFile("_fuzz.tab", FuzzBytes(data + 1, size - 1));
  ContextTable table;
  if (LoadContextTable(table, path, marks).Ok()) {
    (void)BuildContextLists(table);
    FreeContextLists(SearchPatList, ReplacePatList);
  }
  (void)NumberConditionMarks(FuzzBytes(data + 1, size - 1));
  (void)StripConditionNumbers(FuzzBytes(data + 1, size - 1));
  FreeEditRec();
  return 0;
}
