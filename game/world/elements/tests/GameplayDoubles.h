// Doubles for the gameplay component tests: a receiver of named-method calls, a pose animator
// that remembers its colour and poses, and a skeleton renderer whose slot shows a settable
// attachment.
#pragma once
#include <string>
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/core/BounceReceiver.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/rig/AnimatedPartBase.h"
#include "platform/linux/skeleton/SkeletonKit.h"

namespace GameplayTests
{
// Notes each call as "Method argument flag".
class MethodProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MethodProbe, RederEngine::MonoBehaviour);
    void OnContact(Ref<RederEngine::Collider2D> collider, bool entered);
    void OnTouch(Ref<RederEngine::Collider2D> collider);
    void OnCollide(Ref<RederEngine::Collision2D> collision, bool began);
    void OnFacing(Ref<System::Object> argument);
    // The right name for the trigger invoker with other parameter types.
    void Typed(Ref<RederEngine::Collider2D> collider, int32_t value);
    void Note(const std::string& text);
    std::string TakeCalls();

    Ref<System::Collections::Generic::List<System::String>> calls;
};

class PoseProbe final : public RederEngine::MonoBehaviour, public IPoseAnimator
{
    REDER_CLASS(PoseProbe, RederEngine::MonoBehaviour);
    void PlayBlended(int32_t range, float seconds) override;
    void PlayBlended(int32_t range, int32_t, float seconds) override { PlayBlended(range, seconds); }
    Ref<PosePlayEntry> Play(int32_t range) override;
    Ref<PosePlayEntry> Play(int32_t range, int32_t) override { return Play(range); }
    void Stop() override {}
    Ref<PosePlayEntry> Enqueue(int32_t range) override;
    Ref<PosePlayEntry> Enqueue(int32_t range, int32_t) override { return Play(range); }
    int32_t get_RangeCount() override { return 16; }
    Ref<FrameRange> GetRange(int32_t) override { return nullptr; }
    Ref<System::Array<FrameRange>> GetRanges() override { return nullptr; }
    Ref<PosePlayEntry> get_CurrentEntry() override { return nullptr; }
    int32_t get_CurrentRangeIndex() override { return played; }
    RederEngine::Color get_Color() override { return colour; }
    void SetColor(float r, float g, float b, float a) override { colour = {r, g, b, a}; }
    bool get_IsVisible() override { return true; }
    PoseFrame Tick(int32_t&, float) override { return {}; }

    // "blend R S" and "queue R", in order.
    std::string TakeCalls();

    int32_t played;
    RederEngine::Color colour;
    Ref<System::Collections::Generic::List<System::String>> calls;
    Ref<PosePlayEntry> queued; // the last entry Enqueue answered
};

class SlotsProbe final : public RederEngine::MonoBehaviour, public ISkeletonSlots
{
    REDER_CLASS(SlotsProbe, RederEngine::MonoBehaviour);
    Ref<System::String> GetSlotAttachmentName(int32_t slotIndex) override { return slotIndex == 2 ? shown : nullptr; }
    Ref<System::String> shown;
};

// Accepts bounces while `accepts` is set and remembers the value a trampoline passed.
class BounceProbe final : public BounceReceiver
{
    REDER_CLASS(BounceProbe, BounceReceiver);
    bool Accept(bool bounced, Ref<RederEngine::Collider2D> pad, float value) override
    {
        received = bounced && pad.Get() != nullptr ? value : -1.0f;
        return accepts;
    }

    bool accepts;
    float received;
};
} // namespace GameplayTests

void RegisterGameplayTestClasses(ManagedAssemblyBuilder& assembly);
