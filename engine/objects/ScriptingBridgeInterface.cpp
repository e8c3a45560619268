#include "engine/objects/ScriptingBridgeInterface.h"

namespace
{
IScriptingBridge* s_ScriptingBridge = nullptr;
}

void SetScriptingBridgeInterface(IScriptingBridge* bridge)
{
    s_ScriptingBridge = bridge;
}

IScriptingBridge* GetScriptingBridgeInterface()
{
    return s_ScriptingBridge;
}
