#include "game/sample/DropWatcher.h"

#include <cstdio>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void DropWatcher::Update()
{
    if (m_Reported || ++m_UpdatesSeen < frames)
        return;
    m_Reported = true;
    // The engine API has no Debug.Log yet; the console is where a player run shows it.
    std::printf("DropWatcher: y=%.4f after %d frames, %.3f s\n", get_transform()->get_position().y, m_UpdatesSeen,
                RederEngine::Time::get_timeSinceLevelLoad());
}

REDER_CLASS_BEGIN(DropWatcher, "", "DropWatcher")
    REDER_FIELD(frames);
    REDER_FIELD_ACCESS(m_UpdatesSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Reported, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
