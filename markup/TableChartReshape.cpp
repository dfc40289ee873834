#include "markup/TableChartReshape.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "foundation/ReplacementFile.h"
#include "foundation/TextBoundary.h"
#include "markup/TableChart.h"
#include "markup/ZipParts.h"

namespace {

bool Named(const pugi::xml_node& n, std::string_view name) { return name == n.name(); }

// Keeps only the children named in keep (in their order: the writer already writes them in
// the order the 3-D kinds want).
void KeepOnly(pugi::xml_node parent, std::initializer_list<std::string_view> keep) {
  for (pugi::xml_node n = parent.first_child(); n;) {
    const pugi::xml_node next = n.next_sibling();
    if (n.type() == pugi::node_element && std::find(keep.begin(), keep.end(), n.name()) == keep.end())
      parent.remove_child(n);
    n = next;
  }
}

void Drop(pugi::xml_node parent, std::initializer_list<const char*> names) {
  for (const char* name : names)
    while (pugi::xml_node n = parent.child(name)) parent.remove_child(n);
}

void Val(pugi::xml_node parent, const char* name, const char* value) {
  parent.append_child(name).append_attribute("val") = value;
}

// <c:title> holding text, as the writer writes the other axes' titles.
void AppendTitle(pugi::xml_node axis, const std::string& utf8) {
  pugi::xml_node rich = axis.append_child("c:title").append_child("c:tx").append_child("c:rich");
  rich.append_child("a:bodyPr");
  rich.append_child("a:lstStyle");
  pugi::xml_node p = rich.append_child("a:p");
  p.append_child("a:pPr").append_child("a:defRPr");
  pugi::xml_node r = p.append_child("a:r");
  r.append_child("a:rPr").append_attribute("lang") = "en-US";
  r.append_child("a:t").text() = utf8.c_str();
  axis.child("c:title").append_child("c:layout");
}

struct TZipPart {
  std::string Name, Bytes;
};

bool ReadParts(const std::string& file, std::vector<TZipPart>& parts) {
  ZipReader zip = OpenZip(file);
  if (!zip) return false;
  int at = unzGoToFirstFile(zip.get());
  for (; at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
    char name[1024];
    unz_file_info64 info{};
    TZipPart part;
    if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        !ReadCurrentPart(zip.get(), part.Bytes))
      return false;
    part.Name = name;
    parts.push_back(std::move(part));
  }
  return at == UNZ_END_OF_LIST_OF_FILE;
}

// The parts as a zip archive under the name (a name of the system's, handed to the library).
bool WriteParts(const std::string& file, const std::vector<TZipPart>& parts) {
  zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const TZipPart& part : parts) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    ok = zipOpenNewFileInZip64(zip, part.Name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, part.Bytes.size() >= 0xFFFFFFFFu) == ZIP_OK &&
         zipWriteInFileInZip(zip, part.Bytes.data(), static_cast<unsigned>(part.Bytes.size())) == ZIP_OK &&
         zipCloseFileInZip(zip) == ZIP_OK;
    if (!ok) break;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The later half of the columns' series go into lines or areas on the same axes (areas behind
// the columns, lines in front); a stock chart holds three or four series with high-low lines
// (and up and down bars for four) and no lines of their own. Fewer series than a mix needs
// leave the chart as it is.
bool Mix(pugi::xml_node plot, pugi::xml_node group, const TChartKind& k) {
  std::vector<pugi::xml_node> series;
  for (pugi::xml_node ser : group.children("c:ser")) series.push_back(ser);
  const size_t n = series.size();
  if (k.Mix == ChartMix::Stock) {
    if (n != 3 && n != 4) return true;
    group.set_name("c:stockChart");
    KeepOnly(group, {"c:ser", "c:dLbls", "c:axId"});
    for (pugi::xml_node ser : series) {
      pugi::xml_node before = ser.child("c:tx") ? ser.child("c:tx") : ser.child("c:order");
      pugi::xml_node line = ser.insert_child_after("c:spPr", before).append_child("a:ln");
      line.append_attribute("w") = "19050";
      line.append_child("a:noFill");
    }
    pugi::xml_node firstId = group.child("c:axId");
    group.insert_child_before("c:hiLowLines", firstId);
    if (n == 4) {
      pugi::xml_node bars = group.insert_child_before("c:upDownBars", firstId);
      Val(bars, "c:gapWidth", "150");
      bars.append_child("c:upBars");
      bars.append_child("c:downBars");
    }
    return true;
  }
  if (n < 2) return true;
  const bool lines = k.Mix == ChartMix::ColumnsLines;
  pugi::xml_node other = lines ? plot.insert_child_after("c:lineChart", group) : plot.insert_child_before("c:areaChart", group);
  Val(other, "c:grouping", "standard");
  for (size_t i = n - n / 2; i < n; ++i) {
    pugi::xml_node ser = other.append_move(series[i]);
    KeepOnly(ser, {"c:idx", "c:order", "c:tx", "c:spPr", "c:cat", "c:val"});
  }
  if (lines) Val(other, "c:marker", "1");
  for (pugi::xml_node id : group.children("c:axId")) other.append_copy(id);
  return true;
}

// The chart group as its 3-D kind, with the view angles and, where the series stand one
// behind the other, the third axis.
bool Deepen(pugi::xml_node chart, pugi::xml_node plot, pugi::xml_node group, const TChartKind& k,
            const std::string& zTitleUtf8) {
  // The view: the writer's usual angles, straight down on a contour map, a pie tilted.
  const bool pie = Named(group, "c:pieChart");
  const bool contour = k.Depth == ChartDepth::Contour;
  pugi::xml_node view = chart.insert_child_before("c:view3D", plot);
  Val(view, "c:rotX", contour ? "90" : pie ? "30" : "15");
  Val(view, "c:rotY", contour ? "0" : "20");
  Val(view, "c:rAngAx", k.SeriesAxis || pie || contour ? "0" : "1");
  if (k.SeriesAxis && !contour) Val(view, "c:perspective", "30");

  if (k.Depth == ChartDepth::Surface || contour) {
    group.set_name(contour ? "c:surfaceChart" : "c:surface3DChart");
    KeepOnly(group, {"c:ser", "c:axId"});
    for (pugi::xml_node ser : group.children("c:ser")) KeepOnly(ser, {"c:idx", "c:order", "c:tx", "c:spPr", "c:cat", "c:val"});
    group.prepend_child("c:wireframe").append_attribute("val") = k.Wireframe ? "1" : "0";
  } else if (Named(group, "c:barChart")) {
    group.set_name("c:bar3DChart");
    Drop(group, {"c:overlap", "c:serLines"});
  } else if (Named(group, "c:areaChart")) {
    group.set_name("c:area3DChart");
  } else if (Named(group, "c:lineChart")) {
    group.set_name("c:line3DChart");
    Drop(group, {"c:marker", "c:hiLowLines", "c:upDownBars"});
  } else if (pie) {
    group.set_name("c:pie3DChart");
    Drop(group, {"c:firstSliceAng"});
  } else {
    return false;
  }

  if (k.SeriesAxis) {
    pugi::xml_node valAx = plot.child("c:valAx");
    pugi::xml_node lastId = group.last_child();
    if (!valAx || !Named(lastId, "c:axId")) return false;
    if (pugi::xml_node grouping = group.child("c:grouping")) grouping.attribute("val") = "standard";
    unsigned id = 0;
    for (pugi::xml_node a : group.children("c:axId")) id = std::max(id, a.attribute("val").as_uint());
    group.insert_child_after("c:axId", lastId).append_attribute("val") = id + 1;
    pugi::xml_node ser = plot.insert_child_after("c:serAx", valAx);
    ser.append_child("c:axId").append_attribute("val") = id + 1;
    ser.append_child("c:scaling").append_child("c:orientation").append_attribute("val") = "minMax";
    Val(ser, "c:delete", "0");
    Val(ser, "c:axPos", "b");
    if (!zTitleUtf8.empty()) AppendTitle(ser, zTitleUtf8);
    Val(ser, "c:tickLblPos", "nextTo");
    ser.append_child("c:crossAx").append_attribute("val") = valAx.child("c:axId").attribute("val").value();
    Val(ser, "c:crosses", "autoZero");
  }

  return true;
}

}  // namespace

bool ReshapeChartXml(std::string& xml, const TChartKind& k, const std::string& zTitleUtf8) {
  if (k.Depth == ChartDepth::Flat && k.Mix == ChartMix::None) return true;
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8))
    return false;
  pugi::xml_node chart = doc.child("c:chartSpace").child("c:chart");
  pugi::xml_node plot = chart.child("c:plotArea");
  pugi::xml_node group;
  for (pugi::xml_node n : plot.children())
    if (std::string_view(n.name()).ends_with("Chart")) {
      group = n;
      break;
    }
  if (!group) return false;

  if (!(k.Mix != ChartMix::None ? Mix(plot, group, k) : Deepen(chart, plot, group, k, zTitleUtf8))) return false;

  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  xml = out.str();
  return true;
}

bool ReshapeWorkbookCharts(const std::string& flat, const std::string& file, const TChartKind& k,
                          const std::string& zTitleUtf8) {
  std::vector<TZipPart> parts;
  if (!ReadParts(flat, parts)) return false;
  for (TZipPart& part : parts)
    if (part.Name.starts_with("xl/charts/chart") && !ReshapeChartXml(part.Bytes, k, zTitleUtf8)) return false;
  // The reshaped book takes the file's place only once it is whole; the library writes it by a
  // name, an unnamed file's, whose bytes then go into the work file.
  ReplacementFile out(ToFsPath(file));
  const std::string name = out.LibraryName();
  return !name.empty() && WriteParts(name, parts) && out.TakeLibraryFile() && out.Commit();
}
