// World collisions of one system of 10,000 particles over a floor, one collision step a frame,
// at quality 0 (a ray per particle) and 1 (the frame's 256 rays, the rest from the voxel cache),
// against a fake 3D query whose every ray costs the same fixed work: rays and ms per frame.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "engine/particles/CollisionModule.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/ParticleSystemState.h"
#include "engine/objects/IPhysics.h"

namespace
{
constexpr size_t kCollidingParticles = 10000;
constexpr int64_t kFrameBudget = 256;
constexpr int kWorkPerRay = 64;

// The floor y = 0 behind a fixed cost per ray.
class FixedCostRaycast : public IRaycast
{
public:
    void CollideParticles(int32_t, const float*, std::vector<ParticleLaneGroup>& groups, int32_t particleCount, const ParticleCollisionParameters&,
                          std::vector<ParticleCollisionRecord>& collisions, std::vector<ParticleForceRecord>&) override
    {
        for (int32_t i = 0; i < particleCount; ++i)
        {
            const ParticleLaneGroup& group = groups[size_t(i) / 4];
            const Vector3f start = group.start[i % 4], end = group.end[i % 4];
            float work = start.x;
            for (int k = 0; k < kWorkPerRay; ++k)
                work = std::sqrt(work * work + 1.0f);
            benchmark::DoNotOptimize(work);
            ++rays;
            const float radius = group.radius[i % 4];
            if (start.y < radius || end.y > radius)
                continue;
            const float t = (start.y - radius) / (start.y - end.y);
            collisions.push_back(ParticleCollisionRecord{i, start, Normalize(end - start), Vector3f(0, 1, 0), start + (end - start) * t, 7, 7});
        }
    }
    void ApplyParticleForces(const std::vector<ParticleForceRecord>&) override {}
    void TestParticlesAgainstColliders(std::vector<ParticleLaneGroup>&, Collider* const*, size_t) override {}
    bool Raycast(int32_t, const Vector3f&, const Vector3f&, int32_t, int32_t, RaycastHit&, float) override { return false; }
    void RaycastAll(int32_t, const Vector3f&, const Vector3f&, int32_t, int32_t, std::vector<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    int64_t rays = 0;
};

// Particles of size 0.1 over a 10 × 10 area, 0.02..0.22 above the floor, falling at 1 to 3.
void PlaceOverFloor(ParticleSystemParticles& particles)
{
    particles.Resize(kCollidingParticles);
    for (size_t i = 0; i < kCollidingParticles; ++i)
    {
        const float position[3] = {float(i % 100) * 0.1f, 0.02f + float(i % 11) * 0.02f, float(i / 100) * 0.1f};
        for (int c = 0; c < 3; ++c)
        {
            particles.position[c][i] = position[c];
            particles.velocity[c][i] = c == 1 ? -1.0f - float(i % 3) : 0.0f;
            particles.animatedVelocity[c][i] = 0.0f;
        }
        particles.size[0][i] = 0.1f;
        particles.agePercent[i] = 10.0f;
        particles.invStartLifetime[i] = 1.0f;
    }
}

void BM_ParticleWorldCollisions(benchmark::State& state)
{
    FixedCostRaycast physics;
    ParticleCollisionWorld world;
    world.raycast = &physics;
    CollisionModule collision(kMemParticles);
    collision.enabled = true;
    collision.type = 1;
    collision.quality = int32_t(state.range(0));
    ParticleSystemParticles particles(kMemParticles);
    PlaceOverFloor(particles);
    ParticleSystemReadOnlyState settings(kMemParticles);
    settings.moveWithTransform = kSimulationSpaceWorld;
    ParticleSystemState systemState;
    dynamic_array<ParticleCollisionPlane> planes(kMemParticles);
    const std::vector<float> heights(particles.position[1].begin(), particles.position[1].end());
    int64_t frames = 0;
    for (auto _ : state)
    {
        collision.PreparePlanes(planes);
        systemState.rayBudget = kFrameBudget;
        collision.Update(planes, world, settings, systemState, particles, 0, kCollidingParticles, 1.0f / 30.0f, nullptr, nullptr);
        // Bounced particles fall again from where they were, so every frame sees the same traffic.
        for (size_t i = 0; i < kCollidingParticles; ++i)
        {
            particles.position[1][i] = heights[i];
            particles.velocity[1][i] = -std::fabs(particles.velocity[1][i]);
        }
        ++frames;
    }
    state.counters["rays"] = benchmark::Counter(double(physics.rays) / double(frames));
    state.counters["particles"] = double(kCollidingParticles);
}
} // namespace

BENCHMARK(BM_ParticleWorldCollisions)->ArgName("quality")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
