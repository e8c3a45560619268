// How a renderer queued by Graphics.DrawMesh follows its Mesh: a user of the mesh told when it is
// deleted, and the mesh renderers' draw data in its node.
#pragma once

class Mesh;
class MeshIntermediateRenderer;
class PagedBuffer;
struct RenderNode;

void AddIntermediateMeshUser(Mesh& mesh, MeshIntermediateRenderer& renderer);
void RemoveIntermediateMeshUser(Mesh& mesh, MeshIntermediateRenderer& renderer);
void FillIntermediateMeshDrawData(Mesh& mesh, PagedBuffer& allocator, RenderNode& node);
