// A game script that signs the local player in through the engine's social API on its first
// update, then reports an achievement and a score and loads the sample leaderboard, saying each
// answer on the console.
#pragma once
#include "api/core/MonoBehaviour.h"

class SocialProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SocialProbe, RederEngine::MonoBehaviour);
    void ctor();

    void Update();
    void OnSignedIn(bool success, Ref<System::String> error);
    void OnAchievementReported(bool success);
    void OnLeaderboardLoaded(bool success);

    Ref<System::String> achievement;
    Ref<System::String> leaderboard;
    int64_t score;

private:
    bool m_Started;
    Ref<System::Object> m_Board;
};
