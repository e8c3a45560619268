#include "game/plugins/CloudStorage.h"

#include <algorithm>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace
{
const System::DateTime kCloudEpoch(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Utc);
}

void CloudStorage::Statics::cctor(Statics& statics)
{
    statics.tables = New<System::Collections::Generic::Dictionary<System::String, Table>>();
    statics.answers = New<System::Collections::Generic::List<System::Action>>();
    statics.accountStatus = kAccountAvailable;
}

CloudStorage::Statics& CloudStorage::StaticsOf()
{
    return ::StaticsOf<CloudStorage>();
}

Ref<CloudStorage::Table> CloudStorage::TableOf(const Ref<System::String>& table)
{
    Ref<Table> found;
    if (!StaticsOf().tables->TryGetValue(table, found))
    {
        found = New<Table>();
        StaticsOf().tables->set_Item(table, found);
    }
    return found;
}

void CloudStorage::Answer(const Ref<System::Action>& answer)
{
    StaticsOf().answers->Add(answer);
}

void CloudStorage::CheckAccountStatus(const Ref<System::ActionOf<int32_t>>& callback)
{
    const int32_t status = StaticsOf().accountStatus;
    Answer(System::Action::FromLambda([callback, status] { callback->Invoke(status); }));
}

void CloudStorage::DownloadAll(const Ref<System::String>& table, const Ref<System::ActionOf<System::Array<CloudFileInfo>>>& callback)
{
    Ref<System::Array<CloudFileInfo>> records;
    if (!StaticsOf().downloadsFail)
    {
        Ref<Table> stored = TableOf(table);
        records = System::Array<CloudFileInfo>::New(stored->get_Count());
        int32_t at = 0;
        for (const auto& pair : *stored)
        {
            const CloudFileInfo& record = pair.value;
            Ref<System::Array<uint8_t>> copy = System::Array<uint8_t>::New(record.data->get_Length());
            std::copy(record.data->begin(), record.data->end(), copy->begin());
            (*records)[at++] = CloudFileInfo{record.date, copy, record.name};
        }
    }
    Answer(System::Action::FromLambda([callback, records] { callback->Invoke(records); }));
}

void CloudStorage::Save(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Array<uint8_t>>& data,
                        System::DateTime date, const Ref<System::Action>& callback)
{
    const int64_t seconds = (date.get_Ticks() - kCloudEpoch.get_Ticks()) / System::TimeSpan::TicksPerSecond;
    Ref<System::Array<uint8_t>> copy = System::Array<uint8_t>::New(data.Get() ? data->get_Length() : 0);
    if (data.Get() != nullptr)
        std::copy(data->begin(), data->end(), copy->begin());
    TableOf(table)->set_Item(name, CloudFileInfo{System::DateTime(kCloudEpoch.get_Ticks() + seconds * System::TimeSpan::TicksPerSecond, System::DateTimeKind::Utc), copy, name});
    ++StaticsOf().saveCount;
    Answer(System::Action::FromLambda([callback] {
        if (callback.Get() != nullptr)
            callback->Invoke();
    }));
}

void CloudStorage::Delete(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Action>&)
{
    TableOf(table)->Remove(name);
}

void CloudStorage::FindLastChangeTime(const Ref<System::String>& table, const Ref<System::ActionOf<System::DateTime>>& callback)
{
    System::DateTime newest = kCloudEpoch;
    for (const auto& pair : *TableOf(table))
        newest = std::max(newest, pair.value.date);
    Answer(System::Action::FromLambda([callback, newest] { callback->Invoke(newest); }));
}

void CloudStorage::Pump()
{
    Statics& statics = StaticsOf();
    Ref<System::Collections::Generic::List<System::Action>> due = statics.answers;
    statics.answers = New<System::Collections::Generic::List<System::Action>>();
    for (int32_t i = 0; i < due->get_Count(); ++i)
        (*due)[i]->Invoke();
}

void CloudStorage::SetAccountStatus(int32_t status)
{
    StaticsOf().accountStatus = status;
}

void CloudStorage::SetDownloadsFail(bool fail)
{
    StaticsOf().downloadsFail = fail;
}

void CloudStorage::ClearTables()
{
    StaticsOf().tables->Clear();
    StaticsOf().answers->Clear();
    StaticsOf().saveCount = 0;
}

bool CloudStorage::TryGetRecord(const Ref<System::String>& table, const Ref<System::String>& name, CloudFileInfo& record)
{
    return TableOf(table)->TryGetValue(name, record);
}

REDER_VALUE_TYPE_BEGIN(CloudFileInfo, "", "CloudFileInfo")
    REDER_FIELD(date);
    REDER_FIELD(data);
    REDER_FIELD(name);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(CloudStorage, "", "CloudStorage")
    REDER_STATICS();
    REDER_STATIC_FIELD(tables);
    REDER_STATIC_FIELD(answers);
    REDER_STATIC_FIELD(accountStatus);
    REDER_STATIC_FIELD(downloadsFail);
    REDER_STATIC_FIELD(saveCount);
    REDER_METHOD(IsAvailable);
    REDER_METHOD(CheckAccountStatus);
    REDER_METHOD(DownloadAll);
    REDER_METHOD(Save);
    REDER_METHOD(Delete);
    REDER_METHOD(FindLastChangeTime);
REDER_CLASS_END()
