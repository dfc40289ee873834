#pragma once
// The radio group of the dialogs lies with the foundation's window helpers.
#include "foundation/RadioGroup.h"
