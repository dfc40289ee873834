#pragma once
// A control's hint as the system writes it, "short|long": the short part is the tool tip (none
// when it is empty), the long part the status tip, which the hint handler shows in a status bar
// (none without "|"); each part in the interface language.
#include <QString>
#include <QWidget>
#include <string>

#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

inline void SetHint(QWidget* w, const std::string& hint) {
  const size_t bar = hint.find('|');
  const std::string shortPart = hint.substr(0, bar);
  w->setToolTip(shortPart.empty() ? QString() : ToQt(TranslateStr(shortPart)));
  w->setStatusTip(bar == std::string::npos || bar + 1 == hint.size() ? QString() : ToQt(TranslateStr(hint.substr(bar + 1))));
}
