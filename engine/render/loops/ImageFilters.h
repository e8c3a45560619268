// A camera's image filters (scripts' "OnRenderImage"): opaque ones run in place after the opaque
// geometry, the rest from the current target into the final one. Between filters the chain hands
// each one a fresh "ImageEffects Temp" texture from the pool.
#pragma once
#include <cstdint>
#include <vector>

class CameraStackRenderingState;
class RenderTexture;
struct ShaderPassContext;
namespace Reder { class Component; }

enum ImageFilterKind
{
    kImageFilterOpaque = 0,
    kImageFilterAfterEverything = 1,
    kImageFilterAfterScale = 2,
};

typedef void (*ImageFilterFunction)(Reder::Component* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Reder::Component* component = nullptr;
    ImageFilterFunction render = nullptr;
    bool transformsToLDR = false;
    int32_t kind = kImageFilterAfterEverything;
};

class ImageFilters
{
public:
    // Replaces any entry of the same component and function.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(Reder::Component* component, ImageFilterFunction render);

    const std::vector<ImageFilter>& GetOpaqueFilters() const { return m_Opaque; }
    const std::vector<ImageFilter>& GetAfterFilters() const { return m_After; }

private:
    std::vector<ImageFilter> m_Opaque;
    std::vector<ImageFilter> m_After;
};

// Runs the filters from source into destination (null is the back buffer); with no filters a
// source other than the destination is copied. Every temporary goes back to the pool.
void RenderImageFilters(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination, const std::vector<ImageFilter>& filters,
                        bool lastCameraIntoTexture = false);

// The opaque list in place on the stack's current target; the rest from the current target into the
// stack's final one.
void RenderOpaqueImageFilters(ShaderPassContext& context, CameraStackRenderingState& state, const ImageFilters& filters);
void RenderAfterImageFilters(ShaderPassContext& context, CameraStackRenderingState& state, const ImageFilters& filters);

// Pool temporaries named "ImageEffects Temp", never flipped: screen-sized, or shaped like a given texture.
RenderTexture* GetImageEffectTemporary(bool depth, bool hdr, int samples, bool halfWidth, bool halfHeight, bool textureArray, bool dynamicScale);
RenderTexture* GetImageEffectTemporaryLike(const RenderTexture& like, bool hdr, bool clearDynamicScale);

// Scripts with OnRenderImage become filters of their GameObject's camera while enabled; their
// method's attributes "ImageEffectOpaque", "ImageEffectAfterScale" and "ImageEffectTransformsToLDR"
// choose the kind and the LDR flag.
void InstallScriptImageFilters();
