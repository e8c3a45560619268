// The quality settings, the notification records' release and the crash hand-off of an unhandled
// managed exception.
#include <gtest/gtest.h>
#include <csignal>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>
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

// Runs the unhandled-exception call in a child; true when the child ended by the trap, with the
// record it made written to the pipe first.
bool ReportsInAChild(ManagedStringRef type, ManagedStringRef message, ManagedStringRef stack, std::string& recorded)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(pipe[0]);
        // The trap ends the process, so the record goes out from a crash handler of the test's own.
        static int s_Pipe = pipe[1];
        std::signal(SIGTRAP, [](int) {
            const ManagedExceptionCrashRecord& record = GetManagedExceptionCrashRecord();
            const std::string text = record.present ? std::string(record.type) + "|" + record.message + "|" + record.stackTrace : "none";
            [[maybe_unused]] const ssize_t written = ::write(s_Pipe, text.data(), text.size());
            ::_exit(42);
        });
        Body<icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler>()(type, message, stack);
        ::_exit(0);
    }
    ::close(pipe[1]);
    char buffer[256];
    ssize_t size = 0;
    recorded.clear();
    while ((size = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        recorded.append(buffer, size_t(size));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 42;
}

TEST_F(PlatformBindings, AnUnhandledExceptionOnTheMainThreadIsRecordedThenTrapped)
{
    auto report = Body<icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler>();
    const ManagedStringRef type = ManagedText("System.Exception"), message = ManagedText("elsewhere");
    std::thread([&] { report(type, message, message); }).join();
    EXPECT_FALSE(GetManagedExceptionCrashRecord().present) << "other threads only log";

    std::string recorded;
    EXPECT_TRUE(ReportsInAChild(ManagedText("System.InvalidOperationException"), ManagedText("broken"), ManagedText("Door:Open()\n"), recorded));
    EXPECT_EQ("System.InvalidOperationException|broken|Door:Open()\n", recorded);
    EXPECT_TRUE(ReportsInAChild(ManagedText(nullptr), ManagedText(nullptr), ManagedText(nullptr), recorded));
    EXPECT_EQ("||", recorded) << "null texts are kept empty";
}
} // namespace
