// Glossary translation both ways.
#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <cerrno>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {

void Glossary(TStringList& g, std::initializer_list<const char*> lines) {
  g.Clear();
  for (const char* l : lines) g.Add(l);
}

TEST(Translate, ToEnglish) {
  Glossary(InterfaceGlossary, {"Строка без пары", "Выйти=Quit", "Пусто=", "Korvix Файл=Korvix File",
                               "  Отступ=  Indent", "Файл=File", "файл=Document"});
  InterfaceLang = "EN";
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Выйти", "Quit"},
      {"выйти", "Quit"},           // case ignored
      {"ВЫЙТИ", "Quit"},
      {"Выйти ", "Выйти "},        // blanks are part of the text
      {"Пусто", "Пусто"},          // an empty English part leaves the text
      {"KORVIX файл", "Korvix File"},  // Latin letters too
      {"  Отступ", "  Indent"},
      {"Отступ", "Отступ"},
      {"Файл", "File"},            // the first of two equal Russian parts
      {"Строка без пары", "Строка без пары"},
      {"Нет в словаре", "Нет в словаре"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateStr(c.text), c.expected) << c.text;
  // Protocols of the self-test stay Russian.
  EXPECT_EQ(TranslateStr("Выйти", true), "Выйти");
}

TEST(Translate, BackFromEnglish) {
  Glossary(InterfaceGlossary, {"Выйти=Quit", "Файл=File", "файл=Document", "Пусто="});
  InterfaceLang = "RU";
  PrevInterfaceLang = "EN";
  EXPECT_EQ(TranslateStr("Quit"), "Выйти");
  EXPECT_EQ(TranslateStr("quit"), "quit");  // the reverse comparison is exact
  EXPECT_EQ(TranslateStr("File"), "Файл");
  // The second line's Russian part looks up the first line's English text, never its own.
  EXPECT_EQ(TranslateStr("Document"), "Document");
  EXPECT_EQ(TranslateStr("Выйти"), "Выйти");
  EXPECT_EQ(TranslateStr(""), "");
  EXPECT_EQ(TranslateStr("Quit", true), "Quit");
  PrevInterfaceLang = "RU";
  EXPECT_EQ(TranslateStr("Quit"), "Quit");
}

TEST(Translate, ByAnotherGlossary) {
  Glossary(InterfaceGlossary, {"Таблица=Interface table"});
  TStringList blocks;
  Glossary(blocks, {"Таблица=Block table"});
  InterfaceLang = "EN";
  EXPECT_EQ(TranslateStrBy("Таблица", blocks), "Block table");
  EXPECT_EQ(TranslateStr("Таблица"), "Interface table");
  InterfaceLang = "RU";
  PrevInterfaceLang = "EN";
  EXPECT_EQ(TranslateStrBy("Block table", blocks), "Таблица");
  EXPECT_EQ(TranslateStrBy("Interface table", blocks), "Interface table");
  PrevInterfaceLang = "RU";
  EXPECT_EQ(TranslateStrBy("Таблица", blocks), "Таблица");
}

TEST(Translate, ShippedGlossary) {
  // The glossary beside the program: Windows-1251 "Russian=English" lines ending in CR LF, the
  // language items keep their codes, and every English text is unique (the way back takes the
  // first match).
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls", bytes));
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  TStringList g;
  g.SetText(bytes);
  QSet<std::string> english;
  size_t lf = 0;
  for (char c : bytes) lf += c == '\n';
  EXPECT_EQ(lf, static_cast<size_t>(g.Count())) << "every line ends in CR LF";
  for (int i = 0; i < g.Count(); ++i) {
    size_t eq = g[i].find('=');
    ASSERT_NE(eq, std::string::npos) << g[i];
    EXPECT_EQ(g[i].find('\r'), std::string::npos);
    std::string e = g[i].substr(eq + 1);
    EXPECT_FALSE(english.contains(e)) << "English text used twice: " << e;
    english.insert(e);
  }
  InterfaceGlossary = g;
  InterfaceLang = "EN";
  EXPECT_EQ(TranslateStr("Русский (RU)").substr(TranslateStr("Русский (RU)").size() - 4), "(RU)");
  EXPECT_EQ(TranslateStr("Английский (EN)").substr(TranslateStr("Английский (EN)").size() - 4), "(EN)");
  EXPECT_NE(TranslateStr("Ошибка в операции условия:"), "Ошибка в операции условия:");
}

// The texts of failed saves, renames and exports and of a file changed or deleted by another
// program (and the editor's questions about it) have their English in the shipped glossary: none
// of them stays Russian.
TEST(Translate, SaveAndExportFailuresHaveTheirEnglish) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  InterfaceLang = "EN";
  for (const char* text : {"Не удалось сохранить файл", "Не удалось переименовать файл", "изменен другой программой.",
                           "Перечитайте его перед записью.", "удален с диска другой программой.", "Создать его заново?",
                           "Символ, которого нет в кодировке файла", "Текст не вставлен",
                           "Ошибка записи : Таблица -> Excel", "PDF-файл не записан:", "занят другим Приложением",
                           "дополнен другой программой: после текста добавлено байт:",
                           "Записать поверх него текст, который в редакторе?", "Нет - сохранить текст под другим именем.",
                           "Чего редактор больше не может прочесть, отмечено в тексте строкой"})
    EXPECT_NE(TranslateStr(text), text) << text;
  for (int err : {ENOSPC, EDQUOT, EFBIG, EACCES, EROFS, ENOENT, EIO, EMFILE}) {
    const std::string reason = SaveErrorText(err);
    EXPECT_EQ(std::count_if(reason.begin(), reason.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }),
              0)
        << err << ": " << reason;
  }
}

}  // namespace
