// RederEngine.Mesh and RederEngine.MeshFilter: the managed classes the engine hands meshes and
// mesh filters to scripts as.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine
{
class Mesh final : public Object
{
    REDER_CLASS(Mesh, Object);
};

class MeshFilter final : public Component
{
    REDER_CLASS(MeshFilter, Component);
};
} // namespace RederEngine
