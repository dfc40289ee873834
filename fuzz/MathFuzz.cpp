// Feeds random formula texts to the builder of the formula layer, measures what it builds and
// draws it: a text it cannot read must give an error with its place, never a crash or a hang.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "typeset/MathBuilder.h"
#include "typeset/SpecMeasure.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TFormulaError error;
  TFormulaPtr formula = BuildFormula(text, error);
  if (!formula && !error.Failed()) __builtin_trap();
  if (error.Failed() && (error.position < 1 || static_cast<size_t>(error.position) > text.size() + 1)) __builtin_trap();
  if (formula) {
    static QImage canvas(200, 50, QImage::Format_RGB32);
    const TFormulaLine line(std::move(formula), "DejaVu Serif", 10, &canvas);
    if (line.Width() < 0 || line.Height() < 0) __builtin_trap();
    QPainter painter(&canvas);
    line.Draw(painter, 2, 2);
  }
  (void)CanvasSpecTextWidth(SpecPrinterCanvas(), "DejaVu Serif", 10, 0, 0, "[s]" + text + "[/s]");
  return 0;
}
