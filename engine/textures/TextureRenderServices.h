// What textures use of the camera and blit code, which lives above this library: Graphics.Blit
// with the built-in blit materials, and the render manager's screen cameras and frame rendering
// that a super-size screenshot drives. The camera code installs the real services at start-up;
// until it does, blits draw nothing, there are no cameras and a frame renders nothing.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"

class Material;
class Texture;
class RenderTexture;

enum BuiltinBlitMaterial : int32_t
{
    kBlitMaterialCopy = 0,
    kBlitMaterialCopyDepth = 1,
    kBlitMaterialCubeFace = 2,
};

// A camera's projection as the capture keeps and restores it.
struct CameraProjectionState
{
    float viewport[4] = {0, 0, 1, 1};
    bool implicitProjection = true;
    bool physicalProperties = false;
    Matrix4x4f projection;
};

struct TextureRenderServices
{
    // Graphics.Blit of the source into the destination (a face of a cube destination, -1 for
    // none) with a built-in blit material; flags bit 0 makes the destination the active target;
    // faceIndex goes into the blit's "_faceIndex". False when nothing could be drawn.
    bool (*blit)(Texture& source, RenderTexture& destination, BuiltinBlitMaterial material, uint32_t flags, int destinationFace, float faceIndex) = nullptr;
    // Graphics.Blit with a script's material: source slice (-1 all), pass, flags as above,
    // destination face, then scale and offset of the source coordinates.
    void (*blitMaterial)(Texture* source, RenderTexture* destination, int sourceSlice, Material& material, int pass, uint32_t flags, int destinationFace,
                         const float scale[2], const float offset[2]) = nullptr;
    // The render manager's screen cameras, by instance ID.
    void (*getScreenCameras)(dynamic_array<int32_t>& cameras) = nullptr;
    // False when the camera is gone.
    bool (*getCameraState)(int32_t camera, CameraProjectionState& state) = nullptr;
    // Physical or implicit projection as kept, then the kept matrix when it was custom.
    void (*restoreCameraProjection)(int32_t camera, const CameraProjectionState& state) = nullptr;
    void (*setCameraViewport)(int32_t camera, const float viewport[4]) = nullptr;
    // The camera's current projection, pixel rectangle size and whether it is orthographic.
    bool (*getCameraProjection)(int32_t camera, Matrix4x4f& projection, float& pixelWidth, float& pixelHeight, bool& orthographic) = nullptr;
    void (*setCameraProjection)(int32_t camera, const Matrix4x4f& projection) = nullptr;
    // One frame: the player's hooks before rendering, every camera, then the overlay hook.
    void (*renderFrame)() = nullptr;
};

TextureRenderServices& GetTextureRenderServices();
