// reder-make-bundle and reder-player run as a person runs them, on descriptions the tests write.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <png.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class BundleToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/reder-bundle-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }

    std::string Path(const std::string& name) const { return m_Root + "/" + name; }

    ToolRun Run(std::vector<std::string> arguments)
    {
        const std::string outPath = Path("stdout.log");
        const std::string errPath = Path("stderr.log");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ToolRun result;
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << argv[0];
        int status = 0;
        if (spawned == 0 && waitpid(child, &status, 0) == child)
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = ReadBytes(outPath);
        result.err = ReadBytes(errPath);
        return result;
    }

    // Writes the description into the test's folder and makes its bundle there.
    ToolRun Make(const std::string& name, const std::string& text)
    {
        std::ofstream(Path(name + ".txt")) << text;
        return Run({REDER_MAKE_BUNDLE, Path(name + ".txt"), Path(name)});
    }

    ToolRun Play(const std::string& bundle, int frames)
    {
        return Run({REDER_PLAYER, "--preferences-path", Path("preferences"), bundle, "--frames", std::to_string(frames)});
    }

    std::string m_Root;
};

namespace
{
std::string Description(const std::string& name)
{
    return std::string(REDER_BUNDLE_DESCRIPTIONS) + "/" + name;
}

// The files of a bundle's data folder, by name.
std::map<std::string, std::string> DataFiles(const std::string& bundle)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(bundle + "/Data"))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// The script lines and the summary, without times.
std::string GameLines(const std::string& out)
{
    std::string lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("DropWatcher:", 0) == 0 || line.rfind("reder-player:", 0) == 0 || line.rfind("Bundle", 0) == 0)
            lines += std::regex_replace(line, std::regex("[0-9.]+ ms"), "<t> ms") + "\n";
    return lines;
}
} // namespace

TEST_F(BundleToolTest, TheGenericFormsWriteTheSameBundlesAsTheShortForms)
{
    const std::pair<std::string, std::string> pairs[] = {{"sample.txt", "tests/fixtures/sample-keywords.txt"},
                                                         {"falling-boxes.txt", "tests/fixtures/falling-boxes-keywords.txt"}};
    int index = 0;
    for (const auto& [generic, keywords] : pairs)
    {
        const std::string a = Path("generic" + std::to_string(index));
        const std::string b = Path("keywords" + std::to_string(index++));
        ToolRun madeA = Run({REDER_MAKE_BUNDLE, Description(generic), a});
        ToolRun madeB = Run({REDER_MAKE_BUNDLE, Description(keywords), b});
        ASSERT_EQ(madeA.exitCode, 0) << madeA.err;
        ASSERT_EQ(madeB.exitCode, 0) << madeB.err;
        const auto filesA = DataFiles(a);
        const auto filesB = DataFiles(b);
        ASSERT_EQ(filesA.size(), filesB.size()) << generic;
        for (const auto& [name, bytes] : filesA)
            EXPECT_TRUE(filesB.count(name) != 0 && filesB.at(name) == bytes) << generic << ": " << name << " differs";
        const ToolRun playedA = Play(a, 200);
        const ToolRun playedB = Play(b, 200);
        ASSERT_EQ(playedA.exitCode, 0) << playedA.err;
        EXPECT_NE(GameLines(playedA.out).find("reder-player: 200 frames"), std::string::npos) << playedA.out;
        EXPECT_EQ(GameLines(playedA.out), GameLines(playedB.out));
    }
}

TEST_F(BundleToolTest, TwoBuildsOfOneDescriptionAreByteIdentical)
{
    ASSERT_EQ(Run({REDER_MAKE_BUNDLE, Description("sample.txt"), Path("one")}).exitCode, 0);
    ASSERT_EQ(Run({REDER_MAKE_BUNDLE, Description("sample.txt"), Path("two")}).exitCode, 0);
    EXPECT_EQ(DataFiles(Path("one")), DataFiles(Path("two")));
    EXPECT_EQ(ReadBytes(Path("one/Info.txt")), ReadBytes(Path("two/Info.txt")));
}

TEST_F(BundleToolTest, ErrorsNameTheFileAndLineAndLeaveNoBundle)
{
    const std::string head = "scene A\nobject Box\nobject Box2\n";
    const std::pair<std::string, std::string> cases[] = {
        {head + "component Rigidbody2 on Box\n", "broken.txt:4: unknown class Rigidbody2; nearest: Rigidbody2D"},
        {head + "component Rigidbody2D on Box m_Mas=3\n", "broken.txt:4: Rigidbody2D: no field 'm_Mas'; the fields are: m_GameObject, m_BodyType, m_Simulated"},
        {head + "component Rigidbody2D on Box m_Mass=\"heavy\"\n", "broken.txt:4: Rigidbody2D: 'm_Mass' expects a number (float), got a string"},
        {head + "component BoxCollider2D on Box m_Size=(1, 2, 3)\n", "broken.txt:4: BoxCollider2D: 'm_Size' expects Vector2f as a tuple of 2 numbers (x, y), got a tuple of 3"},
        {head + "component MeshFilter on Box m_Mesh=@Nothing\n", "broken.txt:4: MeshFilter: 'm_Mesh' refers to no object 'Nothing'"},
        {head + "component MeshFilter on Box m_Mesh=@Box2\n", "broken.txt:4: MeshFilter: 'm_Mesh' refers to 'Box2', which has no Mesh"},
        {head + "script NoSuchScript on Box\n", "broken.txt:4: unknown script class NoSuchScript; nearest:"},
        {head + "object Box\n", "broken.txt:4: duplicate object path 'Box' (first at"},
        {head + "include broken.txt\n", "broken.txt:4: include cycle: 'broken.txt' is already being read"},
        {head + "font F from broken.txt\n", "broken.txt:4: class Font is not registered in this build"},
    };
    for (const auto& [text, message] : cases)
    {
        const ToolRun made = Make("broken", text);
        EXPECT_EQ(made.exitCode, 1) << text;
        EXPECT_EQ(made.err.find("reder-make-bundle: " + Path(message)), 0u) << made.err;
        EXPECT_EQ(std::count(made.err.begin(), made.err.end(), '\n'), 1) << made.err;
        EXPECT_FALSE(std::filesystem::exists(Path("broken"))) << text;
        EXPECT_FALSE(std::filesystem::exists(Path("broken.partial"))) << text;
    }
}
