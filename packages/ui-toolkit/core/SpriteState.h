// RederEngine.UI.SpriteState: the sprites of a selectable's sprite-swap transition.
#pragma once
// Texture.h, through Sprite.h, names System.Exception without declaring it.
#include "engine/scripting/runtime/ManagedException.h"
#include "api/core/Sprite.h"

namespace RederEngine::UI
{
struct SpriteState
{
    Ref<Sprite> m_HighlightedSprite;
    Ref<Sprite> m_PressedSprite;
    Ref<Sprite> m_DisabledSprite;

    static ManagedClass* ClassOf() { return Boxed<SpriteState>::ClassOf(); }
    Ref<Sprite> get_highlightedSprite() const { return m_HighlightedSprite; }
    void set_highlightedSprite(Ref<Sprite> value) { m_HighlightedSprite = value; }
    Ref<Sprite> get_pressedSprite() const { return m_PressedSprite; }
    void set_pressedSprite(Ref<Sprite> value) { m_PressedSprite = value; }
    Ref<Sprite> get_disabledSprite() const { return m_DisabledSprite; }
    void set_disabledSprite(Ref<Sprite> value) { m_DisabledSprite = value; }
    // Pair by pair under engine-object equality: a destroyed sprite equals none.
    bool Equals(SpriteState other) const
    {
        return Object::CompareEngineObjects(m_HighlightedSprite.Get(), other.m_HighlightedSprite.Get()) &&
               Object::CompareEngineObjects(m_PressedSprite.Get(), other.m_PressedSprite.Get()) &&
               Object::CompareEngineObjects(m_DisabledSprite.Get(), other.m_DisabledSprite.Get());
    }
};
} // namespace RederEngine::UI

REDER_VALUE_TYPE(RederEngine::UI::SpriteState);
