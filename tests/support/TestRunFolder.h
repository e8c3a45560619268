// Every test executable's run has a folder of its own: made before main, named in TMPDIR,
// TEST_TMPDIR and the XDG folders (so what the tests write, GoogleTest's TempDir() and the players
// they start land there), and removed with all it holds when the run ends, failed tests
// included. A process the run starts again (a death test's child) shares its parent's folder.
#pragma once
#include <string>

// The run's folder, without a trailing slash.
const std::string& TestRunFolder();

// A new empty folder under the run's folder, named PREFIX-XXXXXX; aborts the test program when
// it cannot be made.
std::string MakeTestFolder(const char* prefix);

// A folder of the test's own under the run's folder, made by the fixture and removed, with all it
// holds, when the fixture ends, whether the test passed or not.
class TestFolder
{
public:
    explicit TestFolder(const char* prefix = "test") : m_Path(MakeTestFolder(prefix)) {}
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

// Removes PATH and all it holds; nothing when it does not exist.
void RemoveTestFolder(const std::string& path);
