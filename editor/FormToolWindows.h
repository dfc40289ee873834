#pragma once
// Helpers of the editor's modeless tool windows: the text of a memo field as the engines hold it
// (Windows-1251 with CR LF line breaks; the widget holds LF only) and showing a window.
#include <QPlainTextEdit>
#include <string>

#include "foundation/TextBoundary.h"
#include "foundation/WindowPlacement.h"

inline std::string MemoText(const QPlainTextEdit* memo) {
  std::string out;
  for (char c : FromQt(memo->toPlainText())) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// An engine text for the widget: CR LF becomes LF.
inline QString MemoQt(const std::string& text) {
  std::string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return ToQt(lf);
}

inline void SetMemoText(QPlainTextEdit* memo, const std::string& text) { memo->setPlainText(MemoQt(text)); }

// Shows a modeless window, restoring it when it is minimised, in front (over a modal window it
// was opened from).
inline void ShowModeless(QWidget* window) { ShowInFront(window); }
