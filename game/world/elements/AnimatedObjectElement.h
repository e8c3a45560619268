// Brings a pose-animated object into the level at the element's point, relative to the body
// element it is attached to, and plays, moves, flips, colours and hangs it on its inputs. Output 0
// hands on the spawned object's animated target, output 1 its body.
#pragma once
#include "api/core/math/Color.h"
#include "game/world/elements/PlacedPointElements.h"

class AnimStatePlayer;
namespace RederEngine
{
class Rigidbody2D;
}

class AnimatedObjectElement final : public AttachedElement
{
    REDER_CLASS(AnimatedObjectElement, AttachedElement);
    // Ids from here on play the state id - 3, so 3 .. 1026 play the states 0 .. 1023.
    static constexpr int32_t kStateInputOffset = 3;
    static constexpr int32_t kHangInput = 1027;
    static constexpr int32_t kTintInput = 1028;
    static constexpr int32_t kPoseInput = 1029;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void Spawn(Ref<RederEngine::Transform> parent, Ref<RederEngine::Transform> reference, Ref<RederEngine::Rigidbody2D> body);
    RederEngine::Color get_Color() { return color; }
    void SetColor(float r, float g, float b, float a);
    Ref<AnimStatePlayer> get_Instance() { return instance; }
    static void FaceDirection(bool left, Ref<RederEngine::Transform> transform);
    static void FlipX(Ref<RederEngine::Transform> transform, RederEngine::Vector3 scale);
    Ref<AnimStatePlayer> CreateInstance(Ref<RederEngine::Transform> parent, Ref<RederEngine::Transform> reference, Ref<RederEngine::Rigidbody2D> body);
    Ref<RederEngine::Object> get_Link() { return link; }
    void set_Link(Ref<RederEngine::Object> value) { link = value; }
    // 0: the animated target, 1: the body (added kinematic when missing); else null.
    Ref<System::Object> GetSlotValue(int32_t kind);
    // Holds the body where it is now against the other body, and lets it move.
    static void ConnectBody(Ref<RederEngine::Rigidbody2D> body, Ref<RederEngine::Rigidbody2D> otherBody);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    RederEngine::Vector3 GetWorldPoint(Ref<LevelSpace> space) override;
    // An editor look: the element's world pose with the prefab's scale, flip and colour.
    void ApplyLook(Ref<RederEngine::Transform> transform);
    // The editor's preview: the object under the parent, resting on its initial state's first pose.
    Ref<RederEngine::Transform> SpawnPreview(Ref<RederEngine::Transform> parent);
    // Logs an error when the initial state names a pose the pose data lacks.
    void ShowInitialPose();

    Ref<AnimStatePlayer> prefab;
    Ref<AnimStatePlayer> instance;
    bool flipX;
    bool forcePlay;
    int32_t initialState;
    float z;
    float scale;
    RederEngine::Color color;
    Ref<RederEngine::Object> link;
    bool replayNext;

private:
    bool HasInstance();
    Ref<RederEngine::Transform> InstanceTransform();
    void HandBodyOn();
    void Hang(Ref<System::Object> value);
};
