#pragma once
// Qt's own texts (the file, print, page-setup, font and colour dialogs, the standard buttons of
// message boxes and button boxes) in the interface language. Qt writes them in English; under
// the Russian interface its Russian catalogue "qtbase_ru" (Debian's qt6-translations-l10n,
// installed by scripts/setup) is put in front of them, and the standard "OK" button reads "ОК"
// as every other Russian button does. Under the English interface Qt keeps its own texts.
#include <string>

// Puts Qt's catalogue of the current InterfaceLang in force (the one of the language before it
// taken away), and the locale of that language as the program's default (Russian or US English
// numbers, sizes and dates in Qt's controls): called once the program's settings are read at
// start, and whenever the interface language changes. False when the Russian catalogue is
// missing (the dialogs then stay English).
bool ApplyQtLanguage();

// The folder Qt's catalogues are looked for in (Qt's translations folder).
std::string QtCatalogueFolder();
