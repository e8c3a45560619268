#include "engine/physics3d/RenderQueries.h"

PhysicsRenderQueries& GetPhysicsRenderQueries()
{
    static PhysicsRenderQueries queries;
    return queries;
}
