#include "lists/ListWindows.h"

#include "foundation/UiPort.h"
#include "lists/FileCriteria.h"
#include "lists/FormAbstractList.h"
#include "lists/FormProtWork.h"
#include "lists/FormSelectDataFile.h"
#include "lists/FormSelectSizeFile.h"
#include "lists/FormUpdateFile.h"
#include "lists/ListBuild.h"

void RunListTabButton(int button, const TListTabSettings& tab) {
  // A long operation is running.
  if (Ui().IsBusy()) return;
  switch (button) {
    case 1:
      CreateListByDirectory(tab);
      break;
    case 2:
      CreateListByDialog(tab);
      break;
    case 3:
    case 5:
      CreateListByFile(tab);
      break;
    case 4: {
      TProtWorkParams params;
      if (ChooseProtWorkParams(params)) CreateListByProtocol(tab, params);
      break;
    }
    case 6: {
      TAbstractListParams params;
      if (const int kind = ChooseAbstractList(tab.Directories, params)) CreateAbstractList(tab, params, kind);
      break;
    }
    default:
      break;
  }
}

void RegisterListWindows() {
  ListTabButton = RunListTabButton;
  ShowListWindow = [] { GetFormUpdateFile()->exec(); };
  AskDateCriterion = ChooseDateCriterion;
  AskSizeCriterion = ChooseSizeCriterion;
}
