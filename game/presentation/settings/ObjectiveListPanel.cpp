#include "game/presentation/settings/ObjectiveListPanel.h"
#include "game/presentation/settings/ListedObjective.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"

using RederEngine::Object;

Ref<ObjectiveDefinition> ObjectiveDefinitions::Find(int32_t key)
{
    for (int32_t i = 0; definitions && i < definitions->get_Length(); ++i)
        if ((*definitions)[i] && (*definitions)[i]->key == key)
            return (*definitions)[i];
    return nullptr;
}

void ObjectiveListPanel::Show(bool shown, Ref<ObjectiveList> list, Ref<ObjectiveDefinitions> store)
{
    get_gameObject()->SetActive(shown);
    if (!shown)
        return;
    objectives = list;
    definitions = store;
    for (int32_t i = 0; rows && i < rows->get_Length(); ++i)
        FillRow(i);
}

void ObjectiveListPanel::FillRow(int32_t i)
{
    Ref<ObjectiveListRow> row = (*rows)[i];
    Ref<ListedObjective> objective = objectives && i + 1 < objectives->get_Count() ? (*objectives)[i + 1] : nullptr;
    Ref<ObjectiveDefinition> definition = objective && definitions ? definitions->Find(objective->key) : nullptr;
    if (objective && !definition)
        RederEngine::Debug::LogError(Str(("ObjectiveListPanel: no definition for objective key " + std::to_string(objective->key)).c_str()));
    // A row without an objective, or without its definition, shows nothing.
    if (!definition)
    {
        if (Object::OperatorBool(row->image))
            row->image->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
        if (Object::OperatorBool(row->text))
            row->text->SetText(Str(""));
        return;
    }
    if (Object::OperatorBool(row->image))
    {
        row->image->SetSprite(definition->icon);
        if (objective->value >= definition->secondThreshold)
            row->image->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
        else if (definition->enabled && objective->value >= definition->firstThreshold)
            row->image->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        else
            row->image->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    }
    if (Object::OperatorBool(row->text))
    {
        Ref<System::String> format = definition->format ? definition->format : Str(ObjectiveDefinition::kDefaultFormat);
        row->text->SetText(System::String::Format(format, Box<float>(objective->value), Box<float>(objective->target), Box<float>(objective->extra)));
    }
}

REDER_CLASS_BEGIN(ObjectiveDefinition, "", "ObjectiveDefinition")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(key);
    REDER_FIELD(icon);
    REDER_FIELD(enabled);
    REDER_FIELD(firstThreshold);
    REDER_FIELD(secondThreshold);
    REDER_FIELD(format);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ObjectiveDefinitions, "", "ObjectiveDefinitions")
    REDER_FIELD(definitions);
    REDER_METHOD(Find);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ObjectiveListRow, "", "ObjectiveListRow")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(image);
    REDER_FIELD(text);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ObjectiveListPanel, "", "ObjectiveListPanel")
    REDER_FIELD(rows);
    REDER_FIELD(objectives);
    REDER_FIELD(definitions);
    REDER_METHOD(Show);
    REDER_METHOD(FillRow);
REDER_CLASS_END()
