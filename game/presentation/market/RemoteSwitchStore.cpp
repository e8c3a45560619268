#include "game/presentation/market/RemoteSwitchStore.h"

#include "api/core/Random.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/data/BsonValue.h"
#include "game/framework/localisation/Localisation.h"

using RederEngine::RemoteSettings;

bool RemoteSwitchRecord::TryDecide()
{
    if (decision >= 0)
        return true;
    Ref<System::String> text;
    if (!RemoteSwitchStore::TryGetMessageText(text))
    {
        decision = 0;
        return true;
    }
    const int32_t percentage = RemoteSettings::GetInt(Str(RemoteSwitchStore::kPercentageKey), -1);
    if (percentage < 0)
        return false;
    // In whole numbers: p percent of the draws 0..99 fall below p.
    decision = RederEngine::Random::Range(0, 100) < percentage ? 1 : 0;
    return true;
}

Ref<RemoteSwitchStore> RemoteSwitchStore::get_Instance()
{
    EnsureInstance();
    return StaticsOf<RemoteSwitchStore>().instance;
}

void RemoteSwitchStore::EnsureInstance()
{
    Statics& statics = StaticsOf<RemoteSwitchStore>();
    if (!RederEngine::Object::OperatorBool(statics.instance))
        statics.instance = Create();
}

Ref<RemoteSwitchStore> RemoteSwitchStore::Create()
{
    Ref<RemoteSwitchStore> store = Cast<RemoteSwitchStore>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<RemoteSwitchStore>()));
    store->Open(Str(kFileName), true, false, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store](int32_t) { store->OnLoaded(); }));
    return store;
}

bool RemoteSwitchStore::TryGetMessageText(Ref<System::String>& text)
{
    Ref<Localisation> localisation = Localisation::get_Instance();
    text = Str("");
    if (!localisation || !localisation->get_Current())
        return false;
    return localisation->TryLookup(Str(kMessageKey), text) && text && text->get_Length() > 0;
}

void RemoteSwitchStore::WriteRecord(const Ref<BsonObject>& document, const Ref<RemoteSwitchRecord>& record)
{
    Ref<BsonObject> sub = New<BsonObject>();
    sub->set_Item(Str(kDecisionName), BsonValue::FromInt32(record->decision));
    document->set_Item(Str(kDocumentKey), sub);
}

Ref<RemoteSwitchRecord> RemoteSwitchStore::ReadRecord(const Ref<BsonObject>& document)
{
    Ref<RemoteSwitchRecord> record = New<RemoteSwitchRecord>();
    Ref<BsonObject> sub = document && document->ContainsKey(Str(kDocumentKey)) ? As<BsonObject>(document->get_Item(Str(kDocumentKey))) : nullptr;
    Ref<BsonValue> decision = sub && sub->ContainsKey(Str(kDecisionName)) ? sub->get_Item(Str(kDecisionName)) : nullptr;
    if (decision && decision->kind == BsonValueKind::Int32)
        record->decision = decision->get_AsInt32();
    return record;
}

Ref<RemoteSwitchRecord> RemoteSwitchStore::GetRecord()
{
    Ref<RemoteSwitchRecord> record = Get(Str(kRecordKey), nullptr);
    return record ? record : New<RemoteSwitchRecord>();
}

void RemoteSwitchStore::OnLoaded()
{
    Ref<RemoteSwitchRecord> record = GetRecord();
    if (record->TryDecide())
    {
        SetRecord(record);
        return;
    }
    if (!completedHandler)
    {
        Ref<RemoteSwitchStore> self = this;
        completedHandler = RemoteSettings::UpdateCompletedHandler::FromLambda(
            [self](bool fromServer, bool changed, int32_t response) { self->OnRemoteSettingsCompleted(fromServer, changed, response); });
    }
    RemoteSettings::add_UpdateCompleted(completedHandler);
}

void RemoteSwitchStore::OnRemoteSettingsCompleted(bool wasUpdatedFromServer, bool, int32_t)
{
    if (!wasUpdatedFromServer)
        return;
    Ref<RemoteSwitchRecord> record = GetRecord();
    if (!record->TryDecide())
        return;
    SetRecord(record);
    RemoteSettings::remove_UpdateCompleted(completedHandler);
}

Ref<RemoteSwitchRecord> RemoteSwitchStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    return ReadRecord(BsonCodec::Load(stream));
}

void RemoteSwitchStore::WriteValue(const Ref<RemoteSwitchRecord>& value, const Ref<System::IO::Stream>& stream)
{
    Ref<BsonObject> document = New<BsonObject>();
    WriteRecord(document, value);
    BsonCodec::Dump(document, stream);
}

REDER_CLASS_BEGIN(RemoteSwitchRecord, "", "RemoteSwitchRecord")
    REDER_FIELD(decision);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(IsUndecided);
    REDER_METHOD(TryDecide);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RemoteSwitchStore, "", "RemoteSwitchStore")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(completedHandler, kFieldPrivate);
    REDER_METHOD(get_Instance);
    REDER_METHOD(EnsureInstance);
    REDER_METHOD(Create);
    REDER_METHOD(TryGetMessageText).Out(0);
    REDER_METHOD(WriteRecord);
    REDER_METHOD(ReadRecord);
    REDER_METHOD(GetRecord);
    REDER_METHOD(SetRecord);
    REDER_METHOD(OnLoaded);
    REDER_METHOD(OnRemoteSettingsCompleted);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
