#include "game/plugins/CloudStorage.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/plugins/NativeCallbackDispatcher.h"
#include "plugins/native/CloudStandIn.h"
#include "plugins/native/PluginEntries.h"

namespace
{
const System::DateTime kCloudEpoch(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Utc);
constexpr int64_t kTicksPerMillisecond = System::TimeSpan::TicksPerSecond / 1000;

std::string CloudUtf8(const Ref<System::String>& text)
{
    return text ? text->ToUtf8() : std::string();
}

Ref<System::String> TakeCloudText(char* text)
{
    Ref<System::String> managed = text ? Str(text) : Ref<System::String>();
    std::free(text);
    return managed;
}

double UnixSeconds(System::DateTime date)
{
    return static_cast<double>(date.get_Ticks() - kCloudEpoch.get_Ticks()) / static_cast<double>(System::TimeSpan::TicksPerSecond);
}
} // namespace

void CloudStorage::Statics::cctor(Statics& statics)
{
    statics.buffer = System::Array<uint8_t>::New(kInitialBufferSize);
    CloudSetContainerName(kContainerName);
}

CloudStorage::Statics& CloudStorage::StaticsOf()
{
    return ::StaticsOf<CloudStorage>();
}

void CloudStorage::Succeed(const Ref<System::ActionOf<bool>>& callback)
{
    if (callback)
        callback->Invoke(true);
}

int32_t CloudStorage::get_BufferSize()
{
    return StaticsOf().buffer->get_Length();
}

void CloudStorage::SetBufferSize(int32_t size)
{
    if (StaticsOf().buffer->get_Length() != size)
        StaticsOf().buffer = System::Array<uint8_t>::New(size);
}

System::DateTime CloudStorage::FromUnixSeconds(double seconds)
{
    return FromUnixMilliseconds(seconds * 1000.0);
}

System::DateTime CloudStorage::FromUnixMilliseconds(double milliseconds)
{
    return System::DateTime(kCloudEpoch.get_Ticks() + std::llround(milliseconds) * kTicksPerMillisecond, System::DateTimeKind::Utc);
}

Ref<System::String> CloudStorage::Continue(const Ref<System::Action>& continuation)
{
    return NativeCallbackDispatcher::get_Instance()->RegisterOnce(continuation, nullptr, kCallbackTimeout);
}

void CloudStorage::CheckAccountStatus(const Ref<System::ActionOf<int32_t>>& callback)
{
    const std::string name = CloudUtf8(Continue(System::Action::FromLambda([callback] { callback->Invoke(CloudLoginStatus()); })));
    CloudCheckAccountStatus(name.c_str());
}

void CloudStorage::DownloadAll(const Ref<System::String>& table, const Ref<System::ActionOf<System::Array<CloudFileInfo>>>& callback)
{
    const std::string name = CloudUtf8(Continue(System::Action::FromLambda([table, callback] { callback->Invoke(TakeDownloaded(table)); })));
    CloudDownloadAll(CloudUtf8(table).c_str(), name.c_str());
}

Ref<System::Array<CloudFileInfo>> CloudStorage::TakeDownloaded(const Ref<System::String>& table)
{
    const std::string tableText = CloudUtf8(table);
    const int32_t count = CloudDownloadedRecordCount(tableText.c_str());
    if (count < 0)
        return nullptr;
    Ref<System::Array<CloudFileInfo>> records = System::Array<CloudFileInfo>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*records)[i] = ReadRecord(tableText, i);
    CloudDropDownloadedRecords(tableText.c_str());
    return records;
}

CloudFileInfo CloudStorage::ReadRecord(const std::string& table, int32_t index)
{
    Statics& statics = StaticsOf();
    uint64_t length = 0;
    double seconds = 0;
    Ref<System::String> name = TakeCloudText(CloudReadDownloadedRecord(table.c_str(), index, statics.buffer->begin(),
                                                                   static_cast<uint64_t>(statics.buffer->get_Length()), &length, &seconds));
    if (length > static_cast<uint64_t>(INT32_MAX))
        length = 0; // no managed array holds it
    else if (length > static_cast<uint64_t>(statics.buffer->get_Length()))
    {
        // A record larger than the buffer: the plug-in copied nothing, so the buffer grows to hold it.
        SetBufferSize(static_cast<int32_t>(length));
        TakeCloudText(CloudReadDownloadedRecord(table.c_str(), index, statics.buffer->begin(), length, &length, &seconds));
    }
    Ref<System::Array<uint8_t>> data = System::Array<uint8_t>::New(static_cast<int32_t>(length));
    if (length > 0)
        std::memcpy(data->begin(), statics.buffer->begin(), static_cast<size_t>(length));
    return CloudFileInfo{FromUnixSeconds(seconds), data, name};
}

void CloudStorage::Save(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Array<uint8_t>>& data,
                        System::DateTime date, const Ref<System::Action>& callback)
{
    ++StaticsOf().saveCount;
    const std::string answer = CloudUtf8(Continue(System::Action::FromLambda([callback] {
        if (callback)
            callback->Invoke();
    })));
    const bool hasData = data && data->get_Length() > 0;
    CloudSaveObject(CloudUtf8(table).c_str(), CloudUtf8(name).c_str(), hasData ? data->begin() : nullptr, data ? data->get_Length() : 0, answer.c_str(),
                    UnixSeconds(date));
}

void CloudStorage::Delete(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Action>&)
{
    // The plug-in never answers a deletion, so the callback gets no entry that would never leave.
    CloudDeleteRecord(CloudUtf8(table).c_str(), CloudUtf8(name).c_str());
}

void CloudStorage::DeleteAll(const Ref<System::String>& table)
{
    CloudDeleteAll(CloudUtf8(table).c_str());
}

void CloudStorage::FindLastChangeTime(const Ref<System::String>& table, const Ref<System::ActionOf<System::DateTime>>& callback)
{
    const std::string name = CloudUtf8(Continue(System::Action::FromLambda([table, callback] {
        double seconds = 0;
        CloudLastKnownChangeDate(CloudUtf8(table).c_str(), &seconds);
        callback->Invoke(FromUnixSeconds(seconds));
    })));
    CloudFindLastChangeTime(CloudUtf8(table).c_str(), name.c_str());
}

void CloudStorage::ShowAlert(const Ref<System::String>& message, const Ref<System::String>& button, const Ref<System::Action>& callback)
{
    const std::string name = CloudUtf8(Continue(callback ? callback : System::Action::FromLambda([] {})));
    CloudShowAlert(CloudUtf8(message).c_str(), CloudUtf8(button).c_str(), name.c_str());
}

System::DateTime CloudStorage::CurrentTime()
{
    double seconds = 0;
    CloudCurrentTime(&seconds);
    return FromUnixSeconds(seconds);
}

void CloudStorage::Pump()
{
    Ref<NativeCallbackDispatcher> dispatcher = NativeCallbackDispatcher::get_Instance();
    CloudStandInPump([&dispatcher](const std::string& name) { dispatcher->iosCallback(Str(name.c_str())); });
}

void CloudStorage::SetAccountStatus(int32_t status)
{
    CloudStandInSetAccountAvailable(status == kAccountAvailable);
}

void CloudStorage::SetDownloadsFail(bool fail)
{
    CloudStandInSetDownloadsFail(fail);
}

void CloudStorage::ClearTables()
{
    CloudStandInReset();
    CloudSetContainerName(kContainerName);
    StaticsOf().saveCount = 0;
}

bool CloudStorage::TryGetRecord(const Ref<System::String>& table, const Ref<System::String>& name, CloudFileInfo& record)
{
    std::vector<uint8_t> bytes;
    double seconds = 0;
    if (!CloudStandInStoredRecord(kContainerName, CloudUtf8(table), CloudUtf8(name), bytes, seconds))
        return false;
    Ref<System::Array<uint8_t>> data = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(data->begin(), bytes.data(), bytes.size());
    record = CloudFileInfo{FromUnixSeconds(seconds), data, name};
    return true;
}

REDER_VALUE_TYPE_BEGIN(CloudFileInfo, "", "CloudFileInfo")
    REDER_FIELD(date);
    REDER_FIELD(data);
    REDER_FIELD(name);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(CloudStorage, "", "CloudStorage")
    REDER_STATICS();
    REDER_STATIC_FIELD(buffer);
    REDER_STATIC_FIELD(saveCount);
    REDER_METHOD(IsAvailable);
    REDER_METHOD(Succeed);
    REDER_METHOD(get_BufferSize);
    REDER_METHOD(SetBufferSize);
    REDER_METHOD(FromUnixSeconds);
    REDER_METHOD(FromUnixMilliseconds);
    REDER_METHOD(CheckAccountStatus);
    REDER_METHOD(DownloadAll);
    REDER_METHOD(Save);
    REDER_METHOD(Delete);
    REDER_METHOD(DeleteAll);
    REDER_METHOD(FindLastChangeTime);
    REDER_METHOD(ShowAlert);
    REDER_METHOD(CurrentTime);
REDER_CLASS_END()
