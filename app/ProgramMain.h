#pragma once
// The program's whole start: the display check, what the process sets before its first window,
// the application, the UI port (the window build, or the queued one under KORVIX_UI=queued), the
// registration points filled, and the run of the configuration the command line names. main()
// is this call; the real-display checks run the program through it too, so they see the process
// exactly as a user's start makes it.
int RunKorvixProgram(int argc, char** argv);
