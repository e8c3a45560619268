// What an editor previews of a sequence: the properties its tracks animate or switch, gathered
// so that they can be put back once the preview ends. The player never gathers them.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class AnimationClip;
class GameObject;
class Object;
} // namespace RederEngine
namespace RederEngine::Playables
{
class PlayableDirector;
}

namespace RederEngine::Timeline
{
class IPreviewPropertySink
{
    REDER_INTERFACE(IPreviewPropertySink);
    // What is added between a push and its pop belongs to that object.
    virtual void PushActiveGameObject(Ref<GameObject> gameObject) = 0;
    virtual void PopActiveGameObject() = 0;
    virtual void AddFromClip(Ref<AnimationClip> clip) = 0;
    virtual void AddFromAssetClip(Ref<RederEngine::Object> asset, Ref<AnimationClip> clip) = 0;
    // One property of an object or component, by its stored name.
    virtual void AddFromName(Ref<RederEngine::Object> target, Ref<System::String> name) = 0;
    // Everything a component stores.
    virtual void AddFromComponent(Ref<RederEngine::Object> component) = 0;
};

// Clip assets and components that know what they change.
class IPreviewPropertySource
{
    REDER_INTERFACE(IPreviewPropertySource);
    virtual void GatherProperties(Ref<Playables::PlayableDirector> director, IPreviewPropertySink& sink) = 0;
};
} // namespace RederEngine::Timeline
