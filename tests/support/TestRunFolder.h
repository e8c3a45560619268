// Every test executable's run has a folder of its own: made before main, named in TMPDIR,
// TEST_TMPDIR and the XDG folders (so what the tests write, GoogleTest's TempDir() and the players
// they start land there), and removed with all it holds when the run ends, failed tests
// included. A process the run starts again (a death test's child) shares its parent's folder.
#pragma once
#include <string>

// The run's folder, without a trailing slash.
const std::string& TestRunFolder();

// A new empty folder of a test's own under the run's folder, named PREFIX-XXXXXX; aborts the test
// program when it cannot be made.
std::string MakeTestFolder(const char* prefix);
