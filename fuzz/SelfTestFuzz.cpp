// Feeds random reference protocols of the self-test to its comparisons: the reference is the
// input up to the first NUL-free separator "\x01\x02", the protocol it is compared with the rest.
#include "FuzzSupport.h"
#include "pageblock/SelfTest.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("selftest");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FreshFuzzState();
  const std::string bytes = FuzzBytes(data, size);
  const size_t at = bytes.find("\x01\x02");
  const std::vector<std::string> reference = SplitLines(bytes.substr(0, at));
  const std::vector<std::string> protocol =
      SplitLines(at == std::string::npos ? std::string() : bytes.substr(at + 2));
  if (DamagedContextReference(reference).empty()) {
    (void)CompareContextProtocol(reference, protocol);
    // A protocol equal to its reference has no difference.
    if (!CompareContextProtocol(reference, reference).empty()) std::abort();
  }
  (void)CompareScriptProtocol(reference, protocol);
  if (!CompareScriptProtocol(reference, reference).empty()) std::abort();
  return 0;
}
