// The quality settings, the notification records' release and the crash hand-off of an unhandled
// managed exception.
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/scripting/bindings/ManagedExceptionCrash.h"
#include "engine/scripting/bindings/NotificationRecords.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/UnhandledExceptionHandlerABI.h"
#include "engine/scripting/bindings/tests/BindingsFixture.h"

namespace
{
class PlatformBindings : public BindingsTest
{
};

TEST_F(PlatformBindings, TheSameVSyncCountDoesNotReapplyTheQualityLevel)
{
    Body<icall::QualitySettings_set_vSyncCount>()(0); // no quality settings: nothing happens
    QualitySettings* settings = NewObject<QualitySettings>();
    SetGameManagerByIndex(kManagerQualitySettings, settings);
    const uint32_t before = settings->GetAppliedVersion();

    Body<icall::QualitySettings_set_vSyncCount>()(0);
    Body<icall::QualitySettings_set_vSyncCount>()(0);
    EXPECT_EQ(0, settings->GetVSyncCount());
    EXPECT_EQ(before + 1, settings->GetAppliedVersion());
    Body<icall::QualitySettings_set_vSyncCount>()(2);
    EXPECT_EQ(before + 2, settings->GetAppliedVersion());

    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
    DestroyObject(settings);
}

std::vector<void*> s_ReleasedObjects;

TEST_F(PlatformBindings, DestroyingANotificationReleasesItsObjectsOnce)
{
    s_ReleasedObjects.clear();
    SetHostReleaseObjectFunction([](void* object) { s_ReleasedObjects.push_back(object); });
    int notification = 0, userInfo = 0, remote = 0;

    Body<icall::iOS_NotificationHelper_DestroyLocal>()(nullptr);
    Body<icall::iOS_NotificationHelper_DestroyRemote>()(nullptr);
    Body<icall::iOS_NotificationHelper_DestroyLocal>()(NewLocalNotificationRecord(&notification));
    Body<icall::iOS_NotificationHelper_DestroyRemote>()(NewRemoteNotificationRecord(&remote, &userInfo, "Level done", nullptr));
    SetHostReleaseObjectFunction(nullptr);

    EXPECT_EQ((std::vector<void*>{&notification, &remote, &userInfo}), s_ReleasedObjects);
}

int s_Traps = 0;

TEST_F(PlatformBindings, AnUnhandledExceptionOnTheMainThreadIsRecordedThenTrapped)
{
    s_Traps = 0;
    SetHostTrapFunction([] { ++s_Traps; });
    auto report = Body<icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler>();

    const ManagedStringRef type = ManagedText("System.Exception"), message = ManagedText("elsewhere");
    std::thread([&] { report(type, message, message); }).join();
    EXPECT_FALSE(GetManagedExceptionCrashRecord().present) << "other threads only log";
    EXPECT_EQ(0, s_Traps);

    report(ManagedText("System.InvalidOperationException"), ManagedText("broken"), ManagedText("Door:Open()\n"));
    const ManagedExceptionCrashRecord& record = GetManagedExceptionCrashRecord();
    ASSERT_TRUE(record.present);
    EXPECT_STREQ("System.InvalidOperationException", record.type);
    EXPECT_STREQ("broken", record.message);
    EXPECT_STREQ("Door:Open()\n", record.stackTrace);
    EXPECT_EQ(1, s_Traps);

    report(ManagedText(nullptr), ManagedText(nullptr), ManagedText(nullptr));
    EXPECT_STREQ("", GetManagedExceptionCrashRecord().message) << "null texts are kept empty";
    SetHostTrapFunction(nullptr);
    ClearManagedExceptionCrashRecord();
}
} // namespace
