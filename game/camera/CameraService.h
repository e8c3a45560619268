// The camera service, the camera attachment and the intro settings, standing in until the
// camera code arrives. Calls are noted in StandInCalls.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"

class CameraService final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CameraService, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<CameraService> instance;
    };
    // Made on a new object on first use (again once destroyed).
    static Ref<CameraService> get_Instance();
    void SetPosition(RederEngine::Vector3 position, RederEngine::Vector3 velocity);
    void SetLocalPosition(float x, float y, float z);
    void Refresh();
    void SetBackground(int32_t clearFlags, bool black);
    // The black background's opacity, 1 = opaque.
    void SetBackgroundAlpha(float alpha) { backgroundAlpha = alpha; }
    void Follow(Ref<RederEngine::Transform> target) { followed = target; }
    // The camera's limits in world space.
    void SetBounds(RederEngine::Rect limits) { bounds = limits; }
    float backgroundAlpha;
    Ref<RederEngine::Transform> followed;
    RederEngine::Rect bounds;
};

class CameraAttachment final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CameraAttachment, RederEngine::MonoBehaviour);
    void Attach(float distance) { attachedDistance = distance; }
    float attachedDistance;
    RederEngine::Vector2 fittedSize;
};

class IntroSettings final : public System::Object
{
    REDER_CLASS(IntroSettings, System::Object);
    Ref<System::String> PickPreludePath() { return preludePath; }
    Ref<System::String> clipName;
    Ref<System::String> preludePath;
};
