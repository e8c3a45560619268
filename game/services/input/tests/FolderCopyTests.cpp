#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/input/ConfigPaths.h"
#include "game/services/input/FolderCopy.h"
#include "game/tests/GameTestSupport.h"

namespace fs = std::filesystem;

namespace
{
class FolderCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("folder-copy-" + std::to_string(getpid()));
        outside = root.string() + "-outside";
        fs::remove_all(root);
        fs::remove_all(outside);
        Write(root / "data" / "source" / "a.txt", "a");
        Write(root / "data" / "source" / "sub" / "b.txt", "b");
        Write(root / "data" / "target" / "old.txt", "old");
        Write(outside / "keep.txt", "keep");
        GameTests::SetPersistentDataPath((root / "data").string());
        RuntimeAllowFileFolder((root / "data").string());
        GameTests::TakeLogEntries();
    }
    void TearDown() override
    {
        fs::remove_all(root);
        fs::remove_all(outside);
    }
    static void Write(const fs::path& path, const char* text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    Ref<FolderCopy> Copy(const fs::path& source, const fs::path& target)
    {
        Ref<FolderCopy> copy = New<FolderCopy>();
        copy->enabled = true;
        copy->sourcePath = Str(source.string().c_str());
        copy->targetPath = Str(target.string().c_str());
        return copy;
    }
    fs::path root;
    fs::path outside;
};

TEST_F(FolderCopyTest, RunReplacesTheTargetWithTheSourceTree)
{
    fs::create_symlink(outside, root / "data" / "source" / "link");
    Copy(root / "data" / "source", root / "data" / "target")->Run();
    EXPECT_TRUE(fs::exists(root / "data" / "target" / "a.txt"));
    EXPECT_TRUE(fs::exists(root / "data" / "target" / "sub" / "b.txt"));
    EXPECT_FALSE(fs::exists(root / "data" / "target" / "old.txt")) << "the old target is gone first";
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "data" / "target" / "link"))) << "links are not followed";

    Ref<FolderCopy> off = Copy(root / "data" / "source", root / "data" / "target");
    off->enabled = false;
    fs::remove_all(root / "data" / "target");
    off->Run();
    EXPECT_FALSE(fs::exists(root / "data" / "target"));
}

TEST_F(FolderCopyTest, FoldersOutsideThePersistentDataOrLinkedOutAreRefused)
{
    fs::create_symlink(outside, root / "data" / "linked");
    const fs::path data = root / "data";
    struct Case
    {
        const char* what;
        fs::path source, target;
    };
    const Case cases[] = {
        {"target outside", data / "source", outside},
        {"target is the root", data / "source", data},
        {"target escapes with ..", data / "source", data / ".." / ".." / fs::path(outside).filename()},
        {"target through a link", data / "source", data / "linked"},
        {"source outside", outside, data / "target"},
        {"target holds the source", data / "source" / "sub", data / "source"},
        {"the same folder", data / "source", data / "source"},
    };
    for (const Case& c : cases)
    {
        Copy(c.source, c.target)->Run();
        EXPECT_TRUE(fs::exists(outside / "keep.txt")) << c.what;
        EXPECT_TRUE(fs::exists(data / "source" / "a.txt")) << c.what;
        EXPECT_TRUE(fs::exists(data / "target" / "old.txt")) << c.what;
        const std::vector<std::string> log = GameTests::TakeLogEntries();
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_NE(log[0].find("FolderCopy: "), std::string::npos) << log[0];
        EXPECT_EQ(log[0].rfind("0|", 0), 0u) << "an error: " << log[0];
    }
}

TEST_F(FolderCopyTest, CopyTreeRaisesForAMissingSourceAndAnExistingFile)
{
    EXPECT_THROW(FolderCopy::CopyTree(Str((root / "none").string().c_str()), Str((root / "t").string().c_str()), true), ThrownException);
    Write(root / "data" / "target" / "a.txt", "there");
    EXPECT_THROW(FolderCopy::CopyTree(Str((root / "data" / "source").string().c_str()), Str((root / "data" / "target").string().c_str()), false),
                 ThrownException);
}
TEST_F(FolderCopyTest, ThePathSettingIsTheFirstPathLineJoinedWithTheBase)
{
    struct Case
    {
        const char* text;
        const char* expected; // null: none
    };
    const Case cases[] = {
        {"# paths\ndataFolder\nother = x\n  dataFolder =  shared/data \r\ndataFolder = second\n", "shared/data/sub"},
        {"dataFolders = x\nDataFolder = y\n", nullptr},
        {"", nullptr},
    };
    const fs::path file = root / "data" / "paths.txt";
    for (const Case& c : cases)
    {
        Write(file, c.text);
        Ref<System::String> found = ConfigPaths::FindPathSetting(Str(file.string().c_str()), Str("sub"));
        if (c.expected == nullptr)
            EXPECT_FALSE(found) << c.text;
        else
            EXPECT_EQ(found ? found->ToUtf8() : std::string("(none)"), c.expected) << c.text;
    }
}
} // namespace
