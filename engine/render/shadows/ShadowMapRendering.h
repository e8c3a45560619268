// Turning a prepared shadow map header into draws: the order of clears, light events, split
// views, viewports and biases, through a small device-side interface the render loop supplies.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/shadows/ShadowMapPreparation.h"
#include "engine/shaders/ShaderKeywords.h"

enum ShadowLightEvent : int
{
    kShadowEventBeforeShadowMap = 0,
    kShadowEventAfterShadowMap = 1,
    kShadowEventBeforeScreenspaceMask = 2,
    kShadowEventAfterScreenspaceMask = 3,
    kShadowEventBeforeShadowPass = 4,
    kShadowEventAfterShadowPass = 5,
};

inline constexpr uint32_t kShadowPassMaskAllFaces = 63;
inline constexpr uint32_t kShadowPassMaskAllCascades = 960;
inline constexpr uint32_t kShadowPassMaskSpot = 1024;

struct ShadowRect
{
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ShadowRect&, const ShadowRect&) = default;
};

// The device work RenderShadowMap asks for; the render loop implements it on its device, tests record it.
class ShadowMapRenderSink
{
public:
    virtual ~ShadowMapRenderSink() = default;
    // face -1: the whole texture.
    virtual void Activate(int face) = 0;
    // Colour (1, 1, 1, 1), depth 1, stencil 0.
    virtual void Clear() = 0;
    virtual void FireLightEvent(ShadowLightEvent event, uint32_t passMask) = 0;
    virtual void SetProjection(const Matrix4x4f& projection) = 0;
    virtual void SetView(const Matrix4x4f& view) = 0;
    virtual void SetViewport(const ShadowRect& rect) = 0;
    virtual void SetScissor(const ShadowRect* rect) = 0;  // null: off
    virtual bool GetInvertBackFaces() const = 0;
    virtual void SetInvertBackFaces(bool invert) = 0;
    virtual void SetBuiltinVector(const char* name, const Vector4f& value) = 0;
    // Billboards face a split's view (point faces: the light position) between an open and a
    // close, which puts the camera's billboard values back.
    virtual void OpenBillboardScope() = 0;
    virtual void SetBillboardView(const Matrix4x4f& view, bool facePosition, const Vector3f& position) = 0;
    virtual void CloseBillboardScope() = 0;
    // Clip planes follow the projection and view just set.
    virtual void RefreshClipPlanes() = 0;
    virtual void RunChunks(int split, int chunkCount) = 0;
};

struct ShadowRenderCaps
{
    int rendererKind = 0;
    int deviceJobCount = 1;
    bool forceFilteredShadowMaps = false;
    bool noSoftShadows = false;
    bool shaderCapBit7 = false;
};

uint32_t ShadowPassMask(LightType kind, int split);
uint32_t ShadowFullPassMask(LightType kind);
// The depth format the texture really gets: the header's only on renderer kinds 2, 13, 18, 22, 23.
int ShadowMapDepthFormat(int headerDepthFormat, int rendererKind);
int ShadowMapChunkCount(int deviceJobCount, int rangeCount);
bool ShadowMapUsesComparisonFiltering(const ShadowMapJobHeader& header, const ShadowRenderCaps& caps);
// "reder_LightShadowBias" of a spot light and of one directional cascade.
Vector4f SpotLightShadowBias(float bias, bool reversedDepth, bool clipDepthMinusOneToOne);
Vector4f CascadeLightShadowBias(const ShadowMapJobHeader& header, const ShadowSplit& split, const ShadowRenderCaps& caps);

// Built-in keyword positions of the shadow keywords.
enum ShadowKeyword : ShaderKeyword
{
    kKeywordShadowsDepth = 5,
    kKeywordShadowsScreen = 6,
    kKeywordShadowsCube = 7,
    kKeywordShadowsSoft = 8,
    kKeywordShadowsSplitSpheres = 9,
    kKeywordShadowsSingleCascade = 10,
};

// "SHADOWS_CUBE_DEPTH", on beside "SHADOWS_CUBE" when a point light's map is a native depth cube
// that receivers compare through a cube shadow sampler; off, they read a distance cube.
ShaderKeyword CubeDepthShadowKeyword();
// Both leave "SHADOWS_CUBE_DEPTH" off.
void SetShadowKeywords(ShaderKeywordSet& keywords, LightType kind, int shadowType, int shadowProjection, bool screenSpace, bool softAllowed);
void ClearShadowKeywords(ShaderKeywordSet& keywords);
// "reder_ShadowCascadeScales": (1, L0 / L1, L0 / L2, L0 / L3), Lk the length of W_k's first column.
Vector4f ShadowCascadeScales(const Matrix4x4f worldToShadow[kMaxShadowCascades]);
void SetSingleCascadeKeyword(ShaderKeywordSet& keywords, int cascadeCount);

struct ShadowSupport
{
    bool hasShadows = true;      // the build's
    bool hasSoftShadows = true;  // the build's
    bool deviceShadows = true;   // the three device flags that together allow shadows
    bool noSoftShadows = false;  // the device flag that rules them out
    int qualityShadows = 2;
    float shadowDistance = 50.0f;
};
bool ShadowsEnabled(const ShadowSupport& support, bool requirePositiveDistance);
bool SoftShadowsEnabled(const ShadowSupport& support);

// Waits for the header's job and issues every split's work to the sink.
void RenderShadowMap(ShadowMapJobHeader& header, const ShadowRenderCaps& caps, ShadowMapRenderSink& sink);
