// RederEngineInternal.FloatLimits: the float constants the math helpers choose their smallest step
// from. The runtime flushes denormals, so the smallest normal float is the one that counts.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngineInternal
{
class FloatLimits final : public System::Object
{
    REDER_CLASS(FloatLimits, System::Object);

    struct Statics
    {
        float smallestNormal;   // bits 0x800000
        float smallestDenormal; // bits 1
        bool flushesDenormals;
        static void cctor(Statics& statics);
    };
};
} // namespace RederEngineInternal
