// How the deferred paths draw a light: its volume mesh (a sphere for point lights, a pyramid for
// spots) or a screen quad, the stencil marking of a volume's inside, and the raster and depth state
// the light draws with. Both the deferred shading loop and the light pre-pass loop use them.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/objects/Object.h"

class Camera;
class GfxDevice;
class Material;
class Mesh;
struct ActiveLight;
struct DeferredLightGeometry;
struct DeferredStencil;
struct DeviceStencilState;
struct LightData;
struct ShaderKeywordSet;
struct ShaderPassContext;
enum LightType : int32_t;

// A point light's sphere: the fine one for lights covering more than a quarter of the screen.
const char* PointLightVolumeMesh(float screenRectHeight);
// The world matrix of a light's volume mesh: the sphere scaled to a point light's range around it;
// the pyramid scaled to a spot's range along its axis and to range / cotangent across.
Matrix4x4f LightVolumeMatrix(const LightData& light);

// The built-in volume meshes by instance ID; 0 while the default resources lack one (its lights
// then draw as screen quads).
struct LightVolumeMeshes
{
    InstanceID icosphere = 0;
    InstanceID icosahedron = 0;
    InstanceID pyramid = 0;
};
// Looks up the meshes still missing; the found ones are kept.
LightVolumeMeshes& LoadLightVolumeMeshes();
// The light's volume mesh, or null (directional and area lights, or a mesh the resources lack).
Mesh* LightVolumeMesh(const ActiveLight& light);

// Where the light's volume lies decides its geometry; without its mesh it draws as a quad.
DeferredLightGeometry ChooseLightGeometryAndMesh(const ActiveLight& light, Mesh*& mesh);

const DeviceStencilState* CreateDeferredStencilState(GfxDevice& device, const DeferredStencil& stencil);
// Depth writes off, the depth test and cull mode given.
void SetLightDepthAndCull(GfxDevice& device, int depthFunc, int cullMode);
// The light's raster and depth state: a volume holding the camera draws its far faces with
// Greater; other volumes and quads their near faces with LessEqual. A quad's winding follows the
// projection's flip: with quadCullOffWhenInverted it draws both faces under an inverted projection.
void SetLightGeometryState(GfxDevice& device, const DeferredLightGeometry& geometry, bool quadCullOffWhenInverted);
// Draws the volume mesh, or without one a quad over the light's screen rectangle at the camera's
// near plane; the device's matrices are the camera's.
void DrawLightVolume(GfxDevice& device, Camera& camera, const Matrix4x4f& worldToCamera, const ActiveLight& light, Mesh* mesh, uint32_t channels);
// The marking state: the material's pass with colour writes off, no culling, LessEqual without
// depth writes and the marking stencil; answers the pass's channels, -1 when it cannot be used.
int32_t BeginLightVolumeStencilMark(GfxDevice& device, ShaderPassContext& passContext, Material& material, int pass, uint32_t excludedLayerBits);
// Colour writes back on for every target.
void EndLightVolumeStencilMark(GfxDevice& device);
// Bit 4 of the stencil flips where a face of the volume lies behind the scene, so it stays set on
// the pixels whose surface is inside the volume; the pass draws with colour writes off. False when
// the pass cannot be used: nothing is marked.
bool MarkLightVolume(GfxDevice& device, Camera& camera, const Matrix4x4f& worldToCamera, Material& material, int pass, ShaderPassContext& passContext,
                     const ActiveLight& light, Mesh& mesh, uint32_t excludedLayerBits);
// The light-type keyword of the light pass ("POINT", "SPOT", "DIRECTIONAL" or their cookie forms).
void SetLightKeywords(const LightData& light, ShaderKeywordSet& keywords);
