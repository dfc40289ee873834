// Feeds random user code tables to their compilation and to the reader of the compiled table
// file that the code page's line decoding uses, and decodes a line with what it accepts.
#include "FuzzSupport.h"
#include "foundation/CodeTables.h"
#include "foundation/ProgramWorkFiles.h"
#include "pageblock/UserCodeTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("code_table");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FreshFuzzState();
  const std::string bytes = FuzzBytes(data, size);
  std::vector<std::string> lines = SplitLines(bytes);
  // The template of the user's edits: the fuzzed lines put over the generated template, so the
  // compiler sees the whole table with some lines changed.
  std::vector<std::string> memo = MakeCodeTableTemplate(size ? data[0] % TabUserCodePageCount : 0,
                                                        size > 1 ? data[1] % TabUserCodePageCount : 0);
  for (size_t i = 0; i < lines.size() && i < memo.size(); ++i)
    memo[(i * 37 + (size ? data[0] : 0)) % memo.size()] = lines[i];
  const TCodeTableCompile compiled = CompileCodeTableTemplate(lines.size() >= 257 ? lines : memo);
  (void)CodeTableErrorText(compiled);
  if (compiled.Ok) {
    // A table the compiler made is one the reader accepts.
    TCodeTableFile table;
    int bad = 0;
    if (ParseCodeTableLines(compiled.Lines, table, bad) != TableFileStatus::Ok) std::abort();
    (void)RecodeByTableFile(bytes, table);
  }
  // The table file as it may lie in the program folder, edited by hand.
  const std::string path = FuzzProgramFile(kUserCodeTableFile, bytes);
  TCodeTableFile table;
  if (LoadCodeTableFile(path, table) == TableFileStatus::Ok) (void)RecodeByTableFile(bytes, table);
  return 0;
}
