#pragma once
// Small makers of the page block's controls: each control gets its name as objectName and its
// Russian caption (translated when the interface is English). Hints are "short|long" as the
// system writes them: the short part is the tool tip, the long part goes to the status bar.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <initializer_list>
#include <span>
#include <string>

#include "foundation/ControlHint.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace complexedit {

using ::SetHint;

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

inline QLabel* Label(QWidget* parent, const char* name, const char* caption) {
  return Named(new QLabel(ToQt(TranslateStr(caption)), parent), name);
}

inline QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = Named(new QPushButton(ToQt(TranslateStr(caption)), parent), name);
  b->setAutoDefault(false);
  return b;
}

inline QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool checked) {
  auto* c = Named(new QCheckBox(ToQt(TranslateStr(caption)), parent), name);
  c->setChecked(checked);
  return c;
}

inline QRadioButton* Radio(QWidget* parent, const char* name, const char* caption, bool checked) {
  auto* r = Named(new QRadioButton(ToQt(TranslateStr(caption)), parent), name);
  r->setChecked(checked);
  return r;
}

inline QGroupBox* Group(QWidget* parent, const char* name, const char* caption) {
  return Named(new QGroupBox(ToQt(TranslateStr(caption)), parent), name);
}

inline QLineEdit* Edit(QWidget* parent, const char* name, const char* text = "") {
  return Named(new QLineEdit(ToQt(text), parent), name);
}

// A fixed list (editable false) or a box with a history (editable true); items translated.
inline QComboBox* Combo(QWidget* parent, const char* name, std::span<const char* const> items, int index,
                        bool editable) {
  auto* c = Named(new QComboBox(parent), name);
  c->setEditable(editable);
  if (editable) c->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : items) c->addItem(ToQt(TranslateStr(item)));
  c->setCurrentIndex(index);
  // The box takes the width its place gives it; the list drops down as wide as its items.
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(6);
  return c;
}
inline QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<const char*> items, int index,
                        bool editable) {
  return Combo(parent, name, std::span<const char* const>(items.begin(), items.size()), index, editable);
}

inline QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int value) {
  auto* s = Named(new QSpinBox(parent), name);
  s->setRange(min, max);
  s->setValue(value);
  s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  return s;
}

}  // namespace complexedit
