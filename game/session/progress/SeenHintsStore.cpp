#include "game/session/progress/SeenHintsStore.h"

#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/interfaces/GameDirector.h"

namespace
{
Ref<SeenHintsStore> DirectorStore()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return RederEngine::Object::OperatorBool(director) ? director->seenHints : nullptr;
}
} // namespace

Ref<SeenHints> SeenHints::Make()
{
    Ref<SeenHints> record = New<SeenHints>();
    record->kinds = New<System::Collections::Generic::List<int32_t>>();
    return record;
}

Ref<SeenHints> SeenHints::get_Instance()
{
    if (Ref<SeenHintsStore> store = DirectorStore())
        return store->GetRecord();
    Statics& statics = StaticsOf<SeenHints>();
    if (!statics.instance)
        statics.instance = Make();
    return statics.instance;
}

bool SeenHints::Add(int32_t kind)
{
    if (kinds->Contains(kind))
        return false;
    kinds->Add(kind);
    return true;
}

void SeenHints::Save()
{
    if (Ref<SeenHintsStore> store = DirectorStore())
        store->SaveRecord(this);
}

Ref<SeenHintsStore> SeenHintsStore::Open(const Ref<System::String>& name, bool localFiles, bool cloud, const Ref<System::ActionOf<SeenHintsStore>>& onOpened)
{
    Ref<SeenHintsStore> store = RederEngine::ScriptableObject::CreateInstanceGeneric<SeenHintsStore>();
    store->DataStore<SeenHints>::Open(name, localFiles, cloud, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, onOpened](int32_t) {
        if (onOpened.Get() != nullptr)
            onOpened->Invoke(store);
    }));
    return store;
}

Ref<SeenHints> SeenHintsStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    Ref<System::IO::BinaryReader> reader = New<System::IO::BinaryReader>(stream);
    const int32_t count = reader->ReadInt32();
    if (count < 0 || count > (stream->get_Length() - stream->get_Position()) / 4)
        ThrowNew<System::FormatException>(Str("The seen hints record holds fewer kinds than its count."));
    Ref<SeenHints> record = SeenHints::Make();
    for (int32_t i = 0; i < count; ++i)
        record->kinds->Add(reader->ReadInt32());
    return record;
}

void SeenHintsStore::WriteValue(const Ref<SeenHints>& value, const Ref<System::IO::Stream>& stream)
{
    Ref<System::IO::BinaryWriter> writer = New<System::IO::BinaryWriter>(stream);
    writer->Write(value->kinds->get_Count());
    for (int32_t i = 0; i < value->kinds->get_Count(); ++i)
        writer->Write((*value->kinds)[i]);
}

REDER_CLASS_BEGIN(SeenHints, "", "SeenHints")
    REDER_FIELD(kinds);
    REDER_METHOD(Contains);
    REDER_METHOD(Add);
    REDER_METHOD(Save);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SeenHintsStore, "", "SeenHintsStore")
    REDER_METHOD(Open);
    REDER_METHOD(GetRecord);
    REDER_METHOD(SaveRecord);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
