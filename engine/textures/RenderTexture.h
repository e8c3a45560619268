// A texture the device renders into: up to three device surfaces (colour, a single-sample resolve
// target for multisampled textures, depth) made from a descriptor that may change only while no
// surface exists. Binding as the current target, the global list that device reloads release, the
// registry from surfaces to their owners, and the pixel-less texture the host's scaled present draws.
#pragma once
#include <cstdint>
#include "engine/textures/Texture.h"

struct RenderSurfaceBase;
class ShaderPropertySheet;

enum RenderTextureFlags : int32_t
{
    kRTMipMap = 0x1,
    kRTGenerateMips = 0x2,
    kRTSRGB = 0x4,
    kRTEyeTexture = 0x8,
    kRTRandomWrite = 0x10,
    kRTFromScript = 0x20,
    kRTNoSurfaceHints = 0x40,
    kRTFlipProjection = 0x80,
    kRTNoResolveSurface = 0x100,
    kRTKeepDepthTexture = 0x200,
    kRTUseDynamicScale = 0x400,
    kRTBindMS = 0x800,
    kRTSampleableDepth = 0x1000,
};

enum RenderTextureMemoryless : int32_t
{
    kRTMemorylessColor = 1,
    kRTMemorylessDepth = 2,
    kRTMemorylessMSAA = 4,
};

enum RenderTextureDimension : int32_t
{
    kRTDimension2D = 2,
    kRTDimension3D = 3,
    kRTDimensionCube = 4,
    kRTDimension2DArray = 5,
    kRTDimensionCubeArray = 6,
};

inline constexpr int32_t kRTFormatDepth = 1;
inline constexpr int32_t kRTFormatShadowMap = 3;
inline constexpr int32_t kRTFormatDefault = 7;
inline constexpr int32_t kRTFormatDefaultHDR = 9;

// Eleven 32-bit fields; the temporary pool hashes and compares them all.
struct RenderTextureDesc
{
    int32_t width = 256;
    int32_t height = 256;
    int32_t antiAliasing = 1;
    int32_t volumeDepth = 1;
    int32_t colorFormat = 0;
    int32_t depthFormat = 2;
    int32_t dimension = kRTDimension2D;
    int32_t shadowSamplingMode = 2;
    int32_t vrUsage = 0;
    int32_t flags = kRTFlipProjection | kRTGenerateMips;
    int32_t memoryless = 0;
};
static_assert(sizeof(RenderTextureDesc) == 44, "the pool keys on the exact bytes");
bool operator==(const RenderTextureDesc& a, const RenderTextureDesc& b);

class GfxDevice;
struct GraphicsCaps;
class RenderTexture;
namespace RenderBufferManagerDetail { struct TextureEntry; }

// Checks and adapts a descriptor before creation; false (logged) when it cannot be made.
bool ValidateRenderTextureDesc(RenderTextureDesc& desc, GfxDevice& device, const GraphicsCaps& caps, const RenderTexture* texture);
// The load-time clamps: sizes at least 1, samples 1..32, no mips for depth formats, square cubes.
void SanitizeRenderTextureDesc(RenderTextureDesc& desc);
// 7 and 9 become the device's default (HDR) formats.
int32_t ResolveRenderTextureFormat(int32_t colorFormat);
bool IsDepthRTFormat(int32_t colorFormat);

class RenderTexture : public Texture
{
    REDER_DECLARE_CLASS(RenderTexture, Texture)
    REDER_DECLARE_TRANSFER()
public:
    explicit RenderTexture(MemLabelId label);
    ~RenderTexture() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    int64_t GetRuntimeMemorySize() const override;

    void ApplySamplerSettings() override;
    int GetShadowSamplingMode() const override { return m_Desc.shadowSamplingMode; }
    int GetDataWidth() const override { return m_Desc.width; }
    int GetDataHeight() const override { return m_Desc.height; }
    int GetImageCount() const override;
    int GetDimension() const override { return m_Desc.dimension; }
    bool IsReadable() const override { return true; }
    void ReleaseDeviceData(bool) override {}
    void RestoreDeviceData() override {}
    bool HasDepthFormat() const override { return IsDepthRTFormat(m_Desc.colorFormat); }
    // The surface it would be sampled from (depth for depth formats, colour otherwise) is memoryless.
    bool IsMemoryless() const override;
    bool IsBindMS() const override { return (m_Desc.flags & kRTBindMS) != 0; }
    bool IsRandomWrite() const override { return (m_Desc.flags & kRTRandomWrite) != 0; }
    int GetVRUsage() const override { return m_Desc.vrUsage; }
    virtual bool IsDepthBoundMS() const { return m_DepthBoundMS; }

    // createFlags bit 0 skips validation (the pool validated already).
    bool Create(uint32_t createFlags = 0);
    void Release();
    // A texture that is active or bound as a device target is unbound, with a warning.
    static void ReleaseCheck(RenderTexture* texture);
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    // Makes the back buffer active and releases every render texture; they come back on next use.
    static void ReleaseAll();

    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int32_t format);
    void SetMipMap(bool mipMap);
    void SetDepthFormat(int32_t format);
    void SetAntiAliasing(int samples);
    void SetVolumeDepth(int depth);
    void SetGenerateMips(bool generate);
    void SetSRGB(bool sRGB);
    void SetUseDynamicScale(bool scale);
    void SetBindMS(bool bind);
    void SetDimension(int dimension);
    void SetShadowSamplingMode(int mode);
    void SetRenderTextureDesc(const RenderTextureDesc& desc);
    void SetRenderTextureDescFromScript(const RenderTextureDesc& desc);
    const RenderTextureDesc& GetRenderTextureDesc() const { return m_Desc; }
    int GetWidth() const { return m_Desc.width; }
    int GetHeight() const { return m_Desc.height; }
    int GetScaledWidth() const;
    int GetScaledHeight() const;
    int32_t GetResolvedFormat() const { return m_ResolvedFormat; }
    TextureID GetSecondaryTextureID() const { return m_SecondTextureID; }
    bool HasDepthTexture() const { return m_HasDepthTexture; }
    uint64_t GetGpuMemorySize() const { return m_GpuMemorySize; }
    // Keeps or drops the FromScript bit without the setters' checks (the pool's reuse).
    void SetFromScriptFlag(bool fromScript);

    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }

    // Binds the texture's surfaces, or the back buffer's for null or an uncreatable texture.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, int depthSlice = 0, uint32_t flags = 0);
    // Multiple targets; a null entry stands for the back buffer's surface.
    static bool SetActive(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, RenderTexture* viewportTexture, int mipLevel,
                          int cubeFace, int depthSlice, uint32_t flags);
    static void SetBackBufferActive();
    // The owner of the active colour surface at the index, else of the active depth surface.
    static RenderTexture* GetActive(int index = 0);

    void ResolveAntiAliasedSurface();
    void ResolveAntiAliasedSurface(RenderTexture& destination);
    void DiscardContents(bool color, bool depth);
    void GenerateMips();
    void GrabPixels(int x, int y, int width, int height);
    bool NeedsProjectionFlip() const;
    bool IsDynamicallyScaled() const;
    void SetTexelHeightSign(bool positive);
    // The pool's record; null for a texture that is not temporary.
    RenderBufferManagerDetail::TextureEntry* GetPoolEntry() const { return m_PoolEntry; }
    void SetPoolEntry(RenderBufferManagerDetail::TextureEntry* entry) { m_PoolEntry = entry; }

private:
    void UpdateTexelSizeAndMipCount(bool mips);
    void DestroySurfaces();
    bool RefuseWhenCreated(const char* message);
    void LinkIntoGlobalList();
    void UnlinkFromGlobalList();

    RenderTextureDesc m_Desc;
    int32_t m_ResolvedFormat = 0;
    TextureID m_SecondTextureID = 0;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_ResolveSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    uint64_t m_GpuMemorySize = 0;
    RenderTexture* m_ListPrev = nullptr;
    RenderTexture* m_ListNext = nullptr;
    bool m_InList = false;
    RenderBufferManagerDetail::TextureEntry* m_PoolEntry = nullptr;
    bool m_DepthBoundMS = false;
    bool m_HasDepthTexture = false;
};

// Clips a grab rectangle to a texture: negative origins shorten the size, then the size is capped
// at the texture's (not reduced by the origin).
void ClipRectToTexture(const Texture& texture, int& x, int& y, int& width, int& height);
// The same clipping against a texture known by its size alone (the grab passes' textures).
void ClipRectToTexture(int textureWidth, int textureHeight, int& x, int& y, int& width, int& height);
// Puts the texture into the sheet's texture property, unscaled and unshifted.
void SetTextureProperty(const Texture& texture, int32_t name, ShaderPropertySheet& sheet);
// "_MainTex", named once at start-up.
int32_t GetMainTexPropertyName();
void InitializeMainTexPropertyName();
// Copies a rectangle of the active target into the surface; refuses memoryless destinations.
void GrabIntoSurface(RenderSurfaceBase* destination, RenderSurfaceBase* depth, int x, int y, int width, int height);

// The surface registry lives from device start to device shut-down.
void CreateRenderSurfaceRegistry();
void DestroyRenderSurfaceRegistry();
RenderTexture* FindRenderTextureOfSurface(const RenderSurfaceBase* surface);

// What binding needs of the camera being rendered; the cameras set these (null: no camera).
struct RenderTargetCameraHooks
{
    // True while a current camera exists and is in the middle of rendering.
    bool (*isCameraRendering)() = nullptr;
    // The current camera's pixel rectangle (x, y, width, height); false without a camera.
    bool (*getCameraPixelRect)(float rect[4]) = nullptr;
    // The current camera's default colour format for its HDR setting.
    int32_t (*getCameraDefaultColorFormat)() = nullptr;
    // The camera's normalised viewport for a target texture (the eye rectangle unless EyeTexture).
    void (*getCameraViewportFor)(const RenderTexture* texture, float rect[4]) = nullptr;
    // A released surface: a camera rendering into it through explicit buffers drops them.
    void (*onSurfaceReleased)(RenderSurfaceBase* surface, RenderTexture* owner) = nullptr;
    // A destroyed render texture: cameras whose target it is drop it.
    void (*onTextureDestroyed)(RenderTexture* texture) = nullptr;
};
RenderTargetCameraHooks& GetRenderTargetCameraHooks();

// A texture without pixels that names the native colour buffer of a frame rendered below the
// screen's resolution, so the host can blit it onto the screen.
class LowerResBlitTexture : public Texture
{
    REDER_DECLARE_CLASS(LowerResBlitTexture, Texture)
public:
    explicit LowerResBlitTexture(MemLabelId label);
    ~LowerResBlitTexture() override;

    void CleanupBeforeDestroy() override;
    void ApplySamplerSettings() override {}
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override { return 2; }
    bool IsReadable() const override { return true; }
    void ReleaseDeviceData(bool) override {}
    void RestoreDeviceData() override {}

    // Sizes from the frame's buffer and the texel height signed by the device's origin; the
    // resolve to the screen binds the frame's native texture under this texture's ID.
    void SetFrameBuffer(int width, int height);

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    bool m_NativeBound = false;
};
