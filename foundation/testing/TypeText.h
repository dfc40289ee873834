#pragma once
// Types a text into a widget key by key, as a keyboard does, Cyrillic included (the test
// library's key clicks take Latin letters only).
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>

#include "foundation/TextBoundary.h"

inline void TypeText(QWidget* w, const std::string& text) {
  for (const QChar ch : ToQt(text)) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}
