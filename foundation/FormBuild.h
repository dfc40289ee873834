#pragma once
// Helpers of building a window in code: a control given its object name (the name the window's
// handlers and tests find it by), and a named label with a Windows-1251 text in the interface language.
#include <QLabel>
#include <QString>
#include <string>

#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QLatin1StringView(name));
  return w;
}

// A control's hint "short|long" (a hint without "|" is both), each part in the interface
// language: the short part as its tool tip (none when the part is empty), the long part as its
// status tip, which the hint handler shows (translating it again should the language change).
inline void SetControlHint(QWidget* w, const std::string& hint) {
  const size_t bar = hint.find('|');
  const std::string shortPart = hint.substr(0, bar);
  const std::string longPart = bar == std::string::npos ? hint : hint.substr(bar + 1);
  w->setToolTip(shortPart.empty() ? QString() : ToQt(TranslateStr(shortPart)));
  w->setStatusTip(longPart.empty() ? QString() : ToQt(TranslateStr(longPart)));
}

inline QLabel* NamedLabel(QWidget* parent, const char* name, const char* text) {
  return Named(new QLabel(ToQt(TranslateStr(text)), parent), name);
}
