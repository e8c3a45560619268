// Internal calls of RederEngine.Graphics: queued mesh draws and material blits.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/MathABI.h"

namespace System { class Object; }

namespace icall
{
REDER_INTERNAL_CALL_ABI(Graphics_Internal_GetMaxDrawMeshInstanceCount, "RederEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount", "()", int32_t());
// Every object argument may be null or destroyed; the draw is queued for this frame.
REDER_INTERNAL_CALL_ABI(Graphics_Internal_DrawMesh_Injected, "RederEngine.Graphics::Internal_DrawMesh_Injected",
                        "(RederEngine.Mesh,System.Int32,RederEngine.Matrix4x4&,RederEngine.Material,System.Int32,RederEngine.Camera,"
                        "RederEngine.MaterialPropertyBlock,RederEngine.Rendering.ShadowCastingMode,System.Boolean,RederEngine.Transform,"
                        "RederEngine.Rendering.LightProbeUsage,RederEngine.LightProbeProxyVolume)",
                        void(System::Object* mesh, int32_t submeshIndex, const Matrix4x4ABI* matrix, System::Object* material, int32_t layer,
                             System::Object* camera, System::Object* properties, int32_t castShadows, bool receiveShadows,
                             System::Object* probeAnchor, int32_t lightProbeUsage, System::Object* lightProbeProxyVolume));
// A null or destroyed material: System.ArgumentNullException for "mat". Source and dest may be null.
REDER_INTERNAL_CALL_ABI(Graphics_Internal_BlitMaterial, "RederEngine.Graphics::Internal_BlitMaterial",
                        "(RederEngine.Texture,RederEngine.RenderTexture,RederEngine.Material,System.Int32,System.Boolean)",
                        void(System::Object* source, System::Object* dest, System::Object* mat, int32_t pass, bool setRT));
} // namespace icall
