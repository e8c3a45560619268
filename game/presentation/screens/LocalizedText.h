// Components that show the localisation text of a key: LocalizedText on a screen-space UI text,
// LocalizedTextMesh on a world text mesh. A key the current language lacks shows the empty text.
// InterfaceReference holds an engine object that must be a condition source and hands it out as
// one.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "packages/ui-toolkit/core/Text.h"

namespace RederEngine
{
class TextMesh;
}

class LocalizedText final : public RederEngine::UI::Text
{
    REDER_CLASS(LocalizedText, RederEngine::UI::Text);

    void ctor();
    void Start() override;
    Ref<System::String> get_Key() { return key; }
    // Looks the text up again also when the key is unchanged.
    void SetKey(Ref<System::String> value);
    void Refresh();

    Ref<System::String> key;
};

class LocalizedTextMesh final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LocalizedTextMesh, RederEngine::MonoBehaviour);

    void ctor() { key = System::String::get_Empty(); }
    void Start() { Refresh(); }
    Ref<System::String> get_Key() { return key; }
    // The stored key changes nothing, whatever the mesh shows.
    void set_Key(Ref<System::String> value);
    // Without a live text mesh nothing is looked up.
    void Refresh();

    Ref<RederEngine::TextMesh> textMesh;
    Ref<System::String> key;
};

class InterfaceReference final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(InterfaceReference, RederEngine::MonoBehaviour);

    // System.InvalidCastException when target is not a condition source (value is kept).
    void Awake();
    Ref<IConditionSource> get_Value() { return value; }
    // A source that is no engine object leaves target empty.
    void set_Value(Ref<IConditionSource> v);

    Ref<RederEngine::Object> target;
    Ref<IConditionSource> value;
};
