// The native side of script calls on textures, materials, shaders, compute shaders and graphics:
// thin operations over those classes that fix the defaults scripts get and the managed errors
// they raise. The internal-call bindings convert the managed arguments and call these.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/textures/ScreenManager.h"

class AABB;
class Camera;
class ComputeShader;
class Material;
class Matrix4x4f;
class Mesh;
class Object;
class RenderTexture;
class Shader;
class ShaderPropertySheet;
class Texture;
class Transform;
struct Plane;
namespace System
{
class Object;
}

namespace RenderTextureScripting
{
// A script-made render texture bound to its managed object (when one is given).
RenderTexture* Create(System::Object* managed);
// Depth bits to the depth format: 0 for none or less, 1 up to 16, 2 above.
void SetDepth(RenderTexture& texture, int bits);
}

namespace ShaderScripting
{
// -1 for null, else the property name's ID (registered when new).
int32_t PropertyToID(const char* name);
}

namespace MaterialScripting
{
Material* CreateWithShader(System::Object* managed, Shader* shader);
Material* CreateWithMaterial(System::Object* managed, const Material& source);
// Materials from shader text are gone: logs so, and answers a material with the error shader.
Material* CreateWithString(System::Object* managed);
}

namespace MaterialPropertyBlockScripting
{
// A new empty sheet with one reference, kept by the managed block.
ShaderPropertySheet* Create();
// Drops the block's own reference; null does nothing.
void Destroy(ShaderPropertySheet* sheet);
}

namespace ComputeShaderScripting
{
// Throws the managed ArgumentException "Kernel '<name>' not found." when the shader has no kernel
// of this property-name ID.
int32_t FindKernel(ComputeShader& shader, int32_t name);
}

namespace GraphicsScripting
{
// Queues the mesh for this frame: for the camera only when one is given, else for every camera.
// The block, when given, is copied into the queued renderer.
void DrawMesh(Mesh* mesh, int subMeshIndex, const Matrix4x4f& matrix, Material* material, int layer, Camera* camera, ShaderPropertySheet* properties,
              int castShadows, bool receiveShadows, Transform* probeAnchor, int lightProbeUsage, Object* lightProbeProxyVolume);
// Throws the managed ArgumentNullException for "mat" without a material.
void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, bool setRenderTarget);
int GetMaxDrawMeshInstanceCount();
}

namespace ScreenScripting
{
// What the screen manager lists; empty without one.
dynamic_array<ScreenResolution> GetResolutions();
}

// GeometryUtility: the six planes (left, right, bottom, top, near, far) of a projection or
// view-projection matrix, and whether bounds lie on the inner side of every plane given (true for
// none).
void FrustumPlanesFromMatrix(const Matrix4x4f& matrix, Plane planes[6]);
bool PlanesOverlapBounds(const Plane* planes, int count, const AABB& bounds);
