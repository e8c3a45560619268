// The Game Center module's internal calls for game tests: the banner setting does nothing and the
// local player is signed out unless a test says otherwise.
#pragma once
#include <string>
#include <vector>
#include "api/social/SocialInterfaces.h"
#include "api/core/MonoBehaviour.h"
#include "game/director/social/OfflineSocialPlatform.h"

namespace GameTests
{
void InstallSocialDouble();
void SetGameCenterSignedIn(bool signedIn);
} // namespace GameTests

// A local user whose sign-in the test answers; each sign-in request adds "authenticate" to calls.
class PendingUser final : public System::Object, public RederEngine::SocialPlatforms::LocalUserInterface
{
    REDER_CLASS(PendingUser, System::Object);
    void Authenticate(Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    void Authenticate(Ref<RederEngine::SocialPlatforms::AuthenticationCallback>) override {}
    bool get_authenticated() override { return authenticated; }
    void Answer(bool success);
    static std::vector<std::string>& Calls();

    Ref<RederEngine::SocialPlatforms::BoolCallback> pending;
    bool authenticated;
};

// The offline back end over a local user whose sign-in the test answers.
class PendingBackend final : public OfflineSocialPlatform
{
    REDER_CLASS(PendingBackend, OfflineSocialPlatform);
};

// The offline back end that keeps each achievement and score report ("ReportProgress ID PERCENT",
// "ReportScore BOARD SCORE"), each periodic poll ("Poll") and each closed view ("CloseView"), for
// tests of what the game reports.
class RecordingBackend final : public OfflineSocialPlatform
{
    REDER_CLASS(RecordingBackend, OfflineSocialPlatform);
    void ReportProgress(Ref<System::String> id, double progress, Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    void ReportScore(int64_t score, Ref<System::String> board, Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    bool Poll(bool flag, Ref<RederEngine::SocialPlatforms::BoolCallback> callback) override;
    void CloseView() override { Reports().push_back("CloseView"); }
    static std::vector<std::string>& Reports();
};

// A component whose public methods a method call list finds by name: Add(int) sums, Fail(int)
// raises, Hidden(int) is not public.
class CallProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CallProbe, RederEngine::MonoBehaviour);
    void Add(int32_t value) { total += value; }
    void Fail(int32_t value);
    void Hidden(int32_t value) { total -= value; }
    int32_t total;
};
