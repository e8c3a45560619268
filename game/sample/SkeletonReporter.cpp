#include "game/sample/SkeletonReporter.h"

#include <cstdio>
#include "api/core/Mesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void SkeletonReporter::Start()
{
    if (!RederEngine::Object::OperatorBool(target) || !target->get_Valid())
        std::printf("skeleton: nothing to pose\n");
}

void SkeletonReporter::LateUpdate()
{
    ++m_Frame;
    if (every <= 0 || m_Frame % every != 0 || !RederEngine::Object::OperatorBool(target) || !target->get_Valid())
        return;
    Ref<Spine::TrackEntry> track = target->GetCurrent(0);
    RederEngine::Vector2 position{};
    float rotation = 0;
    target->GetBoneWorld(bone, position, rotation);
    Ref<System::String> shown = target->GetSlotAttachmentName(slot);
    Ref<RederEngine::MeshFilter> filter = target->GetComponent<RederEngine::MeshFilter>();
    Ref<RederEngine::Mesh> mesh = RederEngine::Object::OperatorBool(filter) ? filter->get_sharedMesh() : nullptr;
    std::printf("skeleton %d %s %.2f bone %.2f %.2f %.1f slot %s vertices %d\n", m_Frame,
                track.Get() != nullptr ? track->get_AnimationName()->ToUtf8().c_str() : "-", track.Get() != nullptr ? track->get_Time() : 0.0f,
                position.x, position.y, rotation, shown.Get() != nullptr ? shown->ToUtf8().c_str() : "-",
                RederEngine::Object::OperatorBool(mesh) ? mesh->get_vertexCount() : 0);
}

REDER_CLASS_BEGIN(SkeletonReporter, "", "SkeletonReporter")
    REDER_FIELD(target);
    REDER_FIELD(bone);
    REDER_FIELD(slot);
    REDER_FIELD(every);
    REDER_FIELD_ACCESS(m_Frame, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()
