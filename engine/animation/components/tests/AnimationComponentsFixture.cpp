#include "engine/animation/components/tests/AnimationComponentsFixture.h"

#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/AnimatorOverrideController.h"
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/runtime/Clip.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/Transform.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

REDER_IMPLEMENT_CLASS(components_fixture::AnimatedDial, "AnimatedDial", "", 900950, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(components_fixture::AnimatedDial)
REDER_IMPLEMENT_CLASS(components_fixture::FixtureController, "FixtureController", "", 900951, kTypeConcrete)

namespace components_fixture
{
int g_ControllerChanges = 0;

template<class TransferFunction>
void AnimatedDial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_On, "m_On", kMetaAlign);
}
} // namespace components_fixture

void AnimationComponentsTest::RegisterMoreClasses()
{
    AnimationClipsTest::RegisterMoreClasses();
    Animation::RegisterClass("Animation");
    AvatarMask::RegisterClass("Animation");
    components_fixture::AnimatedDial::RegisterClass("AnimationFixture");
    RuntimeAnimatorController::RegisterClass("Animation");
    AnimatorOverrideController::RegisterClass("Animation");
    AnimatorController::RegisterClass("Animation");
    components_fixture::FixtureController::RegisterClass("AnimationFixture");
    // Renderers tell animated objects when they come into view.
    Renderer::RegisterClass("Core");
    MeshRenderer::RegisterClass("Core");
}

void AnimationComponentsTest::RegisterMessageCallbacks()
{
    AnimationClipsTest::RegisterMessageCallbacks();
    GetMessageHandler().RegisterMessageCallback(
        TypeOf<services_fixture::TextMesh>(), kDidModifyAnimatorController,
        [](Object*, int32_t, const MessageData&) { ++components_fixture::g_ControllerChanges; }, nullptr);
}

int AnimationComponentsTest::ControllerChangeCount()
{
    return components_fixture::g_ControllerChanges;
}

void AnimationComponentsTest::SetUp()
{
    components_fixture::g_ControllerChanges = 0;
    AnimationClipsTest::SetUp();
    InitializeLegacyAnimationModule();
}

void AnimationComponentsTest::TearDown()
{
    AnimationClipsTest::TearDown();
    CleanupLegacyAnimationModule();
    DestroyGenericAnimationBindingCache();
}

AnimationCurve AnimationComponentsTest::LinearCurve(float start, float end)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, start));
    curve.AddKey(Keyframe(1.0f, end));
    curve.SetLinearTangents();
    return curve;
}

AnimationClip& AnimationComponentsTest::PositionClip(const char* name, const char* path, std::initializer_list<std::pair<float, float>> keys,
                                                     int32_t wrapMode)
{
    AnimationClip& clip = NewClip();
    clip.SetName(name);
    clip.SetLegacy(true);
    clip.SetWrapMode(wrapMode);
    AnimationCurveVec3 curve;
    for (const auto& [time, x] : keys)
        curve.AddKey(KeyframeTpl<Vector3f>(time, Vector3f(x, 0.0f, 0.0f)));
    curve.SetLinearTangents();
    clip.AddPositionCurve(curve, path);
    clip.ClipWasModified(false);
    return clip;
}

AnimationClip& AnimationComponentsTest::RotationClip(const char* name, const Quaternionf& rotation)
{
    AnimationClip& clip = NewClip();
    clip.SetName(name);
    clip.SetLegacy(true);
    AnimationCurveQuat curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, rotation));
    curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, rotation));
    clip.AddRotationCurve(curve, "");
    clip.ClipWasModified(false);
    return clip;
}

Animation& AnimationComponentsTest::NewAnimation(GameObject& holder, std::initializer_list<AnimationClip*> clips)
{
    Animation& animation = *Add<Animation>(holder);
    for (AnimationClip* clip : clips)
        animation.AddClip(*clip);
    animation.EnsureStates();
    return animation;
}

AnimationClip& AnimationComponentsTest::MuscleClipWith(const std::vector<GenericBinding>& bindings, uint32_t animatedCurves,
                                                      const std::vector<float>& constants)
{
    ravidez::memory::ChainedAllocator scratch(4096, kMemAnimation);
    Clip* curves = CreateEmptyClip(scratch);
    curves->m_DenseClip.m_CurveCount = animatedCurves;
    std::vector<float> values = constants;
    curves->m_ConstantClip.curveCount = uint32_t(values.size());
    curves->m_ConstantClip.data = values.empty() ? nullptr : values.data();
    ClipMuscleConstant source;
    source.m_Clip = curves;
    AnimationClip& clip = *NewObject<AnimationClip>(kMemAnimation);
    clip.SetMuscleClip(source);
    for (const GenericBinding& binding : bindings)
        clip.GetBindingConstant().genericBindings.push_back(binding);
    return clip;
}

GameObject& AnimationComponentsTest::NewChild(GameObject& parent, const char* name)
{
    return NewGameObject(name, &parent);
}

Vector3f AnimationComponentsTest::LocalPosition(GameObject& gameObject)
{
    return gameObject.QueryComponent<Transform>()->GetLocalPosition();
}

void AnimationComponentsTest::ReadStoredAs(Object& target, Object& stored)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(stored, bytes, kTransferSerializedCopy);
    TypeTree tree;
    BuildRunningTypeTree(stored, tree, kTransferSerializedCopy);
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(kTransferSerializedCopy, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    target.ReadTypeTree(transfer);
}
