// CameraHoldPart: an effect part that carries its object to a fixed point in front of the camera
// for the length of a pose animation, fades its pose out near the end and puts it back.
#pragma once
#include "api/core/math/Vector3.h"
#include "game/framework/pools/EffectPart.h"
#include "api/core/Transform.h"

class CameraService;
class PoseAnimStatePlayer;

class CameraHoldPart final : public EffectPart
{
    REDER_CLASS(CameraHoldPart, EffectPart);
    static constexpr float kArriveFraction = 0.1f;
    static constexpr float kFadeFraction = 0.8f;

    // Nothing while it already runs.
    void Play() override;
    void Stop() override;
    bool IsPlaying() override { return get_enabled(); }
    RederEngine::Color GetColor() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    // After each camera update.
    void Tick(const Ref<CameraService>& camera);
    RederEngine::Vector3 CameraPoint();

    Ref<RederEngine::Transform> cachedTransform;
    Ref<PoseAnimStatePlayer> posePlayer;
    int32_t poseRange;
    RederEngine::Vector3 savedLocalPosition;
    float progress;
    float speed;
    RederEngine::Vector3 offset;
    float depthOffset;
    Ref<System::Object> listener;

private:
    void Finish();
};
