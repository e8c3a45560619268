#include "engine/scripting/ScriptingStartup.h"

#include "engine/core/bootconfig/BootConfigParameter.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/vevov/VevovCompilerService.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
BootConfigParameter<bool> s_AbortOnScriptExceptionOption(kAbortOnScriptExceptionBootOption, false);
ScriptingProfilerState* s_ProfilerState = nullptr;
} // namespace

const ScriptingProfilerState* GetScriptingProfilerState()
{
    return s_ProfilerState;
}

bool InitializeScriptingRuntime(const char* dataFolder, const char* configFolder, int argumentCount, const char* const* arguments)
{
    // Made first, so that it mirrors every internal call for compiled job code.
    GetVevovCompilerService();
    RegisterAllInternalCalls();
    RuntimeSetIntOption(0);
    RuntimeSetCommandLine(argumentCount, arguments);
    RuntimeSetDataDirectory(dataFolder);
    RuntimeSetConfigDirectory(configFolder);
    RuntimeSetDebuggerOptions("");
    if (s_ProfilerState == nullptr)
        s_ProfilerState = REDER_NEW(ScriptingProfilerState, kMemScriptManager)(HasCommandLineSwitch("deepprofiling"));
    RuntimeInitialize("Reder Root Domain");
    RuntimeSetConfigName("unused_application_configuration");
    InstallManagedObjectBinding();
    InstallScriptingBridge();
    // The boot option or the host's own setting.
    if (s_AbortOnScriptExceptionOption.Read() || HostAbortOnScriptException())
        SetAbortOnScriptException(true);
    return true;
}

void ShutdownScriptingRuntime()
{
    SetStackTraceExtractor(nullptr);
    UninstallScriptingBridge();
    UninstallManagedObjectBinding();
    RuntimeShutdown();
    REDER_DELETE(s_ProfilerState, kMemScriptManager);
    s_ProfilerState = nullptr;
}
