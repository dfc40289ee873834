#pragma once
// The test's own hand on its files where the program's code calls the test's back (a timer's
// lambda inside a modal window, an answer given while the program asks, another program's write
// played between two steps of a run): the file guard (foundation/testing/FileGuard.cpp), linked
// into every test program and fuzz target, lets the calls made while one is held be. The program
// never holds it; its own calls go through the door.
extern "C" thread_local int korvix_tests_hand;

class TByTheTestsHand {
 public:
  TByTheTestsHand() { ++korvix_tests_hand; }
  ~TByTheTestsHand() { --korvix_tests_hand; }
  TByTheTestsHand(const TByTheTestsHand&) = delete;
  TByTheTestsHand& operator=(const TByTheTestsHand&) = delete;
};
