// Cross-fades the current state's motion (input 0) into the next state's (input 1) in one
// synchronized layer of a controller. Input 2 holds a pose playable that can freeze an
// interrupted cross-fade: it then moves to input 0 and stands in for the current motion until
// the next cross-fade completes.
#pragma once
#include <cstdint>
#include "engine/animation/components/AnimationMixerPlayable.h"

class AnimationBlendTreePlayable;
class AnimationPosePlayable;

class AnimationStateMachineMixerPlayable final : public AnimationMixerPlayable
{
public:
    // Two motions of leafCapacity clip inputs each and the interruption pose, at weights 1, 0, 0.
    static AnimationStateMachineMixerPlayable* Create(PlayableGraph& graph, uint32_t leafCapacity);

    // a = 1: the current motion (input 0), a = 0: the next one (input 1).
    Playable* GetMotion(int32_t a) const;
    AnimationPosePlayable* GetInterruptionPose() const;
    // The pose takes input 0, the current motion input 2; the pose captures this frame's blend
    // once asked to.
    void CaptureInterruptionPose(bool footIK, bool currentReplaced);
    // The next motion becomes the current one and the pose goes back to input 2.
    void ReleaseInterruptionPose();
    // Lays the inputs out as a restored state needs: the pose standing in exactly when active.
    void UpdateInterruption(bool poseActive, bool footIK);

    int32_t GetInterruptionPoseInput() const { return m_InterruptionPoseInput; }
    bool IsCurrentReplaced() const { return m_CurrentReplaced; }

private:
    void Reconnect(Playable* first, Playable* second, Playable* third);

    // 2 normally, 0 while the pose stands in for the current motion.
    int32_t m_InterruptionPoseInput = 2;
    bool m_CurrentReplaced = false;
};
