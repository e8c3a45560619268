#include "game/framework/stores/DataStoreBase.h"

#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<System::String> DataStoreBase::get_HoldName()
{
    return System::String::Concat(Str("data store \""), storeName.Get() ? storeName : Str("(unopened)"), Str("\""));
}

bool DataStoreBase::IsFileSafeKey(const Ref<System::String>& key)
{
    if (key.Get() == nullptr)
        return false;
    const std::u16string_view text = TextOf(key);
    return !text.empty() && text.front() != u'.' && text.find_first_of(std::u16string_view(u"/\\\0", 3)) == std::u16string_view::npos;
}

Ref<System::String> DataStoreBase::WriteFile(const Ref<System::String>& directory, const Ref<System::String>& key,
                                             const Ref<System::Array<uint8_t>>& bytes, System::DateTime time)
{
    using namespace System::IO;
    const Ref<System::String> path = Path::Combine(directory, key);
    const Ref<System::String> temporary = Path::Combine(directory, System::String::Concat(Str("."), key, Str(".tmp")));
    Ref<FileStream> file = New<FileStream>(temporary, FileMode::Create, FileAccess::Write);
    try
    {
        file->Write(bytes, 0, bytes->get_Length());
        file->Flush(true);
        file->Close();
    }
    catch (const ThrownException&)
    {
        file->Close();
        File::Delete(temporary);
        throw;
    }
    File::SetLastWriteTimeUtc(temporary, time);
    File::Move(temporary, path, true);
    return path;
}

void DataStoreBase::DeleteRecordFile(const Ref<System::String>& directory, const Ref<System::String>& key)
{
    const Ref<System::String> path = System::IO::Path::Combine(directory, key);
    if (System::IO::File::Exists(path))
        System::IO::File::Delete(path);
}

REDER_VALUE_TYPE_BEGIN(DataStoreStatus, "", "DataStoreStatus")
    REDER_ENUM_VALUE(Synced);
    REDER_ENUM_VALUE(NoStorage);
    REDER_ENUM_VALUE(LocalOnly);
    REDER_ENUM_VALUE(NotStarted);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(DataStoreBase, "", "DataStoreBase")
    REDER_IMPLEMENTS(ReadinessParticipant);
    REDER_IMPLEMENTS(ReadinessHoldToken);
    REDER_FIELD_ACCESS(busy, kFieldPrivate);
    REDER_FIELD_ACCESS(storeName, kFieldPrivate);
    REDER_METHOD(get_IsHolding);
    REDER_METHOD(set_IsHolding);
    REDER_METHOD(get_HoldName);
    REDER_METHOD(IsFileSafeKey);
REDER_CLASS_END()
