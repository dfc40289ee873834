// The editor's stored options: the structure values clamped as they are read, so that no piece
// size of 0 or beyond the loader's limit reaches a load, and the checks of typed values.
#include <gtest/gtest.h>

#include "editor/EditorOptions.h"
#include "editor/StrucRec.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"

// Each row goes through the program's ini file and back through ReadFileEditOptions. A Max of zero
// or below becomes 1 and one of 5000 becomes 1024, a negative Off becomes 0, and a Min above Max
// is lowered to it: 50 with 10 reads as 10 and 10.
TEST(EditorOptions, StoredStructureClampedWhenRead) {
  struct Case {
    const char* min;
    const char* max;
    const char* off;
    int wantMin, wantMax;
    long long wantOff;
  } cases[] = {
      {"5", "100", "7", 5, 100, 7},
      {"0", "$0", "0", 0, 1, 0},
      {"0", "-3", "0", 0, 1, 0},
      {"0", "5000", "0", 0, 1024, 0},
      {"50", "10", "-4", 10, 10, 0},
  };
  for (const Case& c : cases) {
    {
      // The inner block ends this object's life before the options are read, so the read depends
      // on what UpdateFile stored.
      TIniFile ini(ProgramFile("Korvix.ini"));
      ini.WriteString("FileEditOptions", "Min", c.min);
      ini.WriteString("FileEditOptions", "Max", c.max);
      ini.WriteString("FileEditOptions", "Off", c.off);
      ini.WriteBool("FileEditOptions", "RefPar", true);
      ASSERT_TRUE(ini.UpdateFile());
    }
    TStrucRec rec;
    ReadFileEditOptions(rec, 0);
    EXPECT_EQ(rec.MinLineSizeOpt, c.wantMin) << c.min << " " << c.max;
    EXPECT_EQ(rec.MaxLineSizeOpt, c.wantMax) << c.min << " " << c.max;
    EXPECT_EQ(rec.StartOffsetOpt, c.wantOff) << c.off;
  }
}

TEST(EditorOptions, TypedValuesChecked) {
  struct Case {
    const char* min;
    const char* max;
    const char* off;
    // The exact message expected; an empty text means the values are accepted.
    const char* fault;
  } cases[] = {
      {"0", "70", "0", ""},
      {"$10", "$400", "$FF", ""},
      {"x", "70", "0", "Ошибка в задании Min размера строки: x"},
      {"0", "0", "0", "Max размер строки должен быть больше 0"},
      {"0", "00", "0", "Max размер строки должен быть больше 0"},
      {"0", "$0", "0", "Max размер строки должен быть больше 0"},
      {"0", "-1", "0", "Ошибка в задании Max размера строки: -1"},
      {"0", "1025", "0", "Max размер строки должен быть в диапазоне 1 - 1024"},
      {"0", "99999999999999999999", "0", "Max размер строки должен быть в диапазоне 1 - 1024"},
      {"10", "5", "0", "Min размер строки превышает Max размер"},
      {"0", "70", "1.5", "Ошибка в задании смещения: 1.5"},
  };
  // Twenty nines overflow 64 bits yet must give the range message, not the malformed-number one
  // that -1 gets.
  for (const Case& c : cases) {
    TStructOptions out;
    EXPECT_EQ(CheckStructOptions(c.min, c.max, c.off, out), c.fault) << c.min << " " << c.max << " " << c.off;
  }
  TStructOptions out;
  // The $ prefix marks hexadecimal, and $400 is 1024, the largest Max accepted.
  ASSERT_EQ(CheckStructOptions("$10", "$400", "$FF", out), "");
  EXPECT_EQ(out.Min, 16);
  EXPECT_EQ(out.Max, 1024);
  EXPECT_EQ(out.Off, 255);

  std::array<std::string, 8> colours;
  // The built-in defaults must pass the same check as typed colours.
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = ColourOptions[i].Default;
  EXPECT_EQ(CheckColourTexts(colours), "");
  // One past $FFFFFF; index 5 is reported as 6 because the message counts from 1.
  colours[5] = "$1000000";
  EXPECT_EQ(CheckColourTexts(colours), "Ошибка в задании константы цвета: 6");
  // Entry 5 is still bad, so this shows that the lowest faulty index is the one reported.
  colours[2] = "red";
  EXPECT_EQ(CheckColourTexts(colours), "Ошибка в задании константы цвета: 3");
  EXPECT_EQ(ColourText(0x00ff80), "$00FF80");
}
