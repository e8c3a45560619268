#include "game/presentation/menus/LevelSupport.h"

#include "api/core/ComponentListHelper.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/level/LevelRuntime.h"
#include "game/framework/utils/CollectionUtil.h"

Ref<LevelSupport> LevelSupport::Of(const Ref<LevelRuntime>& level)
{
    Ref<RederEngine::Transform> root = level->get_transform();
    for (int32_t i = 0; i < root->get_childCount(); ++i)
        if (Ref<LevelSupport> support = root->GetChild(i)->GetComponent<LevelSupport>(); RederEngine::Object::OperatorBool(support))
            return support;
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str(kObjectName));
    object->get_transform()->SetParent(root, false);
    return object->AddComponent<LevelSupport>();
}

float LevelSupport::GetValue(int32_t key)
{
    for (int32_t i = 0; keys && values && i < keys->get_Length() && i < values->get_Length(); ++i)
        if ((*keys)[i] == key)
            return (*values)[i];
    return 0.0f;
}

void LevelSupport::SetValue(int32_t key, float value)
{
    const int32_t count = CollectionUtil::LengthOrZero(keys);
    for (int32_t i = 0; i < count; ++i)
        if ((*keys)[i] == key)
        {
            (*values)[i] = value;
            return;
        }
    Ref<System::Array<int32_t>> grownKeys = System::Array<int32_t>::New(count + 1);
    Ref<System::Array<float>> grownValues = System::Array<float>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
    {
        (*grownKeys)[i] = (*keys)[i];
        (*grownValues)[i] = (*values)[i];
    }
    (*grownKeys)[count] = key;
    (*grownValues)[count] = value;
    keys = grownKeys;
    values = grownValues;
}

bool LevelSupport::Send(const Ref<RederEngine::Component>& target, int32_t key)
{
    if (!RederEngine::Object::OperatorBool(target))
        return false;
    Ref<System::Collections::Generic::List<SupportReceiver>> receivers =
        RederEngine::ComponentListHelper::Filter<SupportReceiver>(target->get_gameObject()->GetComponents<RederEngine::MonoBehaviour>());
    for (int32_t i = 0; i < receivers->get_Count(); ++i)
        receivers->get_Item(i)->ReceiveSupport(this, GetValue(key));
    return receivers->get_Count() > 0;
}

REDER_CLASS_BEGIN(SupportReceiver, "", "SupportReceiver")
    REDER_METHOD(ReceiveSupport);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelSupport, "", "LevelSupport")
    REDER_FIELD(keys);
    REDER_FIELD(values);
    REDER_METHOD(Of);
    REDER_METHOD(GetValue);
    REDER_METHOD(SetValue);
    REDER_METHOD(Send);
REDER_CLASS_END()
