// Choosing, ordering and splitting into batches the shadow-caster draws of one split: a 64-bit key
// puts draws with equal state next to each other, and a break reason says why a batch ends.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/shadows/ShadowMapPreparation.h"

class GfxDevice;
class Shader;
struct RenderNode;
struct RenderNodeQueue;
struct ShaderPassContext;

// What one caster draw's key is made of.
struct ShadowCasterKeyInput
{
    bool twoSided = false;  // cast-shadows mode 2
    uint32_t shaderStateHash = 0;
    bool mirrored = false;
    uint32_t instancingKey = 0;
    uint32_t subMesh = 0;
    uint32_t staticBatchSubMeshCount = 0;
    uint16_t firstStaticBatchSubMesh = 0;
    Vector3f boundsCentre;
};

struct ShadowCasterSortEntry
{
    uint64_t key = 0;
    uint32_t node = 0;
    uint32_t draw = 0;
};

// The per-draw state that decides whether a draw may continue the batch before it.
struct ShadowCasterDrawState
{
    uint64_t key = 0;
    uint32_t rendererType = 0;  // low six bits of the renderer flags
    float lodFade = 0.0f;
};

enum ShadowCasterBreakReason : int
{
    kShadowCasterJoin = 0,
    kShadowCasterBreakState = 1,
    kShadowCasterBreakMirror = 5,
    kShadowCasterBreakTwoSided = 9,
    kShadowCasterBreakMaterial = 10,
    // Same key head and state: the draw batcher decides.
    kShadowCasterAskBatcher = -1,
};

inline constexpr uint64_t kShadowCasterKeyHeadMask = ~((uint64_t(1) << 39) - 1);

uint64_t ShadowCasterSortKey(const ShadowCasterKeyInput& input, const Matrix4x4f& worldToClip);
// Trail, line and particle-system casters draw without the normal-bias term.
bool ShadowCasterZeroesNormalBias(uint32_t rendererType);
// addRange(range) for every range whose mask byte has the split's bit.
template<class AddRange>
void CollectShadowCasterEntries(int split, const ShadowCasterRange* ranges, const uint8_t* masks, int count, AddRange addRange)
{
    for (int i = 0; i < count; ++i)
        if (masks[i] & (1u << split))
            addRange(ranges[i]);
}
// One entry per draw of the range at entries[count...], keyed by its node and its depth under
// worldToClip; returns the new count.
size_t AddShadowCasterSortKeys(const ShadowCasterRange& range, const RenderNodeQueue& nodes, const ShadowCasterDraw* draws,
                               const Matrix4x4f& worldToClip, ShadowCasterSortEntry* entries, size_t count);
void SortShadowCasterEntries(ShadowCasterSortEntry* entries, size_t count);
ShadowCasterBreakReason GetShadowCasterBreakReason(const ShadowCasterDrawState& previous, const ShadowCasterDrawState& current);
// The cull mode a caster draws with: 0 (off) for two-sided casters, -1 (the pass's own) otherwise.
int ShadowCasterCullMode(uint64_t key);
// "reder_LightShadowBias" for a caster: the normal-bias term zeroed for trails, lines and particles.
Vector4f ShadowCasterLightBias(const Vector4f& lightShadowBias, uint32_t rendererType);

// One draw per material slot of the node whose shader (the replacement shader when one is given)
// has a caster pass in the chosen subshader; a static-batched node draws its own sub-meshes.
void AddShadowCasterDraws(const RenderNode& node, uint32_t nodeIndex, Shader* replacement, int32_t replacementTag,
                          std::vector<ShadowCasterDraw>& draws);
ShadowCasterKeyInput MakeShadowCasterKeyInput(const RenderNode& node, const ShadowCasterDraw& draw);

// What one chunk of a split draws: its share of the header's ranges and masks, over the caster
// node queue and the header's draw table.
struct ShadowCasterChunk
{
    int split = 0;
    const ShadowCasterRange* ranges = nullptr;
    const uint8_t* masks = nullptr;
    int count = 0;
    const ShadowCasterDraw* draws = nullptr;
    RenderNodeQueue* nodes = nullptr;
    Matrix4x4f worldToClip;
    bool dynamicBatching = false;
};

// Draws the split's casters of the chunk in key order with their shadow-caster passes; returns
// the number of draws. A chunk without entries leaves the device untouched.
int DrawShadowCasterChunk(GfxDevice& device, ShaderPassContext& passContext, const ShadowCasterChunk& chunk);
