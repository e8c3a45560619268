// The native side of script calls on textures, materials, shaders, compute shaders and graphics:
// thin operations over those classes that fix the defaults scripts get and the managed errors
// they raise. The internal-call bindings convert the managed arguments and call these.
#pragma once
#include <cstdint>

class ComputeShader;
class Material;
class RenderTexture;
class Shader;
class ShaderPropertySheet;
class Texture;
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
// Throws the managed ArgumentException "Kernel '<name>' not found." when there is no such kernel.
int32_t FindKernel(ComputeShader& shader, const char* name);
}

namespace GraphicsScripting
{
// Throws the managed ArgumentNullException for "mat" without a material.
void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, bool setRenderTarget);
int GetMaxDrawMeshInstanceCount();
}
