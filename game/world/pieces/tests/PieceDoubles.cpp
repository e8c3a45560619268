#include "game/world/pieces/tests/PieceDoubles.h"

Ref<PosePlayEntry> GameTests::NotingPosePlayer::Note(int32_t range, bool queued)
{
    if (!played)
        played = New<System::Collections::Generic::List<int32_t>>();
    played->Add(queued ? 100 + range : range);
    current = New<PosePlayEntry>();
    current->rangeIndex = range;
    return current;
}

REDER_CLASS_BEGIN(GameTests::ScriptedPart, "GameTests", "ScriptedPart")
    REDER_FIELD(loops);
    REDER_FIELD(playing);
    REDER_FIELD(lastColor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::NotingPosePlayer, "GameTests", "NotingPosePlayer")
    REDER_IMPLEMENTS(IPoseAnimator);
    REDER_FIELD(current);
    REDER_FIELD(played);
REDER_CLASS_END()
