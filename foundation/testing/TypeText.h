#pragma once
// Types a text into a widget key by key, as a keyboard does, Cyrillic included (the test
// library's key clicks take Latin letters only).
#include <gtest/gtest.h>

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

// Types a text as the keyboard does: each key goes to the widget that has the keyboard when the
// key is pressed, so a key that moves the keyboard elsewhere sends the next keys there.
inline void TypeAtFocus(const std::string& text) {
  for (const QChar ch : ToQt(text)) {
    QWidget* w = QApplication::focusWidget();
    if (!w) {
      ADD_FAILURE() << "nothing has the keyboard";
      return;
    }
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    if (QWidget* now = QApplication::focusWidget()) w = now;
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

// Types a table as people type it, each key to the widget that has the keyboard then: a tab
// character is the Tab key, a line end the Enter key, any other character is typed. The window
// takes what each key started (an editor closed by Enter) before the next key comes.
inline void TypeTableAtFocus(const std::string& keys) {
  std::string text;
  const auto flush = [&text] {
    if (!text.empty()) TypeAtFocus(text);
    text.clear();
  };
  for (const char c : keys) {
    if (c != '\t' && c != '\n') {
      text += c;
      continue;
    }
    flush();
    QWidget* w = QApplication::focusWidget();
    if (!w) {
      ADD_FAILURE() << "nothing has the keyboard";
      return;
    }
    const int key = c == '\t' ? Qt::Key_Tab : Qt::Key_Return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
    QApplication::processEvents();
  }
  flush();
}
