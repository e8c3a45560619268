#include "engine/render/bindings/tests/BindingsTestSupport.h"
#include <algorithm>
#include <mutex>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/bindings/MaterialBindings.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/ScriptableRenderContextBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/shaders/Shader.h"
#include "engine/render/bindings/TextureBindings.h"

namespace
{
void RegisterRenderBindings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterTextureInternalCalls();
        RegisterTexture2DInternalCalls();
        RegisterCubemapInternalCalls();
        RegisterTexture3DInternalCalls();
        RegisterTexture2DArrayInternalCalls();
        RegisterCubemapArrayInternalCalls();
        RegisterRenderTextureInternalCalls();
        RegisterGraphicsFormatUtilityInternalCalls();
        RegisterSpriteAtlasManagerInternalCalls();
        RegisterSpriteAtlasInternalCalls();
        RegisterMaterialInternalCalls();
        RegisterMaterialPropertyBlockInternalCalls();
        RegisterShaderInternalCalls();
        RegisterComputeShaderInternalCalls();
        RegisterScriptableRenderContextInternalCalls();
        RegisterCullingGroupInternalCalls();
        RegisterScriptableRuntimeReflectionSystemSettingsInternalCalls();
    });
}
} // namespace

void RenderBindingsTest::SetUp()
{
    ResetGraphicsCaps();
    GetGraphicsCaps().maxTextureSize = 16384;
    SetGfxDevice(&m_Device);
    SetRealGfxDevice(&m_Device);
    CollectObjectsOfType(TypeOf<Object>(), m_ObjectsBefore, false);
    RegisterRenderBindings();
    InstallManagedObjectBinding();
    m_Manager = NewObject<MonoManager>();
    m_Manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll"}, {2, 2});
    LogCapture quiet; // the managed API does not have every class the lookup tables name yet
    m_Manager->AwakeAfterLoad(kAwakeAfterLoad);
}

void RenderBindingsTest::TearDown()
{
    dynamic_array<Object*> leftovers(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
    for (Object* object : leftovers)
        if (object != m_Manager && std::find(m_ObjectsBefore.begin(), m_ObjectsBefore.end(), object) == m_ObjectsBefore.end())
            DestroyObject(object);
    DestroyObject(m_Manager);
    m_Manager = nullptr;
    SetErrorShader(nullptr);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}

ManagedStringRef RenderBindingsTest::Text(const char* text)
{
    return {text != nullptr ? NewManagedString(text) : nullptr};
}

System::Object* RenderBindingsTest::Managed(Object* native)
{
    return GetOrCreateManagedObject(native);
}

System::Object* RenderBindingsTest::NewUnbound(const char* nameSpace, const char* name)
{
    return NewManagedObject(FindCoreModuleClass(nameSpace, name));
}

System::Object* RenderBindingsTest::Destroyed(Object* native)
{
    System::Object* managed = Managed(native);
    DestroyObject(native);
    return managed;
}
