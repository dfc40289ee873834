#pragma once
// The windows side of the file-operation page's operations: the dialogs the operations open
// (split, change of extension, merge) are registered with the operations at start-up.
void RegisterFileOperWindows();
