#include "game/sample/SocialProbe.h"

#include <cstdio>
#include "api/social/GameCenterPlatform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace S = RederEngine::SocialPlatforms;

void SocialProbe::ctor()
{
    achievement = Str("reder.first_steps");
    leaderboard = Str("reder.sample");
    score = 1200;
}

void SocialProbe::Update()
{
    if (m_Started)
        return;
    m_Started = true;
    Ref<SocialProbe> self = this;
    S::SocialFront::get_localUser()->Authenticate(
        S::AuthenticationCallback::FromLambda([self](bool success, Ref<System::String> error) { self->OnSignedIn(success, error); }));
}

void SocialProbe::OnSignedIn(bool success, Ref<System::String> error)
{
    std::printf("signed in %s%s%s\n", success ? "true" : "false", error ? " " : "", error ? error->ToUtf8().c_str() : "");
    if (!success)
        return;
    Ref<SocialProbe> self = this;
    Ref<S::SocialPlatformInterface> platform = S::SocialFront::get_Active();
    platform->ReportProgress(achievement, 100.0, S::BoolCallback::FromLambda([self](bool reported) { self->OnAchievementReported(reported); }));
}

void SocialProbe::OnAchievementReported(bool success)
{
    std::printf("achievement reported %s\n", success ? "true" : "false");
    Ref<SocialProbe> self = this;
    Ref<S::SocialPlatformInterface> platform = S::SocialFront::get_Active();
    Ref<System::String> board = leaderboard;
    platform->ReportScore(score, board, S::BoolCallback::FromLambda([self, platform, board](bool) {
        Ref<S::SocialLeaderboard> query = platform->CreateLeaderboard();
        query->set_id(board);
        self->m_Board = query;
        platform->LoadScores(Ref<S::LeaderboardInterface>(query.Get()), S::BoolCallback::FromLambda([self](bool loaded) { self->OnLeaderboardLoaded(loaded); }));
    }));
}

void SocialProbe::OnLeaderboardLoaded(bool success)
{
    Ref<S::SocialLeaderboard> board = As<S::SocialLeaderboard>(m_Board);
    const int32_t count = success && board ? board->get_scores()->get_Length() : 0;
    std::printf("leaderboard scores %d\n", count);
}

REDER_CLASS_BEGIN(SocialProbe, "", "SocialProbe")
    REDER_FIELD(achievement);
    REDER_FIELD(leaderboard);
    REDER_FIELD(score);
    REDER_FIELD_ACCESS(m_Started, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Board, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
    REDER_METHOD(OnSignedIn);
    REDER_METHOD(OnAchievementReported);
    REDER_METHOD(OnLeaderboardLoaded);
REDER_CLASS_END()
