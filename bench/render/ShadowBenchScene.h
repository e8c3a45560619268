// The scene both shadow benchmarks render: a 1920 x 1080 camera at (0, 2, 0) looking down -z, a
// soft-shadowed directional light from above and 2,000 caster boxes in rows of 40 in front of it.
#pragma once
#include "engine/core/math/AABB.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/lighting/ShadowCullData.h"
#include "engine/render/shadows/ShadowMapPreparation.h"

struct ShadowBenchScene
{
    static constexpr int kCasterCount = 2000;

    ShadowCullData cull;
    LightData* light = new LightData();
    // Casters left for the benchmark to give: boxes or a node queue.
    ShadowMapRequest request;

    ShadowBenchScene()
    {
        Matrix4x4f projection, inverseProjection;
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
        Matrix4x4f::Invert(projection, inverseProjection);
        cull.cameraToWorld.SetTranslate(Vector3f(0, 2, 0));
        cull.clipToWorld = cull.cameraToWorld * inverseProjection;
        Matrix4x4f::Invert(cull.clipToWorld, cull.worldToClip);
        cull.viewportWidth = 1920.0f;
        cull.viewportHeight = 1080.0f;
        cull.cameraNear = 0.3f;
        cull.cameraFar = 1000.0f;
        light->type = kLightDirectional;
        light->shadowType = 2;
        const Vector3f forward = Normalize(Vector3f(0.2f, -1.0f, -0.3f)), right = Normalize(Cross(Vector3f(0, 1, 0), forward));
        light->localToWorld.SetPositionAndBasis(Vector3f(0, 0, 0), right, Cross(forward, right), forward);

        request.cullData = &cull;
        request.light = light;
        request.shadowRangeStart = 0.3f;
        request.receiverBounds = MinMaxAABB(Vector3f(-60, -1, -120), Vector3f(60, 1, 0));
        request.receiverBoxes.push_back(AABB(Vector3f(0, 0, -60), Vector3f(60, 1, 60)));
    }
    ~ShadowBenchScene() { light->Release(); }
    ShadowBenchScene(const ShadowBenchScene&) = delete;
    ShadowBenchScene& operator=(const ShadowBenchScene&) = delete;

    static AABB CasterBox(int i) { return AABB(Vector3f(float(i % 40) * 3.0f - 60.0f, 1.0f, -float(i / 40) * 2.4f), Vector3f(0.5f, 1, 0.5f)); }
};
