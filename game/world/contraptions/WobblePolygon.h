// A polygon element whose area is a trigger with a jelly-like mesh: the vertices around a body
// inside swing with an amplitude that follows the body's velocity and dies away after it leaves.
// It sleeps (disabled) until something touches it.
#pragma once
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/physics2d/Collider2D.h"
#include "game/framework/containers/XSortedIndex.h"
#include "game/world/elements/PolygonElement.h"

class WobbleSettings final : public RederEngine::ScriptableObject
{
    REDER_CLASS(WobbleSettings, RederEngine::ScriptableObject);
    void ctor();

    Ref<RederEngine::Material> material;
    float size;
    float followTime;
    float maxWobble;
    float frequency;
    float radiusFactor;
    float restSpeed;
};

class WobblePolygon final : public PolygonElement
{
    REDER_CLASS(WobblePolygon, PolygonElement);
    static constexpr int32_t kAreaLayer = 12;
    // The area's trigger relay calls it by this name.
    static constexpr const char* kContactMethod = "OnContact";
    struct Statics
    {
        // The radius query's result list, shared by every wobble polygon.
        Ref<System::Collections::Generic::List<int32_t>> nearby;
    };

    void ctor() { scale = 1.0f; }
    void StartInSpace(Ref<LevelSpace> space) override;
    void Attach(Ref<RederEngine::Transform> target);
    // Makes the area object and its mesh; the mesh is null without settings.
    Ref<RederEngine::Mesh> Build(Ref<RederEngine::Transform> target);
    void FillMesh(Ref<RederEngine::Mesh> into);
    void OnContact(Ref<RederEngine::Collider2D> other, bool started);
    void Update();
    Ref<RederEngine::Transform> get_Area() { return area; }
    Ref<RederEngine::Mesh> get_Mesh() { return mesh; }
    Ref<System::Object> get_Extra() { return extra; }
    void set_Extra(Ref<System::Object> value) { extra = value; }

    Ref<WobbleSettings> settings;
    float scale;
    Ref<System::Array<RederEngine::Vector3>> vertices;
    Ref<System::Array<RederEngine::Vector3>> restVertices;
    Ref<System::Object> extra;
    Ref<XSortedIndex<int32_t>> index;
    RederEngine::Vector3 impactPoint;
    RederEngine::Vector3 wobble;
    Ref<RederEngine::Rigidbody2D> body;
    float impactTime;
    Ref<RederEngine::Transform> area;
    Ref<RederEngine::Mesh> mesh;

private:
    void Deform();
};
