// Replaces a data folder with a copy of another: the target is deleted with its contents, then the
// source tree is copied into it. Both folders must lie inside the persistent-data folder (and not
// be it), and links are never followed, so a bad setting cannot delete or copy anything outside.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedString.h"

class FolderCopy final : public System::Object
{
    REDER_CLASS(FolderCopy, System::Object);

    // Logs an error and does nothing when either folder is not a plain folder inside the
    // persistent-data folder.
    void Run();
    // DirectoryNotFoundException for a missing source; IOException when a file of the same name
    // exists in the target. Links in the source are skipped.
    static void CopyTree(Ref<System::String> source, Ref<System::String> target, bool recursive);

    bool enabled;
    Ref<System::String> sourcePath;
    Ref<System::String> targetPath;
};
