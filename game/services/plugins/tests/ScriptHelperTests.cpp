#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/CameraPlane.h"
#include "game/services/network/TextFetch.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/web/bindings/WebRequestABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "game/world/bodies/RigidbodyPusher.h"
#include "game/services/plugins/NativeFileHelper.h"
#include "game/services/network/tests/FakeWebRequests.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/services/input/tests/InputDouble.h"

namespace
{
using RederEngine::GameObject;
namespace fs = std::filesystem;

class ScriptHelperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        root = fs::temp_directory_path() / ("script-helpers-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data" / "banks");
        fs::create_directories(root / "outside");
        GameTests::SetPersistentDataPath((root / "data").string());
        GameTests::TakeLogEntries();
    }
    void TearDown() override
    {
        fs::remove_all(root);
        GameTests::Scene().screenWidth = 1280;
    }

    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    fs::path root;
};

TEST_F(ScriptHelperTest, HitAreaEdgesAndScreenScale)
{
    GameTests::Scene().screenWidth = 400;
    Ref<CameraPlane> plane = New<GameObject>(Str("plane"))->AddComponent<CameraPlane>();
    plane->referenceWidth = 200.0f;
    const RederEngine::Vector3 mapped = plane->ScreenToPlane(200.0f, 100.0f);
    EXPECT_EQ(mapped.x, 100.0f);
    EXPECT_EQ(mapped.y, 50.0f);

    // A rectangle 10..30 by 20..60 in plane units; screen points are twice those.
    Ref<ScreenRectHitArea> area = New<GameObject>(Str("button"))->AddComponent<ScreenRectHitArea>();
    area->plane = plane;
    area->x = 10.0f;
    area->y = 20.0f;
    area->width = 20.0f;
    area->height = 40.0f;
    struct Case
    {
        float x, y;
        bool inside;
    };
    // Corner, interior, left edge, bottom edge; right edge, top edge, left of it, below it.
    for (const Case& c : {Case{20, 40, true}, Case{40, 80, true}, Case{20, 80, true}, Case{40, 40, true}, Case{60, 80, false}, Case{40, 120, false},
                          Case{18, 80, false}, Case{40, 38, false}})
    {
        RederEngine::Vector2 local{};
        EXPECT_EQ(area->HitTest({c.x, c.y, 99.0f}, local), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(local.x, c.x / 2);
    }
}

TEST_F(ScriptHelperTest, PushScalesByFrameTimeAndAThousand)
{
    GameTests::TakeRecordedForces();
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    Ref<RederEngine::Rigidbody> body = crate->AddComponent<RederEngine::Rigidbody>();
    GameTests::Scene().deltaTime = 0.02f;
    RigidbodyPusher::Push(body, 1.0f, 0.0f);
    const std::vector<GameTests::RecordedForce> forces = GameTests::TakeRecordedForces();
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_FLOAT_EQ(forces[0].force.x, 20.0f);
    EXPECT_EQ(forces[0].force.y, 0.0f);
    EXPECT_EQ(forces[0].force.z, 0.0f);
    EXPECT_EQ(forces[0].mode, 0) << "a force";
}

TEST_F(ScriptHelperTest, ClearDirectoryDeletesFilesInsideTheDataFolderOnly)
{
    EXPECT_FALSE(NativeFileHelper::ClearDirectory(Str((root / "data" / "missing").c_str())));
    Touch(root / "data" / "banks" / "a.bank");
    fs::create_directories(root / "data" / "banks" / "sub");
    Touch(root / "outside" / "keep.txt");
    fs::create_directory_symlink(root / "outside", root / "data" / "banks" / "away");

    EXPECT_TRUE(NativeFileHelper::ClearDirectory(Str((root / "data" / "banks").c_str())));
    EXPECT_FALSE(fs::exists(root / "data" / "banks" / "a.bank"));
    EXPECT_FALSE(fs::is_symlink(root / "data" / "banks" / "away")) << "the link goes, not what it points at";
    EXPECT_TRUE(fs::exists(root / "data" / "banks" / "sub")) << "subfolders are skipped";
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));

    // Outside the data folder, through "..", or through a link that leads out: refused.
    fs::create_directory_symlink(root / "outside", root / "data" / "exit");
    for (const fs::path& path : {root / "outside", root / "data" / "banks" / ".." / ".." / "outside", root / "data" / "exit", root / "data"})
    {
        GameTests::TakeLogEntries();
        EXPECT_FALSE(NativeFileHelper::ClearDirectory(Str(path.c_str()))) << path;
        EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
    }
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
}

TEST_F(ScriptHelperTest, SymlinksAreMadeOnlyInsideTheDataFolder)
{
    Touch(root / "outside" / "sound.bank");
    const std::string target = (root / "outside" / "sound.bank").string();
    EXPECT_TRUE(NativeFileHelper::CreateSymlink(Str((root / "data" / "banks" / "sound.bank").c_str()), Str(target.c_str())));
    EXPECT_EQ(fs::read_symlink(root / "data" / "banks" / "sound.bank").string(), target);
    EXPECT_FALSE(NativeFileHelper::CreateSymlink(Str((root / "data" / "banks" / "sound.bank").c_str()), Str(target.c_str()))) << "exists already";

    for (const fs::path& link : {root / "outside" / "x", root / "data" / ".." / "outside" / "y", root / "data" / "banks" / ".."})
    {
        GameTests::TakeLogEntries();
        EXPECT_FALSE(NativeFileHelper::CreateSymlink(Str(link.c_str()), Str(target.c_str()))) << link;
        EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
    }
    EXPECT_FALSE(fs::is_symlink(root / "outside" / "x"));
    EXPECT_FALSE(fs::is_symlink(root / "outside" / "y"));
}

// The web request's engine side, answering as a finished request with the case's outcome.
TEST_F(ScriptHelperTest, TextFetchCallsBackOnceAfterTheRequest)
{
    InstallFakeWebRequests();
    struct Case
    {
        int64_t code;
        bool networkError;
        const char* answer;
    };
    for (const Case& c : {Case{200, false, "host.example"}, Case{304, false, "host.example"}, Case{404, false, nullptr}, Case{0, true, nullptr}})
    {
        FakeWeb() = FakeWebState{c.code, c.networkError, "host.example", false};
        Ref<RederEngine::WWW> request = New<RederEngine::WWW>(Str("http://127.0.0.1/host.txt"));
        std::vector<std::string> answers;
        Ref<TextFetch> fetch = TextFetch::Start(request, System::ActionOf<System::String>::FromLambda([&answers](Ref<System::String> text) {
            answers.push_back(text.Get() ? text->ToUtf8() : "<null>");
        }));
        EXPECT_TRUE(fetch->MoveNext());
        EXPECT_EQ(fetch->get_Current().Get(), static_cast<System::Object*>(request.Get()));
        EXPECT_TRUE(answers.empty());
        EXPECT_FALSE(fetch->MoveNext());
        EXPECT_FALSE(fetch->MoveNext());
        EXPECT_EQ(answers, (std::vector<std::string>{c.answer ? c.answer : "<null>"})) << c.code;
        EXPECT_THROW(fetch->Reset(), ThrownException);
    }
}
} // namespace
