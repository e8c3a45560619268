#include "engine/render/layers/GUIElement.h"
#include "engine/objects/GameObject.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
GUIElementManager* s_GUIElementManager = nullptr;
}

template<class TransferFunction>
void GUIElement::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

REDER_IMPLEMENT_CLASS(GUIElement, "GUIElement", "", 133, kTypeAbstract)
REDER_IMPLEMENT_TRANSFER(GUIElement)

void GUIElement::AddToManager()
{
    if (s_GUIElementManager != nullptr)
        s_GUIElementManager->Add(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (s_GUIElementManager != nullptr)
        s_GUIElementManager->Remove(GetInstanceID());
}

void GUIElementManager::ApplyPendingChanges()
{
    for (const Change& change : m_Pending)
    {
        if (change.add)
            m_Elements.insert(change.id);
        else
            m_Elements.erase(change.id);
    }
    m_Pending.clear();
}

GUIElementManager* GetGUIElementManager()
{
    return s_GUIElementManager;
}

void CreateGUIElementManager()
{
    if (s_GUIElementManager == nullptr)
        s_GUIElementManager = new GUIElementManager();
}

void DestroyGUIElementManager()
{
    delete s_GUIElementManager;
    s_GUIElementManager = nullptr;
}
