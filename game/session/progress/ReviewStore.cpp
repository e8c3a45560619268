#include "game/session/progress/ReviewStore.h"

#include "engine/scripting/runtime/ManagedBinaryIO.h"

Ref<ReviewStore> ReviewStore::Open(const Ref<System::String>& name, bool localFiles, bool cloud, const Ref<System::ActionOf<ReviewStore>>& onOpened)
{
    Ref<ReviewStore> store = RederEngine::ScriptableObject::CreateInstanceGeneric<ReviewStore>();
    store->DataStore<ReviewRecord>::Open(name, localFiles, cloud, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, onOpened](int32_t) {
        if (onOpened.Get() != nullptr)
            onOpened->Invoke(store);
    }));
    return store;
}

Ref<ReviewRecord> ReviewStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    Ref<ReviewRecord> record = New<ReviewRecord>();
    record->answer = New<System::IO::BinaryReader>(stream)->ReadInt32();
    return record;
}

void ReviewStore::WriteValue(const Ref<ReviewRecord>& value, const Ref<System::IO::Stream>& stream)
{
    New<System::IO::BinaryWriter>(stream)->Write(value->answer);
}

REDER_CLASS_BEGIN(ModeSettingsEntry, "", "ModeSettingsEntry")
    REDER_FIELD(name);
    REDER_FIELD(settings);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ModeSettingsSelector, "", "ModeSettingsSelector")
    REDER_FIELD(entries);
    REDER_FIELD(index);
    REDER_METHOD(Pick);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReviewRecord, "", "ReviewRecord")
    REDER_FIELD(answer);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReviewStore, "", "ReviewStore")
    REDER_METHOD(Open);
    REDER_METHOD(GetRecord);
    REDER_METHOD(SaveRecord);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
