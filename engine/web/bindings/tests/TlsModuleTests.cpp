// The TLS module hands the engine's TLS table to the scripting runtime at engine initialisation,
// once per initialisation.
#include <gtest/gtest.h>
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/web/bindings/TlsModule.h"
#include "engine/web/bindings/WebRequestModules.h"
#include "engine/web/tls/TlsInterface.h"

TEST(TlsModule, InitialisationInstallsTheTableOnceUntilCleanUp)
{
    ModuleRegistrationCallbacks registry;
    RegisterTlsModule(registry);
    ASSERT_EQ(registry.modules.size(), 1u);
    RuntimeInstallTlsInterface(nullptr);

    InvokeCallbackArray(registry.initialize, nullptr);
    const TlsInterface* table = static_cast<const TlsInterface*>(RuntimeGetTlsInterface());
    ASSERT_EQ(table, &GetTlsInterface());
    TlsErrorState state = table->CreateErrorState();
    EXPECT_EQ(state.magic, kTlsErrorStateMagic);

    // A second initialisation leaves whatever the runtime holds.
    RuntimeInstallTlsInterface(nullptr);
    InvokeCallbackArray(registry.initialize, nullptr);
    EXPECT_EQ(RuntimeGetTlsInterface(), nullptr);

    InvokeCallbackArray(registry.cleanup, nullptr);
    InvokeCallbackArray(registry.initialize, nullptr);
    EXPECT_EQ(RuntimeGetTlsInterface(), &GetTlsInterface());
    InvokeCallbackArray(registry.cleanup, nullptr);
    RuntimeInstallTlsInterface(nullptr);
}

TEST(WebRequestModules, TheAudioAndWWWModulesAreMarkedBetweenInitialisationAndCleanUp)
{
    ModuleRegistrationCallbacks registry;
    RegisterWebRequestAudioModule(registry);
    RegisterWebRequestWWWModule(registry);
    ASSERT_EQ(registry.modules.size(), 2u);
    EXPECT_NE(registry.modules[0], registry.modules[1]);
    EXPECT_FALSE(IsWebRequestAudioModuleInitialized());
    InvokeCallbackArray(registry.initialize, nullptr);
    EXPECT_TRUE(IsWebRequestAudioModuleInitialized());
    EXPECT_TRUE(IsWebRequestWWWModuleInitialized());
    InvokeCallbackArray(registry.cleanup, nullptr);
    EXPECT_FALSE(IsWebRequestAudioModuleInitialized());
    EXPECT_FALSE(IsWebRequestWWWModuleInitialized());
}
