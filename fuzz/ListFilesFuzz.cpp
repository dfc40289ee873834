// Feeds random list files to the file lists (load, append, save back, delete rows) and random
// field values to the abstract lists built from a name pattern or from the other list. The first
// byte chooses the path and its options; the rest is the file, or the fields one a line.
#include "FuzzSupport.h"
#include "foundation/EditRec.h"
#include "lists/FileLists.h"
#include "lists/ListBuild.h"
#include "lists/ListSplitExtn.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("lists");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FreshFuzzState();
  ResultListMax = 2000;
  FileLists.reset();
  FreeEditRec();
  const unsigned mode = data[0];
  const std::string bytes = FuzzBytes(data + 1, size - 1);
  const std::vector<std::string> lines = ListFileLines(bytes);
  const int side = mode & 1;
  if ((mode & 6) == 0) {
    const std::string path = FuzzProgramFile("list.txt", bytes);
    (void)LoadFileList(path, side, false);
    (void)LoadFileList(path, 1 - side, (mode & 8) != 0);
    (void)SaveFileList(ProgramFile("saved.txt"), (mode & 16) != 0, side, (mode >> 5) % 3);
    if (!lines.empty()) (void)DeleteListRows(side, lines.front());
  } else if ((mode & 6) == 2) {
    // The other list holds the file's lines; the fields are its first seven lines.
    const std::string path = FuzzProgramFile("list.txt", bytes);
    (void)LoadFileList(path, 1 - side, false);
    auto field = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    TAbstractListParams p{field(0), field(1), field(2), field(3), field(4), field(5), static_cast<int>((mode >> 4) % 6)};
    const int kind = (mode & 8) ? AbstractParallel : AbstractEnumerated;
    TListTabSettings tab;
    tab.Side = side;
    tab.Append = (mode & 64) != 0;
    tab.Directories = (mode & 128) != 0;
    tab.InputDir = field(6);
    tab.BasePath = !tab.InputDir.empty();
    if (CheckAbstractListParams(p, kind, tab.Directories).empty()) (void)BuildAbstractList(tab, p, kind);
  } else {
    int first = 0, last = 0;
    (void)ParseListRowRange(bytes, first, last);
    (void)DecodeGridColumn(bytes, mode % 40);
  }
  FileLists.reset();
  FreeEditRec();
  return 0;
}
