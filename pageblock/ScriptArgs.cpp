/*
 * Holds the single shared copy of the replay arguments, empty at start.
 */
#include "pageblock/ScriptArgs.h"

std::string ScriptStepCodes;
int ScriptOperKind = 0;
std::string ScriptArgText;
std::string ScriptArgFiles;
