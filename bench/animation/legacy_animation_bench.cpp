// One update of a legacy Animation blending 8 playing states over 50 animated bones (a chain of
// child transforms, one position and one rotation curve each per clip): the states advance, the
// weights are computed per layer and every bone's position and rotation are blended and written.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "bench/animation/AnimationBenchObjects.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"

namespace
{
constexpr int kStates = 8;
constexpr int kBones = 50;

void RegisterLegacyClasses()
{
    Motion::RegisterClass("Animation");
    AnimationClip::RegisterClass("Animation");
    Animation::RegisterClass("Animation");
}

AnimationClip* MakeClip(int index, const std::vector<std::string>& paths)
{
    AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
    clip->SetName(("clip" + std::to_string(index)).c_str());
    clip->SetLegacy(true);
    clip->SetWrapMode(kWrapModeLoop);
    for (const std::string& path : paths)
    {
        AnimationCurveVec3 position;
        AnimationCurveQuat rotation;
        for (int k = 0; k <= 4; ++k)
        {
            const float t = float(k) * 0.5f;
            position.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(float(index), t, 0.0f)));
            rotation.AddKey(KeyframeTpl<Quaternionf>(t, Normalize(Quaternionf(0.0f, 0.1f * float(k + index), 0.0f, 1.0f))));
        }
        position.SetLinearTangents();
        clip->AddPositionCurve(position, path.c_str());
        clip->AddRotationCurve(rotation, path.c_str());
    }
    clip->ClipWasModified(false);
    return clip;
}

void BM_LegacyAnimationUpdate(benchmark::State& state)
{
    InitializeSynchronousJobQueues();
    StartAnimationBenchObjectModel(&RegisterLegacyClasses);
    InitializeLegacyAnimationModule();
    GameObject* root = CreateGameObject("Root", {"Transform"});
    std::vector<std::string> paths;
    std::string path;
    Transform* parent = root->QueryComponent<Transform>();
    for (int b = 0; b < kBones; ++b)
    {
        const std::string name = "Bone" + std::to_string(b);
        GameObject* bone = CreateGameObject(name.c_str(), {"Transform"});
        bone->QueryComponent<Transform>()->SetParent(parent, false);
        parent = bone->QueryComponent<Transform>();
        path += (path.empty() ? "" : "/") + name;
        paths.push_back(path);
    }
    Animation* animation = static_cast<Animation*>(AddComponentUnchecked(*root, TypeOf<Animation>()));
    for (int s = 0; s < kStates; ++s)
        animation->AddClip(*MakeClip(s, paths));
    animation->EnsureStates();
    for (int s = 0; s < kStates; ++s)
    {
        AnimationState& playing = *animation->GetStateAtIndex(s);
        playing.SetEnabled(true);
        playing.m_Weight = 1.0f / float(s + 1);
        playing.m_Layer = s % 2;
        playing.m_LastGlobalTime = 0.0;
    }
    double time = 0.0;
    for (auto _ : state)
    {
        time += 1.0 / 60.0;
        animation->UpdateAnimation(time);
    }
    state.counters["bound"] = double(animation->GetBoundCurves().size());
    DestroyObjectHighLevel(root);
    CleanupLegacyAnimationModule();
    DestroyGenericAnimationBindingCache();
    ShutdownJobQueues();
}
BENCHMARK(BM_LegacyAnimationUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
