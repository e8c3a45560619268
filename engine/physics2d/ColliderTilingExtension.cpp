#include "engine/physics2d/ColliderTilingExtension.h"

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
