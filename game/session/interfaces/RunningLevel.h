// What the areas below the world ask of the running level: its shared damage source for hazards.
// The level runtime answers (LevelRuntime::AnswerRunningLevel, which the game's assembly calls);
// without it there is no running level to ask.
#pragma once
#include "engine/scripting/runtime/Ref.h"

class DamageSource;

struct RunningLevelAnswers
{
    Ref<DamageSource> (*hazardSource)() = nullptr;
};

namespace RunningLevel
{
void Answer(const RunningLevelAnswers& answers);
// The running level's shared damage source for hazards; null without a running level.
Ref<DamageSource> HazardSource();
} // namespace RunningLevel
