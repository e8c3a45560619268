// The player's splash services against a persistent manager that keeps its "file" in memory.
#include <gtest/gtest.h>
#include "engine/core/time/Clock.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/objects/tests/FakePersistentManager.h"
#include "engine/splash/PlayerSplash.h"
#include "engine/textures/Texture2D.h"

namespace
{
class PlayerSplashTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        Texture::RegisterClass("Core");
        Texture2D::RegisterClass("Core");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        CallTypeInitializeCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        CleanupObjectRegistry();
        SetGfxDevice(nullptr);
    }
    RecordingGfxDevice device;
};

// A logo texture a scene shares stays loadable once the splash is done with it; a texture made at
// run time is not the splash's to destroy.
TEST_F(PlayerSplashTest, ReleasedTexturesOfAFileLoadAgainAndOthersStay)
{
    FakePersistentManager files;
    const InstanceID id = files.Store("splash.assets", 3, TypeOf<Texture2D>());
    Texture* logo = dynamic_cast<Texture*>(ResolveInstanceID(id));
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(logo->IsPersistent());
    ReleaseSplashTexture(logo);
    EXPECT_FALSE(IsRegisteredInstanceID(id));
    EXPECT_TRUE(files.unpersisted.empty());
    EXPECT_NE(ResolveInstanceID(id), nullptr);
    EXPECT_EQ(files.loadCount, 2);

    Texture2D* made = NewObject<Texture2D>();
    const InstanceID madeID = made->GetInstanceID();
    ReleaseSplashTexture(made);
    EXPECT_EQ(ResolveInstanceID(madeID), made);
    ReleaseSplashTexture(nullptr);
}
} // namespace

// The first scene's load is timed from its activation to its end; a stop without a start and a
// second start change nothing.
TEST(SplashSceneLoadTimerTest, EachStartToItsStopAddsUp)
{
    ManualClock clock(5'000'000'000);
    SetClock(&clock);
    const double before = GetSplashScreenSceneLoadSeconds();
    SplashScreenSceneLoadTimer(false);
    SplashScreenSceneLoadTimer(true);
    clock.AdvanceSeconds(1.5);
    SplashScreenSceneLoadTimer(true);
    clock.AdvanceSeconds(0.5);
    SplashScreenSceneLoadTimer(false);
    clock.AdvanceSeconds(3.0);
    SplashScreenSceneLoadTimer(false);
    EXPECT_DOUBLE_EQ(GetSplashScreenSceneLoadSeconds() - before, 2.0);
    SetClock(nullptr);
}
