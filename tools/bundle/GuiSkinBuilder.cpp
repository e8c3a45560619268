#include "tools/bundle/GuiSkinBuilder.h"

#include <map>
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/imgui/GUIStyle.h"

namespace
{
struct Background
{
    const char* name; // the table's "GameSkin/NAME.png"
    int64_t localID;
    ColorRGBA32 colour;
};

const Background kBackgrounds[] = {
    {"box", 11001, {64, 64, 64, 200}},
    {"button active", 11002, {60, 60, 60, 255}},
    {"button hover", 11003, {110, 110, 110, 255}},
    {"button on hover", 11004, {85, 120, 165, 255}},
    {"button on", 11005, {70, 100, 140, 255}},
    {"button", 11006, {90, 90, 90, 255}},
    {"horizontal scrollbar thumb", 11007, {120, 120, 120, 255}},
    {"horizontal scrollbar", 11008, {40, 40, 40, 255}},
    {"horizontalslider", 11009, {40, 40, 40, 255}},
    {"slider thumb active", 11010, {180, 180, 180, 255}},
    {"slider thumb", 11011, {150, 150, 150, 255}},
    {"slidert humb hover", 11012, {165, 165, 165, 255}},
    {"toggle active", 11013, {60, 60, 60, 255}},
    {"toggle hover", 11014, {110, 110, 110, 255}},
    {"toggle on hover", 11015, {85, 120, 165, 255}},
    {"toggle on", 11016, {70, 100, 140, 255}},
    {"toggle on active", 11017, {60, 85, 120, 255}},
    {"toggle", 11018, {90, 90, 90, 255}},
    {"vertical scrollbar thumb", 11019, {120, 120, 120, 255}},
    {"vertical scrollbar", 11020, {40, 40, 40, 255}},
    {"verticalslider", 11021, {40, 40, 40, 255}},
    {"window on", 11022, {60, 60, 60, 235}},
    {"window", 11023, {50, 50, 50, 235}},
    {"textfield", 11024, {30, 30, 30, 255}},
    {"textfield on", 11025, {20, 20, 20, 255}},
    {"textfield hover", 11026, {40, 40, 40, 255}},
};

// One slot's look: backgrounds of the states normal, hover, active, focused, on normal, on hover,
// on active and on focused (null for none), then the layout values.
struct SlotLook
{
    const char* states[8];
    RectOffset padding, margin;
    int32_t alignment;
    bool wordWrap;
    float fixedWidth, fixedHeight;
    bool stretchWidth, stretchHeight;
};

// In the skin's slot order (GUISkin::kStyleKeys).
const SlotLook kSlots[RederEngine::GUISkin::kStyleCount] = {
    {{"box"}, {4, 4, 4, 4}, {4, 4, 4, 4}, 1, false, 0, 0, true, false},
    {{"button", "button hover", "button active", nullptr, "button on", "button on hover", "button active"}, {6, 6, 3, 3}, {4, 4, 2, 2}, 4, false, 0, 0, true, false},
    {{"toggle", "toggle hover", "toggle active", nullptr, "toggle on", "toggle on hover", "toggle on active"}, {6, 6, 3, 3}, {4, 4, 2, 2}, 3, false, 0, 0, true, false},
    {{}, {2, 2, 2, 2}, {4, 4, 2, 2}, 0, true, 0, 0, true, false},
    {{"textfield", "textfield hover", nullptr, "textfield on"}, {3, 3, 3, 3}, {4, 4, 2, 2}, 0, false, 0, 0, true, false},
    {{"textfield", "textfield hover", nullptr, "textfield on"}, {3, 3, 3, 3}, {4, 4, 2, 2}, 0, true, 0, 0, true, false},
    {{"window", nullptr, nullptr, nullptr, "window on"}, {8, 8, 20, 8}, {0, 0, 0, 0}, 1, false, 0, 0, true, false},
    {{"horizontalslider"}, {0, 0, 0, 0}, {4, 4, 4, 4}, 0, false, 0, 12, true, false},
    {{"slider thumb", "slidert humb hover", "slider thumb active"}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 12, 12, false, false},
    {{"verticalslider"}, {0, 0, 0, 0}, {4, 4, 4, 4}, 0, false, 12, 0, false, true},
    {{"slider thumb", "slidert humb hover", "slider thumb active"}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 12, 12, false, false},
    {{"horizontal scrollbar"}, {0, 0, 0, 0}, {4, 4, 1, 4}, 0, false, 0, 15, true, false},
    {{"horizontal scrollbar thumb"}, {0, 0, 0, 0}, {0, 0, 1, 1}, 0, false, 0, 13, true, false},
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, false, false},
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, false, false},
    {{"vertical scrollbar"}, {0, 0, 0, 0}, {1, 4, 4, 4}, 0, false, 15, 0, false, true},
    {{"vertical scrollbar thumb"}, {0, 0, 0, 0}, {1, 1, 0, 0}, 0, false, 13, 0, false, true},
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, false, false},
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, false, false},
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, false, 0, 0, true, true},
};

const ColorRGBAf kTextColour(0.9f, 0.9f, 0.9f, 1), kLabelColour(1, 1, 1, 1);
const int kLabelSlot = 3;

Texture2D* MakeSolid(const Background& background)
{
    const int size = 4;
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    texture->ResetToDefaults();
    texture->SetName(background.name);
    if (!texture->InitStorage(size, size, kTexFormatRGBA32, 0, 1, 1))
    {
        DestroyObject(texture);
        return nullptr;
    }
    const std::vector<ColorRGBA32> pixels(size_t(size * size), background.colour);
    texture->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    return texture;
}

void Style(::GUIStyle& style, const SlotLook& look, const std::map<std::string, InstanceID>& backgrounds, const ColorRGBAf& text)
{
    for (int32_t i = 0; i < 8; ++i)
    {
        GUIStyleState& state = *style.GetState(i);
        state.m_TextColor = text;
        state.m_Background = look.states[i] != nullptr ? backgrounds.at(look.states[i]) : 0;
    }
    style.m_Padding = look.padding;
    style.m_Margin = look.margin;
    style.m_Alignment = look.alignment;
    style.m_WordWrap = look.wordWrap;
    style.m_FixedWidth = look.fixedWidth;
    style.m_FixedHeight = look.fixedHeight;
    style.m_StretchWidth = look.stretchWidth;
    style.m_StretchHeight = look.stretchHeight;
}

void DestroyAll(std::vector<std::pair<Object*, int64_t>>& objects)
{
    for (const auto& [object, localID] : objects)
        DestroyObject(object);
    objects.clear();
}
} // namespace

bool MakeBuiltinSkin(std::vector<std::pair<Object*, int64_t>>& objects, std::string& error)
{
    ManagedClass* skinClass = GetIMGUIModuleLookupTable()[kIMGUI_GUISkin].klass;
    if (skinClass == nullptr)
        return true;
    MonoScript* script = CreateMonoScriptForClass(skinClass);
    objects.emplace_back(script, kBuiltinSkinScriptLocalID);
    auto* host = NewObject<MonoBehaviour>(kMemBaseObject);
    host->ResetToDefaults();
    host->SetName("GameSkin");
    host->SetScript(script);
    objects.emplace_back(host, kBuiltinSkinLocalID);
    if (!host->HasInstance())
    {
        DestroyAll(objects);
        return error = "the built-in skin's GUISkin cannot be made", false;
    }
    std::map<std::string, InstanceID> backgrounds;
    for (const Background& background : kBackgrounds)
    {
        Texture2D* texture = MakeSolid(background);
        if (texture == nullptr)
        {
            DestroyAll(objects);
            return error = std::string("the built-in skin's background '") + background.name + "' cannot be made", false;
        }
        backgrounds[background.name] = texture->GetInstanceID();
        objects.emplace_back(texture, background.localID);
    }
    auto* skin = static_cast<RederEngine::GUISkin*>(host->GetInstance());
    skin->Apply(); // every slot present and named with its key
    for (int32_t slot = 0; slot < RederEngine::GUISkin::kStyleCount; ++slot)
    {
        auto& style = *static_cast<::GUIStyle*>(skin->GetStyleSlot(slot)->nativePtr);
        Style(style, kSlots[slot], backgrounds, slot == kLabelSlot ? kLabelColour : kTextColour);
    }
    return true;
}
