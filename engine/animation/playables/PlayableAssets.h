// The bridge from the director to script PlayableAssets, and the exposed-reference lookup of its
// reference resolver.
#pragma once
#include <cstdint>
#include "engine/animation/playables/PlayableHandles.h"
#include "engine/core/containers/DynamicArray.h"

class Object;
class GameObject;

// The object exists and is a script object whose managed class derives from PlayableAsset.
bool IsPlayableAsset(int32_t instanceID);
// False (and logged when the entry point is missing) unless the asset answered a duration.
bool GetPlayableAssetDuration(int32_t instanceID, double& duration);
// The playable the asset creates in the graph; the null handle on any failure.
HPlayable CreatePlayableFromAsset(int32_t instanceID, const HPlayableGraph& graph, GameObject* owner);

// {property-name id, instance ID} pairs sorted by id.
struct ExposedReference
{
    int32_t id;
    int32_t instanceID;
};
// The object of the pair with that id (found set), else null with found cleared.
Object* FindExposedReference(const dynamic_array<ExposedReference>& table, int32_t id, bool& found);
