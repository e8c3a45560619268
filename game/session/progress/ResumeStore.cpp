#include "game/session/progress/ResumeStore.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include "api/animation/Animation.h"
#include "api/core/Application.h"
#include "api/core/SystemInfo.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/BsonCodec.h"
#include "game/session/progress/ProgressStore.h"
#include "game/session/levels/LevelRunState.h"
#include "engine/scripting/runtime/ManagedNumbers.h"

namespace
{
// Null when the key is missing, so absent fields read as their defaults.
Ref<BsonValue> ResumeField(const Ref<BsonValue>& document, const char* key)
{
    Ref<System::String> name = Str(key);
    return document->ContainsKey(name) ? document->get_Item(name) : nullptr;
}

Ref<BsonObject> ResumeAddressToBson(const Ref<LevelAddress>& address)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("world"), BsonValue::FromInt32(address->world));
    document->set_Item(Str("level"), BsonValue::FromInt32(address->level));
    document->set_Item(Str("map"), BsonValue::FromInt32(address->map));
    document->set_Item(Str("subMap"), BsonValue::FromInt32(address->subMap));
    return document;
}

int32_t ResumeReadInt(const Ref<BsonValue>& document, const char* key, int32_t fallback)
{
    Ref<BsonValue> value = ResumeField(document, key);
    if (!value)
        return fallback;
    const BsonValueKind kind = value->get_Kind();
    return kind == BsonValueKind::Int32 || kind == BsonValueKind::Int64 || kind == BsonValueKind::Double ? value->get_AsInt32() : fallback;
}

float ResumeReadFloat(const Ref<BsonValue>& document, const char* key)
{
    Ref<BsonValue> value = ResumeField(document, key);
    return value ? value->get_AsFloat() : 0.0f;
}

bool ResumeReadBool(const Ref<BsonValue>& document, const char* key)
{
    Ref<BsonValue> value = ResumeField(document, key);
    return value && value->get_Kind() == BsonValueKind::Boolean && value->get_AsBool();
}

Ref<BsonObject> ResumeObject(const Ref<BsonValue>& document, const char* key)
{
    return As<BsonObject>(ResumeField(document, key));
}

Ref<LevelAddress> ResumeAddressFromBson(const Ref<BsonObject>& document)
{
    if (!document)
        return nullptr;
    Ref<LevelAddress> address = New<LevelAddress>(ResumeReadInt(document, "world", -1), ResumeReadInt(document, "level", -1), ResumeReadInt(document, "map", -1));
    address->subMap = ResumeReadInt(document, "subMap", -1);
    return address;
}

Ref<BsonArray> ResumeVectorToBson(RederEngine::Vector2 v)
{
    Ref<BsonArray> array = New<BsonArray>();
    array->Add(BsonValue::FromFloat(v.x));
    array->Add(BsonValue::FromFloat(v.y));
    return array;
}

RederEngine::Vector2 ResumeVectorFromBson(const Ref<BsonValue>& document, const char* key)
{
    Ref<BsonArray> array = As<BsonArray>(ResumeField(document, key));
    if (!array || array->get_Count() != 2)
        return RederEngine::Vector2{0.0f, 0.0f};
    return RederEngine::Vector2{array->get_Item(0)->get_AsFloat(), array->get_Item(1)->get_AsFloat()};
}

Ref<BsonObject> ResumeRunToBson(const Ref<LevelRunState>& run)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("runValue"), BsonValue::FromInt32(run->runValue));
    document->set_Item(Str("field1"), BsonValue::FromInt32(run->tallyA));
    document->set_Item(Str("ownCount"), BsonValue::FromInt32(run->ownCount));
    document->set_Item(Str("field3"), BsonValue::FromInt32(run->tallyB));
    document->set_Item(Str("returned"), New<BsonValue>(run->returned));
    document->set_Item(Str("field7"), BsonValue::FromInt32(run->tallyC));
    document->set_Item(Str("flagged"), New<BsonValue>(run->flagged));
    Ref<BsonArray> slots = New<BsonArray>();
    for (int32_t i = 0; run->collectedSlots && i < run->collectedSlots->get_Count(); ++i)
        slots->Add(BsonValue::FromInt32(run->collectedSlots->get_Item(i)));
    document->set_Item(Str("slots"), slots);
    Ref<BsonArray> children = New<BsonArray>();
    if (run->children)
        for (const auto& pair : *run->children)
        {
            Ref<BsonObject> child = ResumeRunToBson(pair.value);
            child->set_Item(Str("index"), BsonValue::FromInt32(pair.key));
            children->Add(child);
        }
    document->set_Item(Str("children"), children);
    return document;
}

Ref<LevelRunState> ResumeRunFromBson(const Ref<BsonObject>& document)
{
    Ref<LevelRunState> run = New<LevelRunState>();
    run->runValue = ResumeReadInt(document, "runValue", 0);
    run->tallyA = ResumeReadInt(document, "field1", 0);
    run->ownCount = ResumeReadInt(document, "ownCount", 0);
    run->tallyB = ResumeReadInt(document, "field3", 0);
    run->returned = ResumeReadBool(document, "returned");
    run->tallyC = ResumeReadInt(document, "field7", 0);
    run->flagged = ResumeReadBool(document, "flagged");
    Ref<BsonArray> slots = As<BsonArray>(ResumeField(document, "slots"));
    for (int32_t i = 0; slots && i < slots->get_Count(); ++i)
        run->collectedSlots->Add(slots->get_Item(i)->get_AsInt32());
    Ref<BsonArray> children = As<BsonArray>(ResumeField(document, "children"));
    for (int32_t i = 0; children && i < children->get_Count(); ++i)
        if (Ref<BsonObject> child = As<BsonObject>(children->get_Item(i)))
        {
            Ref<LevelRunState> childRun = ResumeRunFromBson(child);
            childRun->parent = run;
            run->GetChildren()->set_Item(ResumeReadInt(child, "index", 0), childRun);
        }
    return run;
}

void ResumeMarksToBson(const Ref<BsonObject>& document, const Ref<LevelSnapshot>& marks)
{
    if (!marks || !marks->bits)
        return;
    document->set_Item(Str("marksChecksum"), BsonValue::FromInt32(marks->checksum));
    document->set_Item(Str("marksLength"), BsonValue::FromInt32(marks->bits->get_Length()));
    document->set_Item(Str("marks"), BsonValue::FromBinary(marks->ToBytes()));
}

// Null when absent or when the length does not fit the stored bytes.
Ref<LevelSnapshot> ResumeMarksFromBson(const Ref<BsonObject>& document)
{
    Ref<BsonValue> bytesValue = ResumeField(document, "marks");
    const int32_t length = ResumeReadInt(document, "marksLength", -1);
    if (!bytesValue || bytesValue->get_Kind() != BsonValueKind::Binary)
        return nullptr;
    Ref<System::Array<uint8_t>> bytes = bytesValue->get_AsBinary();
    if (length < 0 || int64_t(length) > 8 * int64_t(bytes->get_Length()))
        return nullptr;
    Ref<LevelSnapshot> marks = New<LevelSnapshot>();
    marks->checksum = ResumeReadInt(document, "marksChecksum", 0);
    marks->bits = System::Array<bool>::New(length);
    for (int32_t bit = 0; bit < length; ++bit)
        (*marks->bits)[bit] = ((*bytes)[bit / 8] >> (bit % 8) & 1) != 0;
    return marks;
}

Ref<BsonObject> ResumeSnapshotToBson(const Ref<RunSnapshot>& snapshot)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("start"), ResumeVectorToBson(snapshot->respawnPosition));
    document->set_Item(Str("return"), ResumeVectorToBson(snapshot->exitPoint));
    document->set_Item(Str("third"), ResumeVectorToBson(snapshot->exitLanding));
    document->set_Item(Str("elapsed"), BsonValue::FromFloat(snapshot->elapsed));
    document->set_Item(Str("runFlag"), New<BsonValue>(snapshot->choiceAnswered));
    document->set_Item(Str("returned"), New<BsonValue>(snapshot->resumeAtExit));
    document->set_Item(Str("mode"), BsonValue::FromInt32(snapshot->modeValue));
    ResumeMarksToBson(document, snapshot->collectedMarks);
    if (snapshot->runState)
        document->set_Item(Str("run"), ResumeRunToBson(snapshot->runState));
    return document;
}

Ref<RunSnapshot> ResumeSnapshotFromBson(const Ref<BsonObject>& document)
{
    if (!document)
        return nullptr;
    Ref<RunSnapshot> snapshot = New<RunSnapshot>();
    snapshot->respawnPosition = ResumeVectorFromBson(document, "start");
    snapshot->exitPoint = ResumeVectorFromBson(document, "return");
    snapshot->exitLanding = ResumeVectorFromBson(document, "third");
    snapshot->elapsed = ResumeReadFloat(document, "elapsed");
    snapshot->choiceAnswered = ResumeReadBool(document, "runFlag");
    snapshot->resumeAtExit = ResumeReadBool(document, "returned");
    // Records written before the mode value was kept leave the mode component unbounded.
    snapshot->modeValue = ResumeReadInt(document, "mode", INT32_MAX);
    snapshot->collectedMarks = ResumeMarksFromBson(document);
    if (Ref<BsonObject> run = ResumeObject(document, "run"))
        snapshot->runState = ResumeRunFromBson(run);
    return snapshot;
}

Ref<BsonObject> ResumeFrameToBson(const Ref<MapFrame>& frame)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->set_Item(Str("returnState"), BsonValue::FromInt32(frame->returnState));
    document->set_Item(Str("checkpoint"), BsonValue::FromInt32(frame->checkpointIndex));
    if (frame->carried)
        document->set_Item(Str("carried"), ResumeSnapshotToBson(frame->carried));
    if (frame->returns)
    {
        Ref<BsonArray> returns = New<BsonArray>();
        for (const auto& pair : *frame->returns)
        {
            Ref<BsonObject> item = pair.value ? ResumeSnapshotToBson(pair.value) : New<BsonObject>();
            item->set_Item(Str("index"), BsonValue::FromInt32(pair.key));
            returns->Add(item);
        }
        document->set_Item(Str("returns"), returns);
    }
    if (frame->parent)
        document->set_Item(Str("parent"), ResumeFrameToBson(frame->parent));
    return document;
}

Ref<MapFrame> ResumeFrameFromBson(const Ref<BsonObject>& document)
{
    if (!document)
        return nullptr;
    Ref<MapFrame> frame = New<MapFrame>();
    frame->returnState = static_cast<uint8_t>(ResumeReadInt(document, "returnState", 0));
    frame->checkpointIndex = ResumeReadInt(document, "checkpoint", 0);
    frame->carried = ResumeSnapshotFromBson(ResumeObject(document, "carried"));
    Ref<BsonArray> returns = As<BsonArray>(ResumeField(document, "returns"));
    for (int32_t i = 0; returns && i < returns->get_Count(); ++i)
        if (Ref<BsonObject> item = As<BsonObject>(returns->get_Item(i)))
            frame->GetReturns()->set_Item(ResumeReadInt(item, "index", 0), ResumeSnapshotFromBson(item));
    frame->parent = ResumeFrameFromBson(ResumeObject(document, "parent"));
    return frame;
}
} // namespace

Ref<ResumeStore> ResumeStore::Load(const Ref<System::String>& location, const Ref<System::ActionOf<ResumeStore>>& loaded, bool useFiles, bool readOnly)
{
    Ref<ResumeStore> store = RederEngine::ScriptableObject::CreateInstanceGeneric<ResumeStore>();
    store->deviceKey = DeviceKey();
    store->Open(location, useFiles, !readOnly, 1, false)->OnDone(System::ActionOf<int32_t>::FromLambda([store, loaded](int32_t) {
        store->PurgeOld(System::DateTime::get_UtcNow());
        if (loaded)
            loaded->Invoke(store);
    }));
    return store;
}

Ref<System::String> ResumeStore::DeviceKey()
{
    return RederEngine::SystemInfo::get_deviceUniqueIdentifier();
}

void ResumeStore::Save(const Ref<MapFrame>& payload, const Ref<LevelAddress>& address)
{
    Ref<ResumeEntry> point = New<ResumeEntry>();
    point->payload = payload;
    point->address = address;
    Set(deviceKey, point);
}

void ResumeStore::PurgeOld(System::DateTime now)
{
    const System::DateTime oldest = now.AddSeconds(-kKeepSeconds);
    Ref<System::Collections::Generic::List<System::String>> stale = New<System::Collections::Generic::List<System::String>>();
    for (const auto& pair : *GetEntries())
        if (!pair.value->deleted && pair.value->time < oldest)
            stale->Add(pair.key);
    // Removed after the walk so the table does not change under it.
    for (int32_t i = 0; i < stale->get_Count(); ++i)
        Remove(stale->get_Item(i));
}

Ref<ResumeEntry> ResumeStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    Ref<BsonObject> document = BsonCodec::Load(stream);
    Ref<ResumeEntry> point = New<ResumeEntry>();
    point->address = ResumeAddressFromBson(ResumeObject(document, "address"));
    point->payload = ResumeFrameFromBson(ResumeObject(document, "frame"));
    return point;
}

void ResumeStore::WriteValue(const Ref<ResumeEntry>& value, const Ref<System::IO::Stream>& stream)
{
    Ref<BsonObject> document = New<BsonObject>();
    if (value->address)
        document->set_Item(Str("address"), ResumeAddressToBson(value->address));
    // The payload keeps the key "frame" that stored entries already carry.
    if (value->payload)
        document->set_Item(Str("frame"), ResumeFrameToBson(value->payload));
    BsonCodec::Dump(document, stream);
}

REDER_CLASS_BEGIN(ResumeStore, "", "ResumeStore")
    REDER_FIELD(deviceKey);
    REDER_METHOD(Load);
    REDER_METHOD(DeviceKey);
    REDER_METHOD_SIGNATURE(Get, Ref<ResumeEntry>());
    REDER_METHOD_SIGNATURE(Save, void(const Ref<MapFrame>&, const Ref<LevelAddress>&));
    REDER_METHOD_SIGNATURE(Save, void(const Ref<LevelAddress>&));
    REDER_METHOD(PurgeOld);
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
