#include "tools/bundle/ControllerAssetBuilder.h"

#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/MuscleClipBuilder.h"
#include "engine/objects/ObjectRegistry.h"

void BuildStoredMuscleClip(AnimationClip& clip, bool loop)
{
    // The tool runs without the animation module, whose start-up installs the builder.
    InstallMuscleClipBuilder();
    AnimationClipSettings& settings = clip.GetSettings();
    clip.InvalidateRange();
    const std::pair<float, float> range = clip.GetRange();
    settings.startTime = range.first;
    settings.stopTime = range.second;
    settings.loopTime = loop;
    clip.GenerateMuscleClip();
}

Object* MakeAnimatorControllerAsset(const BundleAsset& asset, BuildContext& context, std::string& error)
{
    AnimationClipList clips(kMemAnimation);
    ControllerDescription description = asset.controller;
    for (size_t index = 0; index < asset.controllerClips.size(); ++index)
    {
        const std::string& name = asset.controllerClips[index];
        auto found = context.assets.find(name);
        AnimationClip* clip = found != context.assets.end() ? dynamic_cast<AnimationClip*>(found->second) : nullptr;
        if (clip == nullptr)
            return error = "controller " + asset.name + ": no AnimationClip asset '" + name + "' before it", nullptr;
        if (clip->IsLegacy())
            return error = "controller " + asset.name + ": the clip '" + name + "' is legacy (m_Legacy=false plays in controllers)", nullptr;
        // The clip loops when a state says so.
        bool loop = false;
        for (const ControllerStateDescription& state : description.layers.front().states)
            loop |= state.loop && state.clip == int32_t(index);
        BuildStoredMuscleClip(*clip, loop);
        clips.push_back(PPtr<AnimationClip>(clip));
    }
    std::string reason;
    if (!CheckControllerDescription(description, uint32_t(clips.size()), &reason))
        return error = "controller " + asset.name + ": " + reason, nullptr;
    AnimatorController* controller = NewObject<AnimatorController>(kMemAnimation);
    controller->ResetToDefaults();
    controller->SetFromDescription(description, clips);
    return controller;
}
