#include "game/session/interfaces/SocialService.h"

#include <cstdlib>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/SystemInfo.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/director/social/OfflineSocialPlatform.h"
#include "game/services/platform/SocialPlatformAccess.h"
#include "game/framework/timing/WaitAction.h"
#include "plugins/native/PluginEntries.h"

namespace S = RederEngine::SocialPlatforms;

void OperationGate::ctor(Ref<System::Action> startAction, Ref<GateCheck> checkAction)
{
    state = kIdle;
    waiting = New<System::Collections::Generic::List<S::BoolCallback>>();
    start = startAction;
    check = checkAction;
}

void OperationGate::Begin()
{
    if (state != kIdle)
        return;
    state = kPending;
    start->Invoke();
}

void OperationGate::Request(Ref<S::BoolCallback> callback)
{
    switch (state)
    {
    case kPending:
        waiting->Add(callback);
        break;
    case kIdle:
        waiting->Add(callback);
        state = kPending;
        start->Invoke();
        break;
    case kDone:
        if (!check || check->Invoke())
        {
            if (callback)
                callback->Invoke(true);
            break;
        }
        waiting->Add(callback);
        state = kPending;
        start->Invoke();
        break;
    default:
        break;
    }
}

void OperationGate::Complete(bool success)
{
    if (state != kPending)
        ThrowNew<System::InvalidOperationException>(Str("OperationGate: Complete outside a running operation"));
    // The state is set before the callbacks run, so a request made from inside one is answered
    // as any request after the run is, never dropped with the emptied list.
    Ref<System::Collections::Generic::List<S::BoolCallback>> callbacks = waiting;
    waiting = New<System::Collections::Generic::List<S::BoolCallback>>();
    state = success ? kDone : kIdle;
    for (int32_t i = 0; i < callbacks->get_Count(); ++i)
        if (Ref<S::BoolCallback> callback = callbacks->get_Item(i))
            callback->Invoke(success);
}

void SignInAttempt::ctor(Ref<SocialService> service)
{
    owner = service;
    done = false;
    Ref<SignInAttempt> self(this);
    result = S::BoolCallback::FromLambda([self](bool success) { self->OnSignInResult(success); });
}

void SignInAttempt::OnSignInResult(bool success)
{
    if (done)
        return;
    done = true;
    if (wait && wait->get_IsDone())
        SocialService::Log(Str("Social sign-in timed out"));
    else
    {
        SocialService::Log(Str(success ? "Social sign-in answered: signed in" : "Social sign-in answered: not signed in"));
        if (wait)
            wait->Stop();
    }
    owner->get_Gate()->Complete(success);
}

void SignInAttempt::OnSignInTimeout()
{
    result->Invoke(false);
}

Ref<SocialService> SocialService::get_Instance()
{
    Statics& statics = StaticsOf<SocialService>();
    if (!RederEngine::Object::OperatorBool(statics.instance))
    {
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str(kObjectName));
        RederEngine::Object::DontDestroyOnLoad(object);
        statics.instance = object->AddComponent<SocialService>();
        statics.instance->Init();
    }
    return statics.instance;
}

Ref<System::Object> SocialService::ChooseBackend(int32_t platformSetting)
{
    if (platformSetting == kOfflinePlatformSetting)
        return New<OfflineSocialPlatform>(Ref<S::LocalUserInterface>(New<OfflineUser>(RederEngine::SystemInfo::get_deviceUniqueIdentifier()).Get()));
    return SocialPlatformAccess::get_Platform();
}

namespace
{
// The configuration's platform setting; 0 until the director has loaded the configuration.
int32_t PlatformSetting()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    Ref<PlatformProfile> profile = config ? config->get_ActiveProfile() : Ref<PlatformProfile>();
    return profile ? profile->kind : 0;
}

SocialBackend* BackendOf(const Ref<System::Object>& backend)
{
    auto* typed = dynamic_cast<SocialBackend*>(backend.Get());
    if (typed == nullptr)
        ThrowNew<System::NullReferenceException>(Str("SocialService: no back end"));
    return typed;
}
} // namespace

void SocialService::Init()
{
    InitWith(ChooseBackend(PlatformSetting()));
}

void SocialService::InitWith(Ref<System::Object> chosen)
{
    backend = chosen;
    inputLayer = New<GameInput>();
    viewVisible = false;
    Ref<SocialService> self(this);
    BackendOf(backend)->add_ViewVisibilityChanged(SocialVisibilityHandler::FromLambda([self](bool visible) { self->OnViewVisibilityChanged(visible); }));
    gate = New<OperationGate>(System::Action::FromLambda([self] { self->SignInWithTimeout(); }), GateCheck::FromLambda([self] { return self->IsAuthenticated(); }));
    SignIn();
}

void SocialService::Initialise(bool)
{
    // Sign-in began with the service; this asks again only when that attempt failed.
    gate->Begin();
}

void SocialService::Poll()
{
    BackendOf(backend)->Poll(false, nullptr);
}

void SocialService::set_Backend(Ref<System::Object> value)
{
    backend = value;
}

Ref<System::String> SocialService::AchievementId(Ref<System::String> name)
{
    return System::String::Concat(Str(kIdentifierPrefix), name);
}

Ref<System::String> SocialService::LeaderboardId(Ref<System::String> name)
{
    return System::String::Concat(Str(kIdentifierPrefix), name);
}

Ref<System::String> SocialService::LeaderboardName(Ref<LevelAddress> address)
{
    const std::string name = "level_" + std::to_string(address->level + 1) + "_map_" + std::to_string(address->map + 1);
    return Str(name.c_str());
}

S::SocialPlatformInterface* SocialService::Platform()
{
    auto* platform = dynamic_cast<S::SocialPlatformInterface*>(backend.Get());
    if (platform == nullptr)
        ThrowNew<System::NullReferenceException>(Str("SocialService: no back end"));
    return platform;
}

void SocialService::SignIn()
{
    gate->Begin();
}

void SocialService::SignIn(Ref<System::ActionOf<System::Object>> callback)
{
    Ref<SocialService> self(this);
    gate->Request(S::BoolCallback::FromLambda([self, callback](bool success) {
        if (callback)
            callback->Invoke(success ? BackendOf(self->backend)->get_Platform() : Ref<System::Object>());
    }));
}

bool SocialService::IsAuthenticated()
{
    Ref<S::LocalUserInterface> user = Platform()->get_localUser();
    return user && user->get_authenticated();
}

void SocialService::ReportAchievement(Ref<System::String> name, float fraction, Ref<S::BoolCallback> callback)
{
    Ref<SocialService> self(this);
    gate->Request(S::BoolCallback::FromLambda([self, name, fraction, callback](bool success) {
        if (success)
            self->Platform()->ReportProgress(AchievementId(name), double(fraction * 100.0f), callback);
        else if (callback)
            callback->Invoke(false);
    }));
}

void SocialService::ReportLevelScore(Ref<LevelAddress> address, int64_t score)
{
    Ref<SocialService> self(this);
    gate->Request(S::BoolCallback::FromLambda([self, address, score](bool success) {
        if (success)
            self->Platform()->ReportScore(score, LeaderboardId(LeaderboardName(address)), S::BoolCallback::FromLambda([](bool) {}));
    }));
}

void SocialService::ShowAchievements()
{
    Platform()->ShowAchievementsUI();
}

void SocialService::ShowLeaderboard(Ref<LevelAddress> address)
{
    if (LevelAddress::OperatorEquals(address, nullptr))
        Platform()->ShowLeaderboardUI();
    else
        BackendOf(backend)->ShowLeaderboard(LeaderboardId(LeaderboardName(address)), 2);
}

void SocialService::ResetAchievements()
{
    Ref<SocialService> self(this);
    gate->Request(S::BoolCallback::FromLambda([self](bool success) {
        if (success)
            BackendOf(self->backend)->ResetAllAchievements(S::BoolCallback::FromLambda([](bool) {}));
    }));
}

void SocialService::ShowUnavailableNotice()
{
    Ref<Localisation> texts = Localisation::get_Instance();
    Ref<System::String> platformName = texts ? texts->LookupOr(Str(kPlatformNameKey), Str(kPlatformNameKey)) : Str(kPlatformNameKey);
    Ref<System::String> format = texts ? texts->LookupOr(Str(kUnavailableKey), Str(kUnavailableKey)) : Str(kUnavailableKey);
    Ref<System::String> title = System::String::Format(format, platformName);
    // The queue keeps a notice asked for before the game's dialog exists until it is shown.
    auto options = System::Array<System::String>::New(1);
    (*options)[0] = Str("OK");
    MessageDialog::Show(title, options, System::ActionOf<int32_t>::FromLambda([](int32_t) {}));
}

void SocialService::Log(Ref<System::Object> value)
{
    Ref<System::String> text = value ? value->ToString() : Str("null");
    const std::string utf8 = text->ToUtf8();
    free(PluginLogAndCopyString(utf8.c_str()));
}

void SocialService::SignInWithTimeout()
{
    attempt = New<SignInAttempt>(Ref<SocialService>(this));
    // Through the platform's own sign-in of its local user: the Game Center binding signs in
    // through the plug-in, the offline back end answers at once.
    Platform()->Authenticate(Platform()->get_localUser(), attempt->result);
    Ref<SignInAttempt> current = attempt;
    attempt->wait = WaitAction::CallAfter(System::Action::FromLambda([current] { current->OnSignInTimeout(); }), SignInAttempt::kTimeout);
}

void SocialService::OnViewVisibilityChanged(bool visible)
{
    viewVisible = visible;
    inputLayer->set_Level(visible ? kViewInputLevel : 0);
}

void SocialService::Update()
{
    if (viewVisible && inputLayer->LayerBackPressed())
        BackendOf(backend)->CloseView();
}

REDER_CLASS_BEGIN(GateCheck, "", "GateCheck")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OperationGate, "", "OperationGate")
    REDER_FIELD(state);
    REDER_FIELD(waiting);
    REDER_FIELD(start);
    REDER_FIELD(check);
    REDER_CONSTRUCTOR(void(Ref<System::Action>, Ref<GateCheck>));
    REDER_METHOD(Begin);
    REDER_METHOD(Request);
    REDER_METHOD(Complete);
    REDER_METHOD(IsDone);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SignInAttempt, "", "SignInAttempt")
    REDER_FIELD(owner);
    REDER_FIELD(done);
    REDER_FIELD(wait);
    REDER_FIELD(result);
    REDER_CONSTRUCTOR(void(Ref<SocialService>));
    REDER_METHOD(OnSignInResult);
    REDER_METHOD(OnSignInTimeout);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialService, "", "SocialService")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(gate);
    REDER_FIELD(backend);
    REDER_FIELD(inputLayer);
    REDER_FIELD(viewVisible);
    REDER_FIELD(attempt);
    REDER_METHOD(get_Instance);
    REDER_METHOD(ChooseBackend);
    REDER_METHOD(Init);
    REDER_METHOD(InitWith);
    REDER_METHOD(Initialise);
    REDER_METHOD(Poll);
    REDER_METHOD(get_Backend);
    REDER_METHOD(set_Backend);
    REDER_METHOD(AchievementId);
    REDER_METHOD(LeaderboardId);
    REDER_METHOD(LeaderboardName);
    REDER_METHOD_SIGNATURE(SignIn, void());
    REDER_METHOD_SIGNATURE(SignIn, void(Ref<System::ActionOf<System::Object>>));
    REDER_METHOD(IsAuthenticated);
    REDER_METHOD(ReportAchievement);
    REDER_METHOD(ReportLevelScore);
    REDER_METHOD(ShowAchievements);
    REDER_METHOD(ShowLeaderboard);
    REDER_METHOD(ResetAchievements);
    REDER_METHOD(ShowUnavailableNotice);
    REDER_METHOD(Log);
    REDER_METHOD(SignInWithTimeout);
    REDER_METHOD(OnViewVisibilityChanged);
    REDER_METHOD(Update);
    REDER_METHOD(get_Gate);
    REDER_METHOD(get_Attempt);
    REDER_METHOD(get_ViewVisible);
REDER_CLASS_END()
