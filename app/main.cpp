// Korvix entry point: start-up only.
#include "app/ProgramMain.h"

int main(int argc, char** argv) { return RunKorvixProgram(argc, argv); }
