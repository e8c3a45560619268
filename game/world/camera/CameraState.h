// CameraState: the record the camera service hands its modifier once a frame. The modifier reads
// the damped position and the view's measures and writes back the position and rotation to use.
#pragma once
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class CameraState final : public System::Object
{
    REDER_CLASS(CameraState, System::Object);
    // The rotation starts as the identity and then carries whatever the modifier left.
    void ctor() { rotation = RederEngine::Quaternion::get_identity(); }
    // Every field but the rotation.
    void Set(RederEngine::Vector3 position, RederEngine::Vector3 current, RederEngine::Vector3 target, RederEngine::Vector2 half, bool snap, RederEngine::Vector2 lead);
    RederEngine::Vector3 get_CurrentPosition() { return currentPosition; }
    RederEngine::Vector3 get_RawTarget() { return rawTarget; }
    RederEngine::Vector2 get_HalfExtents() { return halfExtents; }
    bool get_Snapped() { return snapped; }
    RederEngine::Vector2 get_LeadOffset() { return leadOffset; }

    RederEngine::Vector3 position;
    RederEngine::Quaternion rotation;
    RederEngine::Vector3 currentPosition;
    RederEngine::Vector3 rawTarget;
    RederEngine::Vector2 halfExtents; // half width and height of the view at world depth 0
    bool snapped;
    RederEngine::Vector2 leadOffset;
};

// Rewrites a camera state before the bounds clamp.
class CameraModifier final : public DelegateOf<CameraModifier, void(Ref<CameraState>)>
{
    REDER_CLASS(CameraModifier, System::MulticastDelegate);
};
