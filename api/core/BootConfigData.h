// RederEngine.BootConfigData: a script's handle of the engine's boot configuration (the options of
// "boot.config" and the command line). Scripts reach the running engine's store through
// get_Current, which the engine answers by wrapping its store through WrapBootConfigData.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class BootConfigData : public System::Object
{
    REDER_CLASS(BootConfigData, System::Object);
    // A null handle raises ArgumentException.
    void ctor(void* nativeHandle);
    static Ref<BootConfigData> WrapBootConfigData(void* nativeHandle);
    // The engine's own store, filled at program start; null while the engine cannot wrap it.
    static Ref<BootConfigData> get_Current();

    // Whether the key was given, with or without values; false for a null key.
    bool Contains(Ref<System::String> key);
    // The index-th value of the key (from 0); null when the key or that value is missing.
    Ref<System::String> Get(Ref<System::String> key, int32_t index);

    void* m_Ptr;
};
} // namespace RederEngine
