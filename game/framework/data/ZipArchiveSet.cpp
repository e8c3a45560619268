#include "game/framework/data/ZipArchiveSet.h"
#include "game/framework/data/ZipArchive.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <zlib.h>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDeflateStream.h"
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
    mounted->Add(archivePath, archivePath);
    Ref<ZipArchive> archive = New<ZipArchive>(archivePath);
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
