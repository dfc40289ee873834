#pragma once
// The "drives" of the windows that offer one (the directory picker, the directory manager): the
// root "/", the home folder, then the mounted volumes in name order, without the system's own
// pseudo file systems and without paths Windows-1251 cannot hold.
#include <string>
#include <vector>

std::vector<std::string> MountedDrives();
// The entry of drives that holds dir: the longest one that is dir itself or a folder above it;
// 0 when none does.
int DriveIndexOf(const std::vector<std::string>& drives, const std::string& dir);
