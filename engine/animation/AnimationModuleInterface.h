// What other engine modules ask of the animation module without linking to it: the bone indices
// of a skinned renderer in its Animator's skeleton, and the registration of the bindings that
// animate their properties. Reached through GetAnimationModuleInterface; null while the
// animation module is not loaded.
#pragma once
#include <cstdint>
#include "engine/objects/ModuleInterfaces.h"

class Animator;
class IAnimationBinding;
struct TypeRecord;

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The position of each bone path hash in the animator's avatar skeleton; false (with an error
    // at the first miss) when one is missing or the Animator has no such skeleton.
    virtual bool MapBonesToAvatar(Animator& animator, const uint32_t* hashes, int32_t count, int16_t* indices) = 0;
    // The binding serves curves of the type under its custom binding slot.
    virtual void RegisterBinding(const TypeRecord* type, int32_t slot, const IAnimationBinding* binding) = 0;
};
