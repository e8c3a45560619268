#include "game/framework/data/ZipArchiveSet.h"
#include "game/framework/data/ZipArchive.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <zlib.h>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDeflateStream.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"

using System::String;
using namespace System::IO;

// ---------------------------------------------------------------------------------------------
// ZipArchiveSet

void ZipArchiveSet::ctor()
{
    mounted = New<System::Collections::Generic::Dictionary<String, String>>();
    entries = New<System::Collections::Generic::Dictionary<String, ZipEntry>>();
}

bool ZipArchiveSet::Mount(const Ref<String>& archivePath)
{
    if (mounted->ContainsKey(archivePath))
        return false;
    // A mount that fails leaves the set as it was, so the path can be mounted once it is fixed.
    Ref<ZipArchive> archive = New<ZipArchive>(archivePath);
    for (const auto& entry : *archive->entries)
        if (entries->ContainsKey(entry.key))
        {
            Ref<String> message = String::Concat(Str("The ZIP archive "), archivePath, String::Concat(Str(" holds "), entry.key, Str(", which a mounted archive holds already")));
            RederEngine::Debug::LogError(message);
            ThrowNew<System::ArgumentException>(message);
        }
    mounted->Add(archivePath, archivePath);
    for (const auto& entry : *archive->entries)
        entries->Add(entry.key, entry.value);
    return true;
}

bool ZipArchiveSet::TryGetEntry(const Ref<String>& entryName, Ref<ZipEntry>& entry)
{
    return entries->TryGetValue(entryName, entry);
}

REDER_CLASS_BEGIN(ZipArchiveSet, "", "ZipArchiveSet")
    REDER_FIELD_ACCESS(mounted, kFieldPrivate);
    REDER_FIELD_ACCESS(entries, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Mount);
    REDER_METHOD(TryGetEntry).Out(1);
REDER_CLASS_END()
