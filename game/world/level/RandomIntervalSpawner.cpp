#include "game/world/level/RandomIntervalSpawner.h"

#include "api/animation/Animation.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "api/imgui/GUILayoutControls.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/OffscreenIndicator.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/camera/CameraAttachment.h"

void OffscreenIndicatorTest::Start()
{
    indicator = New<RederEngine::GameObject>(Str("IndicatorTest"))->AddComponent<OffscreenIndicator>();
    Ref<RederEngine::GameObject> target = Cast<RederEngine::GameObject>(GameUtils::InstantiateAsset(Str(kTargetAsset)));
    if (!RederEngine::Object::OperatorBool(target))
    {
        RederEngine::Debug::LogError(Str("OffscreenIndicatorTest: no target asset"));
        return;
    }
    Ref<RederEngine::Transform> targetTransform = target->get_transform();
    targetTransform->set_localPosition({100.0f, 50.0f, 0.0f});
    indicator->target = targetTransform;
    Ref<RederEngine::LineRenderer> line = get_gameObject()->AddComponent<RederEngine::LineRenderer>();
    line->SetPosition(1, targetTransform->get_localPosition());
    get_transform()->SetParent(indicator->plane->get_transform());
    get_transform()->set_localPosition({0.0f, 0.0f, 0.0f});
}

void OffscreenIndicatorTest::OnGUI()
{
    if (RederEngine::GUILayoutControls::Button(Str("Remove indicator"), nullptr) && RederEngine::Object::OperatorBool(indicator))
        GameUtils::Destroy(indicator->get_gameObject());
}

void RandomIntervalSpawner::Update()
{
    if (++count <= limit)
        return;
    count = -1;
    limit = RederEngine::Random::Range(0, 10);
    Place();
}

void RandomIntervalSpawner::Place()
{
    Ref<RederEngine::GameObject> made = Cast<RederEngine::GameObject>(GameUtils::InstantiateAsset(Str(kPlacedAsset)));
    if (!RederEngine::Object::OperatorBool(made))
    {
        RederEngine::Debug::LogError(Str("RandomIntervalSpawner: nothing to place"));
        return;
    }
    placed = made->get_transform();
    if (placed->get_childCount() > 0)
    {
        Ref<RederEngine::Animation> clip = placed->GetChild(0)->GetComponent<RederEngine::Animation>();
        if (RederEngine::Object::OperatorBool(clip))
            clip->Play(Str(kPlacedClip));
    }
    placed->SetParent(get_transform(), false);
    placed->set_localPosition({0.0f, 0.0f, 0.0f});
    GameUtils::SetLocalAngleZ(placed, RederEngine::Random::Range(-180.0f, 180.0f) * RederEngine::Quaternion::kDegreesToRadians);
    placed->set_localScale({RederEngine::Random::Range(-1.0f, 1.0f), 1.0f, 1.0f});
}

namespace
{
template <typename Relay, void (Relay::*Handler)(Ref<LevelRuntime>)>
void NotifyUnder(const Ref<RederEngine::Transform>& root, const Ref<LevelRuntime>& level)
{
    Ref<System::Array<Relay>> relays = root->get_gameObject()->GetComponentsInChildren<Relay>(true);
    for (int32_t i = 0; relays && i < relays->get_Length(); ++i)
        ((*relays)[i].Get()->*Handler)(level);
}
} // namespace

void LevelCallbackRelay::NotifyStarted(Ref<RederEngine::Transform> root, Ref<LevelRuntime> level)
{
    NotifyUnder<LevelCallbackRelay, &LevelCallbackRelay::OnLevelStarted>(root, level);
}

void LevelCallbackRelay::OnLevelStarted(Ref<LevelRuntime> level)
{
    if (onLevel.Get() != nullptr)
        onLevel->Invoke(level);
}

void LevelCallbackRelay2::NotifyEnded(Ref<RederEngine::Transform> root, Ref<LevelRuntime> level)
{
    NotifyUnder<LevelCallbackRelay2, &LevelCallbackRelay2::OnLevelEnded>(root, level);
}

void LevelCallbackRelay2::OnLevelEnded(Ref<LevelRuntime> level)
{
    if (onLevel.Get() != nullptr)
        onLevel->Invoke(level);
}

REDER_CLASS_BEGIN(OffscreenIndicatorTest, "", "OffscreenIndicatorTest")
    REDER_FIELD_ACCESS(indicator, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(OnGUI);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RandomIntervalSpawner, "", "RandomIntervalSpawner")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD_ACCESS(count, kFieldPrivate);
    REDER_FIELD(limit);
    REDER_FIELD_ACCESS(placed, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelCallbackRelay, "", "LevelCallbackRelay")
    REDER_FIELD(onLevel);
    REDER_METHOD(NotifyStarted);
    REDER_METHOD(OnLevelStarted);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelCallbackRelay2, "", "LevelCallbackRelay2")
    REDER_FIELD(onLevel);
    REDER_METHOD(NotifyEnded);
    REDER_METHOD(OnLevelEnded);
REDER_CLASS_END()
