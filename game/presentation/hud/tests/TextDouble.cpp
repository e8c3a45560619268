#include "game/presentation/hud/tests/TextDouble.h"

#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/ui/bindings/TextABI.h"
#include "game/tests/SceneDouble.h"

namespace GameTests
{
namespace
{
struct MeshState
{
    Rooted<System::String> text;
    Rooted<System::Object> font;
    int32_t fontSize = 0;
};

struct TextDoubleState
{
    std::map<const System::Object*, FontFacts> fonts;
    std::map<const System::Object*, MeshState> meshes;
};

TextDoubleState& TextState()
{
    static TextDoubleState state;
    return state;
}

const FontFacts& FactsOf(System::Object* font)
{
    static const FontFacts kNone;
    auto found = TextState().fonts.find(font);
    return found == TextState().fonts.end() ? kNone : found->second;
}
} // namespace

void InstallTextDouble()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    EnterInternalCallOf<icall::Font_Internal_CreateFont>([](System::Object*, ManagedStringRef) {});
    EnterInternalCallOf<icall::Font_get_dynamic>([](System::Object* self) { return FactsOf(self).dynamic; });
    EnterInternalCallOf<icall::Font_get_fontSize>([](System::Object* self) { return FactsOf(self).fontSize; });
    EnterInternalCallOf<icall::Font_get_lineHeight>([](System::Object* self) { return FactsOf(self).lineHeight; });
    EnterInternalCallOf<icall::Font_GetCharacterInfo>([](System::Object* self, char16_t code, icall::CharacterInfoABI* info, int32_t, int32_t) {
        const FontFacts& facts = FactsOf(self);
        auto found = facts.advances.find(code);
        if (found == facts.advances.end())
            return false;
        *info = icall::CharacterInfoABI{};
        info->index = code;
        info->width = found->second;
        return true;
    });
    EnterInternalCallOf<icall::TextMesh_get_text>([](System::Object* self) { return TextState().meshes[self].text.Get().Get(); });
    EnterInternalCallOf<icall::TextMesh_set_text>([](System::Object* self, ManagedStringRef value) { TextState().meshes[self].text = Ref<System::String>(value.Get()); });
    EnterInternalCallOf<icall::TextMesh_get_font>([](System::Object* self) { return TextState().meshes[self].font.Get().Get(); });
    EnterInternalCallOf<icall::TextMesh_get_fontSize>([](System::Object* self) { return TextState().meshes[self].fontSize; });
    EnterInternalCallOf<icall::TextMesh_set_fontSize>([](System::Object* self, int32_t value) { TextState().meshes[self].fontSize = value; });
}

Ref<RederEngine::Font> MakeFont(const FontFacts& facts)
{
    Ref<RederEngine::Font> font = New<RederEngine::Font>();
    BindToScene(font);
    TextState().fonts[font.Get()] = facts;
    return font;
}

void SetMeshFont(const Ref<RederEngine::Object>& mesh, const Ref<RederEngine::Font>& font) { TextState().meshes[mesh.Get()].font = Ref<System::Object>(font.Get()); }

void ResetTextDouble() { TextState() = {}; }
} // namespace GameTests
