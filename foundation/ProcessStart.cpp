#include "foundation/ProcessStart.h"

#include <clocale>

void StartKorvixProcess() { std::setlocale(LC_NUMERIC, "C"); }
