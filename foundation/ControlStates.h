#pragma once
// The states of the controls inside a window part, taken once and put back later: what the user
// sees and sets of each one (the texts of fields, labels, buttons and group boxes; the items,
// the choice and the typed text of drop-downs; checks, values, read-only, enabled and shown
// states, hints, the colours and style given to a control, and the control's own properties).
// A window that lends its controls to other work (a test run that fills them) gives the user's
// state back this way, whatever that work changed.
//
// Putting back goes through the controls' ordinary setters with their signals on, so what
// follows a control's value (a field that keeps a number in step, a choice remembered by a
// drop-down) follows it again; a handler that reacts only to the user (activated, clicked) does
// not run.
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

class QWidget;

class TControlStates {
 public:
  // The controls below root (root itself not included), except those below one of skipped.
  void Take(QWidget* root, const std::vector<QWidget*>& skipped = {});
  // Every control taken that still exists gets its state back.
  void PutBack() const;

 private:
  struct TState {
    QPointer<QWidget> Control;
    bool Enabled = true;  // not disabled by itself (a disabled parent aside)
    bool Hidden = false;
    QString Text;  // a field's, label's, button's text, a group box's title
    bool ReadOnly = false;
    QStringList Items;  // a drop-down's
    int Index = -1;
    QString EditText;  // an editable drop-down's
    bool Checked = false;
    int Value = 0;  // a spin box's
    QString ToolTip;
    QString StyleSheet;
    bool OwnPalette = false;
    QPalette Palette;
    std::vector<std::pair<QByteArray, QVariant>> Properties;
  };
  void PutBack(const TState& s) const;
  std::vector<TState> states_;
};
