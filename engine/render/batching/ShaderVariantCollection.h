// A list of shader variants (a keyword set for one pass type, per shader) that loading warms up:
// each is drawn once as an invisible triangle, so the driver makes its programs and pipeline
// states before the first real draw instead of during a frame.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"
#include "engine/shaders/ShaderKeywords.h"

class Shader;
class ShaderLabShader;
struct ShaderPassContext;

class ShaderVariantCollection : public NamedObject
{
    REDER_DECLARE_CLASS(ShaderVariantCollection, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    struct VariantInfo
    {
        ShaderKeywordSet keywords;
        int32_t passType = 0;
    };
    struct ShaderInfo
    {
        std::vector<VariantInfo> variants;
    };

    explicit ShaderVariantCollection(MemLabelId label) : NamedObject(label) {}

    // Draws every variant once in the collection's lifetime (also when cut short).
    void WarmUp();
    bool IsWarmedUp() const { return m_IsWarmedUp; }

    std::map<InstanceID, ShaderInfo> m_Shaders;

private:
    bool m_IsWarmedUp = false;
};

// Warms up the graphics settings' preloaded collections, in order.
void WarmUpShaderVariantCollections(const std::vector<PPtr<ShaderVariantCollection>>& collections);

class GfxDevice;
// The drawing part of warm-up for one runtime shader, once the dummy chunk is committed: every
// ordinary pass of a subshader within the LOD limit whose pass type matches a variant is applied
// with the variant's keywords and drawn.
void WarmUpShaderVariants(GfxDevice& device, Shader* shader, ShaderLabShader& runtime, const std::vector<ShaderVariantCollection::VariantInfo>& variants,
                          ShaderPassContext& context);
