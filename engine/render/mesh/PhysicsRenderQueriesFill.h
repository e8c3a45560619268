// Fills the 3D physics module's queries of meshes and renderers (engine/physics3d/RenderQueries).
#pragma once

void FillPhysicsRenderQueries();
