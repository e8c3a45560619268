// What skinned-mesh rendering asks of the animation module: the Animator that drives a renderer's
// bones, the bones' places in its avatar skeleton, and the skin matrices of those bones from the
// skeleton's pose (the default pose under the Animator's Transform while no evaluated one is
// kept). Installed while the animation module is loaded.
#pragma once
#include "engine/gfx/GfxDeviceTypes.h" // the renderer header names GfxBuffer without declaring it
#include "engine/render/skinning/SkinnedMeshRenderer.h"

class AnimatorSkinning final : public ISkinnedMeshAnimation
{
public:
    void* FindAnimator(GameObject& gameObject, GameObject*& animatorObject) override;
    bool GetSkeletonIndex(void* animator, uint32_t hash, uint16_t& index) override;
    bool GetSkeletonIndices(void* animator, const uint32_t* hashes, int count, uint16_t* out) override;
    // The Animator's passes wait for their own jobs, so nothing is pending when rendering asks.
    JobFence GetAnimatorFence(void*) override { return JobFence(); }
    // The skinning job's fence, which the Animator waits for before it changes its pose.
    void SetAnimatorFence(void* animator, const JobFence& fence) override;
    void AnimatorSkinningJob(const SkinMatricesRequest& request) override;
    void RegisterEvents(void* animator, SkinnedMeshRenderer& renderer) override;
    void UnregisterEvents(void* animator, SkinnedMeshRenderer& renderer) override;
};

void InstallAnimatorSkinning();
void UninstallAnimatorSkinning();
