#pragma once
// The windows side of the file-operation page: the page block's handlers of the work type, the
// base flag and the operation buttons (FileOperPageAction of the page block), and the dialogs the
// operations open (split, change of extension, merge). RegisterFileOperWindows fills those
// registration points once, at start-up.
#include <string>

#include "lists/FileOperPage.h"

class TFormComplexEdit;

void RegisterFileOperWindows();

// The page's controls read into a page record, and a record's fields and status shown on the page
// (the controls' enabled states are left as they are).
TFileOperPage ReadFileOperPage(const TFormComplexEdit* window);
void WriteFileOperPage(TFormComplexEdit* window, const TFileOperPage& page);
// The controls' states of the page for its work type and base flag.
void ShowFileOperPageView(TFormComplexEdit* window, const TFileOperPage& page);
void ShowFileOperControls(TFormComplexEdit* window, const TFileOperPageView& view);
// The page block's handler: "cmbWorkType_4", "cbBasePath_4", an operation button, or
// FileOperWorkTypeShown (the page's controls for its work type as it stands, nothing emptied).
void FileOperPageClick(TFormComplexEdit* window, const std::string& control, const std::string& scriptArg);
