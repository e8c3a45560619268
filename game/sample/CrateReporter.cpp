#include "game/sample/CrateReporter.h"

#include <cstdio>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void CrateReporter::Update()
{
    if (m_Reported)
        return;
    m_Reported = true;
    Ref<RederEngine::Rigidbody2D> body = get_gameObject()->GetComponent<RederEngine::Rigidbody2D>();
    const float mass = RederEngine::Object::OperatorEquals(body, nullptr) ? 0.0f : body->get_mass();
    std::printf("CrateReporter: %s at x=%.1f mass %.1f layer %d\n", get_name()->ToUtf8().c_str(), get_transform()->get_position().x, mass,
                get_gameObject()->get_layer());
}

REDER_CLASS_BEGIN(CrateReporter, "", "CrateReporter")
    REDER_FIELD_ACCESS(m_Reported, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
