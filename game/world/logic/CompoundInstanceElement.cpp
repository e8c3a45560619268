#include "game/world/logic/CompoundInstanceElement.h"

#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/level/LevelRuntime.h"
#include "game/framework/utils/CollectionUtil.h"

void CompoundInstanceElement::ctor()
{
    RotatedPointElement::ctor();
    createOnStart = true;
}

void CompoundInstanceElement::StartInLevel(Ref<LevelRuntime> level)
{
    runtime = level;
    if (createOnStart)
        CreateInstance();
}

Ref<System::Object> CompoundInstanceElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == kCreateInput)
    {
        CreateInstance();
        return nullptr;
    }
    if (inputId > kCreateInput)
        return nullptr;
    if (instance)
        return instance->FireOutputAt(inputId, value);
    if (!pendingInputs)
        pendingInputs = New<PendingInputs>();
    pendingInputs->set_Item(inputId, value);
    return nullptr;
}

void CompoundInstanceElement::CreateInstance()
{
    if (!RederEngine::Object::OperatorBool(prefab))
        return;
    Ref<CompoundGroup> group = Cast<CompoundGroup>(RederEngine::Object::Instantiate(prefab));
    group->CacheTransform();
    group->cachedTransform->SetParent(runtime->get_Root(), false);
    instance = group;
    stateRegistry = LevelStateRegistry::Over(group);
    group->completed = System::Action::Bind(Ref<CompoundInstanceElement>(this), &CompoundInstanceElement::OnInstanceCompleted);
    group->cachedTransform->set_localPosition(get_LocalPoint());
    group->cachedTransform->set_localRotation(localRotation);
    group->get_gameObject()->SetActive(true);

    // From the group's space into the level's: position, then rotation, then the bodies, then the
    // level start of every element.
    const Ref<LevelSpace> from = group;
    const Ref<LevelSpace> to = runtime;
    const int32_t count = CollectionUtil::LengthOrZero(group->elements);
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<LevelElement> element = (*group->elements)[i];
        element->SetSpacePosition(to, element->GetSpacePosition(from));
        element->SetSpaceRotation(to, element->GetSpaceRotation(from));
    }
    for (int32_t i = 0; group->bodyElements && i < group->bodyElements->get_Length(); ++i)
        (*group->bodyElements)[i]->Prepare(to);
    for (int32_t i = 0; i < count; ++i)
        (*group->elements)[i]->StartInLevel(runtime);

    if (pendingInputs)
        for (const auto& entry : *pendingInputs)
            group->FireOutputAt(entry.key, entry.value);
    pendingInputs = nullptr;
}

void CompoundInstanceElement::OnInstanceCompleted()
{
    // The group has played out: whoever is wired to the compound hears it.
    FireOutputAt(0, instance);
}

Ref<RederEngine::Transform> CompoundInstanceElement::CreatePreview(Ref<RederEngine::Transform> parent)
{
    if (!RederEngine::Object::OperatorBool(prefab))
        return nullptr;
    Ref<CompoundGroup> preview = Cast<CompoundGroup>(RederEngine::Object::Instantiate(prefab, parent, false));
    return preview->get_transform();
}

void CompoundInstanceElement::ApplyPose(Ref<RederEngine::Transform> target)
{
    target->set_position(GetWorldPoint(nullptr));
    target->set_rotation(GetWorldRotation(nullptr));
}

Ref<System::String> CompoundInstanceElement::get_ClassText()
{
    return Str("compound instance");
}

Ref<System::String> CompoundInstanceElement::ToString()
{
    if (!RederEngine::Object::OperatorBool(prefab))
        return Str("compound (no prefab)");
    return Str(("compound " + prefab->get_name()->ToUtf8()).c_str());
}

Ref<System::Object> CompoundInstanceElement::GetState()
{
    return createOnStart && stateRegistry ? stateRegistry->Collect() : nullptr;
}

void CompoundInstanceElement::SetState(Ref<System::Object> state)
{
    if (createOnStart && stateRegistry)
        stateRegistry->Restore(Cast<System::Array<System::Object>>(state));
}

int32_t CompoundInstanceElement::BitCount()
{
    if (!createOnStart || !RederEngine::Object::OperatorBool(prefab))
        return 0;
    // Before the instance exists its layout is the prefab's.
    return (stateRegistry ? stateRegistry : LevelStateRegistry::Over(prefab))->BitCount();
}

// Without an instance the counted bits are still stepped over, so later participants keep their
// place in the record.
void CompoundInstanceElement::WriteBits(Ref<System::Array<bool>> bits, int32_t& offset)
{
    if (createOnStart && stateRegistry)
        stateRegistry->WriteBits(bits, offset);
    else
        offset += BitCount();
}

void CompoundInstanceElement::ReadBits(Ref<System::Array<bool>> bits, int32_t& offset)
{
    if (createOnStart && stateRegistry)
        stateRegistry->ReadBits(bits, offset);
    else
        offset += BitCount();
}

REDER_CLASS_BEGIN(CompoundGroup, "", "CompoundGroup")
    REDER_IMPLEMENTS(LevelSpace);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(elements);
    REDER_FIELD(bodyElements);
    REDER_FIELD_ACCESS(completed, kFieldPrivate);
    REDER_METHOD(CacheTransform);
    REDER_METHOD(get_SpaceRoot);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CompoundInstanceElement, "", "CompoundInstanceElement")
    REDER_IMPLEMENTS(IPersistentState);
    REDER_FIELD(prefab);
    REDER_FIELD_ACCESS(instance, kFieldPrivate);
    REDER_FIELD_ACCESS(stateRegistry, kFieldPrivate);
    REDER_FIELD(createOnStart);
    REDER_FIELD(z);
    REDER_FIELD_ACCESS(pendingInputs, kFieldPrivate);
    REDER_FIELD_ACCESS(runtime, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(CreateInstance);
    REDER_METHOD(CreatePreview);
    REDER_METHOD(ApplyPose);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(ToString);
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
    REDER_METHOD(BitCount);
REDER_CLASS_END()
