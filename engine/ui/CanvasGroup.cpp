#include "engine/ui/CanvasGroup.h"
#include <algorithm>
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/ui/Canvas.h"

namespace UI
{
MessageId kOnCanvasGroupChanged("OnCanvasGroupChanged", kMessageSendToScripts);

namespace
{
float ClampAlpha(float alpha)
{
    // NaN from stored data counts as 0.
    return alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
}
} // namespace

REDER_IMPLEMENT_CLASS(CanvasGroup, "CanvasGroup", "UI", 225, kTypeSealed)
REDER_IMPLEMENT_TRANSFER(CanvasGroup)

void CanvasGroup::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((int32_t(mode) & 5) != 5)
        NotifyCanvasGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = ClampAlpha(m_Alpha);
}

void CanvasGroup::SetAlpha(float alpha)
{
    // The comparison uses the argument as given, so 1.5 on a group at 1 still notifies.
    if (alpha == m_Alpha)
        return;
    m_Alpha = ClampAlpha(alpha);
    if (GetEnabled())
        NotifyCanvasGroupChanged();
}

void CanvasGroup::SetInteractable(bool interactable)
{
    if (interactable == m_Interactable)
        return;
    m_Interactable = interactable;
    if (GetEnabled())
        NotifyCanvasGroupChanged();
}

void CanvasGroup::NotifyCanvasGroupChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    gameObject->GetTransform()->SendMessageToSubtree(kOnCanvasGroupChanged);
}

float GetInheritedGroupAlpha(Transform* start, Transform* stop, float seed)
{
    if (start == nullptr)
        return seed;
    float result = 1.0f;
    for (Transform* t = start; t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObjectPtr() != nullptr)
        {
            CanvasGroup* group = t->GetGameObject().QueryComponent<CanvasGroup>();
            if (group != nullptr && group->GetEnabled())
            {
                result *= group->GetAlpha();
                if (group->GetIgnoreParentGroups())
                    return result;
            }
        }
        if (t == stop)
            break;
    }
    return result * seed;
}

float Canvas::GetInheritedAlpha()
{
    Transform* transform = GetTransformPtr();
    if (m_ParentCanvas == nullptr)
        return GetInheritedGroupAlpha(transform, nullptr, 1.0f);
    return GetInheritedGroupAlpha(transform, m_ParentCanvas->GetTransformPtr(), m_ParentCanvas->GetInheritedAlpha());
}
} // namespace UI
