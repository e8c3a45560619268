#include "game/world/relays/MethodInvokers.h"

#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/relays/PairMethodTooltip.h"
#include "game/world/relays/CollisionMethodTooltip.h"

namespace
{
bool ResolveOn(NamedMethodCache& cache, const Ref<RederEngine::Component>& target, const Ref<System::String>& name,
               ManagedClass* const* types, int32_t count)
{
    if (!RederEngine::Object::OperatorBool(target))
        return false;
    if (cache.resolvedFor.Get() != target.Get())
        cache = {nullptr, target};
    if (cache.method == nullptr)
        cache.method = FindNamedMethod(target, name, types, count);
    return cache.method != nullptr;
}
} // namespace

bool TriggerMethodInvoker::Resolve()
{
    ManagedClass* const types[] = {RederEngine::Collider2D::ClassOf(), ManagedClassOf<bool>()};
    return ResolveOn(method, target, methodName, types, 2);
}

void TriggerMethodInvoker::Send(Ref<RederEngine::Collider2D> collider, bool entered)
{
    if (!Resolve())
        return;
    void* arguments[] = {collider.Get(), &entered};
    InvokeNamedMethod(method.method, target, arguments, 2);
}

bool TriggerMethodInvoker1::Resolve()
{
    ManagedClass* const types[] = {RederEngine::Collider2D::ClassOf()};
    return ResolveOn(method, target, methodName, types, 1);
}

void TriggerMethodInvoker1::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (!Resolve())
        return;
    Ref<System::Array<System::Object>>& shared = StaticsOf<TriggerMethodInvoker1>().arguments;
    if (shared.Get() == nullptr)
        shared = System::Array<System::Object>::New(1);
    (*shared)[0] = collider;
    void* arguments[] = {(*shared)[0].Get()};
    InvokeNamedMethod(method.method, target, arguments, 1);
}

bool CollisionMethodInvoker::Resolve()
{
    ManagedClass* const types[] = {RederEngine::Collision2D::ClassOf(), ManagedClassOf<bool>()};
    return ResolveOn(method, target, methodName, types, 2);
}

bool CollisionMethodInvoker::Accepts(Ref<RederEngine::Collision2D> collision)
{
    if (!RederEngine::Object::OperatorBool(onlyCollider))
        return true;
    const int32_t only = onlyCollider->GetInstanceID();
    Ref<System::Array<RederEngine::ContactPoint2D>> contacts;
    const int32_t count = GameUtils::GetContacts(collision, contacts);
    // An ending collision has no contact points left: its own collider of the object decides.
    if (count == 0)
        return collision->m_OtherCollider == only;
    for (int32_t i = 0; i < count; ++i)
        if ((*contacts)[i].otherCollider == only)
            return true;
    return false;
}

void CollisionMethodInvoker::Send(Ref<RederEngine::Collision2D> collision, bool began)
{
    if (!Accepts(collision) || !Resolve())
        return;
    void* arguments[] = {collision.Get(), &began};
    InvokeNamedMethod(method.method, target, arguments, 2);
}

REDER_CLASS_BEGIN(TriggerMethodInvoker, "", "TriggerMethodInvoker")
    REDER_FIELD(methodName).Attribute<PairMethodTooltip>();
    REDER_FIELD(target);
    REDER_METHOD(Resolve);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnTriggerExit2D);
    REDER_METHOD(Send);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TriggerMethodInvoker1, "", "TriggerMethodInvoker1")
    REDER_FIELD(methodName).Attribute<ColliderMethodTooltip>();
    REDER_FIELD(target);
    REDER_STATICS();
    REDER_STATIC_FIELD(arguments);
    REDER_METHOD(Resolve);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CollisionMethodInvoker, "", "CollisionMethodInvoker")
    REDER_FIELD(methodName).Attribute<CollisionMethodTooltip>();
    REDER_FIELD(target);
    REDER_FIELD(onlyCollider).Attribute<OnlyColliderTooltip>();
    REDER_METHOD(Resolve);
    REDER_METHOD(Accepts);
    REDER_METHOD(OnCollisionEnter2D);
    REDER_METHOD(OnCollisionExit2D);
    REDER_METHOD(Send);
REDER_CLASS_END()
