#include "foundation/ProcessStart.h"

#include <clocale>

#include "foundation/QtLanguage.h"

void StartKorvixProcess() {
  std::setlocale(LC_NUMERIC, "C");
  // Qt's own texts in the interface language the process starts with (the program puts the one
  // of its settings in force once it has read them).
  ApplyQtLanguage();
}
