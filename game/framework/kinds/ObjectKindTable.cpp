#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/containers/SlotList.h"

#include <functional>
#include <thread>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/kinds/KindTag.h"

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
    Statics& statics = StaticsOf<ObjectKindTable>();
    if (statics.instance.Get() != nullptr && (!statics.loaded || RederEngine::Object::OperatorBool(statics.instance)))
        return statics.instance;
    statics.instance = GameUtils::LoadAsset<ObjectKindTable>(Str(kAssetName));
    statics.loaded = statics.instance.Get() != nullptr;
    if (!statics.loaded)
        statics.instance = Create();
    return statics.instance;
}

void ObjectKindTable::set_Instance(Ref<ObjectKindTable> table)
{
    Statics& statics = StaticsOf<ObjectKindTable>();
    statics.instance = table;
    statics.loaded = false;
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
    // Appended: authored kind fields may still hold a removed kind's index.
    kinds->Add(entry);
    return kinds->get_Count() - 1;
}

void ObjectKindTable::RemoveKind(int32_t index)
{
    kinds->set_Item(index, nullptr);
}

Ref<KindEntry> ObjectKindTable::GetKind(int32_t index)
{
    Ref<KindEntry> entry = kinds->get_Item(index);
    if (entry.Get() == nullptr)
        ThrowSlotListFreeSlot();
    return entry;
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

Ref<RootKindSequence> ObjectKindTable::RootKinds()
{
    return RootKindSequence::Over(this);
}

namespace
{
uint64_t CurrentThreadId()
{
    return std::hash<std::thread::id>{}(std::this_thread::get_id());
}
} // namespace

Ref<RootKindSequence> RootKindSequence::Over(Ref<ObjectKindTable> table)
{
    Ref<RootKindSequence> made = New<RootKindSequence>();
    made->table = table;
    made->state = kNotStarted;
    made->threadId = CurrentThreadId();
    return made;
}

Ref<RootKindSequence> RootKindSequence::GetEnumerator()
{
    if (state == kNotStarted && threadId == CurrentThreadId())
    {
        state = 0;
        return this;
    }
    Ref<RootKindSequence> fresh = Over(table);
    fresh->state = 0;
    return fresh;
}

bool RootKindSequence::MoveNext()
{
    if (state < 0)
        return false;
    Ref<System::Collections::Generic::List<KindEntry>> kinds = table->kinds;
    while (state < kinds->get_Count())
    {
        Ref<KindEntry> entry = kinds->get_Item(state++);
        if (entry.Get() != nullptr && entry->alias < 0)
        {
            current = New<KindRoot>();
            current->index = state - 1;
            current->entry = entry;
            return true;
        }
    }
    state = -1;
    current = nullptr;
    return false;
}

void RootKindSequence::Reset()
{
    ThrowNew<System::NotSupportedException>(Str("The root kinds cannot be reset; ask the table again."));
}

bool ObjectKindTable::Relates(int32_t a, int32_t b)
{
    Ref<KindEntry> actor = GetKind(b);
    Ref<KindEntry> target = GetKind(a);
    // One alias step only: an alias of an alias is not followed.
    if (actor->alias >= 0)
        actor = GetKind(actor->alias);
    return actor->ActsOn(target->alias >= 0 ? target->alias : a);
}

REDER_CLASS_BEGIN(KindEntry, "", "KindEntry")
    // The content authors its table's kinds.
    d.Flags(kTypeAttributeSerializable);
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
    REDER_STATIC_FIELD(loaded);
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

REDER_CLASS_BEGIN(ObjectKindAttribute, "", "ObjectKindAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(KindRoot, "", "KindRoot")
    REDER_FIELD(index);
    REDER_FIELD(entry);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(RootKindSequence, "", "RootKindSequence")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_FIELD_ACCESS(table, kFieldPrivate);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetEnumerator);
    REDER_METHOD(MoveNext);
    REDER_METHOD(get_Current);
    REDER_METHOD(Reset);
REDER_CLASS_END()
