// Grab passes copy what the current camera has drawn so far into a temporary render texture and
// publish it as a global shader texture ("_GrabTexture" unless the pass names its own). Unnamed
// grabs copy every time; a named texture is copied once per camera render and then reused.
// The render textures, their pool and the current camera are reached through an environment
// that the player installs (tests install a small one of their own).
#pragma once
#include <cstdint>
#include <map>
#include "engine/core/memory/MemLabel.h"
#include "engine/shaders/ShaderPropertySheet.h"

struct ShaderPassContext;

// What the pool is asked for.
struct GrabTextureDesc
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1;
    int32_t volumeDepth = 1;
    int32_t depthBits = 0;
    int32_t dimension = 2;
    int32_t colorFormat = 0;
    uint32_t flags = 0;
};

inline constexpr uint32_t kGrabTextureBaseFlags = 0x82;
inline constexpr uint32_t kGrabTextureSRGB = 0x400;
inline constexpr uint32_t kGrabTextureNonDefaultFormat = 0x04;

// A temporary render texture as grabs use it.
struct GrabRenderTexture
{
    int32_t textureID = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool memoryless = false;
};

struct GrabRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The render target being drawn to.
struct GrabTargetInfo
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t volumeDepth = 1;
    int32_t dimension = 2;
    int32_t colorFormat = 0;
    bool sRGB = false;
};

// The camera being rendered: its pixel rectangle rounded to whole pixels, its sRGB flag and its
// default colour format for its HDR setting; target set when it renders into a texture.
struct GrabCameraInfo
{
    GrabRect pixelRect;
    bool sRGB = false;
    int32_t defaultColorFormat = 0;
    const GrabTargetInfo* target = nullptr;
};

class GrabPassEnvironment
{
public:
    virtual ~GrabPassEnvironment() = default;
    // Null when no camera is rendering.
    virtual const GrabCameraInfo* GetCurrentCamera() = 0;
    // Null when rendering to the screen.
    virtual const GrabTargetInfo* GetActiveTarget() = 0;
    virtual int32_t GetBackBufferFormat() = 0;
    // Null when the pool cannot make one. The texture is created, its texel-size sign set, named
    // "GrabPass Temp" and filtered bilinearly by the environment.
    virtual GrabRenderTexture* GetTemporary(const GrabTextureDesc& desc) = 0;
    virtual void ReleaseTemporary(GrabRenderTexture* texture) = 0;
    // Copies from the current target into the texture's colour surface (counted by the device).
    virtual void CopyFromCurrentTarget(GrabRenderTexture& texture, const GrabRect& rect) = 0;
};

void SetGrabPassEnvironment(GrabPassEnvironment* environment);
// The installed environment; its pool also serves command buffers' temporary render textures.
GrabPassEnvironment* GetGrabPassEnvironment();

struct GrabTextureEntry
{
    explicit GrabTextureEntry(MemLabelId label) : properties(label) {}
    ShaderPropertySheet properties;
    GrabRenderTexture* texture = nullptr;
    GrabRect rect;
    uint32_t flags = 0;   // bit 0 unnamed, bit 1 already grabbed
};

// A forward render loop's grab textures for one camera render.
class GrabTextureTable
{
public:
    void Init(MemLabelId label);
    void Clear();
    ~GrabTextureTable() { Clear(); }

    MemLabelId label = kMemShader;
    std::map<int32_t, GrabTextureEntry*> entries;
};

GrabRenderTexture* GetGrabTexture(const GrabCameraInfo& camera, int32_t name, bool unnamed, bool grabNow, bool& alreadyGrabbed);
// name -1: the unnamed "_GrabTexture".
void GrabPassNow(int32_t name, ShaderPassContext& context);
bool PrepareGrabTexture(GrabTextureTable& table, int32_t name, const GrabCameraInfo& camera);
void ApplyGrabFromTable(int32_t name, ShaderPassContext& context, GrabTextureTable& table);
// The forward render loop's table while it draws a camera (null after): grab passes applied
// meanwhile copy through it.
void SetActiveGrabTextureTable(GrabTextureTable* table);
// The passes' grab: through the active table when it holds the name, else at once.
void ApplyGrabPass(int32_t name, ShaderPassContext& context);
// The camera being rendered as grabs see it; null when none.
const GrabCameraInfo* GetCurrentGrabCamera();
// After each camera render: the textures go back to the pool.
void ReleaseGrabTextures();
// When the pool is cleared by other means: the pointers are dropped.
void ForgetGrabTextures();
int32_t GetDefaultGrabTextureName();
