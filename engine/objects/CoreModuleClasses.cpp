#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"

void RegisterCoreModuleClasses()
{
    RegisterMessageParameterTypes();
    const char* module = "Core";
    EditorExtension::RegisterClass(module);
    GameManager::RegisterClass(module);
    GlobalGameManager::RegisterClass(module);
    LevelGameManager::RegisterClass(module);
    NamedObject::RegisterClass(module);
    GameObject::RegisterClass(module);
    Reder::Component::RegisterClass(module);
    TagManager::RegisterClass(module);
    Transform::RegisterClass(module);
    UI::RectTransform::RegisterClass(module);
    Behaviour::RegisterClass(module);
    TimeManager::RegisterClass(module);
    DelayedCallManager::RegisterClass(module);
}
