#include "game/world/logic/InputWires.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/Character.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/CharacterSpawnElement.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector3;

Ref<System::Object> InputWire::Send(Ref<System::Object> value)
{
    Ref<IInputReceiver> target = Cast<IInputReceiver>(receiver);
    if (!target)
        ThrowNew<System::NullReferenceException>(Str("an input wire without a receiver"));
    return target->HandleInput(wireInputId, value);
}

Ref<Object> InputWire::get_Receiver()
{
    return As<IInputReceiver>(receiver) ? receiver : nullptr;
}

Ref<System::Object> InputWireList::Send(int32_t index, Ref<System::Object> value)
{
    if (!wires)
        ThrowNew<System::NullReferenceException>(Str("an input wire list without wires"));
    return (*wires)[index]->Send(value);
}

void SpawnDeathHandler::OnAlertChanged(Ref<Character> character, bool alert)
{
    if (!alert)
        spawner->OnDeath(runtime, character);
}

void WiredCreatureSpawnElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    Ref<SpawnDeathHandler> handler = New<SpawnDeathHandler>();
    handler->spawner = this;
    handler->runtime = runtime;
    Ref<InputWireList> instance = SpawnUnder(runtime->get_Root());
    if (!instance)
        return;
    wiredPrefab = instance;
    Ref<Character> character = instance->GetComponent<Character>();
    if (Object::OperatorBool(character))
        character->add_AlertChanged(CharacterAlertHandler::Bind(handler, &SpawnDeathHandler::OnAlertChanged));
    ObjectWiring::Fire(this, 0, instance->get_transform());
    ObjectWiring::Fire(this, 1, instance->published);
}

Ref<System::Object> WiredCreatureSpawnElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (!wiredPrefab)
        ThrowNew<System::NullReferenceException>(Str("a wired spawn without a prefab"));
    return wiredPrefab->Send(inputId, value);
}

Ref<InputWireList> WiredCreatureSpawnElement::SpawnUnder(Ref<Transform> parent)
{
    if (!Object::OperatorBool(wiredPrefab))
        return nullptr;
    Ref<InputWireList> instance = GameUtils::InstantiateTyped(wiredPrefab);
    Ref<Transform> transform = instance->get_transform();
    transform->SetParent(parent, false);
    const Vector3 point = get_LocalPoint();
    transform->set_localPosition(point);
    Face(transform);
    return instance;
}

Ref<Transform> WiredCreatureSpawnElement::SpawnTransform(Ref<Transform> parent)
{
    Ref<InputWireList> instance = SpawnUnder(parent);
    return instance ? instance->get_transform() : nullptr;
}

void WiredCreatureSpawnElement::PlaceAt(Ref<Transform> transform)
{
    transform->set_position(get_Position());
    Face(transform);
}

void WiredCreatureSpawnElement::Face(Ref<Transform> transform)
{
    Vector3 scale = transform->get_localScale();
    if ((scale.x < 0.0f) == HasFlag(kFaceLeft))
        return;
    scale.x = -scale.x;
    transform->set_localScale(scale);
}

void WiredCreatureSpawnElement::OnDeath(Ref<LevelRuntime> runtime, Ref<Character> character)
{
    if (!HasFlag(kRewardCollected))
    {
        const int32_t amount = get_RewardCount();
        spawnFlags |= kRewardCollected;
        const Vector3 at = character->GetMidPoint();
        runtime->SpawnRewardBurst(this, amount, at.x, at.y, at.z);
    }
    if (!HasFlag(kDropRolled) && CharacterSpawnElement::TryReward(character, runtime))
        spawnFlags |= kDropRolled;
}

int32_t WiredCreatureSpawnElement::get_RewardCount()
{
    return HasFlag(kRewardCollected) ? 0 : get_ItemCount();
}

int32_t WiredCreatureSpawnElement::get_ItemCount()
{
    Ref<GameConfig> config = GameConfig::get_Instance();
    return config ? std::max(0, config->tallyValue) : 0;
}

void WiredCreatureSpawnElement::WriteBits(Ref<System::Array<bool>> bits, int32_t& index)
{
    const int32_t count = get_ItemCount();
    for (int32_t i = 0; i < count; ++i)
        (*bits)[index++] = !HasFlag(kRewardCollected);
}

void WiredCreatureSpawnElement::ReadBits(Ref<System::Array<bool>> bits, int32_t& index)
{
    const int32_t count = get_ItemCount();
    bool collected = false;
    for (int32_t i = 0; i < count; ++i)
        collected = !(*bits)[index++] || collected;
    if (collected)
        spawnFlags |= kRewardCollected;
}

void WiredCreatureSpawnElement::AppendItemIds(Ref<System::Collections::Generic::List<int32_t>> ids, int32_t& counter)
{
    const int32_t count = get_RewardCount();
    for (int32_t i = 0; i < count; ++i)
        ids->Add(counter++);
}

Ref<System::Object> WiredCreatureSpawnElement::get_CollectedState()
{
    return Box(HasFlag(kRewardCollected));
}

void WiredCreatureSpawnElement::set_CollectedState(Ref<System::Object> value)
{
    spawnFlags = Unbox<bool>(value) ? (spawnFlags | kRewardCollected) : (spawnFlags & ~kRewardCollected);
}

REDER_CLASS_BEGIN(InputWire, "", "InputWire")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(wireInputId);
    REDER_FIELD(receiver);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Send);
    REDER_METHOD(get_Receiver);
    REDER_METHOD(set_Receiver);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputWireList, "", "InputWireList")
    REDER_FIELD(wires);
    REDER_FIELD(published);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Send);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpawnDeathHandler, "", "SpawnDeathHandler")
    REDER_FIELD(spawner);
    REDER_FIELD(runtime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnAlertChanged);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WiredCreatureSpawnElement, "", "WiredCreatureSpawnElement")
    REDER_IMPLEMENTS(ICollectibleSet);
    REDER_IMPLEMENTS(IStatefulObject);
    REDER_IMPLEMENTS(IPersistentState);
    REDER_FIELD(wiredPrefab);
    REDER_FIELD(spawnFlags);
    REDER_FIELD(extraValue);
    REDER_FIELD(extraObject);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(SpawnTransform);
    REDER_METHOD(PlaceAt);
    REDER_METHOD(OnDeath);
    REDER_METHOD(get_RewardCount);
    REDER_METHOD(get_CollectedState);
    REDER_METHOD(set_CollectedState);
    REDER_METHOD(get_ItemCount);
    REDER_METHOD(BitCount);
    REDER_METHOD(WriteBits);
    REDER_METHOD(ReadBits);
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
    REDER_METHOD(get_ExtraValue);
    REDER_METHOD(set_ExtraValue);
    REDER_METHOD(get_ExtraObject);
    REDER_METHOD(set_ExtraObject);
REDER_CLASS_END()
