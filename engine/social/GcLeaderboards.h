// The leaderboards side of the Game Center bridge: score reports, the top score of a leaderboard,
// query loads into a managed leaderboard through its load owner, and the leaderboard views.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace System
{
class Object;
} // namespace System

namespace GameCenter::GcScore
{
void ReportScore(int64_t score, const std::string& leaderboard, System::Object* callback);
// The top score: asks rank 1, one entry, all time; the script receives at most one score.
void LoadScores(const std::string& leaderboard, System::Object* callback);
} // namespace GameCenter::GcScore

namespace GameCenter::GcLeaderboard
{
// Starts a query for the owner (a managed GcLeaderboard, kept alive by the platform's list of
// loads) and answers the native load record. Without user ids the load starts before the return.
intptr_t LoadScores(System::Object* owner, const std::string& leaderboard, int32_t from, int32_t count, const std::vector<std::string>* userIDs,
                    int32_t userScope, int32_t timeScope, System::Object* callback);
bool Loading(intptr_t handle);
void Dispose(intptr_t handle);
// Null name: every leaderboard, no time scope set.
void ShowLeaderboardUI(const std::string* name, int32_t timeScope);
} // namespace GameCenter::GcLeaderboard
