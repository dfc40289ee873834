#include "foundation/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"

namespace {

// Texts of Qt's dialogs that its Russian catalogue leaves in English, and the standard "OK"
// button, which it leaves Latin: the program's own buttons and the desktop's Russian dialogs
// write it "ОК".
struct TQtText {
  const char* context;
  const char* source;
  const char* russian;
};
const TQtText kOwnTexts[] = {
    {"QPlatformTheme", "OK", "ОК"},
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "Alias", "Ярлык"},
    {"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
};

// Qt's Russian catalogue with the texts above.
class TQtRussianTexts final : public QTranslator {
 public:
  bool Load() { return catalogue_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)); }

  QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
    const bool ok = sourceText && qstrcmp(sourceText, "OK") == 0;
    QString text = ok ? QString() : catalogue_.translate(context, sourceText, disambiguation, n);
    if (!text.isEmpty() || !context || !sourceText) return text;
    for (const TQtText& own : kOwnTexts)
      if (qstrcmp(own.context, context) == 0 && qstrcmp(own.source, sourceText) == 0) return ToQt(own.russian);
    return text;
  }
  bool isEmpty() const override { return catalogue_.isEmpty(); }

 private:
  QTranslator catalogue_;
};

std::unique_ptr<TQtRussianTexts> g_russian;

}  // namespace

// Tests start with Qt's texts in the interface language the program starts with.
const TStartStateRestore kQtLanguageForTests([] { ApplyQtLanguage(); });

std::string QtCatalogueFolder() {
  return FromQt(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool ApplyQtLanguage() {
  const bool russian = InterfaceLang != "EN";
  // Numbers, sizes and dates that Qt's controls and dialogs write follow the interface language
  // too: "3,53мм" and "14.12.2026" under the Russian one, whatever locale the desktop has.
  QLocale::setDefault(russian ? QLocale(QLocale::Russian, QLocale::Russia)
                              : QLocale(QLocale::English, QLocale::UnitedStates));
  if (!russian) {
    // Removing a catalogue tells every window that the language changed.
    if (g_russian) QCoreApplication::removeTranslator(g_russian.get());
    g_russian.reset();
    return true;
  }
  if (g_russian) return true;
  auto texts = std::make_unique<TQtRussianTexts>();
  if (!texts->Load()) return false;
  QCoreApplication::installTranslator(texts.get());
  g_russian = std::move(texts);
  return true;
}
