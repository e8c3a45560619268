#include "tools/bundle/ControllerLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "tools/bundle/FieldValue.h"

// Rules of the compiler: one layer ("Base Layer") whose state machine holds the states in the
// order they are written; the first state, or the one marked default, is where it starts. A
// state plays one clip (added to the controller's clip list on first use), a 1D blend of clips
// over a float parameter, or nothing. Transition
// conditions all have to hold; without exit time and without conditions a transition never
// fires, as in the engine. Durations are fractions of the source state unless "fixed" makes them
// seconds. A state marked "loop" makes its clip loop. Parameters and states are named before they
// are used.
namespace controller_lines
{
std::string QuotedName(const std::string& word)
{
    return "'" + word + "'";
}

bool ReadFloat(const std::string& text, float& value)
{
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(value);
}

BundleAsset* FindController(BundleDescription& description, const std::string& name)
{
    for (BundleAsset& asset : description.assets)
        if (asset.kind == BundleAsset::kAnimatorController && asset.name == name)
            return &asset;
    return nullptr;
}

int32_t FindState(const ControllerLayerDescription& layer, const std::string& name)
{
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name)
            return int32_t(i);
    return -1;
}

bool HasParameter(const ControllerDescription& controller, const std::string& name)
{
    return std::any_of(controller.parameters.begin(), controller.parameters.end(),
                       [&](const ControllerParameterDescription& parameter) { return parameter.name == name; });
}

bool ParseParameter(const std::vector<std::string>& words, BundleAsset& asset, std::string& error)
{
    static const std::pair<const char*, uint32_t> kKinds[] = {{"float", kValueFloat}, {"int", kValueInt}, {"bool", kValueBool}, {"trigger", kValueTrigger}};
    if (words.size() < 4 || words.size() > 5)
        return error = "controller-parameter expects 'NAME PARAM float|int|bool|trigger [DEFAULT]'", false;
    ControllerParameterDescription parameter;
    parameter.name = Unquote(words[2]);
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const auto& entry) { return words[3] == entry.first; });
    if (kind == std::end(kKinds))
        return error = "controller-parameter: " + QuotedName(words[3]) + " is not float, int, bool or trigger", false;
    parameter.kind = kind->second;
    if (words.size() == 5)
    {
        if (words[4] == "true" || words[4] == "false")
            parameter.defaultValue = words[4] == "true" ? 1.0f : 0.0f;
        else if (!ReadFloat(words[4], parameter.defaultValue))
            return error = "controller-parameter: " + QuotedName(words[4]) + " is not a number", false;
    }
    if (HasParameter(asset.controller, parameter.name))
        return error = "controller-parameter: " + QuotedName(parameter.name) + " is named twice", false;
    asset.controller.parameters.push_back(parameter);
    return true;
}

int32_t ClipIndex(BundleAsset& asset, const std::string& clip)
{
    const auto known = std::find(asset.controllerClips.begin(), asset.controllerClips.end(), clip);
    if (known != asset.controllerClips.end())
        return int32_t(known - asset.controllerClips.begin());
    asset.controllerClips.push_back(clip);
    return int32_t(asset.controllerClips.size() - 1);
}

// "blend PARAM CLIP@THRESHOLD ...": a 1D blend tree over a float parameter, the thresholds rising.
bool ParseBlend(const std::vector<std::string>& words, size_t& i, BundleAsset& asset, ControllerStateDescription& state, std::string& error)
{
    if (i + 1 >= words.size())
        return error = "controller-state: blend expects 'PARAM CLIP@THRESHOLD ...'", false;
    state.blendParameter = Unquote(words[++i]);
    const auto parameter = std::find_if(asset.controller.parameters.begin(), asset.controller.parameters.end(),
                                        [&](const ControllerParameterDescription& known) { return known.name == state.blendParameter; });
    if (parameter == asset.controller.parameters.end())
        return error = "controller-state: no parameter " + QuotedName(state.blendParameter), false;
    if (parameter->kind != kValueFloat)
        return error = "controller-state: the blend parameter " + QuotedName(state.blendParameter) + " is not a float", false;
    while (i + 1 < words.size() && words[i + 1].find('@') != std::string::npos)
    {
        const std::string& child = words[++i];
        const size_t at = child.rfind('@');
        float threshold = 0.0f;
        if (at == 0 || !ReadFloat(child.substr(at + 1), threshold))
            return error = "controller-state: the blend child " + QuotedName(child) + " is not CLIP@THRESHOLD", false;
        if (!state.blendThresholds.empty() && !(threshold > state.blendThresholds.back()))
            return error = "controller-state: blend thresholds must rise (" + QuotedName(child) + ")", false;
        state.blendClips.push_back(ClipIndex(asset, Unquote(child.substr(0, at))));
        state.blendThresholds.push_back(threshold);
    }
    if (state.blendClips.empty())
        return error = "controller-state: blend over " + QuotedName(state.blendParameter) + " names no CLIP@THRESHOLD", false;
    return true;
}

bool ParseState(const std::vector<std::string>& words, BundleAsset& asset, std::string& error)
{
    if (words.size() < 3)
        return error = "controller-state expects 'NAME STATE [clip CLIP | blend PARAM CLIP@T ...] [speed S] [default] [no-write-defaults]'", false;
    ControllerLayerDescription& layer = asset.controller.layers.front();
    ControllerStateDescription state;
    state.name = Unquote(words[2]);
    if (FindState(layer, state.name) >= 0)
        return error = "controller-state: " + QuotedName(state.name) + " is named twice", false;
    bool isDefault = false;
    for (size_t i = 3; i < words.size(); ++i)
    {
        if ((words[i] == "clip" || words[i] == "blend") && (state.clip >= 0 || !state.blendClips.empty()))
            return error = "controller-state: " + QuotedName(state.name) + " plays one clip or one blend", false;
        if (words[i] == "clip" && i + 1 < words.size())
            state.clip = ClipIndex(asset, Unquote(words[++i]));
        else if (words[i] == "blend")
        {
            if (!ParseBlend(words, i, asset, state, error))
                return false;
        }
        else if (words[i] == "speed" && i + 1 < words.size())
        {
            if (!ReadFloat(words[++i], state.speed))
                return error = "controller-state: the speed " + QuotedName(words[i]) + " is not a number", false;
        }
        else if (words[i] == "default")
            isDefault = true;
        else if (words[i] == "loop")
            state.loop = true;
        else if (words[i] == "no-write-defaults")
            state.writeDefaults = false;
        else
            return error = "controller-state: unexpected " + QuotedName(words[i]), false;
    }
    if (isDefault)
        layer.defaultState = uint32_t(layer.states.size());
    layer.states.push_back(state);
    return true;
}

bool ParseTransition(const std::vector<std::string>& words, BundleAsset& asset, std::string& error)
{
    static const std::pair<const char*, uint32_t> kModes[] = {{"if", 1}, {"if-not", 2}, {"greater", 3}, {"less", 4}, {"equals", 6}, {"not-equal", 7}};
    if (words.size() < 5 || words[3] != "->")
        return error = "controller-transition expects 'NAME FROM|any -> TO [conditions] [exit T] [duration D] [offset O] [fixed] [self]'", false;
    ControllerLayerDescription& layer = asset.controller.layers.front();
    ControllerTransitionDescription transition;
    const std::string from = Unquote(words[2]), to = Unquote(words[4]);
    transition.from = from == "any" ? -1 : FindState(layer, from);
    const int32_t destination = FindState(layer, to);
    if ((from != "any" && transition.from < 0) || destination < 0)
        return error = "controller-transition: no state " + QuotedName(destination < 0 ? to : from) + " (states are named before their transitions)", false;
    transition.to = uint32_t(destination);
    for (size_t i = 5; i < words.size(); ++i)
    {
        const auto mode = std::find_if(std::begin(kModes), std::end(kModes), [&](const auto& entry) { return words[i] == entry.first; });
        if (mode != std::end(kModes))
        {
            const bool threshold = mode->second > 2;
            if (i + 1 >= words.size())
                return error = "controller-transition: " + words[i] + " needs a parameter" + (threshold ? " and a value" : ""), false;
            ControllerConditionDescription condition;
            condition.mode = mode->second;
            condition.parameter = Unquote(words[++i]);
            if (!HasParameter(asset.controller, condition.parameter))
                return error = "controller-transition: no parameter " + QuotedName(condition.parameter), false;
            if (threshold && (i + 1 >= words.size() || !ReadFloat(words[++i], condition.threshold)))
                return error = "controller-transition: " + std::string(mode->first) + " needs a number after the parameter", false;
            transition.conditions.push_back(condition);
            continue;
        }
        float* number = words[i] == "exit" ? &transition.exitTime : words[i] == "duration" ? &transition.duration : words[i] == "offset" ? &transition.offset : nullptr;
        if (number != nullptr)
        {
            if (i + 1 >= words.size() || !ReadFloat(words[i + 1], *number))
                return error = "controller-transition: " + words[i] + " needs a number", false;
            transition.hasExitTime |= words[i] == "exit";
            ++i;
        }
        else if (words[i] == "fixed")
            transition.fixedDuration = true;
        else if (words[i] == "self")
            transition.canTransitionToSelf = true;
        else
            return error = "controller-transition: unexpected " + QuotedName(words[i]), false;
    }
    layer.transitions.push_back(transition);
    return true;
}
} // namespace controller_lines

using namespace controller_lines;

bool IsControllerStatement(const std::string& keyword)
{
    return keyword == "controller" || keyword == "controller-parameter" || keyword == "controller-state" || keyword == "controller-transition";
}

bool ParseControllerStatement(const std::vector<std::string>& words, const SourceLine& where, BundleDescription& description, std::string& error)
{
    if (words.size() < 2)
        return error = words[0] + " expects a controller name", false;
    const std::string name = Unquote(words[1]);
    if (words[0] == "controller")
    {
        if (words.size() != 2)
            return error = "controller expects 'NAME'", false;
        for (const BundleAsset& other : description.assets)
            if (other.name == name)
                return error = "duplicate asset name " + QuotedName(name) + " (first at " + other.where.Where() + ")", false;
        BundleAsset asset;
        asset.where = where;
        asset.kind = BundleAsset::kAnimatorController;
        asset.name = name;
        asset.controller.layers.emplace_back();
        description.assets.push_back(std::move(asset));
        return true;
    }
    BundleAsset* asset = FindController(description, name);
    if (asset == nullptr)
        return error = words[0] + ": no controller " + QuotedName(name) + " (write 'controller " + name + "' first)", false;
    if (words[0] == "controller-parameter")
        return ParseParameter(words, *asset, error);
    if (words[0] == "controller-state")
        return ParseState(words, *asset, error);
    return ParseTransition(words, *asset, error);
}
