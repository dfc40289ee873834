// Qt's own texts (its dialogs and standard buttons) follow the interface language.
#include "foundation/QtLanguage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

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

// The program's locale follows the interface language, whatever the desktop's is: the numbers
// of Qt's controls (the page-setup dialog's margins) and the dates of its dialogs.
TEST(QtLanguage, TheProgramsLocaleFollowsTheInterfaceLanguage) {
  const QDateTime time(QDate(2026, 12, 14), QTime(5, 2));
  InterfaceLang = "RU";
  ApplyQtLanguage();
  EXPECT_EQ(QLocale().language(), QLocale::Russian);
  EXPECT_EQ(FromQt(QLocale().toString(3.53, 'f', 2)), "3,53");
  EXPECT_EQ(FromQt(QLocale().toString(time, QLocale::ShortFormat)), "14.12.2026 05:02");
  InterfaceLang = "EN";
  ApplyQtLanguage();
  EXPECT_EQ(QLocale().language(), QLocale::English);
  EXPECT_EQ(FromQt(QLocale().toString(3.53, 'f', 2)), "3.53");
  EXPECT_EQ(FromQt(QLocale().toString(time.date(), QLocale::LongFormat)), "Monday, December 14, 2026");
  InterfaceLang = "RU";
  ApplyQtLanguage();
  EXPECT_EQ(QLocale().language(), QLocale::Russian);
}

}  // namespace
