#include "engine/ui/bindings/TextBindings.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include "engine/core/math/UNorm.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/materials/Material.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/ui/bindings/ManagedListFields.h"
#include "engine/ui/bindings/TextABI.h"
#include "engine/ui/bindings/UIABI.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextMesh.h"
#include "engine/ui/text/TextRenderingModule.h"

namespace ui_bindings
{
using namespace icall;
using TextRendering::Font;

// The managed generator implements IDisposable, so its handle is not the first word after the
// header: it is found by name once.
TextRendering::TextGenerator& SelfGenerator(System::Object* self)
{
    static int32_t s_Offset = -1;
    void* address = nullptr;
    if (self != nullptr && s_Offset < 0)
        if (ManagedField* field = FindManagedField(ManagedObjectClass(self), "m_NativeGenerator"))
            s_Offset = ManagedFieldOffset(field);
    if (self != nullptr && s_Offset >= 0)
        std::memcpy(&address, reinterpret_cast<const char*>(self) + s_Offset, sizeof(address));
    if (address == nullptr)
        ThrowManagedException(NewArgumentNullException("_reder_self"));
    return *static_cast<TextRendering::TextGenerator*>(address);
}
TextRendering::TextMesh& SelfTextMesh(System::Object* self) { return GetNativeSelf<TextRendering::TextMesh>(self); }
Font& SelfFont(System::Object* self) { return GetNativeSelf<Font>(self); }

ColorRGBA32 ToColor32(const ColorABI& c) { return ColorRGBA32(FloatToUNorm8(c.r), FloatToUNorm8(c.g), FloatToUNorm8(c.b), FloatToUNorm8(c.a)); }

// ---- TextGenerator
void GetRectExtents(System::Object* self, RectABI* result)
{
    const TextRendering::TextGenerator& generator = SelfGenerator(self);
    *result = RectABI{0, 0, generator.extentsWidth, generator.extentsHeight};
}
int32_t GetCharacterCount(System::Object* self) { return SelfGenerator(self).GetCharacterCount(); }
int32_t GetLineCount(System::Object* self) { return SelfGenerator(self).GetLineCount(); }
void* CreateGenerator() { return new TextRendering::TextGenerator(); }
void DestroyGenerator(void* generator) { delete static_cast<TextRendering::TextGenerator*>(generator); }

bool Populate(System::Object* self, ManagedStringRef text, System::Object* font, const ColorABI* color, int32_t fontSize, float scaleFactor,
              float lineSpacing, int32_t fontStyle, bool richText, bool bestFit, int32_t bestFitMinSize, int32_t bestFitMaxSize, int32_t verticalOverflow,
              int32_t horizontalOverflow, bool updateBounds, int32_t anchor, float extentsX, float extentsY, float pivotX, float pivotY,
              bool keepOutOfBounds, bool alignByGlyphs, uint32_t* errors)
{
    TextRendering::TextGenerator& generator = SelfGenerator(self);
    TextRendering::TextGenerationRequest request;
    request.color = ToColor32(*color);
    request.fontSize = fontSize;
    request.scaleFactor = scaleFactor;
    request.lineSpacing = lineSpacing;
    request.fontStyle = fontStyle;
    request.richText = richText;
    request.bestFit = bestFit;
    request.bestFitMinSize = bestFitMinSize;
    request.bestFitMaxSize = bestFitMaxSize;
    request.verticalOverflow = verticalOverflow;
    request.horizontalOverflow = horizontalOverflow;
    request.updateBounds = updateBounds;
    request.anchor = anchor;
    request.extentsX = extentsX;
    request.extentsY = extentsY;
    request.pivotX = pivotX;
    request.pivotY = pivotY;
    request.keepOutOfBounds = keepOutOfBounds;
    request.alignByGlyphs = alignByGlyphs;
    Font* native = font != nullptr ? ObjectCast<Font>(FindRegisteredObject(InstanceIDOfManagedObject(font))) : nullptr;
    const core::string utf8 = text.ToCoreString();
    return generator.Populate(std::string(utf8.c_str(), utf8.size()), native != nullptr ? &native->GetImpl() : nullptr, request, errors);
}

template<class Record>
void CopyRecords(System::Object* list, const std::vector<Record>& records, const char* nullMessage)
{
    if (list == nullptr)
        ThrowNew<System::ArgumentException>(Str(nullMessage));
    FillList<Record>(list, int32_t(records.size()), [&](Record& out, int32_t i) { out = records[size_t(i)]; });
}

void CopyVerticesTo(System::Object* self, System::Object* list)
{
    TextRendering::TextGenerator& generator = SelfGenerator(self);
    CopyRecords(list, generator.vertices, "The vertices list cannot be null");
}
void CopyCharactersTo(System::Object* self, System::Object* list)
{
    TextRendering::TextGenerator& generator = SelfGenerator(self);
    CopyRecords(list, generator.characters, "The characters list cannot be null");
}
void CopyLinesTo(System::Object* self, System::Object* list)
{
    TextRendering::TextGenerator& generator = SelfGenerator(self);
    CopyRecords(list, generator.lines, "The lines list cannot be null");
}

// ---- TextMesh
System::String* GetText(System::Object* self) { return NewManagedString(SelfTextMesh(self).GetText().c_str()); }
void SetText(System::Object* self, ManagedStringRef value)
{
    TextRendering::TextMesh& mesh = SelfTextMesh(self);
    mesh.SetText(value.ToCoreString());
}
System::Object* GetTextMeshFont(System::Object* self) { return ToManaged(SelfTextMesh(self).GetFont()); }
int32_t GetTextMeshFontSize(System::Object* self) { return SelfTextMesh(self).GetFontSize(); }
void SetTextMeshFontSize(System::Object* self, int32_t value) { SelfTextMesh(self).SetFontSize(value); }
void GetTextMeshColor(System::Object* self, ColorABI* result)
{
    const ColorRGBA32 c = SelfTextMesh(self).GetColor();
    *result = ColorABI{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}
void SetTextMeshColor(System::Object* self, const ColorABI* value) { SelfTextMesh(self).SetColor(ToColor32(*value)); }

// ---- Font
System::Object* GetFontMaterial(System::Object* self) { return ToManaged(SelfFont(self).m_DefaultMaterial.Resolve()); }
bool GetFontDynamic(System::Object* self) { return SelfFont(self).IsDynamic(); }
int32_t GetFontSize(System::Object* self) { return SelfFont(self).GetImpl().m_FontSize; }
int32_t GetLineHeight(System::Object* self)
{
    const float spacing = SelfFont(self).GetImpl().m_LineSpacing;
    // Truncated, with NaN and out-of-range spacings saturated rather than undefined.
    if (!(spacing == spacing))
        return 0;
    return int32_t(std::clamp(spacing, -2147483648.0f, 2147483520.0f));
}
bool HasCharacter(System::Object* self, int32_t code) { return SelfFont(self).HasCharacter(uint32_t(code)); }

void CreateFontFromScript(System::Object* managed, ManagedStringRef name)
{
    const core::string text = name.ToCoreString();
    Font* font = NewObject<Font>();
    font->ResetToDefaults();
    font->AwakeAfterLoad(kAwakeDefault);
    font->SetName(text.c_str());
    BindManagedObjectToNative(managed, font);
}

bool GetCharacterInfo(System::Object* self, char16_t code, CharacterInfoABI* info, int32_t size, int32_t style)
{
    TextRendering::CharacterInfo glyph;
    if (!SelfFont(self).GetCharacterInfoForScript(code, glyph, size, style))
        return false;
    *info = CharacterInfoABI{int32_t(glyph.index), RectABI{glyph.uv.x, glyph.uv.y, glyph.uv.width, glyph.uv.height},
                             RectABI{glyph.vert.x, glyph.vert.y, glyph.vert.width, glyph.vert.height}, glyph.advance, glyph.size, glyph.style,
                             glyph.flipped};
    return true;
}

void RaiseTextureRebuilt(Font& font)
{
    if (FindMonoManager() == nullptr)
        return;
    System::Object* managed = GetManagedObjectOfHandle(font.GetManagedObjectHandle());
    if (managed == nullptr)
        return;
    // The module's table is looked up again whenever the runtime reloads its assemblies.
    ManagedMethod* method = GetTextRenderingModuleLookupTable()[kTextRendering_Font_InvokeTextureRebuilt_Internal].method;
    if (method == nullptr)
        return;
    // An exception is logged by the call.
    ManagedMethodCall call(method);
    call.AddObject(managed);
    call.SetLogInstanceID(font.GetInstanceID());
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}
} // namespace ui_bindings

void RegisterTextGeneratorInternalCalls()
{
    using namespace ui_bindings;
    RegisterInternalCall<icall::TextGenerator_get_rectExtents_Injected>(&GetRectExtents);
    RegisterInternalCall<icall::TextGenerator_get_characterCount>(&GetCharacterCount);
    RegisterInternalCall<icall::TextGenerator_get_lineCount>(&GetLineCount);
    RegisterInternalCall<icall::TextGenerator_Internal_Create>(&CreateGenerator);
    RegisterInternalCall<icall::TextGenerator_Internal_Destroy>(&DestroyGenerator);
    RegisterInternalCall<icall::TextGenerator_Populate_Internal_Injected>(&Populate);
    RegisterInternalCall<icall::TextGenerator_GetVerticesInternal>(&CopyVerticesTo);
    RegisterInternalCall<icall::TextGenerator_GetCharactersInternal>(&CopyCharactersTo);
    RegisterInternalCall<icall::TextGenerator_GetLinesInternal>(&CopyLinesTo);
}

void RegisterTextMeshInternalCalls()
{
    using namespace ui_bindings;
    RegisterInternalCall<icall::TextMesh_get_text>(&GetText);
    RegisterInternalCall<icall::TextMesh_set_text>(&SetText);
    RegisterInternalCall<icall::TextMesh_get_font>(&GetTextMeshFont);
    RegisterInternalCall<icall::TextMesh_get_fontSize>(&GetTextMeshFontSize);
    RegisterInternalCall<icall::TextMesh_set_fontSize>(&SetTextMeshFontSize);
    RegisterInternalCall<icall::TextMesh_get_color_Injected>(&GetTextMeshColor);
    RegisterInternalCall<icall::TextMesh_set_color_Injected>(&SetTextMeshColor);
}

void RegisterFontInternalCalls()
{
    using namespace ui_bindings;
    RegisterInternalCall<icall::Font_get_material>(&GetFontMaterial);
    RegisterInternalCall<icall::Font_get_dynamic>(&GetFontDynamic);
    RegisterInternalCall<icall::Font_get_fontSize>(&GetFontSize);
    RegisterInternalCall<icall::Font_get_lineHeight>(&GetLineHeight);
    RegisterInternalCall<icall::Font_HasCharacter>(&HasCharacter);
    RegisterInternalCall<icall::Font_Internal_CreateFont>(&CreateFontFromScript);
    RegisterInternalCall<icall::Font_GetCharacterInfo>(&GetCharacterInfo);
}

void InstallTextRenderingModule()
{
    TextRendering::InitializeTextRenderingModule();
    TextRendering::SetFontTextureRebuiltHandler(&ui_bindings::RaiseTextureRebuilt);
}

void UninstallTextRenderingModule()
{
    TextRendering::SetFontTextureRebuiltHandler(nullptr);
    TextRendering::CleanupTextRenderingModule();
}

namespace
{
const RequiredComponentList kTextRenderingModuleRecord = {nullptr, 0};
} // namespace

void RegisterTextRenderingModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kTextRenderingModuleRecord);
    registry.initialize.RegisterCallback([](void*) { InstallTextRenderingModule(); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { UninstallTextRenderingModule(); });
}

void RegisterTextRenderingModuleStatic()
{
    RegisterTextRenderingModule(GetModuleRegistrationCallbacks());
}

const InternalCallClassEntry kTextBindingClasses[] = {
    {"RederEngine.TextGenerator", &RegisterTextGeneratorInternalCalls},
    {"RederEngine.TextMesh", &RegisterTextMeshInternalCalls},
    {"RederEngine.Font", &RegisterFontInternalCalls},
};
const size_t kTextBindingClassCount = std::size(kTextBindingClasses);
