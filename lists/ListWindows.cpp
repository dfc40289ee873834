#include "lists/ListWindows.h"

#include <string>
#include <vector>

#include "foundation/UiPort.h"
#include "lists/FileLists.h"
#include "lists/FileCriteria.h"
#include "lists/FormAbstractList.h"
#include "lists/FormProtWork.h"
#include "lists/FormSelectDataFile.h"
#include "lists/FormSelectSizeFile.h"
#include "lists/FormUpdateFile.h"
#include "lists/ListBuild.h"
#include "pageblock/OutputPlacement.h"
#include "pageblock/PageRun.h"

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
  // A run that writes into a list fills the lists themselves, shown or not: the file operations
  // by list, the list window and the next run read them there.
  LoadResultIntoList = [](int side, const std::vector<std::string>& lines) { ReplaceFileList(side, lines); };
}
