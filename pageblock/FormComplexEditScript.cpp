#include "pageblock/FormComplexEditScript.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "foundation/EditRec.h"
#include "foundation/TextBoundary.h"
#include "pageblock/FormComplexEdit.h"

namespace {

// A control's value as its line takes it: an index or the text of a drop-down, the mark of a
// check box or radio button, the text of an edit line or spin edit.
bool ControlValue(const QWidget* w, ScriptParamKind kind, std::string& value) {
  if (const auto* box = qobject_cast<const QComboBox*>(w)) {
    if (kind == ScriptParamKind::Index)
      value = std::to_string(box->currentIndex());
    else
      value = FromQt(box->currentText());
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    value.assign(1, button->isChecked() ? '1' : '0');
  } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    value = FromQt(edit->text());
  } else if (const auto* spin = qobject_cast<const QSpinBox*>(w)) {
    value = FromQt(spin->text());
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ReadPageScriptParams(int page, TScriptPageParams& params) {
  if (!FormComplexEdit || page < 0 || page > 4) return false;
  params = TScriptPageParams();
  params.Page = page;
  auto read = [&](const char* control, ScriptParamKind kind) {
    const auto* w = FormComplexEdit->findChild<QWidget*>(QString::fromLatin1(control));
    std::string value;
    if (w && ControlValue(w, kind, value)) params.Controls.Values[control] = value;
  };
  for (const TScriptParamDef& d : ScriptPageParamTable(page)) {
    if (!*d.Control) continue;
    switch (d.Kind) {
      case ScriptParamKind::SummaryName:
        if (EDR) params.Controls.Values[d.Control] = EDR->SummaryShortName;
        break;
      case ScriptParamKind::OutputName:
        if (EDR) params.Controls.Values[d.Control] = EDR->OutputShortName;
        break;
      case ScriptParamKind::LineRange:
        read("edDiap1_0", ScriptParamKind::Text);
        read("edDiap2_0", ScriptParamKind::Text);
        break;
      default:
        read(d.Control, d.Kind);
    }
  }
  return true;
}
