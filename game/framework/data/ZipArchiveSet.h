// The mounted zip archives, looked up by name together.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/framework/data/ZipArchive.h"

// The archives mounted so far and one name lookup across all of them.
class ZipArchiveSet final : public System::Object
{
    REDER_CLASS(ZipArchiveSet, System::Object);
    void ctor();

    // False when the path is mounted already. A member name that another archive holds fails the
    // mount with System.ArgumentException (logged); a failed mount adds nothing.
    bool Mount(const Ref<System::String>& path);
    bool TryGetEntry(const Ref<System::String>& name, Ref<ZipEntry>& entry);

    Ref<System::Collections::Generic::Dictionary<System::String, System::String>> mounted;
    Ref<System::Collections::Generic::Dictionary<System::String, ZipEntry>> entries;
};
