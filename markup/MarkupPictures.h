#pragma once
// Pictures for the RTF export, read through Qt's image plugins: JPEG files are embedded as they
// are (only their size is read), BMP, GIF, PNG, ICO and the other formats are drawn and embedded
// as PNG. Filled into ReadExportPicture at start-up.
#include <string>

#include "markup/MarkupExport.h"

bool ReadPictureForExport(const std::string& file, TExportPicture& picture);
