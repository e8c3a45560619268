// RederEngine.UI.Navigation: how keyboard and controller moves leave a selectable: not at all,
// along one axis, along both with a search for the nearest control, or to named neighbours.
#pragma once
#include <cstdint>
#include "api/core/Object.h"

namespace RederEngine::UI
{
class Selectable;

// Bit 1 searches horizontally, bit 2 vertically; Explicit is a value of its own.
enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};

struct Navigation
{
    NavigationMode m_Mode;
    Ref<Selectable> m_SelectOnUp;
    Ref<Selectable> m_SelectOnDown;
    Ref<Selectable> m_SelectOnLeft;
    Ref<Selectable> m_SelectOnRight;

    static ManagedClass* ClassOf();
    NavigationMode get_mode() const { return m_Mode; }
    void set_mode(NavigationMode value) { m_Mode = value; }
    Ref<Selectable> get_selectOnUp() const { return m_SelectOnUp; }
    void set_selectOnUp(Ref<Selectable> value) { m_SelectOnUp = value; }
    Ref<Selectable> get_selectOnDown() const { return m_SelectOnDown; }
    void set_selectOnDown(Ref<Selectable> value) { m_SelectOnDown = value; }
    Ref<Selectable> get_selectOnLeft() const { return m_SelectOnLeft; }
    void set_selectOnLeft(Ref<Selectable> value) { m_SelectOnLeft = value; }
    Ref<Selectable> get_selectOnRight() const { return m_SelectOnRight; }
    void set_selectOnRight(Ref<Selectable> value) { m_SelectOnRight = value; }
    static Navigation DefaultNavigation() { return Navigation{NavigationMode::Automatic, nullptr, nullptr, nullptr, nullptr}; }
    // Neighbours compare as engine objects: a destroyed one equals none.
    bool Equals(Navigation other) const;
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::NavigationMode);
REDER_VALUE_TYPE(RederEngine::UI::Navigation);
