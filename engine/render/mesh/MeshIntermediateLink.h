// How Graphics.DrawMesh reaches the real Mesh: the intermediate renderers' mesh hooks.
#pragma once

void InstallMeshIntermediateHooks();
