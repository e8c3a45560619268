// RederEngine.PreloadData: the managed face of the engine's preload list (the assets a scene or
// the global managers load with them). The engine names PreloadDataDontStripMe so that the class
// is kept in every build; it does nothing.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class PreloadData : public Object
{
    REDER_CLASS(PreloadData, Object);
    static void PreloadDataDontStripMe() {}
};
} // namespace RederEngine
