#include "game/sample/PrefabPlacer.h"

#include <cstdio>
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void PrefabPlacer::Update()
{
    if (m_Spawned)
        return;
    m_Spawned = true;
    if (RederEngine::Object::OperatorEquals(prefab, nullptr))
    {
        std::printf("PrefabPlacer: no prefab\n");
        return;
    }
    Ref<RederEngine::Object> copy = RederEngine::Object::Instantiate(prefab, get_transform()->get_position(), RederEngine::Quaternion::get_identity());
    std::printf("PrefabPlacer: placed %s\n", copy->get_name()->ToUtf8().c_str());
}

REDER_CLASS_BEGIN(PrefabPlacer, "", "PrefabPlacer")
    REDER_FIELD(prefab);
    REDER_FIELD_ACCESS(m_Spawned, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
