// A station as a process of its own, for tests that must kill the writer of the record:
// this test program started as `test_e2e --station PORT...`.
#pragma once

namespace nxtest {

// The window searching the ports, a chip chosen and data loaded; then orders, one a line on
// standard input ("auto", "browse"), each answered on standard output when it has ended.
int RunStation(int argc, char** argv);

}  // namespace nxtest
