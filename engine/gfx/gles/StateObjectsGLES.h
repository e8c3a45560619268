// The OpenGL ES device's fixed-function state objects: each engine description converted to GL
// once and kept for the device's life in a cache per kind, so that equal descriptions give the
// same object and applying one compares pointers first.
#pragma once
#include <cstring>
#include <set>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/gles/ApiGLES.h"

struct BlendStateGLES : DeviceBlendState
{
    BlendStateGL gl;
};
struct DepthStateGLES : DeviceDepthState
{
    GLenum compareFunction = GL_ALWAYS;
};
struct StencilStateGLES : DeviceStencilState
{
    GLStencilState gl;
};
struct RasterStateGLES : DeviceRasterState
{
};

// Records are ordered by their description's bytes; the set's nodes never move.
template <class Record>
struct StateDescriptionLess
{
    bool operator()(const Record& a, const Record& b) const
    {
        return std::memcmp(&a.sourceState, &b.sourceState, sizeof(a.sourceState)) < 0;
    }
};

struct StateObjectCachesGLES
{
    std::set<BlendStateGLES, StateDescriptionLess<BlendStateGLES>> blend;
    std::set<DepthStateGLES, StateDescriptionLess<DepthStateGLES>> depth;
    std::set<StencilStateGLES, StateDescriptionLess<StencilStateGLES>> stencil;
    std::set<RasterStateGLES, StateDescriptionLess<RasterStateGLES>> raster;

    // Find or make; never calls GL.
    const BlendStateGLES* Blend(const GfxBlendState& description);
    const DepthStateGLES* Depth(const GfxDepthState& description);
    const StencilStateGLES* Stencil(const GfxStencilState& description);
    const RasterStateGLES* Raster(const GfxRasterState& description);
};
