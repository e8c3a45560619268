#include "engine/render/scenelighting/LightProbesBindings.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/LightProbesABI.h"

namespace
{
System::Object* GetLightProbes() { return ToManaged(GetCurrentLightProbes()); }

int32_t GetCount(System::Object* self) { return GetNativeSelf<LightProbes>(self).GetProbeCount(); }
} // namespace

void RegisterLightmapSettingsInternalCalls()
{
    RegisterInternalCall<icall::LightmapSettings_get_lightProbes>(&GetLightProbes);
}

void RegisterLightProbesInternalCalls()
{
    RegisterInternalCall<icall::LightProbes_get_count>(&GetCount);
}
