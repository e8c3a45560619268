#include "game/framework/native/CloudStorage.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/native/NativeCallbackDispatcher.h"
#include "plugins/native/CloudSteering.h"
#include "plugins/native/PluginEntries.h"
#include "game/framework/utils/CollectionUtil.h"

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
    SetContainerName(Str(kContainerName));
}

CloudStorage::Statics& CloudStorage::StaticsOf()
{
    return ::StaticsOf<CloudStorage>();
}

void CloudStorage::SetContainerName(const Ref<System::String>& name)
{
    CloudSetContainerName(name ? CloudUtf8(name).c_str() : nullptr);
}

void CloudStorage::CheckAccountStatusNative(const Ref<System::String>& callbackName)
{
    CloudCheckAccountStatus(CloudUtf8(callbackName).c_str());
}

int32_t CloudStorage::LoginStatus()
{
    return CloudLoginStatus();
}

void CloudStorage::ShowAlertNative(const Ref<System::String>& message, const Ref<System::String>& button, const Ref<System::String>& callbackName)
{
    CloudShowAlert(CloudUtf8(message).c_str(), CloudUtf8(button).c_str(), CloudUtf8(callbackName).c_str());
}

void CloudStorage::DownloadAllNative(const Ref<System::String>& table, const Ref<System::String>& callbackName)
{
    CloudDownloadAll(CloudUtf8(table).c_str(), CloudUtf8(callbackName).c_str());
}

int32_t CloudStorage::DownloadedRecordCount(const Ref<System::String>& table)
{
    return CloudDownloadedRecordCount(CloudUtf8(table).c_str());
}

Ref<System::String> CloudStorage::ReadDownloadedRecord(const Ref<System::String>& table, int32_t index, const Ref<System::Array<uint8_t>>& buffer,
                                                       uint64_t& length, double& seconds)
{
    return TakeCloudText(CloudReadDownloadedRecord(CloudUtf8(table).c_str(), index, buffer->begin(), static_cast<uint64_t>(buffer->get_Length()), &length,
                                                   &seconds));
}

void CloudStorage::SaveObjectNative(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Array<uint8_t>>& data,
                                    int32_t length, const Ref<System::String>& callbackName, double seconds)
{
    CloudSaveObject(CloudUtf8(table).c_str(), CloudUtf8(name).c_str(), data && length > 0 ? data->begin() : nullptr, length, CloudUtf8(callbackName).c_str(),
                    seconds);
}

void CloudStorage::CurrentTime(double& seconds)
{
    CloudCurrentTime(&seconds);
}

void CloudStorage::DropDownloadedRecords(const Ref<System::String>& table)
{
    CloudDropDownloadedRecords(CloudUtf8(table).c_str());
}

void CloudStorage::DeleteAll(const Ref<System::String>& table)
{
    CloudDeleteAll(CloudUtf8(table).c_str());
}

void CloudStorage::DeleteRecordNative(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::String>&)
{
    CloudDeleteRecord(CloudUtf8(table).c_str(), CloudUtf8(name).c_str());
}

void CloudStorage::FindLastChangeTimeNative(const Ref<System::String>& table, const Ref<System::String>& callbackName)
{
    CloudFindLastChangeTime(CloudUtf8(table).c_str(), CloudUtf8(callbackName).c_str());
}

void CloudStorage::LastKnownChangeDate(const Ref<System::String>& table, double& seconds)
{
    CloudLastKnownChangeDate(CloudUtf8(table).c_str(), &seconds);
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
    CheckAccountStatusNative(Continue(System::Action::FromLambda([callback] { callback->Invoke(LoginStatus()); })));
}

void CloudStorage::DownloadAll(const Ref<System::String>& table, const Ref<System::ActionOf<System::Array<CloudFileInfo>>>& callback)
{
    DownloadAllNative(table, Continue(System::Action::FromLambda([table, callback] { callback->Invoke(TakeDownloaded(table)); })));
}

Ref<System::Array<CloudFileInfo>> CloudStorage::TakeDownloaded(const Ref<System::String>& table)
{
    const int32_t count = DownloadedRecordCount(table);
    if (count < 0)
        return nullptr;
    Ref<System::Array<CloudFileInfo>> records = System::Array<CloudFileInfo>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*records)[i] = ReadRecord(table, i);
    DropDownloadedRecords(table);
    return records;
}

CloudFileInfo CloudStorage::ReadRecord(const Ref<System::String>& table, int32_t index)
{
    uint64_t length = 0;
    double seconds = 0;
    Ref<System::String> name = ReadDownloadedRecord(table, index, StaticsOf().buffer, length, seconds);
    if (length > static_cast<uint64_t>(INT32_MAX))
    {
        RederEngine::Debug::LogError(Str(("CloudStorage: record " + CloudUtf8(name) + " of " + CloudUtf8(table) + " is too large to read").c_str()));
        length = 0;
    }
    else if (length > static_cast<uint64_t>(get_BufferSize()))
    {
        // A record larger than the buffer: the plug-in copied nothing, so the buffer grows to hold it.
        SetBufferSize(static_cast<int32_t>(length));
        ReadDownloadedRecord(table, index, StaticsOf().buffer, length, seconds);
    }
    Ref<System::Array<uint8_t>> data = System::Array<uint8_t>::New(static_cast<int32_t>(length));
    if (length > 0)
        std::memcpy(data->begin(), StaticsOf().buffer->begin(), static_cast<size_t>(length));
    return CloudFileInfo{FromUnixSeconds(seconds), data, name};
}

void CloudStorage::Save(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Array<uint8_t>>& data,
                        System::DateTime date, const Ref<System::Action>& callback)
{
    ++StaticsOf().saveCount;
    Ref<System::String> answer = Continue(System::Action::FromLambda([callback] {
        if (callback)
            callback->Invoke();
    }));
    SaveObjectNative(table, name, data, CollectionUtil::LengthOrZero(data), answer, UnixSeconds(date));
}

void CloudStorage::Delete(const Ref<System::String>& table, const Ref<System::String>& name, const Ref<System::Action>&)
{
    // Never answered: the callback gets no dispatcher entry, which would stay there for good.
    DeleteRecordNative(table, name, nullptr);
}

void CloudStorage::FindLastChangeTime(const Ref<System::String>& table, const Ref<System::ActionOf<System::DateTime>>& callback)
{
    FindLastChangeTimeNative(table, Continue(System::Action::FromLambda([table, callback] {
        double seconds = 0;
        LastKnownChangeDate(table, seconds);
        callback->Invoke(FromUnixSeconds(seconds));
    })));
}

void CloudStorage::ShowAlert(const Ref<System::String>& message, const Ref<System::String>& button, const Ref<System::Action>& callback)
{
    ShowAlertNative(message, button, Continue(callback ? callback : System::Action::FromLambda([] {})));
}

void CloudStorage::Pump()
{
    Ref<NativeCallbackDispatcher> dispatcher = NativeCallbackDispatcher::get_Instance();
    CloudSteeringPump([&dispatcher](const std::string& name) { dispatcher->iosCallback(Str(name.c_str())); });
}

void CloudStorage::SetAccountStatus(int32_t status)
{
    CloudSteeringSetAccountAvailable(status == kAccountAvailable);
}

void CloudStorage::SetDownloadsFail(bool fail)
{
    CloudSteeringSetDownloadsFail(fail);
}

void CloudStorage::ClearTables()
{
    CloudSteeringReset();
    SetContainerName(Str(kContainerName));
    StaticsOf().saveCount = 0;
}

bool CloudStorage::TryGetRecord(const Ref<System::String>& table, const Ref<System::String>& name, CloudFileInfo& record)
{
    std::vector<uint8_t> bytes;
    double seconds = 0;
    if (!CloudSteeringStoredRecord(kContainerName, CloudUtf8(table), CloudUtf8(name), bytes, seconds))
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
    REDER_METHOD(SetContainerName);
    REDER_METHOD(LoginStatus);
    REDER_METHOD(DownloadedRecordCount);
    REDER_METHOD(DropDownloadedRecords);
REDER_CLASS_END()
