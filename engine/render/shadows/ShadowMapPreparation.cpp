#include "engine/render/shadows/ShadowMapPreparation.h"
#include "engine/core/geometry/FrustumGeometry.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/lighting/ShadowCasterCulling.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/shadows/ShadowCasterDrawing.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
int NextPowerOfTwo(int32_t x)
{
    uint32_t v = uint32_t(x) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int32_t(v + 1u);
}

bool IsEmptyBounds(const MinMaxAABB& b)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (b.m_Min.x == inf && b.m_Min.y == inf && b.m_Min.z == inf) || (b.m_Max.x == -inf && b.m_Max.y == -inf && b.m_Max.z == -inf);
}

void Encapsulate(MinMaxAABB& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetCenter() - box.GetExtent());
    bounds.Encapsulate(box.GetCenter() + box.GetExtent());
}

bool BoxInsidePlanes(const Plane planes[6], const AABB& box)
{
    const Vector3f c = box.GetCenter(), e = box.GetExtent();
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f& n = planes[i].normal;
        if (Dot(n, c) + planes[i].distance + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z < 0.0f)
            return false;
    }
    return true;
}

Matrix4x4f ResetWorldToShadow(bool reversedDepth)
{
    Matrix4x4f m;
    m.SetZero();
    m.Get(3, 3) = 1.0f;
    if (reversedDepth)
        m.Get(2, 3) = 1.0f;
    return m;
}

// Scales x, y, z by 0.5 and offsets them by 0.5: clip space to texture space.
Matrix4x4f TextureBias()
{
    Matrix4x4f b;
    b.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        b.Get(i, i) = 0.5f;
        b.Get(i, 3) = 0.5f;
    }
    return b;
}

Matrix4x4f DeviceProjection(const Matrix4x4f& projection, bool reversedDepth)
{
    Matrix4x4f p = projection;
    if (reversedDepth)
        for (int c = 0; c < 4; ++c)
            p.Get(2, c) = -p.Get(2, c);
    return p;
}

void InvalidateSplit(ShadowSplit& split)
{
    split.lightToWorld.SetIdentity();
    split.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    split.valid = false;
}

void PrepareDirectionalSplit(ShadowMapJobHeader& h, int s, const MinMaxAABB& bounds, const Vector3f& centre, float radius)
{
    ShadowSplit& split = h.splits[s];
    split.worldToShadow.SetIdentity();
    split.sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    split.sphereRadius = -1e9f;
    if (bounds.IsEmpty())
    {
        InvalidateSplit(split);
        return;
    }
    const ShadowCullData& cull = h.cullData;
    const float nearPlane = cull.cameraNear, farPlane = cull.cameraFar, shadowFar = h.shadowDistance;
    const bool stable = h.shadowProjection == 1;

    float a = 1.0f;
    Matrix4x4f inverseProjection;
    if (stable)
    {
        Matrix4x4f::Invert(h.stableProjection, inverseProjection);
        Vector4f corner = inverseProjection.MultiplyVector4(Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
        if (std::fabs(corner.w) > 1e-7f)
        {
            Vector3f c(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
            float i = SqrMagnitude(c) / (farPlane * farPlane);
            const float hh = CalculateShadowSphereOffset(cull.orthographic, cull.fieldOfView);
            a = (hh + std::sqrt(hh * hh + i * (1.0f - 2.0f * hh))) / i;
        }
    }
    const float r = (shadowFar * a - nearPlane) / (farPlane - nearPlane);
    if (r <= 1e-5f)
    {
        split.valid = false;
        return;
    }

    Vector3f frustum[8];
    CalculateFrustumCorners(stable ? inverseProjection : cull.clipToWorld, frustum);
    const float u = r * h.splitFractions[s], v = r * h.splitFractions[s + 1];
    Vector3f slice[8];
    GetFrustumSlice(frustum, u, v, slice);
    split.splitNear = nearPlane + (farPlane - nearPlane) * u;
    split.splitFar = nearPlane + (farPlane - nearPlane) * v;

    const Vector3f right = h.light->localToWorld.GetAxisX(), up = h.light->localToWorld.GetAxisY(), forward = h.light->localToWorld.GetAxisZ();
    const Vector3f origin = centre - forward * (radius * 1.2f);

    Vector3f boxMin, boxMax;
    if (stable)
    {
        Vector3f c;
        float rho;
        CalculateFrustumBoundingSphere(slice, c, rho);
        // Four coplanar corners (a slice of no depth) have no sphere and nothing to shadow.
        if (!std::isfinite(rho) || !IsFinite(c))
        {
            InvalidateSplit(split);
            return;
        }
        split.splitFar = std::min(shadowFar, rho + std::fabs(c.z));
        c = h.stableCameraToWorld.MultiplyPoint3(c);
        split.sphereCenter = c;
        split.sphereRadius = rho;
        const Vector3f rel(Dot(c - origin, right), Dot(c - origin, up), Dot(c - origin, forward));
        boxMin = rel - Vector3f(rho, rho, rho);
        boxMax = rel + Vector3f(rho, rho, rho);
    }
    else
    {
        // The slice clipped to the receiver bounds, and where each of its points' rays towards the
        // light leaves them: the part of the slice that can hold a shadowed receiver.
        dynamic_array<Vector3f> points(kMemTempJobAlloc);
        CalculateFrustumBoxHullPoints(slice, forward, h.receiverBounds, points);
        MinMaxAABB pointsBox;
        for (const Vector3f& p : points)
            pointsBox.Encapsulate(Vector3f(Dot(p - origin, right), Dot(p - origin, up), Dot(p - origin, forward)));
        if (pointsBox.IsEmpty())
        {
            InvalidateSplit(split);
            return;
        }
        boxMin = pointsBox.m_Min;
        boxMax = pointsBox.m_Max;
    }

    float w = boxMax.x - boxMin.x, hgt = boxMax.y - boxMin.y, depth = boxMax.z - boxMin.z;
    if (h.cascadeCount > 1)
    {
        w += 10.0f * w / float(h.tileWidth);
        hgt += 10.0f * hgt / float(h.tileHeight);
    }
    split.texelSizeX = w / float(h.tileWidth);
    split.texelSizeY = hgt / float(h.tileHeight);
    const Vector3f boxCentre = (boxMin + boxMax) * 0.5f;
    const Vector3f cw = origin + right * boxCentre.x + up * boxCentre.y + forward * boxCentre.z;
    const double ox = std::fmod(double(cw.x) * right.x + double(cw.y) * right.y + double(cw.z) * right.z, double(split.texelSizeX));
    const double oy = std::fmod(double(cw.x) * up.x + double(cw.y) * up.y + double(cw.z) * up.z, double(split.texelSizeY));
    const float e = depth * 0.5f;
    split.projectionNear = 0.1f * e - 10.0f * std::max(h.nearPlaneOffset, 0.0f);
    split.projectionFar = 2.3f * e;
    const Vector3f position = cw - right * float(ox) - up * float(oy) - forward * (e * 1.2f);
    split.lightToWorld.SetPositionAndBasis(position, right, up, forward);
    split.projection.SetOrtho(-w * 0.5f, w * 0.5f, -hgt * 0.5f, hgt * 0.5f, split.projectionNear, split.projectionFar);
    Matrix4x4f flipped = split.lightToWorld;
    for (int row = 0; row < 3; ++row)
        flipped.Get(row, 2) = -flipped.Get(row, 2);
    Matrix4x4f::InvertAffine(flipped, split.view);
    const Matrix4x4f p = DeviceProjection(split.projection, h.reversedDepth);
    split.viewProjection = p * split.view;
    split.worldToShadow = TextureBias() * split.viewProjection;
    split.valid = true;
}

// Conservative: the box reaches into the split's light-space rectangle.
// The split culling of the lights' caster culling: per box the splits it can reach (cascades by
// their split spheres and slices, cube faces by their frusta); a spot map has one split.
void ComputeSplitMasks(const ShadowMapJobHeader& h, const std::vector<AABB>& boxes, std::vector<uint8_t>& masks)
{
    masks.assign(boxes.size(), 1);
    std::vector<uint32_t> computed;
    if (h.lightType == kLightPoint)
    {
        Matrix4x4f projections[6];
        std::fill(std::begin(projections), std::end(projections), h.faceProjection);
        CalculatePointLightFaceMasks(computed, boxes, h.faceViews, projections);
    }
    else if (h.lightType == kLightDirectional)
    {
        // One close-fit split is fitted to the receivers: every caster may reach it.
        if (h.splitCount == 1 && h.shadowProjection == 0)
            return;
        ShadowCascade cascades[kMaxShadowCascades];
        uint32_t valid = 0;
        for (int s = 0; s < h.splitCount; ++s)
        {
            const ShadowSplit& split = h.splits[s];
            cascades[s] = ShadowCascade{split.sphereCenter, split.sphereRadius, split.splitNear, split.splitFar};
            valid |= split.valid ? 1u << s : 0u;
        }
        CalculateCascadeCasterMasks(computed, boxes, cascades, h.splitCount, h.light->localToWorld, h.cullData, kLightDirectional);
        for (uint32_t& mask : computed)
            mask &= valid;
    }
    else
        return;
    for (size_t i = 0; i < boxes.size(); ++i)
        masks[i] = uint8_t(computed[i]);
}
}  // namespace

ShadowMapJobHeader::ShadowMapJobHeader(MemLabelId label, LightData* l) : memLabel(label), light(l)
{
    if (light)
        light->AddRef();
    lightForward = Vector3f(0.0f, 0.0f, 1.0f);
    for (Matrix4x4f& m : worldToShadow)
        m.SetZero();
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    if (light)
        light->Release();
}

void ShadowMapJobHeader::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        REDER_DELETE(this, memLabel);
}

int ShadowResolutionShift(int resolutionSetting) { return std::clamp(3 - resolutionSetting, 0, 3); }

int GetShadowMapMaxSize(const ShadowDeviceCaps& caps, LightType kind, int customResolution, int shift)
{
    int deviceLimit;
    int high, low;
    switch (kind)
    {
        case kLightSpot: deviceLimit = caps.maxRenderTextureSize, high = 2048, low = 1024; break;
        case kLightDirectional:
            deviceLimit = caps.maxRenderTextureSize;
            high = shift == 0 ? 4096 : 2048;
            low = shift == 0 ? 2048 : 1024;
            break;
        case kLightPoint: deviceLimit = caps.maxCubeMapSize, high = 1024, low = 512; break;
        default: return 16384;
    }
    const int limit = std::min(deviceLimit, 16384);
    if (customResolution > 0)
        return limit;
    return std::min(caps.videoMemoryMB >= 480 ? high : low, limit);
}

int CalculateShadowMapSize(const ShadowDeviceCaps& caps, float pixelWidth, float pixelHeight, LightType kind, float screenWidth,
                           float screenHeight, int shift, int customResolution)
{
    int size;
    if (customResolution > 0)
        size = NextPowerOfTwo(customResolution);
    else if (kind == kLightDirectional)
        size = NextPowerOfTwo(int32_t(float(int32_t(std::max(pixelWidth, pixelHeight))) * 3.8f)) >> shift;
    else if (kind == kLightSpot)
        size = NextPowerOfTwo(int32_t(2.0f * std::max(screenWidth * pixelWidth, screenHeight * pixelHeight))) >> shift;
    else if (kind == kLightPoint)
        size = NextPowerOfTwo(int32_t(std::max(screenWidth * pixelWidth, screenHeight * pixelHeight))) >> shift;
    else
        return 128;
    const int minimum = kind == kLightDirectional ? 32 : 16;
    return std::max(std::min(size, GetShadowMapMaxSize(caps, kind, customResolution, shift)), minimum);
}

void CalculateShadowSplitDistances(int n, float start, float far, float cascade2Split, const Vector3f& cascade4Split,
                                   float d[kMaxShadowCascades + 1], float f[kMaxShadowCascades + 1])
{
    d[0] = start;
    d[n] = far;
    f[0] = 0.0f;
    f[n] = 1.0f;
    if (n == 4)
        f[1] = cascade4Split.x, f[2] = cascade4Split.y, f[3] = cascade4Split.z;
    else if (n == 2)
        f[1] = cascade2Split;
    for (int k = 1; k < n; ++k)
        d[k] = d[0] + (d[n] - d[0]) * f[k];
    for (int k = n; k < kMaxShadowCascades; ++k)
    {
        d[k + 1] = d[k] * 1.01f;
        f[k + 1] = f[k] * 1.01f;
    }
}

void GetCubeFaceAxes(int face, Vector3f& right, Vector3f& up, Vector3f& forward)
{
    static const float kAxes[6][9] = {
        {0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0},  {1, 0, 0, 0, 0, 1, 0, -1, 0},
        {1, 0, 0, 0, 0, -1, 0, 1, 0},   {1, 0, 0, 0, -1, 0, 0, 0, -1}, {-1, 0, 0, 0, -1, 0, 0, 0, 1},
    };
    const float* a = kAxes[face];
    right = Vector3f(a[0], a[1], a[2]);
    up = Vector3f(a[3], a[4], a[5]);
    forward = Vector3f(a[6], a[7], a[8]);
}

ShadowLightSettings GetShadowLightSettings(const LightData& light)
{
    ShadowLightSettings settings;
    settings.resolution = light.shadowResolution;
    settings.customResolution = light.shadowCustomResolution;
    settings.bias = light.shadowBias;
    settings.normalBias = light.shadowNormalBias;
    settings.nearPlane = light.shadowNearPlane;
    return settings;
}

static void PrepareShadowMapsJobFunction(void* userData) { PrepareShadowMapsJob(static_cast<ShadowMapJobHeader*>(userData)); }

ShadowMapJobHeader* PrepareShadowMaps(const ShadowMapRequest& request)
{
    if (IsEmptyBounds(request.receiverBounds) || !request.light || !request.cullData)
        return nullptr;
    const ShadowQualitySettings& q = request.quality;
    const ShadowDeviceCaps& caps = request.caps;
    const LightData& light = *request.light;
    ShadowMapJobHeader* h = REDER_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(kMemTempJobAlloc, request.light);
    h->cullData = *request.cullData;
    h->lightSettings = request.lightSettings;
    h->caps = caps;
    h->receiverBounds = request.receiverBounds;
    const int setting = request.lightSettings.resolution == -1 ? q.shadowResolution : request.lightSettings.resolution;
    h->resolutionShift = ShadowResolutionShift(setting);
    h->customResolution = request.lightSettings.customResolution;

    const ShadowCullData& cull = *request.cullData;
    const float shadowFar = std::min(cull.cameraFar, q.shadowDistance);
    int cascades = 1;
    if (light.type == kLightDirectional && !cull.orthographic)
        cascades = q.useCascadedShadowMaps ? q.shadowCascades : 1;
    if (cascades != 2 && cascades != 4)
        cascades = 1;
    h->cascadeCount = cascades;
    // The shadow range starts at the camera's near plane, where the job cuts the cascades from.
    CalculateShadowSplitDistances(cascades, cull.cameraNear, shadowFar, q.shadowCascade2Split, q.shadowCascade4Split,
                                  h->splitDistances, h->splitFractions);
    for (Vector4f& sphere : h->splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -std::numeric_limits<float>::infinity());
    for (int k = cascades; k < kMaxShadowCascades; ++k)
        h->worldToShadow[k].SetZero();
    h->shadowProjection = q.shadowProjection;
    if (q.shadowProjection == 1)
    {
        h->stableCameraToWorld = cull.cameraToWorld;
        Matrix4x4f::Invert(cull.clipToWorld, h->stableProjection);
        h->stableProjection = h->stableProjection * cull.cameraToWorld;
    }
    h->useCascadedShadowMaps = q.useCascadedShadowMaps;
    h->hasShadows = q.hasShadows;
    h->hasSoftShadows = q.hasSoftShadows;
    h->qualityShadows = q.shadows;
    h->shadowDistance = shadowFar;
    h->nearPlaneOffset = q.shadowNearPlaneOffset;

    h->casterBoxes = request.casterBoxes;
    h->receiverBoxes = request.receiverBoxes;
    h->casterNodes = request.casterNodes;
    if (h->casterNodes != nullptr)
    {
        const RenderNodeQueue& nodes = *h->casterNodes;
        h->casterBoxes.clear();
        // A caster without a draw (no shader, no caster pass, no replacement subshader) is no caster.
        for (uint32_t i = 0; i < nodes.preparedCount && i < nodes.nodes.size(); ++i)
        {
            const int32_t first = int32_t(h->casterDraws.size());
            AddShadowCasterDraws(nodes.nodes[i], i, request.replacementShader, request.replacementTag, h->casterDraws);
            if (int32_t(h->casterDraws.size()) == first)
                continue;
            h->casterRanges.push_back({int32_t(i), first, int32_t(h->casterDraws.size())});
            h->casterBoxes.push_back(nodes.nodes[i].worldBounds);
        }
    }
    else
    {
        for (size_t i = 0; i < h->casterBoxes.size(); ++i)
            h->casterRanges.push_back({int32_t(i), int32_t(i), int32_t(i + 1)});
    }
    if (h->receiverBoxes.empty() && h->casterBoxes.empty())
    {
        h->Release();
        return nullptr;
    }
    h->depthFormat = q.prefer32BitShadowMaps ? 2 : 1;

    float screenWidth = request.screenWidth[0], screenHeight = request.screenHeight[0];
    if (cull.stereo)
    {
        screenWidth = std::max(screenWidth, request.screenWidth[1]);
        screenHeight = std::max(screenHeight, request.screenHeight[1]);
    }
    const int size = CalculateShadowMapSize(caps, cull.viewportWidth, cull.viewportHeight, light.type, screenWidth, screenHeight,
                                            h->resolutionShift, h->customResolution);
    h->width = h->height = size;
    if (light.type == kLightPoint)
    {
        ShadowMapFormat format = kShadowMapFormatNone;
        if (caps.pointLightShadows)
        {
            if (caps.nativeCubeShadowMaps)
                format = kShadowMapFormatNative;
            else if (caps.colorEncodedDepth)
                format = caps.rgba8Renderable ? kShadowMapFormatARGB32 : kShadowMapFormatNone;
            else if (caps.floatRenderable[0])
                format = kShadowMapFormatRFloat;
            else if (caps.floatRenderable[1])
                format = kShadowMapFormatRGFloat;
            else if (caps.floatRenderable[2])
                format = kShadowMapFormatRHalf;
        }
        if (format == kShadowMapFormatNone)
        {
            h->Release();
            return nullptr;
        }
        h->format = format;
        h->cube = true;
    }
    else
    {
        if (cascades == 2)
            h->height = h->width / 2;
        h->format = caps.nativeShadowMaps ? kShadowMapFormatNative : kShadowMapFormatDepth;
        h->cube = false;
    }
    h->reversedDepth = caps.reversedDepth;
    h->AddRef();
    // Without a job queue (tools, tests) the job runs here instead of never.
    if (GetJobQueue() == nullptr)
        PrepareShadowMapsJobFunction(h);
    else
        ScheduleJob(h->fence, PrepareShadowMapsJobFunction, h);
    return h;
}

void PrepareShadowMapsJob(ShadowMapJobHeader* h)
{
    const LightData& light = *h->light;
    h->lightPosition = light.GetPosition();
    h->lightForward = light.GetDirection();
    h->lightType = light.type;
    h->lightRange = light.GetRangeOrArea();
    h->shadowType = light.shadowType;
    h->bias = h->lightSettings.bias;
    h->normalBias = h->lightSettings.normalBias;
    h->lightNearPlane = h->lightSettings.nearPlane;

    // Caster box i belongs to range i; directional casters in view take precedence for the bounds.
    MinMaxAABB inView, outOfView;
    for (size_t i = 0; i < h->casterBoxes.size(); ++i)
    {
        if (h->lightType == kLightDirectional && BoxInsidePlanes(h->cullData.layerCullPlanes, h->casterBoxes[i]))
            Encapsulate(inView, h->casterBoxes[i]);
        else
            Encapsulate(outOfView, h->casterBoxes[i]);
    }
    MinMaxAABB bounds = inView;
    if (bounds.IsEmpty())
    {
        bounds = outOfView;
        if (!inView.IsEmpty())
            Encapsulate(bounds, AABB((inView.m_Min + inView.m_Max) * 0.5f, (inView.m_Max - inView.m_Min) * 0.5f));
    }
    for (const AABB& box : h->receiverBoxes)
        Encapsulate(bounds, box);
    const Vector3f centre = (bounds.m_Min + bounds.m_Max) * 0.5f;
    const float radius = bounds.IsEmpty() ? 0.0f : Magnitude(bounds.m_Max - bounds.m_Min) * 0.5f;

    const Matrix4x4f reset = ResetWorldToShadow(h->reversedDepth);
    for (Matrix4x4f& m : h->worldToShadow)
        m = reset;
    const Matrix4x4f bias = TextureBias();

    if (h->casterRanges.empty() && h->receiverBoxes.empty())
    {
        h->Release();
        return;
    }
    if (h->lightType == kLightDirectional)
    {
        h->atlasColumns = h->cascadeCount == 1 ? 1 : 2;
        h->atlasRows = h->cascadeCount == 4 ? 2 : 1;
        h->tileWidth = h->width / h->atlasColumns;
        h->tileHeight = h->height / h->atlasRows;
        h->splitCount = h->cascadeCount;
        for (int s = 0; s < h->splitCount; ++s)
        {
            PrepareDirectionalSplit(*h, s, bounds, centre, radius);
            const ShadowSplit& split = h->splits[s];
            h->splitSpheres[s] = Vector4f(split.sphereCenter, split.sphereRadius * split.sphereRadius);
        }
        for (int s = 0; s < h->splitCount; ++s)
        {
            if (!h->splits[s].valid)
                continue;
            const int column = s % h->atlasColumns, row = s / h->atlasColumns;
            Matrix4x4f tile;
            tile.SetIdentity();
            tile.Get(0, 0) = 1.0f / float(h->atlasColumns);
            tile.Get(1, 1) = 1.0f / float(h->atlasRows);
            tile.Get(0, 3) = float(column) / float(h->atlasColumns);
            tile.Get(1, 3) = float(row) / float(h->atlasRows);
            h->worldToShadow[s] = tile * h->splits[s].worldToShadow;
        }
    }
    else if (h->lightType == kLightPoint)
    {
        h->splitCount = 6;
        Matrix4x4f translation;
        translation.SetTranslate(-h->lightPosition);
        for (int f = 0; f < 6; ++f)
        {
            Vector3f right, up, forward;
            GetCubeFaceAxes(f, right, up, forward);
            Matrix4x4f rotation;
            rotation.SetBasisTransposed(right, up, forward);
            h->faceViews[f] = rotation * translation;
            h->faceDirections[f] = -forward;
        }
        const float nearPlane = std::max(h->lightNearPlane, std::min(0.1f, 0.01f * h->lightRange));
        h->faceProjection.SetPerspective(90.0f, 1.0f, nearPlane, 1.01f * h->lightRange);
    }
    else
    {
        h->splitCount = 1;
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        h->spotView = flip * light.worldToLocal;
        const float nearPlane = std::max(h->lightNearPlane, std::min(0.01f * h->lightRange, 0.1f));
        h->spotProjection.SetPerspectiveCotan(light.spotCotangent, nearPlane, h->lightRange);
        h->worldToShadow[0] = bias * DeviceProjection(h->spotProjection, h->reversedDepth) * h->spotView;
    }
    ComputeSplitMasks(*h, h->casterBoxes, h->casterSplitMasks);
    if (!h->receiverBoxes.empty() && h->splitCount != 0)
    {
        ComputeSplitMasks(*h, h->receiverBoxes, h->receiverSplitMasks);
        const std::vector<uint32_t> masks(h->receiverSplitMasks.begin(), h->receiverSplitMasks.end());
        std::vector<uint32_t> receivers(h->receiverBoxes.size());
        for (size_t i = 0; i < receivers.size(); ++i)
            receivers[i] = uint32_t(i);
        SplitCastersByMask(h->receiverSplitLists, masks, receivers, h->splitCount);
    }
    h->Release();
}
