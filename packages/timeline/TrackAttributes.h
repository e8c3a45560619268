// The attributes through which a track class declares what it holds and binds; tracks read them
// from their class and its bases. Native class descriptions name classes where scripts name types.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::Timeline
{
// The clip asset type a track makes. Only the one-argument form sets auto-create.
class ClipAssetTypeAttribute final : public System::Attribute
{
    REDER_CLASS(ClipAssetTypeAttribute, System::Attribute);

    Ref<System::Type> m_ClipAssetType;
    bool m_AutoCreate;

    void ctor(Ref<System::Type> type);
    void ctor(Ref<System::Type> type, bool autoCreate);
    void ctor(ManagedClass* type) { ctor(TypeObjectOf(type)); }
    void ctor(ManagedClass* type, bool autoCreate) { ctor(TypeObjectOf(type), autoCreate); }
    static Ref<System::Type> TypeObjectOf(ManagedClass* klass);
};

class BoundObjectTypeAttribute final : public System::Attribute
{
    REDER_CLASS(BoundObjectTypeAttribute, System::Attribute);

    Ref<System::Type> m_BoundType;
    int32_t m_Flags;

    void ctor(Ref<System::Type> type);
    void ctor(ManagedClass* type) { ctor(ClipAssetTypeAttribute::TypeObjectOf(type)); }
};

// The child tracks a track accepts: a null type accepts any, down to the depth limit.
class NestedTrackRuleAttribute final : public System::Attribute
{
    REDER_CLASS(NestedTrackRuleAttribute, System::Attribute);

    Ref<System::Type> m_ChildType;
    int32_t m_DepthLimit;

    void ctor(Ref<System::Type> type, int32_t depthLimit);
    void ctor(ManagedClass* type, int32_t depthLimit) { ctor(ClipAssetTypeAttribute::TypeObjectOf(type), depthLimit); }
};

// The colour an editor draws a track in.
class TrackTintAttribute final : public System::Attribute
{
    REDER_CLASS(TrackTintAttribute, System::Attribute);

    float m_R;
    float m_G;
    float m_B;
    float m_A;

    void ctor(float r, float g, float b);
};

// Editor marks without data: a class the editor's menus leave out, and one it does not list as
// a track of its own.
class HiddenInAuthoringAttribute final : public System::Attribute
{
    REDER_CLASS(HiddenInAuthoringAttribute, System::Attribute);
};

class AuthoringOnlyAttribute final : public System::Attribute
{
    REDER_CLASS(AuthoringOnlyAttribute, System::Attribute);
};

// Calls visit with each attribute of class A that the class or one of its bases declares, the
// class's own first; visit returns false to stop.
template<class A, class Visit>
void VisitClassAttributes(ManagedClass* klass, Visit&& visit)
{
    for (ManagedClass* c = klass; c != nullptr; c = c->parent)
        for (size_t i = 0; i < c->customAttributes.size(); ++i)
        {
            if (!ManagedClassIsSubclassOf(c->customAttributes[i], A::ClassOf()))
                continue;
            System::Object* exception = nullptr;
            auto* attribute = static_cast<A*>(NewManagedClassAttribute(c, i, &exception));
            if (attribute != nullptr && !visit(Ref<A>(attribute)))
                return;
        }
}
} // namespace RederEngine::Timeline
