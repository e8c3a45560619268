// NativeFileHelper: the game's file and device requests to the maker's native plug-in. Links and
// clears act only inside the persistent data folder (the plug-in also keeps to it and the caches).
#pragma once
#include "api/core/math/Vector4.h"
#include "engine/scripting/runtime/ClassRegistration.h"

class NativeFileHelper final : public System::Object
{
    REDER_CLASS(NativeFileHelper, System::Object);

    static Ref<System::String> VendorIdentifier();
    // A plain console line.
    static Ref<System::String> Echo(const Ref<System::String>& text);
    // The link must lie inside the persistent data folder; else a logged error and false.
    static bool CreateSymlink(const Ref<System::String>& linkPath, const Ref<System::String>& targetPath);
    // The folder must lie inside the persistent data folder; else a logged error and false.
    static bool ClearDirectory(const Ref<System::String>& directoryPath);
    // The engine view's safe-area insets as fractions of its size: left, -top, -right, bottom.
    static RederEngine::Vector4 SafeAreaFractions();
    static Ref<System::String> PersistentDataPath();
};
