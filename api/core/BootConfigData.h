// RederEngine.BootConfigData: a script's handle of the engine's boot configuration (the options of
// "boot.config" and the command line). The engine wraps its store through WrapBootConfigData.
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

    void* m_Ptr;
};
} // namespace RederEngine
