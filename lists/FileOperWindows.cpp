#include "lists/FileOperWindows.h"

#include "foundation/ModalResult.h"
#include "lists/FormChangeListExtn.h"
#include "lists/FormMergeListLines.h"
#include "lists/FormPartListFiles.h"

namespace {

// Shows a dialog modally, takes its fields, and frees it (its next use reads its settings anew).
template <class Form, class Params>
int RunDialog(Form* form, Params& params) {
  const int result = form->exec();
  params = form->Params();
  form->done(mrAbort);
  return result;
}

}  // namespace

void RegisterFileOperWindows() {
  PartListFilesDialog = [](TPartListParams& p) { return RunDialog(GetFormPartListFiles(), p); };
  ChangeListExtnDialog = [](TChangeExtnParams& p) { return RunDialog(GetFormChangeListExtn(), p); };
  MergeListLinesDialog = [](TMergeListParams& p) { return RunDialog(GetFormMergeListLines(), p) == mrOk; };
}
