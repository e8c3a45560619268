#include "engine/physics2d/ColliderTilingExtension.h"
#include "engine/physics2d/ColliderTilingHooks.h"

void ColliderTilingExtension::OnTilingPropertyChange(const SpriteTilingProperty* property)
{
    if (property != nullptr && *property == m_SpriteTilingProperty)
        return;
    if (property != nullptr)
        m_SpriteTilingProperty = *property;
    else if (m_SpriteTilingProperty.drawMode == 0)
        return;
    else
        m_SpriteTilingProperty.drawMode = 0;
    if (m_AutoTiling)
        RecreateForTiling();
}

void ColliderTilingExtension::RefreshTilingProperty(GameObject& gameObject)
{
    const ColliderTilingHooks& hooks = GetColliderTilingHooks();
    SpriteTilingProperty current;
    if (hooks.spriteTilingProperty != nullptr && hooks.spriteTilingProperty(gameObject, current) && current != m_SpriteTilingProperty)
        m_SpriteTilingProperty = current;
}
