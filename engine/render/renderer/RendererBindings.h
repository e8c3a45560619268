// The engine side of the scripts' renderer calls: RederEngine.Renderer (materials, property block,
// visibility, sorting), SkinnedMeshRenderer, LineRenderer, TrailRenderer, SpriteRenderer,
// RederEngine.SortingLayer and the built-in reflection system. Programs list each function among
// their internal-call classes.
#pragma once

void RegisterRendererInternalCalls();
void RegisterSkinnedMeshRendererInternalCalls();
void RegisterLineRendererInternalCalls();
void RegisterTrailRendererInternalCalls();
void RegisterSpriteRendererInternalCalls();
void RegisterSortingLayerInternalCalls();
void RegisterBuiltinRuntimeReflectionSystemInternalCalls();
