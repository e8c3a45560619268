// PoseRig: plays a pose animation on a tree of parts (one game object per element) and draws them
// as one batched mesh submitted each frame. It is itself the top part. It keeps a queue of play
// entries with cross-fades, tests the main camera's view before doing any work, and answers the
// pose player contracts.
#pragma once
#include "api/core/DelegateField.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/Time.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/timing/TimedAction.h"
#include "game/characters/rig/PosePart.h"

class PoseRig final : public PosePart, public IPoseAnimator, public IPoseTimeline
{
    REDER_CLASS(PoseRig, PosePart);
    using Entry = PosePlayEntry;
    using QuadList = System::Collections::Generic::List<SheetSprite>;

    static constexpr int32_t kFrameRate = 60;
    // The view test's box around the rig, in units.
    static constexpr float kViewBoxSize = 10.0f;

    void ctor();
    // Binding and building.
    void SetAsset(Ref<PoseAnimationAsset> newAsset);
    Ref<PoseAnimation> get_Data();
    Ref<PoseAnimationAsset> get_Asset() { return asset; }
    void RefreshMaterial();
    void InitBuffers();
    void RefreshSheet();
    // Engine messages.
    void Awake();
    void Update();
    void UpdateRig(float dt);
    void TestVisibility();
    void BuildMesh(int32_t quadCount);
    static int32_t CompareQuadDepth(Ref<SheetSprite> a, Ref<SheetSprite> b);

    // Playback.
    Ref<Entry> Play(int32_t index) override;
    Ref<Entry> Play(int32_t index, int32_t mode) override;
    Ref<Entry> PlayRandom();
    Ref<Entry> PlayRandom(int32_t count);
    Ref<Entry> Enqueue(int32_t index) override;
    Ref<Entry> Enqueue(int32_t index, int32_t mode) override;
    Ref<Entry> EnqueueAfterCurrent(int32_t index);
    Ref<Entry> EnqueueAfterCurrent(int32_t index, int32_t mode);
    void PlayBlended(int32_t index, float seconds) override;
    void PlayBlended(int32_t index, int32_t mode, float seconds) override;
    void Stop() override;
    // Places the parts at a point of a range without drawing; play time stays as it was.
    void SetNormalizedTime(int32_t index, float t);
    // Draws the cursor's frame at once.
    void ShowFrame(Ref<FrameCursor> at, RederEngine::Vector2 pivotOffset);
    int32_t Step(RederEngine::Matrix4x4 parentMatrix, float dt);
    int32_t Step(float dt) { return Step(RederEngine::Matrix4x4::get_identity(), dt); }
    int32_t Step(RederEngine::Matrix4x4 parentMatrix) { return Step(parentMatrix, RederEngine::Time::get_deltaTime()); }
    void AdvanceCursor(float dt);
    // Plays the range once, cross-faded over the delay, and slides the transform by offset along
    // local x (axes bit 0) or y (bit 1; with both only y) once delayFrames have played, over
    // moveFrames. Answers the mover, null when there is none.
    Ref<TimedAction> PlayAndMove(Ref<RederEngine::Transform> movedTransform, int32_t index, int32_t delayFrames, int32_t moveFrames, int32_t axes,
                                 float speed, RederEngine::Vector3 offset);
    Ref<Entry> PlayThenStart(int32_t index, int32_t delayFrames, int32_t moveFrames, Ref<TimedAction> mover, float speed);

    Ref<FrameRange> GetRange(int32_t index) override { return (*get_Data()->ranges)[index]; }
    Ref<Entry> get_CurrentEntry() override { return queue->get_Count() > 0 ? queue->get_Item(0) : nullptr; }
    int32_t get_FrameCount() { return get_Data()->frameCount; }
    int32_t get_RangeCount() override;
    Ref<System::Array<FrameRange>> GetRanges() override;
    int32_t get_CurrentRangeIndex() override { return -1; }
    int32_t get_FrameRate() override { return kFrameRate; }
    float get_Time() override { return time; }
    void set_Time(float value) override { time = value; }
    RederEngine::Color get_Tint() const { return tint; }
    void SetTint(float r, float g, float b, float a) { SetTintRecursive(r, g, b, a); }
    RederEngine::Color get_Color() override { return get_Tint(); }
    void SetColor(float r, float g, float b, float a) override { SetTint(r, g, b, a); }
    bool get_Visible() const { return visible; }
    bool get_IsVisible() override { return visible; }
    // The rig steps in its own update.
    PoseFrame Tick(int32_t&, float) override { return {false, static_cast<float>(cursor->frameIndex) + cursor->fraction}; }
    void RequestApply(bool, float) override {}
    void AddRange(Ref<FrameRange> range);
    void InsertRange(Ref<FrameRange> range, int32_t index);
    void RemoveRange(int32_t index);
    void add_rangeChanged(Ref<PoseRangeHandler> listener) override { ExchangeDelegateField(rangeChanged, listener, true); }
    void remove_rangeChanged(Ref<PoseRangeHandler> listener) override;
    void LogConstantMatrixEntries();

    Ref<FrameAtlas> cachedSheet;
    Ref<PoseAnimationAsset> asset;
    Ref<PoseRangeHandler> rangeChanged;
    Ref<QuadList> quads;
    Ref<GrowList<RederEngine::Vector2>> uvBuffer;
    Ref<GrowList<RederEngine::Vector3>> vertexBuffer;
    Ref<GrowList<int32_t>> triangleBuffer;
    Ref<GrowList<RederEngine::Vector3>> normalBuffer;
    Ref<GrowList<RederEngine::Color>> colorBuffer;
    Ref<RederEngine::Mesh> mesh;
    Ref<RederEngine::Material> material;
    Ref<System::Collections::Generic::List<Entry>> queue;
    Ref<FrameCursor> cursor;
    float time;
    // The absolute frame a preview (SetNormalizedTime, ShowFrame) last showed; play time is kept.
    float previewTime;
    float blendDuration;
    float blendRemaining;
    bool visible;

private:
    void FinishEntry();
};
