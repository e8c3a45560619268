#include "game/characters/body/CollisionMatrixSnapshot.h"

#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
constexpr int32_t kLayers = 32;

} // namespace

void CollisionMatrixSnapshot::Awake()
{
    ignored = System::Array<bool>::New(kPairs);
    Save();
}

void CollisionMatrixSnapshot::Save()
{
    int32_t entry = 0;
    for (int32_t a = 0; a < kLayers; ++a)
        for (int32_t b = 0; b <= a; ++b)
            (*ignored)[entry++] = RederEngine::Physics2D::GetIgnoreLayerCollision(a, b);
}

void CollisionMatrixSnapshot::Restore()
{
    int32_t entry = 0;
    for (int32_t a = 0; a < kLayers; ++a)
        for (int32_t b = 0; b <= a; ++b)
            RederEngine::Physics2D::IgnoreLayerCollision(a, b, (*ignored)[entry++]);
}

REDER_CLASS_BEGIN(CollisionMatrixSnapshot, "", "CollisionMatrixSnapshot")
    REDER_FIELD(ignored);
    REDER_METHOD(Awake);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(Save);
    REDER_METHOD(Restore);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReferencePair, "", "ReferencePair")
    REDER_FIELD(first);
    REDER_FIELD(second);
    REDER_CONSTRUCTOR(void(Ref<System::Object>, Ref<System::Object>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(OffsetItem, "", "OffsetItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(z);
    REDER_FIELD(transform);
    REDER_FIELD(factor);
REDER_CLASS_END()
