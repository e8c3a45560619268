#include "game/audio/ClipLoader.h"

#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "game/assets/ContentLoader.h"

namespace
{
Ref<System::String> Named(const Ref<System::String>& name)
{
    return name ? name : Str("(none)");
}
} // namespace

Ref<System::String> ClipLoader::ClipPath(const Ref<System::String>& root, const Ref<AudioClipTable>& table, const Ref<ClipSlot>& slot)
{
    Ref<ClipFolder> folder;
    if (!table->folders || !table->folders->TryGetValue(slot->folder, folder) || !folder)
        return nullptr;
    const Ref<System::String> tableName = table->get_name();
    if (!ContentLoader::IsPlainName(tableName) || !ContentLoader::IsPlainName(folder->folderName) || !ContentLoader::IsPlainName(slot->name))
    {
        RederEngine::Debug::LogError(System::String::Concat(Str("ClipLoader: skipped a clip whose table, folder or name is not a plain file name: "),
                                                            System::String::Concat(Named(tableName), Str("/"), Named(folder->folderName)),
                                                            System::String::Concat(Str("/"), Named(slot->name))));
        return nullptr;
    }
    const Ref<System::String> separator = Str("/");
    return System::String::Concat(System::String::Concat(root, separator, tableName),
                                  System::String::Concat(separator, folder->folderName, separator),
                                  System::String::Concat(slot->name, Str(kExtension)));
}

Ref<ClipLoader::PathList> ClipLoader::ListRequests()
{
    Ref<PathList> paths = New<PathList>();
    Ref<System::Text::StringBuilder> report = New<System::Text::StringBuilder>();
    const Ref<System::String> root = RederEngine::Application::get_persistentDataPath();
    for (int32_t t = 0; tables && t < tables->get_Count(); ++t)
    {
        const Ref<AudioClipTable> table = (*tables)[t];
        for (auto slots = table->clips->GetSlotEnumerator(); slots.MoveNext();)
        {
            const Ref<System::String> path = ClipPath(root, table, slots.get_Current().value);
            if (!path)
                continue;
            paths->Add(path);
            report->AppendLine(path);
        }
    }
    if (paths->get_Count() > 0)
        RederEngine::Debug::Log(report->ToString());
    return paths;
}

REDER_CLASS_BEGIN(ClipLoader, "", "ClipLoader")
    REDER_FIELD(tables);
    REDER_METHOD(ClipPath);
    REDER_METHOD(ListRequests);
REDER_CLASS_END()
