/*
 * Take makes one record for each control it picks below a root, and PutBack later hands the
 * recorded values to the setters of that control's kind. The records hold guarded pointers, so a
 * control deleted between the two calls is passed over. A new Take drops the earlier records.
 */
#include "foundation/ControlStates.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <algorithm>

namespace {

// The kinds of control a user reads or sets; the parts a composite widget manages itself (its
// scroll bars, views and inner fields) are left to it.
bool IsControl(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w))
    return !qobject_cast<const QComboBox*>(w->parentWidget()) && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QGroupBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QSpinBox*>(w);
}

// True for a listed widget itself as well as for what lies inside it.
bool Below(const QWidget* w, const std::vector<QWidget*>& parts) {
  return std::any_of(parts.begin(), parts.end(), [w](const QWidget* p) { return p == w || p->isAncestorOf(w); });
}

}  // namespace

void TControlStates::Take(QWidget* root, const std::vector<QWidget*>& skipped) {
  states_.clear();
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!IsControl(w) || Below(w, skipped)) continue;
    TState s;
    s.Control = w;
    // isEnabled() would also be false under a disabled parent; putting that back would disable the
    // control itself, and it would stay so once the parent is enabled again.
    s.Enabled = !w->testAttribute(Qt::WA_ForceDisabled);
    s.Hidden = w->isHidden();
    s.ToolTip = w->toolTip();
    s.StyleSheet = w->styleSheet();
    // palette() includes the colours inherited from the parent, so it is kept only where the
    // control has one of its own.
    s.OwnPalette = w->testAttribute(Qt::WA_SetPalette);
    if (s.OwnPalette) s.Palette = w->palette();
    for (const QByteArray& name : w->dynamicPropertyNames())
      if (!name.startsWith("_q_")) s.Properties.emplace_back(name, w->property(name.constData()));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      s.Text = e->text();
      s.ReadOnly = e->isReadOnly();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      s.Text = l->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      s.Text = b->text();
      s.Checked = b->isChecked();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      s.Text = g->title();
      s.Checked = g->isChecked();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i) s.Items << c->itemText(i);
      s.Index = c->currentIndex();
      s.EditText = c->currentText();
    } else if (auto* sp = qobject_cast<QSpinBox*>(w)) {
      s.Value = sp->value();
    }
    states_.push_back(std::move(s));
  }
}

void TControlStates::PutBack() const {
  for (const TState& s : states_)
    if (s.Control) PutBack(s);
  // A radio button is unchecked by checking another of its group: the checked ones come last.
  for (const TState& s : states_)
    if (auto* r = qobject_cast<QRadioButton*>(s.Control.data()); r && s.Checked) r->setChecked(true);
}

void TControlStates::PutBack(const TState& s) const {
  QWidget* w = s.Control.data();
  // Set first, so handlers started by the setters below already find the recorded properties.
  for (const auto& [name, value] : s.Properties) w->setProperty(name.constData(), value);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // setText() moves the caret to the end and clears the undo history, so an unchanged field is
    // left alone.
    if (e->text() != s.Text) e->setText(s.Text);
    e->setReadOnly(s.ReadOnly);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text() != s.Text) l->setText(s.Text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->text() != s.Text) b->setText(s.Text);
    // Qt ignores unchecking the checked button of an exclusive group, so radio buttons wait for
    // the second pass: with A recorded as checked and B checked now, checking A there unchecks B.
    if (b->isCheckable() && !qobject_cast<QRadioButton*>(b)) b->setChecked(s.Checked);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(s.Text);
    if (g->isCheckable()) g->setChecked(s.Checked);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    // clear() would also drop the items' icons and data, so a list with the same texts is not
    // rebuilt.
    if (items != s.Items) {
      c->clear();
      c->addItems(s.Items);
    }
    // The order matters: filling an empty box selects its first item, and choosing an item
    // overwrites the typed text. With index 2 and "abc" recorded, the index goes in first and
    // "abc" then replaces the text of item 2.
    c->setCurrentIndex(s.Index);
    if (c->isEditable()) c->setEditText(s.EditText);
  } else if (auto* sp = qobject_cast<QSpinBox*>(w)) {
    sp->setValue(s.Value);
  }
  w->setToolTip(s.ToolTip);
  if (w->styleSheet() != s.StyleSheet) w->setStyleSheet(s.StyleSheet);
  // A palette given since is taken off again (an empty palette leaves the inherited one).
  if (s.OwnPalette || w->testAttribute(Qt::WA_SetPalette)) w->setPalette(s.OwnPalette ? s.Palette : QPalette());
  w->setEnabled(s.Enabled);
  w->setHidden(s.Hidden);
}
