// RederEngine.UI.StencilMaterialCache: shared stencil variants of UI materials. Every request with
// the same base material and stencil settings gets the same variant, counted by reference, and a
// variant is destroyed when its last user gives it back. Masks write stencil values with them and
// the graphics under a mask test against them.
#pragma once
#include "api/core/Material.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine::UI
{
// The engine's stencil operations, comparisons and colour write masks, as the cache stores them.
namespace Stencil
{
inline constexpr int32_t kKeep = 0, kZero = 1, kReplace = 2;
inline constexpr int32_t kEqual = 3, kAlways = 8;
inline constexpr int32_t kAllColors = 15, kNoColors = 0;
} // namespace Stencil

class StencilMaterialEntry final : public System::Object
{
    REDER_CLASS(StencilMaterialEntry, System::Object);
    void ctor();

    Ref<Material> baseMaterial;
    Ref<Material> customMaterial;
    int32_t refCount;
    int32_t stencilRef;
    int32_t operation;
    int32_t comparison;
    int32_t readMask;
    int32_t writeMask;
    bool alphaClip;
    int32_t colorMask;
};

class StencilMaterialCache final : public System::Object
{
    REDER_CLASS(StencilMaterialCache, System::Object);
    using Entries = System::Collections::Generic::List<StencilMaterialEntry>;

    struct Statics
    {
        Ref<Entries> s_Entries;
        static void cctor(Statics& statics);
    };

    // The base itself when no variant is needed, or when it lacks a stencil property (warned; no
    // reference is counted then).
    static Ref<Material> Acquire(Ref<Material> baseMaterial, int32_t stencilRef, int32_t operation, int32_t comparison, int32_t colorMask, int32_t readMask,
                                 int32_t writeMask);
    static Ref<Material> Acquire(Ref<Material> baseMaterial, int32_t stencilRef, int32_t operation, int32_t comparison, int32_t colorMask)
    {
        return Acquire(baseMaterial, stencilRef, operation, comparison, colorMask, 255, 255);
    }
    // Kept for older callers: hands out nothing.
    static Ref<Material> Acquire(Ref<Material>, int32_t) { return nullptr; }
    // A material the cache did not hand out is ignored.
    static void Release(Ref<Material> material);
    static void ReleaseAll();
};

// The material properties and keyword of the UI shaders that the variants set.
namespace StencilProperty
{
inline constexpr const char* kReference = "_StencilRef";
inline constexpr const char* kOperation = "_StencilOp";
inline constexpr const char* kComparison = "_StencilComp";
inline constexpr const char* kReadMask = "_StencilReadMask";
inline constexpr const char* kWriteMask = "_StencilWriteMask";
inline constexpr const char* kColorMask = "_ColorMask";
inline constexpr const char* kAlphaClip = "_AlphaClip";
inline constexpr const char* kAlphaClipKeyword = "REDER_UI_ALPHA_CLIP";
} // namespace StencilProperty
} // namespace RederEngine::UI
