#pragma once
// The bottom row of the page block as the tests read it: where each control shown stands in the
// window. A run's and a script's gauges stand in the place of "Завершить работу"; the other
// buttons never move.
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <map>
#include <string>

#include "pageblock/FormComplexEdit.h"

using TRowPlaces = std::map<std::string, QRect>;

// A place in the window as the tests compare and name it: its columns, then its rows.
inline std::string PlaceText(const QRect& r) {
  return std::to_string(r.left()) + ".." + std::to_string(r.right()) + " x " + std::to_string(r.top()) + ".." +
         std::to_string(r.bottom());
}

inline std::string PlacesText(const TRowPlaces& places) {
  std::string text;
  for (const auto& [name, place] : places) text += name + " " + PlaceText(place) + "; ";
  return text;
}

// The gauges and the buttons after the script button, those shown, by name, each where it stands
// in the window once the row is laid out.
inline TRowPlaces RowPlaces(TFormComplexEdit* w) {
  QApplication::processEvents();
  TRowPlaces places;
  for (QWidget* c : {static_cast<QWidget*>(w->ggScript), static_cast<QWidget*>(w->ggPgEdit),
                     static_cast<QWidget*>(w->bbTest), static_cast<QWidget*>(w->bbEditFile),
                     static_cast<QWidget*>(w->bbOptions), static_cast<QWidget*>(w->bbHelp),
                     static_cast<QWidget*>(w->bbCancel)})
    if (c->isVisible()) places[c->objectName().toStdString()] = QRect(c->mapTo(w, QPoint(0, 0)), c->size());
  return places;
}

// The places of the buttons that stay whatever runs: the row but the gauges and "Завершить работу".
inline TRowPlaces StayingButtons(TRowPlaces row) {
  for (const char* name : {"ggScript", "ggPgEdit", "bbCancel"}) row.erase(name);
  return row;
}

// Whether a place lies within the columns of another (a gauge within the button's place).
inline bool WithinColumns(const QRect& inner, const QRect& outer) {
  return inner.isValid() && inner.left() >= outer.left() && inner.right() <= outer.right();
}
