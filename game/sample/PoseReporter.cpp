#include "game/sample/PoseReporter.h"

#include <cstdio>
#include "api/core/Mesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void PoseReporter::Start()
{
    if (!RederEngine::Object::OperatorBool(target) || range < 0 || range >= target->get_RangeCount())
    {
        std::printf("pose: no range %d to play\n", range);
        return;
    }
    if (mode >= 0)
        target->Play(range, mode);
    else
        target->Play(range);
}

void PoseReporter::LateUpdate()
{
    ++m_Frame;
    if (every <= 0 || m_Frame % every != 0 || !RederEngine::Object::OperatorBool(target))
        return;
    Ref<RederEngine::Mesh> mesh = target->get_Mesh();
    const int32_t vertices = RederEngine::Object::OperatorBool(mesh) ? mesh->get_vertexCount() : 0;
    std::printf("pose %d range %d frame %.2f visible %d vertices %d\n", m_Frame, target->get_CurrentRangeIndex(), target->get_CurrentFrame().frame,
                target->get_IsVisible() ? 1 : 0, vertices);
}

REDER_CLASS_BEGIN(PoseReporter, "", "PoseReporter")
    REDER_FIELD(target);
    REDER_FIELD(range);
    REDER_FIELD(mode);
    REDER_FIELD(every);
    REDER_FIELD_ACCESS(m_Frame, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()
