#pragma once
// The user's word for replacing a file, given outside the door's own questions (foundation/
// FileDoor.h): the save dialog that asked whether the file it names may be replaced, and was told
// "Да". The door hears it as it hears its own questions' answers (SetDoorWatch).
#include <string>

void TellUsersWordFor(const std::string& path);
