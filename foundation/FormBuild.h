#pragma once
// Helpers of building a window in code: a control given its object name (the name the window's
// handlers and tests find it by), and a named label with a Windows-1251 text in the interface language.
#include <QLabel>
#include <QString>
#include <string>

#include "foundation/ControlHint.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QLatin1StringView(name));
  return w;
}

inline QLabel* NamedLabel(QWidget* parent, const char* name, const char* text) {
  return Named(new QLabel(ToQt(TranslateStr(text)), parent), name);
}
