#include "game/services/network/NetRecordService.h"
#include "game/services/network/RecordSummary.h"
#include "game/services/network/RecordService.h"

#include <algorithm>
#include <limits>
#include <string>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "game/framework/data/BsonCodec.h"
#include "game/services/network/NetClient.h"
#include "game/services/network/DeviceInfo.h"
#include "game/services/network/Deferred.h"

namespace
{
Ref<System::String> Stamp(const System::DateTime& date)
{
    return date.ToString(Str(NetRecordService::kStampFormat));
}

Ref<System::String> IdText(const Ref<System::Object>& id)
{
    return Str(std::to_string(Unbox<int32_t>(id)).c_str());
}

int32_t ClampedSize(int64_t size)
{
    return static_cast<int32_t>(std::clamp<int64_t>(size, 0, std::numeric_limits<int32_t>::max()));
}
} // namespace

Ref<NetRecordService> NetRecordService::Create(const Ref<NetClient>& client)
{
    Ref<NetRecordService> service = New<NetRecordService>();
    service->client = client;
    return service;
}

void NetRecordService::RequestList(Ref<System::ActionOf<Summaries>> answer)
{
    client->ListDevices(System::ActionOf<DeviceList>::FromLambda([answer](Ref<DeviceList> list) {
        Ref<Summaries> summaries;
        if (list && list->devices)
        {
            summaries = New<Summaries>();
            for (const Ref<DeviceInfo>& device : *list->devices)
            {
                Ref<RecordSummary> summary = New<RecordSummary>();
                summary->name = device->label;
                const std::string name = device->name ? device->name->ToUtf8() : std::string();
                const std::string model = device->model ? device->model->ToUtf8() : std::string();
                summary->detail = Str((name + " (" + model + ")").c_str());
                summary->tag = device->recordCount;
                summaries->Add(summary);
            }
        }
        answer->Invoke(summaries);
    }));
}

void NetRecordService::ListRecords(const Ref<RecordSummary>& record, const Ref<System::ActionOf<RecordList>>& then)
{
    Ref<DeviceInfo> device = New<DeviceInfo>();
    device->label = record->name;
    device->id = record->name;
    client->ListRecords(device, then);
}

void NetRecordService::RequestEntries(Ref<RecordSummary> record, Ref<System::ActionOf<Entries>> answer)
{
    if (!record || !record->name)
    {
        answer->Invoke(nullptr);
        return;
    }
    ListRecords(record, System::ActionOf<RecordList>::FromLambda([answer](Ref<RecordList> list) {
        Ref<Entries> entries = New<Entries>();
        for (const Ref<TelemetryRecordSummary>& recording : *list->records)
        {
            Ref<RecordEntry> entry = New<RecordEntry>();
            entry->id = IdText(recording->id);
            entry->stamp = Stamp(recording->date);
            entry->number = ClampedSize(recording->size);
            entries->Add(entry);
        }
        answer->Invoke(entries);
    }));
}

void NetRecordService::RequestDetails(Ref<RecordSummary> record, Ref<System::ActionOf<RecordDetails>> answer)
{
    if (!record || !record->name)
    {
        answer->Invoke(nullptr);
        return;
    }
    ListRecords(record, System::ActionOf<RecordList>::FromLambda([answer](Ref<RecordList> list) {
        Ref<RecordDetails> details = New<RecordDetails>();
        details->number = list->records->get_Length();
        details->items = New<System::Collections::Generic::List<RecordDetailItem>>();
        for (const Ref<TelemetryRecordSummary>& recording : *list->records)
        {
            Ref<RecordDetailItem> item = New<RecordDetailItem>();
            item->text = Str((IdText(recording->id)->ToUtf8() + " " + Stamp(recording->date)->ToUtf8()).c_str());
            item->value = {recording->length, static_cast<float>(recording->size)};
            details->items->Add(item);
        }
        answer->Invoke(details);
    }));
}

void NetRecordService::RequestEntryData(Ref<System::String> id, Ref<System::ActionOf<RecordEntryData>> answer)
{
    Ref<RecordEntryData> data = New<RecordEntryData>();
    data->id = id;
    int32_t number = 0;
    if (!id || !System::Int32::TryParse(id, number))
    {
        RederEngine::Debug::LogError(Str("NetRecordService: an entry id is not a recording number"));
        answer->Invoke(data);
        return;
    }
    client->GetRecord(Box(number), System::ActionOf<RecordReply>::FromLambda([answer, data](Ref<RecordReply> reply) {
        if (reply->document)
            data->payload = BsonCodec::Dump(reply->document);
        answer->Invoke(data);
    }));
}

REDER_CLASS_BEGIN(NetRecordService, "", "NetRecordService")
    REDER_FIELD(client);
    REDER_METHOD(Create);
    REDER_METHOD(RequestList);
    REDER_METHOD(RequestEntries);
    REDER_METHOD(RequestDetails);
    REDER_METHOD(RequestEntryData);
REDER_CLASS_END()
