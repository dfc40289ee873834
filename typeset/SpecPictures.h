#pragma once
// Pictures of a special-set document: a line "[g](" attributes ")" in the first column places a
// BMP, GIF, JPEG or PNG file centred, at the left or right margin, or in a row of pictures side
// by side, with optional spaces around it, a border and a title under it.
//
//   attribute  default  meaning
//   src        -        the file: "/..." absolute, else in the program folder ("../" climbs)
//   width      0        0 the natural width, N viewer pixels, or "N%" of the natural width
//   height     0        the same for the height
//   hspace     0        blank pixels left and right of the picture
//   vspace     0        blank pixels above and below it
//   align      center   "center", "left", "right" or "line" (a row)
//   border     0        a black border this many pixels wide, outside the picture
//   title      -        the title under the picture; "[br]" separates its lines; links allowed
//   offtitsz   -1       the size step of the title
//
// Pass 1 checks the line, reads the file once (kept at its natural size for the run), reserves
// its height in printer pixels and breaks the page before a picture that does not fit; the
// drawing passes scale it into its box.
#include <QImage>
#include <string>

// One picture line's attributes, each slot as written (defaults above).
struct SpecPictureAttrs {
  std::string src, width = "0", height = "0", hspace = "0", vspace = "0", align, border = "0", title, offtitsz = "-1";
};
// The slots of the attribute text (between "[g](" and the line's last character).
SpecPictureAttrs ReadSpecPictureAttrs(const std::string& attributes);
// The attribute text of a picture line: between its first "(" and its last character, trimmed.
std::string SpecPictureAttrText(const std::string& line);

// The full path of a src value (of a picture or a table file): "/..." stands as it is; anything
// else is taken from the folder of the document being typeset (SpecSetDocumentFile) when the file
// is there, else from the program folder; "/" and "\" both separate, each leading "../" (or
// "..\") goes one folder up. A drive-letter path of an old document gives no path (empty): it is
// reported as not found.
std::string SpecPicturePath(const std::string& src);
// The same with another folder in place of the program folder (a table's pictures lie beside
// its file).
std::string SpecPicturePathIn(const std::string& src, const std::string& folder);

// The picture of the path, read once a run through Qt's image readers; false with the reader's
// reason when the file is no picture it can read (also a folder, or one over the allocation
// limit of the reader).
bool LoadSpecPicture(const std::string& path, QImage& image, std::string& reason);

// The largest size, space or border a picture takes, in viewer pixels: far beyond any page, and
// small enough that its printer pixels still fit the layout's sums.
constexpr int SpecPictureSizeLimit = 1 << 20;

// A size slot applied to a natural size: "0" or a value that is neither digits nor digits with
// "%" keeps it, "N%" takes N per cent (rounded), "N" gives N (at most SpecPictureSizeLimit).
int SpecPictureSize(const std::string& slot, int natural);

// Sets the picture handlers of pass 1 and of the drawing passes.
void InstallSpecPictures();
