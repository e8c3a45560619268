// A pose animation: named elements (layers) of a cut-out character, each with a transform key,
// its matrix and an interpolation weight for every frame, and the sheet images it shows from which
// frame. Built once from the interchange document, so that playing needs no trigonometry; element
// indexes stay stable across re-imports.
#pragma once
#include "engine/scripting/runtime/ManagedException.h"
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "api/core/ISerializationCallbackReceiver.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/characters/pose/FrameRange.h"
#include "game/characters/pose/PoseKey.h"

// From this relative frame on, the element shows this sprite slot (0: no image).
struct SpriteKey
{
    int32_t frame;
    int32_t slot;
};
REDER_VALUE_TYPE(SpriteKey);

class PoseElement final : public System::Object
{
    REDER_CLASS(PoseElement, System::Object);
    void ctor() { parent = -1; }
    // Member-wise: the arrays are shared.
    Ref<PoseElement> Clone();
    // The slot of the last sprite change at or before the frame; -1 before the first.
    int32_t SlotAt(int32_t frame);

    Ref<System::Array<RederEngine::Matrix4x4>> frameMatrices; // frameCount + 1, the last repeats frame 0
    Ref<System::Array<float>> bendWeights;                     // -1: too large a change to interpolate
    Ref<System::Array<AtlasFrame>> sheetFrames;                // slot 0 empty, slot i + 1 image i
    Ref<System::Array<System::String>> spriteNames;
    Ref<System::Array<RederEngine::Sprite>> sprites;
    Ref<System::Array<RederEngine::Vector2>> spriteOffsets;
    RederEngine::Vector2 pivot;
    Ref<System::Array<SpriteKey>> spriteTimeline; // ascending by frame
    Ref<System::Array<PoseKey>> keys;              // frameCount + 1
    int32_t parent;
    Ref<System::String> name;
    bool hasSprites;
    int32_t childCount;
    bool placeholder;
};

class PoseElementSequence;

class PoseAnimation final : public System::Object, public RederEngine::ISerializationCallbackReceiver
{
    REDER_CLASS(PoseAnimation, System::Object);
    using ElementList = System::Collections::Generic::List<PoseElement>;

    static constexpr float kBendLimit = 1.2f;

    void ctor() {}
    // The import. A malformed document fails with the reader's error; a reference size of 0 or
    // less is refused (FormatException) rather than turned into infinite positions.
    void Build(Ref<System::Object> importSource, Ref<System::String> text, Ref<FrameAtlas> atlas);
    void BuildSprites();
    void InvalidateSprites();
    void ReorderElements();
    static void PadElements(Ref<ElementList> list, int32_t count);
    // A copy of the range array (the ranges themselves are shared).
    Ref<System::Array<FrameRange>> CopyRanges();
    // Replace `ranges` with a copy that has the range inserted or removed (index out of range:
    // ArgumentOutOfRangeException, nothing changes).
    void InsertRange(Ref<FrameRange> range, int32_t index);
    void RemoveRange(int32_t index);
    // The non-placeholder entries of `elements` with their indices, walked lazily.
    Ref<PoseElementSequence> EnumerateElements();
    void OnBeforeSerialize() override {}
    // A loaded animation rebuilds its sprite caches on first use.
    void OnAfterDeserialize() override { InvalidateSprites(); }

    bool spritesBuilt;
    int32_t frameCount;
    Ref<System::Array<FrameRange>> ranges;
    Ref<System::Object> source;
    Ref<FrameAtlas> sheet;
    Ref<System::Array<PoseElement>> rawElements;
    Ref<System::Array<PoseElement>> elements;
    int32_t firstFrame;
    int32_t lastFrame;
    bool createSprites;
};

// One step of PoseAnimation::EnumerateElements.
class IndexedPoseElement final : public System::Object
{
    REDER_CLASS(IndexedPoseElement, System::Object);
    void ctor(int32_t at, Ref<PoseElement> value)
    {
        index = at;
        element = value;
    }
    int32_t index;
    Ref<PoseElement> element;
};

// The lazy sequence and its enumerator in one object: the first enumeration on the thread that
// made it reuses it, any other gets a fresh copy. Reset is not supported.
class PoseElementSequence final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable
{
    REDER_CLASS(PoseElementSequence, System::Object);
    void ctor(Ref<PoseAnimation> source);
    Ref<PoseElementSequence> GetEnumerator();
    bool MoveNext() override;
    Ref<System::Object> get_Current() override { return current; }
    Ref<IndexedPoseElement> get_Entry() { return current; }
    // NotSupportedException.
    void Reset() override;
    void Dispose() override { state = -1; }

    Ref<PoseAnimation> animation;
    int32_t state; // -2 not yet enumerated, 0 before the first step, 1 walking, -1 ended
    int32_t position;
    Ref<IndexedPoseElement> current;
    size_t ownerThread;
};

class PoseAnimationAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PoseAnimationAsset, RederEngine::ScriptableObject);
    Ref<PoseAnimation> get_Data() { return data; }
    // A different value drops the sheet reference.
    void set_Data(Ref<PoseAnimation> value);
    void Import(Ref<System::Object> importSource, Ref<System::String> text, Ref<FrameAtlas> atlas);
    // The engine's enable message: the sprite caches are rebuilt on next use.
    void OnEnable();

    Ref<PoseAnimation> data;
    Ref<System::Object> sheetReference;
};
