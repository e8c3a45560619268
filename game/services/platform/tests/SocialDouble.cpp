#include "game/services/platform/tests/SocialDouble.h"

#include <cstdio>

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/social/bindings/GameCenterABI.h"

namespace
{
bool s_SignedIn = false;
}

namespace GameTests
{
void InstallSocialDouble()
{
    EnterInternalCallOf<icall::GameCenterPlatform_ShowDefaultAchievementBanner>([](bool) {});
    EnterInternalCallOf<icall::GameCenterPlatform_GetAuthenticated>([] { return s_SignedIn; });
    EnterInternalCallOf<icall::GameCenterPlatform_Internal_UserName>([] { return Str("Tester").Get(); });
    EnterInternalCallOf<icall::GameCenterPlatform_Internal_UserID>([] { return Str("G:1").Get(); });
    EnterInternalCallOf<icall::GameCenterPlatform_GetIsUnderage>([] { return false; });
    EnterInternalCallOf<icall::GameCenterPlatform_GetUserImage>([]() -> System::Object* { return nullptr; });
}

void SetGameCenterSignedIn(bool signedIn)
{
    s_SignedIn = signedIn;
}
} // namespace GameTests

void PendingUser::Authenticate(Ref<RederEngine::SocialPlatforms::BoolCallback> callback)
{
    Calls().push_back("authenticate");
    pending = callback;
}

void PendingUser::Answer(bool success)
{
    authenticated = success;
    pending->Invoke(success);
}

std::vector<std::string>& PendingUser::Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

REDER_CLASS_BEGIN(PendingUser, "", "PendingUser")
    REDER_IMPLEMENTS(RederEngine::SocialPlatforms::LocalUserInterface);
    REDER_FIELD(pending);
    REDER_FIELD(authenticated);
REDER_CLASS_END()

void RecordingBackend::ReportProgress(Ref<System::String> id, double progress, Ref<RederEngine::SocialPlatforms::BoolCallback> callback)
{
    char percent[32];
    std::snprintf(percent, sizeof percent, "%g", progress);
    Reports().push_back("ReportProgress " + id->ToUtf8() + " " + percent);
    OfflineSocialPlatform::ReportProgress(id, progress, callback);
}

void RecordingBackend::ReportScore(int64_t score, Ref<System::String> board, Ref<RederEngine::SocialPlatforms::BoolCallback> callback)
{
    Reports().push_back("ReportScore " + board->ToUtf8() + " " + std::to_string(score));
    OfflineSocialPlatform::ReportScore(score, board, callback);
}

bool RecordingBackend::Poll(bool flag, Ref<RederEngine::SocialPlatforms::BoolCallback> callback)
{
    Reports().push_back("Poll");
    return OfflineSocialPlatform::Poll(flag, callback);
}

std::vector<std::string>& RecordingBackend::Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

REDER_CLASS_BEGIN(RecordingBackend, "", "RecordingBackend")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PendingBackend, "", "PendingBackend")
REDER_CLASS_END()

void CallProbe::Fail(int32_t)
{
    ThrowNew<System::InvalidOperationException>(Str("probe failed"));
}

REDER_CLASS_BEGIN(CallProbe, "", "CallProbe")
    REDER_FIELD(total);
    REDER_METHOD(Add);
    REDER_METHOD(Fail);
    REDER_METHOD(Hidden).Access(kFieldPrivate);
REDER_CLASS_END()
