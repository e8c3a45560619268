#include "engine/physics2d/solver/PhysicsWorld.h"

void p2PhysicsWorld::QueryBounds(p2QueryCallback& callback, const p2Bounds& box) const
{
    const p2AabbTree& tree = contacts.broadPhase.tree;
    tree.Query([&](int32_t proxyId) {
        auto* proxy = static_cast<p2AttachmentProxy*>(tree.GetUserData(proxyId));
        return callback.ReportAttachment(proxy->attachment);
    }, box);
}

void p2PhysicsWorld::QueryBoundsProxies(p2QueryProxyCallback& callback, const p2Bounds& box) const
{
    const p2AabbTree& tree = contacts.broadPhase.tree;
    tree.Query([&](int32_t proxyId) {
        return callback.ReportProxy(static_cast<p2AttachmentProxy*>(tree.GetUserData(proxyId)));
    }, box);
}

void p2PhysicsWorld::QueryRay(p2RayCastCallback& callback, p2Vector2 p1, p2Vector2 p2) const
{
    const p2AabbTree& tree = contacts.broadPhase.tree;
    p2RayInput input{p1, p2, 1.0f};
    tree.RayCast([&](const p2RayInput& leafInput, int32_t proxyId) {
        auto* proxy = static_cast<p2AttachmentProxy*>(tree.GetUserData(proxyId));
        p2ShapeAttachment* attachment = proxy->attachment;
        p2RayHit hit;
        if (!attachment->shape->CastRay(hit, leafInput, attachment->body->transform, proxy->childIndex))
            return leafInput.maxFraction;
        float f = hit.fraction;
        p2Vector2 point = (1.0f - f) * p1 + f * p2;
        return callback.ReportRayHit(attachment, point, hit.normal, f);
    }, input);
}
