// RederEngine.UI.UIControlFactory: builds the standard controls from code as parentless game-object
// hierarchies with their default look: panel, button, text, image, raw image, slider, scrollbar,
// toggle, input field, dropdown and scroll view.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Sprite.h"
#include "packages/ui-toolkit/core/Text.h"

namespace RederEngine::UI
{
struct UIControlSprites
{
    Ref<Sprite> standardSprite;
    Ref<Sprite> backgroundSprite;
    Ref<Sprite> inputFieldSprite;
    Ref<Sprite> knobSprite;
    Ref<Sprite> checkmarkSprite;
    Ref<Sprite> dropdownSprite;
    Ref<Sprite> maskSprite;

    static ManagedClass* ClassOf() { return Boxed<UIControlSprites>::ClassOf(); }
};

class UIControlFactory final : public System::Object
{
    REDER_CLASS(UIControlFactory, System::Object);

    static Ref<GameObject> CreateRoot(Ref<System::String> name, Vector2 size);
    static Ref<GameObject> CreateChild(Ref<System::String> name, Ref<GameObject> parent);
    // Keeps the child's local values and gives it and everything below it the parent's layer.
    static void ParentAndAlign(Ref<GameObject> child, Ref<GameObject> parent);
    static void SetLayerRecursive(Ref<GameObject> object, int32_t layer);
    static void ApplyTextDefaults(Ref<Text> text);

    static Ref<GameObject> CreatePanel(UIControlSprites sprites);
    static Ref<GameObject> CreateButton(UIControlSprites sprites);
    static Ref<GameObject> CreateText(UIControlSprites sprites);
    static Ref<GameObject> CreateImage(UIControlSprites sprites);
    static Ref<GameObject> CreateRawImage(UIControlSprites sprites);
    static Ref<GameObject> CreateSlider(UIControlSprites sprites);
    static Ref<GameObject> CreateScrollbar(UIControlSprites sprites);
    static Ref<GameObject> CreateToggle(UIControlSprites sprites);
    static Ref<GameObject> CreateInputField(UIControlSprites sprites);
    static Ref<GameObject> CreateDropdown(UIControlSprites sprites);
    static Ref<GameObject> CreateScrollView(UIControlSprites sprites);
};
} // namespace RederEngine::UI

REDER_VALUE_TYPE(RederEngine::UI::UIControlSprites);
