// The renderer side's registry, alive from graphics start-up to device destruction. Layers below
// the renderers (cameras, render textures) learn through it that device surfaces go away, without
// the device knowing them.
#pragma once
#include "engine/core/callbacks/CallbackArray.h"

struct RenderSurfaceBase;

struct RendererRegistry
{
    // A render surface is about to be destroyed; main thread.
    CallbackArray<const RenderSurfaceBase*> surfaceDestroyed;
};

// Null before graphics start-up and after device destruction.
RendererRegistry* GetRendererRegistry();
void CreateRendererRegistry();
void DestroyRendererRegistry();
