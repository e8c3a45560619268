#include "packages/ui-toolkit/core/Navigation.h"

#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Selectable.h"

namespace RederEngine::UI
{
ManagedClass* Navigation::ClassOf() { return Boxed<Navigation>::ClassOf(); }

bool Navigation::Equals(Navigation other) const
{
    return m_Mode == other.m_Mode && Object::CompareEngineObjects(m_SelectOnUp.Get(), other.m_SelectOnUp.Get()) &&
           Object::CompareEngineObjects(m_SelectOnDown.Get(), other.m_SelectOnDown.Get()) &&
           Object::CompareEngineObjects(m_SelectOnLeft.Get(), other.m_SelectOnLeft.Get()) &&
           Object::CompareEngineObjects(m_SelectOnRight.Get(), other.m_SelectOnRight.Get());
}
} // namespace RederEngine::UI

using RederEngine::UI::Navigation;
using RederEngine::UI::NavigationMode;
REDER_VALUE_TYPE_BEGIN(NavigationMode, "RederEngine.UI", "NavigationMode")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(Horizontal);
    REDER_ENUM_VALUE(Vertical);
    REDER_ENUM_VALUE(Automatic);
    REDER_ENUM_VALUE(Explicit);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(Navigation, "RederEngine.UI", "Navigation")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(m_Mode, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(m_SelectOnUp, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(m_SelectOnDown, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(m_SelectOnLeft, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(m_SelectOnRight, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_METHOD(get_mode);
    REDER_METHOD(set_mode);
    REDER_METHOD(get_selectOnUp);
    REDER_METHOD(set_selectOnUp);
    REDER_METHOD(get_selectOnDown);
    REDER_METHOD(set_selectOnDown);
    REDER_METHOD(get_selectOnLeft);
    REDER_METHOD(set_selectOnLeft);
    REDER_METHOD(get_selectOnRight);
    REDER_METHOD(set_selectOnRight);
    REDER_METHOD(DefaultNavigation);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()
