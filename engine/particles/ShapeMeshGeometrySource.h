// Gives the shape module's mesh kinds the geometry of meshes (installed with the renderer).
#pragma once

void InstallShapeMeshGeometrySource();
