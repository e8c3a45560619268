#include "game/session/interfaces/RunningLevel.h"

namespace RunningLevel
{
namespace
{
RunningLevelAnswers& Answers()
{
    static RunningLevelAnswers answers;
    return answers;
}
} // namespace

void Answer(const RunningLevelAnswers& answers)
{
    Answers() = answers;
}

Ref<DamageSource> HazardSource()
{
    return Answers().hazardSource ? Answers().hazardSource() : nullptr;
}
} // namespace RunningLevel
