#include "game/world/effects/tests/TransformMatrixDouble.h"

#include <cstring>
#include "api/core/Transform.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace GameTests
{
namespace
{
Ref<RederEngine::Transform> TransformOf(System::Object* self) { return Ref<RederEngine::Transform>(static_cast<RederEngine::Transform*>(self)); }
} // namespace

void InstallTransformMatrixDouble()
{
    EnterInternalCallOf<icall::Transform_get_localToWorldMatrix_Injected>([](System::Object* self, icall::Matrix4x4ABI* result) {
        Ref<RederEngine::Transform> transform = TransformOf(self);
        const RederEngine::Vector3 at = transform->get_position();
        const RederEngine::Vector3 scale = transform->get_localScale();
        // Column-major: the scale on the diagonal, the position in the last column.
        const float world[16] = {scale.x, 0.0f, 0.0f, 0.0f, 0.0f, scale.y, 0.0f, 0.0f, 0.0f, 0.0f, scale.z, 0.0f, at.x, at.y, at.z, 1.0f};
        static_assert(sizeof(world) == sizeof(*result));
        std::memcpy(result, world, sizeof(world));
    });
    EnterInternalCallOf<icall::Transform_get_lossyScale_Injected>([](System::Object* self, icall::Vector3ABI* result) {
        const RederEngine::Vector3 scale = TransformOf(self)->get_localScale();
        *result = {scale.x, scale.y, scale.z};
    });
    EnterInternalCallOf<icall::Random_Range>([](float min, float) { return min; });
}
} // namespace GameTests
