#include "game/framework/kinds/ObjectKindTable.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/levels/mechanics/KindRelays.h"

bool KindEntry::ActsOn(int32_t kind) const
{
    if (relatedKinds.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("relatedKinds"));
    for (int32_t i = 0; i < relatedKinds->get_Length(); ++i)
        if ((*relatedKinds)[i] == kind)
            return true;
    return false;
}

bool KindEntry::HasName() const
{
    return name.Get() != nullptr && name->get_Length() > 0;
}

void ObjectKindTable::ctor()
{
    kinds = New<System::Collections::Generic::List<KindEntry>>();
    layer = kDamageSourceLayer;
}

Ref<ObjectKindTable> ObjectKindTable::get_Instance()
{
    // A table made in memory has no native object, so this is a plain null test.
    Ref<ObjectKindTable>& instance = StaticsOf<ObjectKindTable>().instance;
    if (instance.Get() == nullptr)
        instance = Create();
    return instance;
}

void ObjectKindTable::set_Instance(Ref<ObjectKindTable> table)
{
    StaticsOf<ObjectKindTable>().instance = table;
}

Ref<ObjectKindTable> ObjectKindTable::Create()
{
    return New<ObjectKindTable>();
}

int32_t ObjectKindTable::AddKind()
{
    Ref<KindEntry> entry = New<KindEntry>();
    entry->name = Str("Kind");
    entry->relatedKinds = System::Array<int32_t>::New(0);
    for (int32_t i = 0; i < kinds->get_Count(); ++i)
        if (kinds->get_Item(i).Get() == nullptr)
        {
            kinds->set_Item(i, entry);
            return i;
        }
    kinds->Add(entry);
    return kinds->get_Count() - 1;
}

void ObjectKindTable::RemoveKind(int32_t index)
{
    kinds->set_Item(index, nullptr);
}

Ref<KindEntry> ObjectKindTable::TryGetKind(int32_t index)
{
    return index >= 0 && index < kinds->get_Count() ? kinds->get_Item(index) : nullptr;
}

bool ObjectKindTable::RelatesObject(Ref<RederEngine::Component> c, int32_t b, Ref<KindTag>& tag)
{
    tag = nullptr;
    Ref<RederEngine::GameObject> object = c->get_gameObject();
    if (object->get_layer() != layer)
        return false;
    tag = object->GetComponent<KindTag>();
    if (!RederEngine::Object::OperatorBool(tag))
    {
        tag = nullptr;
        return false;
    }
    return Relates(tag->get_Kind(), b);
}

Ref<System::Collections::Generic::List<int32_t>> ObjectKindTable::RootKinds()
{
    Ref<System::Collections::Generic::List<int32_t>> roots = New<System::Collections::Generic::List<int32_t>>();
    for (int32_t i = 0; i < kinds->get_Count(); ++i)
    {
        Ref<KindEntry> entry = kinds->get_Item(i);
        if (entry.Get() != nullptr && entry->alias < 0)
            roots->Add(i);
    }
    return roots;
}

bool ObjectKindTable::Relates(int32_t a, int32_t b)
{
    Ref<KindEntry> actor = kinds->get_Item(b);
    Ref<KindEntry> target = kinds->get_Item(a);
    // One alias step only: an alias of an alias is not followed.
    if (actor->alias >= 0)
        actor = kinds->get_Item(actor->alias);
    return actor->ActsOn(target->alias >= 0 ? target->alias : a);
}

REDER_CLASS_BEGIN(KindEntry, "", "KindEntry")
    REDER_FIELD(name);
    REDER_FIELD(relatedKinds);
    REDER_FIELD(alias);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ActsOn);
    REDER_METHOD(get_Name);
    REDER_METHOD(HasName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ObjectKindTable, "", "ObjectKindTable")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(kinds);
    REDER_FIELD(layer);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(set_Instance);
    REDER_METHOD(Create);
    REDER_METHOD(AddKind);
    REDER_METHOD(RemoveKind);
    REDER_METHOD(GetKind);
    REDER_METHOD(TryGetKind);
    REDER_METHOD(get_KindCount);
    REDER_METHOD(get_Kinds);
    REDER_METHOD(Relates);
    REDER_METHOD(RelatesObject).Out(2);
    REDER_METHOD(RootKinds);
    REDER_METHOD(get_Layer);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HitInfo, "", "HitInfo")
    REDER_FIELD(kind);
    REDER_FIELD(body);
    REDER_CONSTRUCTOR(void(int32_t, Ref<System::Object>));
REDER_CLASS_END()
