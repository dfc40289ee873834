#pragma once
// The page block's pages as the script recorders read them: the values of the controls that the
// parameter lines of a page name, found by their names in the page-block window (ScriptWriter.h).
#include "pageblock/ScriptWriter.h"

// Page 0..4 of the page-block window (and the run record's short names for the context page);
// false when the window does not exist or the page is none of the five. The output-directory
// dialog's values are left empty until that dialog is there.
bool ReadPageScriptParams(int page, TScriptPageParams& params);
