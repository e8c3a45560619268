#include "engine/render/bindings/GraphicsBindings.h"

#include <cstring>
#include "engine/core/math/Matrix4x4.h"
#include "engine/materials/Material.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/textures/RenderTexture.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/GraphicsABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/render/bindings/TextureScripting.h"

namespace
{
// The native object of an optional argument: null for null or destroyed objects.
template<class T>
T* NativeOrNull(System::Object* managed)
{
    return managed != nullptr ? static_cast<T*>(static_cast<Object*>(GetCachedPtr(managed))) : nullptr;
}

// A property block's first field holds its sheet, as an engine object's holds its native object.
ShaderPropertySheet* SheetOrNull(System::Object* block)
{
    return block != nullptr ? static_cast<ShaderPropertySheet*>(GetCachedPtr(block)) : nullptr;
}

int32_t GetMaxDrawMeshInstanceCount()
{
    return GraphicsScripting::GetMaxDrawMeshInstanceCount();
}

void DrawMesh(System::Object* mesh, int32_t submeshIndex, const icall::Matrix4x4ABI* matrix, System::Object* material, int32_t layer,
              System::Object* camera, System::Object* properties, int32_t castShadows, bool receiveShadows, System::Object* probeAnchor,
              int32_t lightProbeUsage, System::Object* lightProbeProxyVolume)
{
    Matrix4x4f transform;
    std::memcpy(transform.m_Data, matrix->m, sizeof(matrix->m));
    GraphicsScripting::DrawMesh(NativeOrNull<Mesh>(mesh), submeshIndex, transform, NativeOrNull<Material>(material), layer,
                                NativeOrNull<Camera>(camera), SheetOrNull(properties), castShadows, receiveShadows,
                                NativeOrNull<Transform>(probeAnchor), lightProbeUsage, NativeOrNull<Object>(lightProbeProxyVolume));
}

void BlitMaterial(System::Object* source, System::Object* dest, System::Object* mat, int32_t pass, bool setRT)
{
    Material* material = NativeOrNull<Material>(mat);
    if (material == nullptr)
        ThrowManagedException(MakeArgumentNullException("mat"));
    GraphicsScripting::BlitMaterial(NativeOrNull<Texture>(source), NativeOrNull<RenderTexture>(dest), material, pass, setRT);
}
} // namespace

void RegisterGraphicsInternalCalls()
{
    RegisterInternalCall<icall::Graphics_Internal_GetMaxDrawMeshInstanceCount>(&GetMaxDrawMeshInstanceCount);
    RegisterInternalCall<icall::Graphics_Internal_DrawMesh_Injected>(&DrawMesh);
    RegisterInternalCall<icall::Graphics_Internal_BlitMaterial>(&BlitMaterial);
}
