#include "game/presentation/screens/PosedSpritePopup.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "api/core/ScriptAttributes.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Graphics.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/CameraService.h"
#include "game/framework/pools/EffectPart.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/session/interfaces/GameInput.h"
#include "game/framework/timing/WaitAction.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
void StartEffect(const Ref<EffectPart>& effect)
{
    if (RederEngine::Object::OperatorBool(effect))
        effect->Play();
}

void ResetEffect(const Ref<EffectPart>& effect)
{
    if (RederEngine::Object::OperatorBool(effect))
        effect->Stop();
}
} // namespace

Ref<SpriteCatalogue> SpriteCatalogue::Instance()
{
    Ref<SpriteCatalogue>& instance = StaticsOf<SpriteCatalogue>().instance;
    if (!RederEngine::Object::OperatorBool(instance))
    {
        instance = GameUtils::LoadAsset<SpriteCatalogue>(Str(kAssetName));
        if (!RederEngine::Object::OperatorBool(instance))
            RederEngine::Debug::LogError(Str("SpriteCatalogue: the content has no sprite catalogue"));
    }
    return instance;
}

void PoseAttachmentSet::Prepare()
{
    const int32_t count = elementNames.Get() != nullptr ? elementNames->get_Length() : 0;
    states = System::Array<PoseElementState>::New(count);
    if (!RederEngine::Object::OperatorBool(renderer))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        (*states)[i] = renderer->FindState((*elementNames)[i]);
        if ((*states)[i].Get() == nullptr)
            RederEngine::Debug::LogError(System::String::Concat(Str("PoseAttachmentSet: the pose has no element "), (*elementNames)[i]));
    }
}

bool PoseAttachmentSet::Attachment(int32_t index, RederEngine::Matrix4x4& matrix)
{
    if (states.Get() == nullptr || index < 0 || index >= states->get_Length())
        return false;
    // A renderer that had not built its element states when prepared is asked again.
    if ((*states)[index].Get() == nullptr && RederEngine::Object::OperatorBool(renderer))
        (*states)[index] = renderer->FindState((*elementNames)[index]);
    if ((*states)[index].Get() == nullptr)
        return false;
    matrix = (*states)[index]->matrix;
    return true;
}

Ref<SpriteCatalogueEntry> SpriteCatalogue::Lookup(int32_t kindFlag, Ref<System::String> key)
{
    for (int32_t i = 0; entries.Get() != nullptr && i < entries->get_Length(); ++i)
    {
        Ref<SpriteCatalogueEntry> entry = (*entries)[i];
        if (entry.Get() != nullptr && entry->kind == kindFlag && System::String::Equals(entry->key, key))
            return entry;
    }
    RederEngine::Debug::LogError(System::String::Format(Str("SpriteCatalogue: no entry for kind {0}, key {1}"), Box(kindFlag), key));
    return nullptr;
}

void PosedSpritePopup::Awake()
{
    input = New<GameInput>();
    spriteTransform = spriteRenderer->get_transform();
    set_enabled(false);
    if (RederEngine::Object::OperatorBool(touchTarget))
        touchTarget->add_Tapped(TouchEventHandler::Bind(Ref<PosedSpritePopup>(this), &PosedSpritePopup::OnTouched));
    if (poseAttachments.Get() != nullptr)
        poseAttachments->Prepare();
    propertyBlock = New<RederEngine::MaterialPropertyBlock>();
    spriteRenderer->GetPropertyBlock(propertyBlock);
    spriteRenderer->set_enabled(false);
    ResetEffect(effectsA);
    ResetEffect(effectsB);
}

void PosedSpritePopup::Show(Ref<RederEngine::Component> parent, int32_t kindFlag, Ref<System::String> key, Ref<System::Action> closed)
{
    root->SetParent(parent->get_transform(), false);
    onClosed = closed;
    Ref<SpriteCatalogue> catalogue = SpriteCatalogue::Instance();
    Ref<SpriteCatalogueEntry> entry = RederEngine::Object::OperatorBool(catalogue) ? catalogue->Lookup(kindFlag, key) : nullptr;
    Ref<RederEngine::Sprite> sprite = entry.Get() != nullptr ? entry->sprite : nullptr;
    spriteRenderer->set_sprite(sprite);
    if (RederEngine::Object::OperatorBool(sprite))
        BuildSpriteMesh(sprite);
    get_gameObject()->SetActive(false);
    Ref<PosedSpritePopup> self(this);
    WaitAction::CallAfter(System::Action::FromLambda([self] {
                              if (RederEngine::Object::OperatorBool(self))
                                  self->Open();
                          }),
                          openDelay);
}

void PosedSpritePopup::Open()
{
    AlignToCamera();
    get_gameObject()->SetActive(true);
    posePlayer->PlayState(kOpening, true);
    remaining = posePlayer->get_StateLength();
    set_enabled(true);
    DetachPose();
    TimeScaleControl::Request(kTimeScaleSlot, 0, 0.0f);
    holdsTimeScale = true;
}

void PosedSpritePopup::Close()
{
    if (!get_enabled() || closing || !(remaining < 0.0f))
        return;
    closing = true;
    posePlayer->PlayState(kClosing, true);
    remaining = posePlayer->get_StateLength() - 1.5f * RederEngine::Time::get_deltaTime();
    GiveTimeBack();
    if (onClosed.Get() != nullptr)
        onClosed->Invoke();
    StartEffect(effectsA);
    ResetEffect(effectsB);
}

void PosedSpritePopup::OnTouched(Ref<System::Object>, Ref<TouchEventArgs>)
{
    Close();
}

void PosedSpritePopup::ReleaseTimeScale()
{
    TimeScaleControl::Request(kTimeScaleSlot, 0, TimeScaleControl::kNeutralScale);
}

void PosedSpritePopup::GiveTimeBack()
{
    if (!holdsTimeScale)
        return;
    holdsTimeScale = false;
    ReleaseTimeScale();
}

void PosedSpritePopup::OnDestroy()
{
    GiveTimeBack();
}

void PosedSpritePopup::Update()
{
    if (!DetachPose())
        return;
    AlignToCamera();
    const float step = RederEngine::Time::get_unscaledDeltaTime();
    int32_t noSchedule = 0;
    if (Ref<IPoseAnimator> target = As<IPoseAnimator>(posePlayer->get_Target()))
        target->Tick(noSchedule, step);
    const float before = remaining;
    remaining -= step;
    Draw();
    if (closing && remaining < 0.0f)
    {
        RederEngine::Object::Destroy(get_gameObject());
        return;
    }
    if (before >= 0.0f && remaining < 0.0f)
    {
        StartEffect(effectsA);
        StartEffect(effectsB);
    }
    if (input->AnyButtonPressed())
        Close();
}

void PosedSpritePopup::Draw()
{
    RederEngine::Matrix4x4 attachment;
    if (!RederEngine::Object::OperatorBool(spriteMesh) || poseAttachments.Get() == nullptr || !poseAttachments->Attachment(0, attachment))
        return;
    attachment.e23 = kSpriteDepth;
    const RederEngine::Matrix4x4 world = posePlayer->get_Target()->get_transform()->get_localToWorldMatrix() * attachment;
    RederEngine::Graphics::DrawMesh(spriteMesh, world, spriteRenderer->get_sharedMaterial(), 0, nullptr, 0, propertyBlock);
}

bool PosedSpritePopup::DetachPose()
{
    Ref<RederEngine::Behaviour> target = As<RederEngine::Behaviour>(posePlayer->get_Target());
    if (!RederEngine::Object::OperatorBool(target))
    {
        RederEngine::Debug::LogError(Str("PosedSpritePopup: the pose player has no pose target to hold"));
        return false;
    }
    target->set_enabled(false);
    return true;
}

void PosedSpritePopup::AlignToCamera()
{
    Ref<RederEngine::Transform> camera = CameraService::get_Instance()->get_transform();
    root->set_rotation(camera->get_rotation());
    root->set_position(camera->TransformPoint(cameraOffset));
}

void PosedSpritePopup::BuildSpriteMesh(Ref<RederEngine::Sprite> sprite)
{
    if (!RederEngine::Object::OperatorBool(spriteMesh))
        spriteMesh = New<RederEngine::Mesh>();
    spriteMesh->set_vertices(ToVertices(sprite->get_vertices()));
    spriteMesh->set_uv(sprite->get_uv());
    spriteMesh->SetTriangles(ToIndices(sprite->get_triangles()), 0);
}

Ref<System::Array<Vector3>> PosedSpritePopup::ToVertices(Ref<System::Array<Vector2>> points)
{
    Ref<System::Array<Vector3>> vertices = System::Array<Vector3>::New(points->get_Length());
    for (int32_t i = 0; i < points->get_Length(); ++i)
        (*vertices)[i] = {(*points)[i].x, (*points)[i].y, 0.0f};
    return vertices;
}

Ref<System::Array<int32_t>> PosedSpritePopup::ToIndices(Ref<System::Array<uint16_t>> indices)
{
    Ref<System::Array<int32_t>> wide = System::Array<int32_t>::New(indices->get_Length());
    for (int32_t i = 0; i < indices->get_Length(); ++i)
        (*wide)[i] = (*indices)[i];
    return wide;
}

REDER_CLASS_BEGIN(SpriteCatalogueEntry, "", "SpriteCatalogueEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(sprite);
    REDER_FIELD(kind);
    REDER_FIELD(key);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteCatalogue, "", "SpriteCatalogue")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(entries);
    REDER_METHOD(Instance);
    REDER_METHOD(Lookup);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseAttachmentSet, "", "PoseAttachmentSet")
    REDER_FIELD(renderer);
    REDER_FIELD(elementNames);
    REDER_FIELD_ACCESS(states, kFieldPrivate);
    REDER_METHOD(Prepare);
    REDER_METHOD(Attachment);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PosedSpritePopup, "", "PosedSpritePopup")
    REDER_FIELD(root);
    REDER_FIELD(posePlayer);
    REDER_FIELD(cameraOffset);
    REDER_FIELD(openDelay);
    REDER_FIELD(spriteRenderer);
    REDER_FIELD_ACCESS(spriteTransform, kFieldPrivate);
    REDER_FIELD(touchTarget);
    REDER_FIELD_ACCESS(closing, kFieldPrivate);
    REDER_FIELD_ACCESS(remaining, kFieldPrivate);
    REDER_FIELD(poseAttachments);
    REDER_FIELD_ACCESS(spriteMesh, kFieldPrivate);
    REDER_FIELD_ACCESS(propertyBlock, kFieldPrivate);
    REDER_FIELD_ACCESS(onClosed, kFieldPrivate);
    REDER_FIELD(effectsA);
    REDER_FIELD(effectsB);
    REDER_FIELD_ACCESS(input, kFieldPrivate);
    REDER_FIELD_ACCESS(holdsTimeScale, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(Show);
    REDER_METHOD(Open);
    REDER_METHOD(Close);
    REDER_METHOD(OnTouched);
    REDER_METHOD(HasOpened);
    REDER_METHOD(ReleaseTimeScale);
    REDER_METHOD(Update);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(BuildSpriteMesh);
    REDER_METHOD(AlignToCamera);
    REDER_METHOD(DetachPose);
    REDER_METHOD(ToVertices);
    REDER_METHOD(ToIndices);
REDER_CLASS_END()
