#pragma once
// What a run of the pages 0 to 2 reads of its page while it goes: the page's input and output
// choices, its code-page texts and the case work, and the line range of the context page. The
// page block fills it from the active page when it prepares a run; the run engine only reads it.
#include <string>

// Items of the input choice cmbInpText_N.
enum : int {
  InputFromDirectory = 0,  // "Входной каталог"
  InputFromFile = 1,       // "Входной файл"
  InputFromClipboard = 2,  // "Буфер Clipboard"
  InputFromLeftList = 3,   // "Левый список"
  InputFromRightList = 4,  // "Правый список"
};
// Items of the output choice cmbOutText_N.
enum : int {
  OutputToDirectory = 0,  // "Выходной каталог"
  OutputToClipboard = 1,  // "Буфер Clipboard"
  OutputToLeftList = 2,   // "Левый список"
  OutputToRightList = 3,  // "Правый список"
};
// Items of the mode choice cmbRegim_N.
enum : int {
  RegimeByFileList = 0,  // "По списку файлов"
  RegimeByContent = 1,   // "По содержимому"
};
// Items of the case work cmbWork_2.
enum : int {
  CaseToLower = 0,  // "На нижний регистр"
  CaseToUpper = 1,  // "На верхний регистр"
  CaseSwap = 2,     // "Поменять регистры"
};

struct TPageRunOptions {
  int InputKind = InputFromDirectory;
  int OutputKind = OutputToDirectory;
  int Regime = RegimeByContent;
  // The page's output field edOutdir_N as typed (the case page writes its work file into the
  // program folder when it reads "clipboard").
  std::string OutputField;
  // The page's own item of its input-code choice: the run goes back to it before every file, so
  // "Auto" is detected anew for each (pages 0 and 2: 3 is "Auto"; page 1: 4).
  int PageInputCode = 0;
  // Page 1: the texts of cmbInpcode_1 and cmbOutcode_1 ("CP_866_(DOS)", or the last item with
  // its dots overtyped by a code-page number).
  std::string InputCodeText;
  std::string OutputCodeText;
  // Page 2: the item of cmbWork_2.
  int CaseWork = CaseToLower;
  // Page 0: "В диапазоне строк:" checked, with its first and last line (-1: to the end).
  bool LineRangeOn = false;
  // The page's other choices the run takes at its start: page 1's output code item and its user
  // code table, page 0's letter case ignored, and "Только протокол". A pause keeps them with the
  // rest, so that its continue runs with them whatever the page shows by then.
  int PageOutputCode = 0;
  bool UseUserTable = false;
  bool IgnoreCase = false;
  bool ProtocolOnly = false;
};
extern TPageRunOptions PageRunOptions;

// The line range of the context page (LineRangeLast -1: to the end of the file).
extern int LineRangeFirst;
extern int LineRangeLast;
