// AttachmentRegistry: while a level is edited, one attached object per owner (a preview an element
// shows), kept under the registry with its 2D body switched off and refreshed through the owner's
// callback every frame. Owners that go lose their object; a played level has no registry.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

// Makes the object to attach.
class AttachmentFactory final : public DelegateOf<AttachmentFactory, Ref<RederEngine::Transform>()>
{
    REDER_CLASS(AttachmentFactory, System::MulticastDelegate);
};

class Attachment final : public System::Object
{
    REDER_CLASS(Attachment, System::Object);
    // The callback is no longer run.
    Ref<Attachment> Keep()
    {
        keep = true;
        return this;
    }

    Ref<RederEngine::Transform> target;
    Ref<System::ActionOf<RederEngine::Transform>> callback;
    bool keep;
};

class AttachmentRegistry final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AttachmentRegistry, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<AttachmentRegistry> instance;
    };
    // The scene's registry, found once and kept while it lives; null in a scene without one.
    static Ref<AttachmentRegistry> get_Instance();
    // Outside play mode it starts its tables; in play mode it removes itself and what it holds.
    void Start();
    void Update() { Refresh(); }
    void ClearChildren();
    // Runs the live entries' callbacks, then drops entries whose owner or object has gone.
    void Refresh();
    // A fresh table also clears objects left under the registry by an earlier load of the scene.
    void Initialise();
    bool Detach(Ref<RederEngine::Object> owner);
    Ref<RederEngine::Object> OwnerOf(Ref<RederEngine::Transform> transform);
    Ref<RederEngine::Transform> Get(Ref<RederEngine::Object> owner);
    Ref<Attachment> Keep(Ref<RederEngine::Transform> transform);
    void AttachIfMissing(Ref<RederEngine::Object> owner, Ref<AttachmentFactory> factory, Ref<System::ActionOf<RederEngine::Transform>> callback);
    // Replaces (and destroys) the owner's earlier object.
    void Attach(Ref<RederEngine::Object> owner, Ref<RederEngine::Transform> transform, Ref<System::ActionOf<RederEngine::Transform>> callback);

    Ref<System::Collections::Generic::Dictionary<RederEngine::Object, Attachment>> attachments;
    Ref<System::Collections::Generic::Dictionary<RederEngine::Transform, RederEngine::Object>> owners;
};
