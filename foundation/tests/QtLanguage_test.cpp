// Qt's own texts (its dialogs and standard buttons) follow the interface language.
#include "foundation/QtLanguage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"

namespace {

std::string Qt(const char* context, const char* text, const char* disambiguation = nullptr) {
  return FromQt(QCoreApplication::translate(context, text, disambiguation));
}

TEST(QtLanguage, RussianCatalogueUnderTheRussianInterfaceAndNoneUnderTheEnglishOne) {
  InterfaceLang = "RU";
  ASSERT_TRUE(ApplyQtLanguage()) << "Qt's Russian catalogue is missing from " << QtCatalogueFolder()
                                 << " (scripts/setup installs qt6-translations-l10n)";
  // The texts the file, print and font dialogs and the message boxes show.
  const struct {
    const char* context;
    const char* text;
    const char* disambiguation;
    const char* russian;
  } cases[] = {
      {"QFileDialog", "Look in:", nullptr, "Перейти к:"},
      {"QFileDialog", "File &name:", nullptr, "&Имя файла:"},
      {"QPlatformTheme", "Save", nullptr, "Сохранить"},
      {"QPlatformTheme", "Cancel", nullptr, "Отмена"},
      {"QPlatformTheme", "OK", nullptr, "ОК"},  // Cyrillic, as the program's own buttons
      {"QFileSystemModel", "Date Modified", "Mac OS X", "Дата изменения"},
      {"QAbstractFileIconProvider", "Folder", "All other platforms", "Папка"},
      {"QPrintDialog", "Print", nullptr, "Печать"},
      {"QFontDialog", "Select Font", nullptr, "Выбор шрифта"},
  };
  for (const auto& c : cases) EXPECT_EQ(Qt(c.context, c.text, c.disambiguation), c.russian) << c.text;
  EXPECT_TRUE(ApplyQtLanguage());  // a second call changes nothing
  EXPECT_EQ(Qt("QPlatformTheme", "Cancel"), "Отмена");

  InterfaceLang = "EN";
  EXPECT_TRUE(ApplyQtLanguage());
  for (const auto& c : cases) EXPECT_EQ(Qt(c.context, c.text, c.disambiguation), c.text);

  InterfaceLang = "RU";
  EXPECT_TRUE(ApplyQtLanguage());
  EXPECT_EQ(Qt("QFileDialog", "Look in:"), "Перейти к:");
}

}  // namespace
