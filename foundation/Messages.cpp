#include "foundation/Messages.h"

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/UiPort.h"

void ShowMsg(const std::string& text, int kind) {
  switch (kind) {
    case 1:
      Ui().Message(MsgKind::Warning, text, "Korvix");
      break;
    case 2:
      Ui().Message(MsgKind::Error, text, "Korvix");
      break;
    case 3:
      Ui().Beep();
      break;
    default:
      break;
  }
}

void AppendProtocolLine(const std::string& line) {
  AppendToFile(ProgramFile("_protoc.txt"), line + "\r\n");
}
