// The editor's links to the page block's query files: the context-table row of a line, and the
// copies with numbered conditions and back, which give every cell as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/QueryFileLinks.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"

namespace {

const std::string kQuery =
    "Файл запроса\r\n*** 01.02.2024 ( 10:20:30 ) ***\r\n*******************************\r\n>\r\n"
    "~~первая\r\nдом::сад\r\nкот::пёс\r\n \r\n"
    "~~пропуск\r\n!дом\r\nлес\r\n \r\n"
    "~~третья\r\nглава :5: и ::\r\nнет\r\n \r\n";

std::string Write(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  EXPECT_TRUE(WriteFileAtomic(path, bytes));
  return path;
}

}  // namespace

TEST(QueryFileLinks, TheRowOfALine) {
  const std::string file = Write("rows.txt", kQuery);
  struct Case {
    std::int64_t line, row;
  };
  // The header and its ">" give 0; the "!" group keeps the row before it; a line past the end
  // gives the last row.
  const std::vector<Case> cases = {{0, 0}, {2, 0}, {4, 0}, {5, 1}, {6, 1}, {8, 1},
                                   {9, 1}, {12, 1}, {13, 2}, {16, 2}, {40, 2}};
  for (const Case& c : cases) {
    std::int64_t row = -1;
    ASSERT_TRUE(GetContextRowOfLine(file, c.line, row));
    EXPECT_EQ(row, c.row) << c.line;
  }
  std::int64_t row = -1;
  EXPECT_FALSE(GetContextRowOfLine(ProgramFile("missing.txt"), 3, row));
}

TEST(QueryFileLinks, NumberedAndBackCellByCell) {
  const std::string file = Write("query.txt", kQuery);
  const std::string tmp = ProgramFile("query.tmp"), back = ProgramFile("query-back.txt");
  ASSERT_TRUE(CopyQueryFile(file, tmp, true));
  std::string numbered;
  ASSERT_TRUE(ReadWholeFile(tmp, numbered));
  // The conditions of the cells are numbered, the header and the row lines are not touched.
  EXPECT_NE(numbered.find("\r\nдом:2:сад\r\nкот:2:пёс\r\n"), std::string::npos);
  EXPECT_EQ(numbered.rfind("Файл запроса\r\n", 0), 0u);
  EXPECT_NE(numbered.find("\r\n~~первая\r\n"), std::string::npos);
  // The cell's own ":5:" is marked apart from the numbers (its colon written ":0:").
  EXPECT_NE(numbered.find("\r\nглава :0:5: и :2:\r\n"), std::string::npos);
  ASSERT_TRUE(CopyQueryFile(tmp, back, false));
  std::string restored;
  ASSERT_TRUE(ReadWholeFile(back, restored));
  EXPECT_EQ(restored, kQuery);
  // A source that cannot be read leaves the target as it was.
  EXPECT_FALSE(CopyQueryFile(ProgramFile("missing.txt"), back, false));
  ASSERT_TRUE(ReadWholeFile(back, restored));
  EXPECT_EQ(restored, kQuery);
}

TEST(QueryFileLinks, TheDetailedLayoutOfALine) {
  struct Case {
    const char* line;
    const char* detailed;
  };
  const std::vector<Case> cases = {
      // A search context gets its conditions numbered and its label on a line of its own.
      {"|дом::сад", "Контекст поиска:\r\n|дом:2:сад"},
      // A condition number and the commands after it, counted from 2 after the first.
      {"Контекст поиска:|дом :2:ab; cd z|", "Контекст поиска:\r\n|дом \r\n:2:\r\nab;\r\n2)  cd z|"},
      // "]|" of a search context starts a line.
      {"<a]|b", "Контекст поиска:\r\n<a\r\n  ]|b"},
      // A replacement: ": " opens the first command, "||" stands on a line of its own.
      {"Контекст замены:#x: y||z", "Контекст замены:\r\n#x:\r\n1)  y\r\n ||\r\nz"},
      // Row lines are marked once; other lines stay.
      {"~~первая", "~~Cтрока таблицы: 3 # первая"},
      {"~~Cтрока таблицы: 3 # первая", "~~Cтрока таблицы: 3 # первая"},
      {" ", " "},
      {"заголовок", "заголовок"},
  };
  for (const Case& c : cases) EXPECT_EQ(DetailQueryLine(c.line, [] { return std::int64_t{3}; }), c.detailed) << c.line;
}
