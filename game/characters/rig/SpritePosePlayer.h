// SpritePosePlayer: plays a pose animation on engine objects, one child with a sprite renderer per
// element, with its own play queue and cross-fade, and stops its clock while a 10-unit box around
// it is outside the main camera's view. The top sprite pose node.
#pragma once
#include "api/core/DelegateField.h"
#include "api/core/Time.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/rig/SpritePoseNode.h"

class SpritePosePlayer final : public SpritePoseNode, public IPoseAnimator, public IPoseTimeline
{
    REDER_CLASS(SpritePosePlayer, SpritePoseNode);
    using Entry = PosePlayEntry;

    static constexpr int32_t kFrameRate = 60;
    static constexpr float kViewBoxSize = 10.0f;
    static constexpr float kNoCrossFade = 1.1f;

    void ctor();
    void SetAsset(Ref<PoseAnimationAsset> value);
    Ref<PoseAnimationAsset> get_Asset() { return asset; }
    Ref<PoseAnimation> get_Data() { return RederEngine::Object::OperatorBool(asset) ? asset->data : nullptr; }
    int32_t get_FrameCount() { return get_Data()->frameCount; }
    int32_t get_RangeCount() override;
    Ref<FrameRange> GetRange(int32_t index) override { return (*get_Data()->ranges)[index]; }
    Ref<System::Array<FrameRange>> GetRanges() override;
    // Editing: the data's range array is replaced by a copy with the range added or removed.
    void AddRange(Ref<FrameRange> range);
    void InsertRange(Ref<FrameRange> range, int32_t index);
    void RemoveRange(int32_t index);
    Ref<Entry> get_CurrentEntry() override { return queue->get_Count() > 0 ? queue->get_Item(0) : nullptr; }
    int32_t get_CurrentRangeIndex() override { return -1; }
    int32_t get_FrameRate() override { return kFrameRate; }
    float get_Time() override { return time; }
    void set_Time(float value) override { time = value; }
    int32_t get_CurrentFrame() const { return cursor->frameIndex; }
    RederEngine::Color get_Color() override { return tint; }
    void SetColor(float r, float g, float b, float a) override;
    bool get_IsVisible() override { return visible; }
    void BuildSprites() { get_Data()->BuildSprites(); }
    void ApplyMaterial();

    Ref<Entry> Play(int32_t range) override { return Play(range, GetRange(range)->mode); }
    Ref<Entry> Play(int32_t range, int32_t mode) override;
    Ref<Entry> Enqueue(int32_t range) override { return Enqueue(range, GetRange(range)->mode); }
    Ref<Entry> Enqueue(int32_t range, int32_t mode) override;
    Ref<Entry> EnqueueAfterCurrent(int32_t range) { return EnqueueAfterCurrent(range, GetRange(range)->mode); }
    Ref<Entry> EnqueueAfterCurrent(int32_t range, int32_t mode);
    void PlayBlended(int32_t range, float seconds) override { PlayBlended(range, GetRange(range)->mode, seconds); }
    void PlayBlended(int32_t range, int32_t mode, float seconds) override;
    void Stop() override { ClearQueue(); }
    // Unlike the mesh renderer's, silent.
    void ClearQueue();
    // Shows the frame at fraction t of the range at once; queue, time and cursor stay.
    void SetNormalizedTime(int32_t range, float t);
    void ApplyCursor(Ref<FrameCursor> at, RederEngine::Vector2 offset);
    // Engine message.
    void Update() { Tick(RederEngine::Time::get_deltaTime()); }
    // The frame's step without the view test, for a driver that shows the player off camera.
    void AdvanceUnculled() { Advance(RederEngine::Time::get_deltaTime()); }
    float Tick(float seconds);
    float Advance(float seconds);
    void TestVisibility();
    PoseFrame Tick(int32_t&, float seconds) override { return {false, Tick(seconds)}; }
    void RequestApply(bool, float) override {}
    void add_rangeChanged(Ref<PoseRangeHandler> listener) override { ExchangeDelegateField(rangeChanged, listener, true); }
    void remove_rangeChanged(Ref<PoseRangeHandler> listener) override;

    Ref<PoseAnimationAsset> asset;
    Ref<PoseRangeHandler> rangeChanged;
    RederEngine::Color tint;
    Ref<System::Collections::Generic::List<Entry>> queue;
    Ref<FrameCursor> cursor;
    float time;
    float fadeDuration;
    float fadeRemaining;
    bool visible;

private:
    void AdvanceTime(float seconds);
    void RaiseRangeChanged(int32_t index);
    void ApplyRig(Ref<FrameCursor> at, RederEngine::Vector2 offset, float weight);
};
