// PosedSpritePopup: one sprite of the game's sprite catalogue shown in front of the camera, held by
// a pose-animated frame. The sprite is copied into a mesh of its own and drawn each frame at the
// pose's first attachment. While open, game time stands still (time-scale slot 4 at 0) and the
// popup runs on real time; a touch or a key closes it, the closing pose plays, the callback runs
// and the popup destroys itself.
#pragma once
#include "game/framework/timing/TimeScaleControl.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/Sprite.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Vector3.h"
#include "game/services/input/TouchTarget.h"

class AnimStatePlayer;
class PoseElementState;
class PoseMeshRenderer;
class EffectPart;
class GameInput;
class WaitAction;

// One sprite of the catalogue with the kind flag and key it is found by.
class SpriteCatalogueEntry final : public System::Object
{
    REDER_CLASS(SpriteCatalogueEntry, System::Object);
    Ref<RederEngine::Sprite> sprite;
    int32_t kind;
    Ref<System::String> key;
};

// The game's sprite catalogue, one shared asset the content supplies: entries by (kind flag, key).
class SpriteCatalogue final : public RederEngine::ScriptableObject
{
    REDER_CLASS(SpriteCatalogue, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "SpriteCatalogue";
    struct Statics
    {
        Ref<SpriteCatalogue> instance;
    };
    // Loaded by name on first use and kept; null (logged) while the content has none.
    static Ref<SpriteCatalogue> Instance();
    // The first entry of that kind flag and key; null (logged) when the catalogue lacks one.
    Ref<SpriteCatalogueEntry> Lookup(int32_t kindFlag, Ref<System::String> key);

    Ref<System::Array<SpriteCatalogueEntry>> entries;
};

// Attachment points on a pose: named elements of a pose mesh renderer, whose matrices, in the
// renderer's local space, follow the animated frame.
class PoseAttachmentSet final : public System::Object
{
    REDER_CLASS(PoseAttachmentSet, System::Object);
    // Finds the named elements once; an element the pose lacks stays unresolved (logged).
    void Prepare();
    // The attachment's current matrix; false while its element is not found.
    bool Attachment(int32_t index, RederEngine::Matrix4x4& matrix);

    Ref<PoseMeshRenderer> renderer;
    Ref<System::Array<System::String>> elementNames;
    Ref<System::Array<PoseElementState>> states;
};

class PosedSpritePopup final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PosedSpritePopup, RederEngine::MonoBehaviour);
    static constexpr int32_t kOpening = 1;
    static constexpr int32_t kClosing = 2;
    static constexpr int32_t kTimeScaleSlot = TimeScaleSlots::kPopup;
    static constexpr float kSpriteDepth = -0.2f;

    void Awake();
    void Show(Ref<RederEngine::Component> parent, int32_t kindFlag, Ref<System::String> key, Ref<System::Action> closed);
    void Open();
    void Close();
    void OnTouched(Ref<System::Object> sender, Ref<TouchEventArgs> args);
    bool HasOpened() { return remaining < 0.0f; }
    static void ReleaseTimeScale();
    void Update();
    // Gives game time back when the popup goes while it holds it.
    void OnDestroy();

    void BuildSpriteMesh(Ref<RederEngine::Sprite> sprite);
    void AlignToCamera();
    // False (logged) when the pose player's target is no behaviour.
    bool DetachPose();
    static Ref<System::Array<RederEngine::Vector3>> ToVertices(Ref<System::Array<RederEngine::Vector2>> points);
    static Ref<System::Array<int32_t>> ToIndices(Ref<System::Array<uint16_t>> indices);

    Ref<RederEngine::Transform> root;
    Ref<AnimStatePlayer> posePlayer;
    RederEngine::Vector3 cameraOffset;
    float openDelay;
    Ref<RederEngine::SpriteRenderer> spriteRenderer;
    Ref<RederEngine::Transform> spriteTransform;
    Ref<TouchTarget> touchTarget;
    bool closing;
    float remaining;
    Ref<PoseAttachmentSet> poseAttachments;
    Ref<RederEngine::Mesh> spriteMesh;
    Ref<RederEngine::MaterialPropertyBlock> propertyBlock;
    Ref<System::Action> onClosed;
    Ref<EffectPart> effectsA;
    Ref<EffectPart> effectsB;
    Ref<GameInput> input;
    bool holdsTimeScale;

private:
    void GiveTimeBack();
    void Draw();
};
