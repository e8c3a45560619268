// Makes the animator controller assets of the description: the constant compiled from its
// controller statements, the clips its states name (earlier assets of the bundle) with their
// muscle clips built now, so the player binds them as stored.
#pragma once
#include <string>
#include "tools/bundle/BundleDescription.h"
#include "tools/bundle/ObjectBuilder.h"

class AnimationClip;
class Object;

// The stored muscle clip of a clip that plays in Animators: it spans the curves, and loops when
// asked.
void BuildStoredMuscleClip(AnimationClip& clip, bool loop);

// Null with a message when a clip is not an earlier AnimationClip asset or the description does
// not hold.
Object* MakeAnimatorControllerAsset(const BundleAsset& asset, BuildContext& context, std::string& error);
