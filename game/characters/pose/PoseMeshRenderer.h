// PoseMeshRenderer: a pose animation drawn as one dynamic mesh (one quad per element showing an
// image, one draw call with the sheet's material). It keeps a queue of ranges to play, turns time
// into a frame by each range's play mode and posts that frame to the shared PoseFrameScheduler,
// which applies all renderers' frames in one pass: element matrices, draw order and the mesh.
#pragma once
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/pose/PoseAnimation.h"
#include "game/characters/pose/PosePlayEntry.h"

class PoseMeshRenderer;

class PoseElementState final : public System::Object
{
    REDER_CLASS(PoseElementState, System::Object);
    void ctor(int32_t elementIndex);
    void set_Visible(bool value) { visible = value; }
    // Draw order: by z translation, equal within 0.0001.
    int32_t CompareTo(const PoseElementState& other) const { return static_cast<int32_t>((matrix.e23 - other.matrix.e23) * 10000.0f); }

    int32_t index;
    int32_t parentState;
    bool visible;
    int32_t depth;
    bool updated;
    bool posed;
    RederEngine::Matrix4x4 matrix;
    RederEngine::Vector2 originOffset;
    RederEngine::Vector2 parentCorrection;
    Ref<AtlasFrame> currentSheetFrame;
    int32_t currentSlot;
    bool blendReady;
    Pose blendStart;
    Pose currentPose;
};

// The pose players' contract (the mesh renderer and the rig players), through which the state
// player, the companions and game code drive them.
class IPoseAnimator
{
    REDER_INTERFACE(IPoseAnimator);
    virtual void PlayBlended(int32_t range, float seconds) = 0;
    virtual void PlayBlended(int32_t range, int32_t mode, float seconds) = 0;
    virtual Ref<PosePlayEntry> Play(int32_t range) = 0;
    virtual Ref<PosePlayEntry> Play(int32_t range, int32_t mode) = 0;
    virtual void Stop() = 0;
    virtual Ref<PosePlayEntry> Enqueue(int32_t range) = 0;
    virtual Ref<PosePlayEntry> Enqueue(int32_t range, int32_t mode) = 0;
    virtual int32_t get_RangeCount() = 0;
    virtual Ref<FrameRange> GetRange(int32_t index) = 0;
    virtual Ref<System::Array<FrameRange>> GetRanges() = 0;
    virtual Ref<PosePlayEntry> get_CurrentEntry() = 0;
    virtual int32_t get_CurrentRangeIndex() = 0;
    virtual RederEngine::Color get_Color() = 0;
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual bool get_IsVisible() = 0;
    virtual PoseFrame Tick(int32_t& handle, float seconds) = 0;
};

class IPoseTimeline
{
    REDER_INTERFACE(IPoseTimeline);
    virtual void add_rangeChanged(Ref<PoseRangeHandler> listener) = 0;
    virtual void remove_rangeChanged(Ref<PoseRangeHandler> listener) = 0;
    virtual Ref<PosePlayEntry> get_CurrentEntry() = 0;
    virtual float get_Time() = 0;
    virtual void set_Time(float value) = 0;
    virtual int32_t get_FrameRate() = 0;
    virtual void RequestApply(bool stepped, float seconds) = 0;
};

class PoseMeshRenderer final : public RederEngine::MonoBehaviour, public IPoseAnimator, public IPoseTimeline
{
    REDER_CLASS(PoseMeshRenderer, RederEngine::MonoBehaviour);

public:
    using PlayEntry = PosePlayEntry;
    using ElementState = PoseElementState;

    static constexpr int32_t kFrameRate = 60;
    // Finished play entries, shared by all renderers.
    struct Statics
    {
        Ref<System::Collections::Generic::List<PosePlayEntry>> pool;
    };
    static Ref<System::Collections::Generic::List<PosePlayEntry>>& EntryPool();

    void ctor();
    // Engine messages.
    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnBecameVisible();

    void SetAsset(Ref<PoseAnimationAsset> value);
    void Rebind();
    void BuildHierarchy();
    void EnsureBuffers();
    void RemoveState(int32_t index);
    int32_t IndexOfElement(int32_t elementIndex);
    Ref<ElementState> FindState(Ref<System::String> name);
    void SetElementVisible(int32_t stateIndex, bool value) { (*states)[stateIndex]->visible = value; }
    // Shows nothing until the next frame is built.
    void ClearTriangles();

    Ref<PoseAnimationAsset> get_Asset() { return asset; }
    Ref<PoseAnimation> get_Data() { return asset ? asset->data : nullptr; }
    Ref<FrameAtlas> get_Sheet() { return get_Data()->sheet; }
    Ref<RederEngine::Mesh> get_Mesh() { return frontMesh; }
    Ref<RederEngine::MeshRenderer> get_MeshRenderer()
    {
        EnsureComponents();
        return meshRenderer;
    }
    bool get_MeshRendererEnabled() { return get_MeshRenderer()->get_enabled(); }
    void set_MeshRendererEnabled(bool value) { get_MeshRenderer()->set_enabled(value); }
    bool get_IsVisible() override;
    PoseFrame get_CurrentFrame() const { return {currentStepped, currentFrame}; }
    float get_Time() override { return time; }
    void set_Time(float value) override { time = value; }
    int32_t get_RangeCount() override;
    Ref<System::Array<FrameRange>> GetRanges() override;
    Ref<FrameRange> GetRange(int32_t index) override { return (*get_Data()->ranges)[index]; }
    int32_t get_FrameRate() override { return kFrameRate; }

    RederEngine::Color get_Color() override;
    void SetColor(float r, float g, float b, float a) override;
    void SetAlpha(float a);

    Ref<PlayEntry> Play(int32_t range) override;
    Ref<PlayEntry> Play(int32_t range, int32_t mode) override;
    // A request carrying the range number as a boxed float (truncated); a handled one plays nothing.
    int32_t HandlePlayRequest(bool handled, Ref<System::Object> value);
    Ref<PlayEntry> Enqueue(int32_t range) override;
    Ref<PlayEntry> Enqueue(int32_t range, int32_t mode) override;
    void PlayBlended(int32_t range, float seconds) override;
    void PlayBlended(int32_t range, int32_t mode, float seconds) override;
    void Stop() override { ClearQueue(); }
    void ClearQueue();
    Ref<PlayEntry> get_CurrentEntry() override;
    int32_t get_CurrentRangeIndex() override;
    void SetNormalizedTime(int32_t range, float t);
    void RequestApply(bool stepped, float seconds) override;
    PoseFrame Tick(int32_t& handle, float seconds) override;

    void add_rangeChanged(Ref<PoseRangeHandler> listener) override;
    void remove_rangeChanged(Ref<PoseRangeHandler> listener) override;

    void CapturePose();
    void StartBlend(float seconds);
    void AdvanceQueue(float& t);
    float AdvanceTime(bool& stepped, float seconds);
    void ApplyFrame(bool stepped, float frame, float deltaTime);
    void BuildMesh(int32_t n);
    void WriteQuad(Ref<ElementState> state, int32_t v);

    Ref<PoseRangeHandler> rangeChanged;
    Ref<PoseAnimationAsset> asset;
    RederEngine::Color color;
    Ref<RederEngine::MeshFilter> meshFilter;
    Ref<RederEngine::MeshRenderer> meshRenderer;
    Ref<RederEngine::Mesh> frontMesh;
    Ref<RederEngine::Mesh> backMesh;
    Ref<System::Collections::Generic::List<PlayEntry>> queue;
    Ref<System::Array<ElementState>> states;
    Ref<System::Array<ElementState>> drawList;
    RederEngine::Bounds fixedBounds;
    Ref<System::Array<RederEngine::Vector3>> vertices;
    Ref<System::Array<RederEngine::Color>> colors;
    Ref<System::Array<RederEngine::Vector2>> uvs;
    Ref<System::Array<int32_t>> indices;
    int32_t indexCount;
    float blendDuration;
    float blendElapsed;
    Ref<PosePlayEntry> blendedEntry; // the head whose blend time was taken
    float time;
    float currentFrame;
    bool currentStepped;
    int32_t schedulerHandle;
    // Set while the renderer advances (enabled and visible); without a game object the component's
    // own enabled flag is this.
    bool running;
    // Headless runs: visibility taken as given instead of asking the renderer's culling.
    bool forceVisible;
    // Set by an owner that advances the renderer itself (on its own clock) through Advance.
    bool advancedByOwner;
    void Advance(float seconds)
    {
        if (running)
            Tick(schedulerHandle, seconds);
    }

    // The mesh filter and renderer of its own object, found on first need.
    void EnsureComponents();

private:
    bool HasGameObject() { return RederEngine::Object::HasNativeObject(Ref<RederEngine::Object>(this)); }
    void SetRunning(bool value);
    void RaiseRangeChanged(int32_t index);
    void EnsureIndexCapacity(int32_t count);
};
