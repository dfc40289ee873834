// Feeds random "Korvix.ini" files to the settings reader and to the readers of the sections
// that the page block and the lists keep there, then writes a value back and reads it again.
#include "FuzzSupport.h"
#include "foundation/IniFile.h"
#include "foundation/QueryLists.h"
#include "lists/FileLists.h"
#include "lists/ListBuild.h"
#include "lists/ListSplitExtn.h"
#include "pageblock/UserCodeTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("ini");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FreshFuzzState();
  const std::string path = FuzzProgramFile("Korvix.ini", FuzzBytes(data, size));
  {
    TIniFile ini(path);
    for (const std::string& section : ini.ReadSections())
      for (const std::string& key : ini.ReadSection(section)) {
        (void)ini.ReadString(section, key, "");
        (void)ini.ReadInteger(section, key, 0);
        (void)ini.ReadBool(section, key, false);
      }
    ini.WriteString("Fuzz", "Key", "значение");
    ini.WriteInteger("Fuzz", "Number", 7);
  }
  {
    TIniFile again(path);
    if (again.ReadString("Fuzz", "Key", "") != "значение" || again.ReadInteger("Fuzz", "Number", 0) != 7)
      std::abort();  // a value written is read back whatever the file held before
  }
  (void)LoadQueryPatterns();
  (void)ReadAbstractListSettings();
  (void)ReadPartListSettings();
  (void)ReadChangeExtnSettings();
  (void)ReadTabUserSettings();
  TFileListModel lists;
  ReadFileListSettings(lists);
  return 0;
}
