// ObjectiveListPanel: the menu's companion list of objectives. Each row shows one objective with
// its definition's icon, tinted by the thresholds its value has reached, and the definition's
// text filled with the objective's numbers.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/presentation/settings/ListedObjective.h"

namespace RederEngine
{
class Sprite;
namespace UI
{
class Image;
class Text;
} // namespace UI
} // namespace RederEngine

// How an objective shows. The format's {0}, {1} and {2} are the value, the target and the third
// number.
class ObjectiveDefinition final : public System::Object
{
    REDER_CLASS(ObjectiveDefinition, System::Object);
    static constexpr const char* kDefaultFormat = "{0} / {1}";
    int32_t key;
    Ref<RederEngine::Sprite> icon;
    // A disabled definition does not show its first threshold.
    bool enabled;
    float firstThreshold;
    float secondThreshold;
    Ref<System::String> format;
};

// The objective definitions of the game's data, by key.
class ObjectiveDefinitions final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ObjectiveDefinitions, RederEngine::ScriptableObject);
    // The first definition of the key, or null.
    Ref<ObjectiveDefinition> Find(int32_t key);
    Ref<System::Array<ObjectiveDefinition>> definitions;
};

class ObjectiveListRow final : public System::Object
{
    REDER_CLASS(ObjectiveListRow, System::Object);
    Ref<RederEngine::UI::Image> image;
    Ref<RederEngine::UI::Text> text;
};

class ObjectiveListPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ObjectiveListPanel, RederEngine::MonoBehaviour);
    using ObjectiveList = System::Collections::Generic::List<ListedObjective>;

    // The list's first objective is not shown: row i shows objective i + 1.
    void Show(bool shown, Ref<ObjectiveList> list, Ref<ObjectiveDefinitions> store);
    void FillRow(int32_t i);

    Ref<System::Array<ObjectiveListRow>> rows;
    Ref<ObjectiveList> objectives;
    Ref<ObjectiveDefinitions> definitions;
};
