#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "game/framework/data/ZipArchive.h"

class ZipArchive;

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
