#pragma once
// The door's own mark on the calls it makes to the system (foundation/FileDoor.h). Every entry of
// the door holds a TInsideDoor while it creates, truncates, renames or removes a file; the file
// guard that the tests load into the program (foundation/testing/FileGuard.cpp) fails any such
// call made while no entry holds one, whatever spelling, class or library made it. The mark
// costs one thread-local counter; without the guard nothing reads it.

// The depth of door entries on this thread (exported by name: the guard finds it in the program).
extern "C" thread_local int korvix_inside_file_door;

class TInsideDoor {
 public:
  TInsideDoor() { ++korvix_inside_file_door; }
  ~TInsideDoor() { --korvix_inside_file_door; }
  TInsideDoor(const TInsideDoor&) = delete;
  TInsideDoor& operator=(const TInsideDoor&) = delete;
};
