// Builds a controller constant from a plain description: parameters, and per layer one state
// machine whose states each play one clip (or none), with transitions carrying conditions, exit
// time and duration. Names become IDs by CRC-32, as scripts hash them; a state's path and full
// path are "Layer.State". The records are carved from the given allocator.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/animation/runtime/ControllerConstant.h"

struct ControllerConditionDescription
{
    uint32_t mode = 1; // 1 if, 2 if-not, 3 greater, 4 less, 6 equals, 7 not-equal
    std::string parameter;
    float threshold = 0.0f;
};

struct ControllerTransitionDescription
{
    int32_t from = -1; // -1: any state
    uint32_t to = 0;
    float duration = 0.0f;
    float offset = 0.0f;
    float exitTime = 0.0f;
    bool hasExitTime = false;
    bool fixedDuration = false;
    bool canTransitionToSelf = false;
    int32_t interruptionSource = 0;
    std::vector<ControllerConditionDescription> conditions;
};

struct ControllerStateDescription
{
    std::string name;
    int32_t clip = -1; // index in the controller's clip list
    // Instead of one clip: a 1D blend of these clips at these ascending thresholds of a float
    // parameter.
    std::vector<int32_t> blendClips{};
    std::vector<float> blendThresholds{};
    std::string blendParameter{};
    float speed = 1.0f;
    bool loop = false;
    bool writeDefaults = true;
    bool mirror = false;
    bool ikOnFeet = true;
    std::string tag{};
    // A float parameter that gives the state's normalized time; empty: the time runs.
    std::string timeParameter{};
};

struct ControllerLayerDescription
{
    std::string name = "Base Layer";
    uint32_t defaultState = 0;
    float weight = 1.0f;
    bool additive = false;
    // Transform paths the layer alone animates; empty: every path.
    std::vector<std::string> maskPaths{};
    std::vector<ControllerStateDescription> states;
    std::vector<ControllerTransitionDescription> transitions;
};

struct ControllerParameterDescription
{
    std::string name;
    uint32_t kind = kValueFloat; // 1 float, 3 int, 4 bool, 9 trigger
    float defaultValue = 0.0f;
};

struct ControllerDescription
{
    std::vector<ControllerParameterDescription> parameters;
    std::vector<ControllerLayerDescription> layers;
};

uint32_t ControllerNameHash(const std::string& name);
// False with a reason when a state, clip or parameter named by the description does not exist.
bool CheckControllerDescription(const ControllerDescription& description, uint32_t clipCount, std::string* reason);
ControllerConstant* BuildControllerConstant(const ControllerDescription& description, RuntimeBaseAllocator& allocator);
