// The Game Center module's internal calls: GameCenterPlatform's eighteen and GcLeaderboard's three.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterGameCenterPlatformInternalCalls();
void RegisterGcLeaderboardInternalCalls();

extern const InternalCallClassEntry kGameCenterBindingClasses[];
extern const size_t kGameCenterBindingClassCount;
