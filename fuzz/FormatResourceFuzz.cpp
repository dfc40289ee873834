// Feeds random format resources to the RTF and HTML export. Whatever the markup, the RTF
// document must keep its groups balanced and the HTML page must end closed; the inline
// converters must keep their braces balanced on any line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "markup/MarkupExport.h"

namespace {

// The groups of an RTF text balanced: "{" and "}" counted outside the escapes "\{", "\}", "\\".
bool Balanced(const std::string& rtf) {
  long depth = 0;
  for (size_t p = 0; p < rtf.size(); ++p) {
    if (rtf[p] == '\\') {
      ++p;
      continue;
    }
    if (rtf[p] == '{') ++depth;
    if (rtf[p] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("fmtres");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FreshFuzzState();
  const std::string bytes = FuzzBytes(data, size);
  const std::vector<std::string> lines = SplitLines(bytes);
  TMarkupExportOptions options;
  options.BaseDir = ProgramDir();
  const std::string rtf = ProgramFile("fuzz.rtf");
  const std::string htm = ProgramFile("fuzz.htm");
  ExportMarkupToRtf(lines, rtf, options);
  ExportMarkupToHtml(lines, htm, options);
  std::string out;
  if (!ReadWholeFile(rtf, out) || !Balanced(out)) std::abort();
  const std::string end = "</div>\r\n</body>\r\n</html>\r\n";
  if (!ReadWholeFile(htm, out) || out.size() < end.size() || out.compare(out.size() - end.size(), end.size(), end) != 0)
    std::abort();
  for (const std::string& line : lines) {
    if (!Balanced(InlineTagsToRtf(line, false))) std::abort();
    (void)InlineTagsToHtml(line, true);
  }
  return 0;
}
