// The built-in "Hidden/VideoDecode" shader: its material, the table of decode passes the video
// code addresses by slot, blits through a pass, and the composite quad the player draws.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"

class Material;
class RenderTexture;
class Texture;

struct VideoDecodeMaterial
{
    int32_t shaderInstanceID = 0;
    int32_t mode = 1;
    Material* material = nullptr;
};

struct VideoDecodePass
{
    int32_t passIndex = -1;
    Material* material = nullptr;
};

enum VideoDecodeSlot : int32_t
{
    kVideoDecodeYCbCrToRGB1 = 0,
    kVideoDecodeYCbCrAToRGBAFull = 1,
    kVideoDecodeYCbCrAToRGBA = 2,
    kVideoDecodeFlipRGBAToRGBA = 3,
    kVideoDecodeFlipRGBASplitToRGBA = 4,
    kVideoDecodeFlipSemiPlanarToRGB1 = 5,
    kVideoDecodeFlipSemiPlanarAToRGBA = 6,
    kVideoDecodeSlotCount = 13
};

// Stereo layouts of a video texture.
enum Video3DLayout : int32_t
{
    SingleView = 0,
    LeftRight = 1,
    TopBottom = 2
};

VideoDecodeMaterial* GetVideoDecodeMaterial();
// The slot (0-12) after the table was filled; null outside the range.
VideoDecodePass* GetVideoDecodePass(int slot);
VideoDecodePass FindVideoDecodePass(const VideoDecodeMaterial& record, const char* name);
bool IsVideoDecodeShaderReady();
void PrepareVideoDecodePasses();

bool BlitVideoDecodePass(int slot, Texture* source, RenderTexture* target, const Vector2f& scale, const Vector2f& offset);
// A plain copy through the built-in blit, for frames already in RGBA.
void CopyVideoTexture(Texture* source, RenderTexture* target);
bool ConvertVideoTwoPlanes(int slot, Texture* source, Texture* second, RenderTexture* target);
bool ConvertVideoPlanes(int slot, Texture* source, Texture* second, Texture* third, RenderTexture* target);
bool DrawVideoCompositeQuad(Texture* texture, int layout, float x0, float y0, float x1, float y1, float z, float s0, float t0, float s1, float t1,
                            float alpha);
// Graphics clean-up: the next use looks everything up again.
void ReleaseVideoDecodeMaterials();
