// Repair of GameObjects and components read from files that contradict each other.
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/Transform.h"

namespace
{
const char* CachedClassName(const ComponentPair& pair)
{
    const TypeRecord* type = GetTypeByRuntimeTypeIndex(uint32_t(pair.typeIndex));
    return type != nullptr ? type->className : pair.component->GetType()->className;
}

bool IsTransformEntry(const ComponentPair& pair)
{
    return IsDerivedFrom(uint32_t(pair.typeIndex), TypeOf<Transform>());
}

// A Transform added to repair a GameObject belongs to the scene loaded last.
void MoveIntoLastLoadedScene(Transform& transform)
{
    ISceneManager* manager = GetSceneManagerInterface();
    Scene* last = manager != nullptr ? manager->GetLastLoadedScene() : nullptr;
    Scene* current = transform.GetScene();
    if (last == nullptr || last == current)
        return;
    if (transform.GetSceneRootNode().IsInList())
        manager->RemoveFromSceneRootList(transform);
    manager->AddToSceneRootList(*last, transform);
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        manager->OnGameObjectChangedScene(*gameObject, last, current);
}
} // namespace

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    ForgetComponentClasses();
    InstanceID self = GetInstanceID();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component.Get() == nullptr)
            continue;
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (m_Component[j].component.Get() != m_Component[i].component.Get())
            {
                ++j;
                continue;
            }
            ErrorStringObject(FormatString("Object %s (named '%s') has multiple entries of the same %s component. Removing it!", GetType()->className,
                                           GetName(), CachedClassName(m_Component[i]))
                                  .c_str(),
                              self);
            m_Component.erase(m_Component.begin() + j);
        }
    }

    for (size_t i = 0; i < m_Component.size();)
    {
        Reder::Component* component = m_Component[i].component;
        if (component != nullptr && IsObjectAvailable(component->GetInstanceID()))
        {
            m_Component[i].typeIndex = int32_t(component->GetType()->runtimeTypeIndex);
            ++i;
            continue;
        }
        ErrorStringObject("Component could not be loaded when loading game object. Cleaning up!", self);
        m_Component.erase(m_Component.begin() + i);
    }

    for (size_t i = 0; i < m_Component.size();)
    {
        Reder::Component& component = *m_Component[i].component;
        GameObject* owner = component.GetGameObjectPtr();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (owner == nullptr)
        {
            ErrorStringObject(FormatString("Component (%s) has a broken GameObject reference. Fixing!", component.GetType()->className).c_str(), self);
            component.SetGameObjectInternal(this);
            ++i;
            continue;
        }
        ErrorStringObject(FormatString("Component (%s) added to multiple GameObjects! Removing it!", component.GetType()->className).c_str(), self);
        m_Component.erase(m_Component.begin() + i);
    }

    int transformCount = 0;
    for (const ComponentPair& pair : m_Component)
        transformCount += IsTransformEntry(pair) ? 1 : 0;
    EnsureUniqueTransform();
    if (transformCount < 2)
        return;
    if (IsPersistent())
        ErrorStringObject("Prefab has multiple Transform components! Removing them automatically would not be safe.", self);
    else
        ErrorStringObject("GameObject has multiple Transform components! Merged into single one.", self);
}

bool GameObject::EnsureUniqueTransform()
{
    ForgetComponentClasses();
    Transform* kept = nullptr;
    int found = 0;
    bool classChanged = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        if (!IsTransformEntry(m_Component[i]))
        {
            ++i;
            continue;
        }
        ++found;
        Transform& transform = static_cast<Transform&>(*m_Component[i].component);
        if (kept == nullptr)
        {
            kept = &transform;
            ++i;
            continue;
        }
        if (IsPersistent())
            return false;
        if (transform.GetType() == kept->GetType() || classChanged)
        {
            Transform::MergeTransform(transform, *kept, false);
            RemoveComponentAtIndex(int32_t(i));
        }
        else if (kept->GetType() != TypeOf<Transform>())
        {
            // The kept one is the richer transform: it keeps its class and takes the values.
            Transform::MergeTransform(transform, *kept, true);
            RemoveComponentAtIndex(int32_t(i));
        }
        else
        {
            Transform::MergeTransform(*kept, transform, true);
            RemoveComponentAtIndex(GetComponentIndex(kept));
            kept = &transform;
            classChanged = true;
            i = size_t(GetComponentIndex(kept)) + 1;
        }
    }
    if (kept == nullptr)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        kept = static_cast<Transform*>(AddComponentUnchecked(*this, TypeOf<Transform>()));
        if (kept == nullptr)
            return false;
        MoveIntoLastLoadedScene(*kept);
    }
    int32_t index = GetComponentIndex(kept);
    if (index > 0)
    {
        ComponentPair pair = m_Component[size_t(index)];
        m_Component.erase(m_Component.begin() + index);
        m_Component.insert(m_Component.begin(), pair);
    }
    return found == 1;
}
