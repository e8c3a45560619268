// RederEngine.FailedToLoadScriptObject: the managed class the engine names for a script object
// whose script could not be loaded.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class FailedToLoadScriptObject : public Object
{
    REDER_CLASS(FailedToLoadScriptObject, Object);
};
} // namespace RederEngine
