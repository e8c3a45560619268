// The engine side of the scripts' RederEngine.Sprite calls: making sprites from textures and
// reading their rectangles, UVs, padding, pivot, packing state and mesh. Programs list the
// function among their internal-call classes.
#pragma once

void RegisterSpriteInternalCalls();
