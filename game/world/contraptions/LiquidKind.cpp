#include "game/world/contraptions/LiquidKind.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::BoneWeight;
using RederEngine::Color;
using RederEngine::GameObject;
using RederEngine::Matrix4x4;
using RederEngine::Mesh;
using RederEngine::Quaternion;
using RederEngine::Rigidbody2D;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

void LiquidKind::ctor()
{
    textureLength = 1.0f;
    segment = 0.5f;
    exciteScale = 1.0f;
    velocityScale = 15.0f;
    renderQueue = 2980;
}

REDER_CLASS_BEGIN(SurfacePoint, "", "SurfacePoint")
    REDER_FIELD(bone);
    REDER_FIELD(h);
    REDER_FIELD(v);
    REDER_FIELD(a);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(LiquidKind, "", "LiquidKind")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(textureLength);
    REDER_FIELD(segment);
    REDER_FIELD(exciteScale);
    REDER_FIELD(velocityScale);
    REDER_FIELD(renderQueue);
    REDER_FIELD(splashAPrefab);
    REDER_FIELD(splashBPrefab);
    REDER_FIELD(material);
    REDER_FIELD(damping);
    REDER_FIELD(spread);
    REDER_FIELD(vTiling);
    REDER_FIELD(noise);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
