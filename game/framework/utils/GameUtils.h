// GameUtils: the game's short operations on transforms, matrices, rays, 2D colliders and bodies,
// destruction and assets, called all over the game in place of repeating the engine calls.
// Angles are radians unless stated.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Resources.h"
#include "api/core/Transform.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Rect.h"
#include "api/physics2d/Collision2D.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace RederEngine { class Collider2D; class Rigidbody2D; class AnchoredJoint2D; class Animation; class AnimationState; class Camera; class RectTransform; }
namespace RederEngine::UI { class Graphic; }

// One lazily walked sequence of a transform and its descendants, parents before children.
class TransformTreeEnumerator final : public System::Object, public System::Collections::IEnumerator
{
    REDER_CLASS(TransformTreeEnumerator, System::Object);
    bool MoveNext() override;
    Ref<System::Object> get_Current() override { return current; }
    void Reset() override;

    Ref<RederEngine::Transform> root;
    Ref<System::Collections::Generic::List<RederEngine::Transform>> pending; // next on top
    Ref<RederEngine::Transform> current;
};

class TransformTree final : public System::Object
{
    REDER_CLASS(TransformTree, System::Object);
    // Each enumeration starts again at the root.
    Ref<TransformTreeEnumerator> GetEnumerator();
    Ref<RederEngine::Transform> root;
};

class GameUtils final : public System::Object
{
    REDER_CLASS(GameUtils, System::Object);

    static constexpr int32_t kSharedContactCount = 20;
    static constexpr const char* kTriggerName = "Trigger";
    static constexpr int32_t kTriggerLayer = 12;

    struct Statics
    {
        // Handed back by both contact helpers; read it before the next contact query.
        Ref<System::Array<RederEngine::ContactPoint2D>> contacts;
        RederEngine::Matrix4x4 rotationScratch;
        static void cctor(Statics& statics);
    };

    static Ref<TransformTree> SelfAndDescendants(Ref<RederEngine::Transform> root);
    static RederEngine::Vector2 GetColliderOffset(Ref<RederEngine::Collider2D> collider);
    static void SetColliderOffset(Ref<RederEngine::Collider2D> collider, float x, float y);
    // At most 20 contacts, in the one shared array.
    static int32_t GetContacts(Ref<RederEngine::Collision2D> collision, Ref<System::Array<RederEngine::ContactPoint2D>>& contacts);
    static int32_t GetBodyContacts(Ref<RederEngine::Rigidbody2D> body, Ref<System::Array<RederEngine::ContactPoint2D>>& contacts);
    static void SetAlpha(Ref<RederEngine::UI::Graphic> graphic, float alpha);
    static void SetLayerRecursively(Ref<RederEngine::Transform> transform, int32_t layer);
    static RederEngine::Vector2 GetBodyPosition(Ref<RederEngine::Rigidbody2D> body);
    static RederEngine::Vector2 RectSize(RederEngine::Rect rect) { return {rect.m_Width, rect.m_Height}; }

    static RederEngine::Matrix4x4 SetMatrixPosition(RederEngine::Matrix4x4 m, RederEngine::Vector3 p);
    static RederEngine::Vector3 GetMatrixPosition(RederEngine::Matrix4x4 m) { return {m.e03, m.e13, m.e23}; }
    static float GetMatrixZ(RederEngine::Matrix4x4 m) { return m.e23; }
    static RederEngine::Vector2 TransformPoint2D(RederEngine::Matrix4x4 m, float x, float y);
    static void TransformPoint2D(RederEngine::Matrix4x4 m, RederEngine::Vector2& point);
    // b's rotation part becomes a's times b's; b's translation and last row stay.
    static void MultiplyRotation(RederEngine::Matrix4x4 a, RederEngine::Matrix4x4& b);

    static RederEngine::Quaternion RotationZ(float angle);
    static void SetLocalAngleZ(Ref<RederEngine::Transform> transform, float angle);
    static float GetAngleZ(Ref<RederEngine::Transform> transform);
    static void SetLocalAngleX(Ref<RederEngine::Transform> transform, float angle);
    static void SetLocalAngleY(Ref<RederEngine::Transform> transform, float angle);
    static void SetLocalZ(Ref<RederEngine::Transform> transform, float z);
    static void AlignConnectedAnchor(Ref<RederEngine::AnchoredJoint2D> joint, Ref<RederEngine::Rigidbody2D> body);

    static RederEngine::Ray RayToWorld(Ref<RederEngine::Transform> transform, RederEngine::Ray ray);
    static RederEngine::Ray RayToLocal(Ref<RederEngine::Transform> transform, RederEngine::Ray ray);
    // Where the ray, taken into the transform's space, crosses its z = 0 plane.
    static RederEngine::Vector2 RayPlaneLocal(Ref<RederEngine::Transform> transform, RederEngine::Ray ray);
    static RederEngine::Vector3 RayPlanePoint(RederEngine::Ray ray);
    static bool ScreenToRectPoint(Ref<RederEngine::RectTransform> rect, RederEngine::Vector2 screenPoint, Ref<RederEngine::Camera> camera, RederEngine::Vector2& local);
    // Gizmo lines between the path's samples at step, 2 step, ... before duration.
    static void DrawTrajectory(RederEngine::Vector3 start, RederEngine::Vector3 velocity, RederEngine::Vector3 gravity, float step, float duration);

    // The clip's state when it started playing, else null.
    static Ref<RederEngine::AnimationState> PlayAnimation(Ref<RederEngine::Animation> animation, Ref<System::String> name);
    static Ref<RederEngine::AnimationState> CrossFadeAnimation(Ref<RederEngine::Animation> animation, Ref<System::String> name, float fade);

    static Ref<RederEngine::Object> InstantiateAsset(Ref<System::String> name);
    static void DestroyObject(Ref<RederEngine::Object> object);
    static void Destroy(Ref<RederEngine::Object> object) { DestroyObject(object); }
    static void DestroyFrom(Ref<System::Object>, Ref<RederEngine::Object> object) { DestroyObject(object); }
    static void DestroyChildren(Ref<RederEngine::Transform> transform);
    static void Quit();

    // The typed resource load; null when absent.
    template<class T>
    static Ref<T> LoadAssetByName(Ref<System::String> name)
    {
        return As<T>(RederEngine::Resources::Load(name, RederEngine::TypeOfClass<T>()));
    }
    // The configuration, level database and other singleton assets load through this.
    template<class T>
    static Ref<T> LoadAsset(Ref<System::String> name)
    {
        return LoadAssetByName<T>(name);
    }
    // The asset registry's accessors load through this; the group names the asset's kind for the
    // reader and is not passed on.
    template<class T>
    static Ref<T> LoadRegistryAsset(Ref<System::String> name, const char* group = nullptr)
    {
        (void)group;
        return LoadAsset<T>(name);
    }
    static constexpr int32_t kAttachedLayer = 11;
    // A copy of the prefab under the parent (local values kept) at the element's local point, z
    // moved by zOffset, turned by the element's stored rotation, on the attached layer.
    template<class T>
    static Ref<RederEngine::GameObject> SpawnAttached(Ref<T> element, Ref<RederEngine::Transform> parent, Ref<RederEngine::GameObject> prefab, float zOffset)
    {
        Ref<RederEngine::GameObject> made = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(prefab));
        Ref<RederEngine::Transform> placed = made->get_transform();
        placed->SetParent(parent, false);
        const RederEngine::Vector3 local = element->get_LocalPoint();
        placed->set_localPosition({local.x, local.y, local.z + zOffset});
        placed->set_localRotation(element->localRotation);
        made->set_layer(kAttachedLayer);
        return made;
    }
    template<class T>
    static Ref<T> InstantiateTyped(Ref<T> source)
    {
        return Cast<T>(RederEngine::Object::Instantiate(source));
    }
    // The first element that is a T; null when none.
    template<class T>
    static Ref<T> FirstInArray(Ref<System::Array<System::Object>> items)
    {
        if (items.Get() == nullptr)
            return nullptr;
        for (int32_t i = 0; i < items->get_Length(); ++i)
            if (Ref<T> found = As<T>((*items)[i]); found.Get() != nullptr)
                return found;
        return nullptr;
    }
    // The first active T on the source or below it; null when there is none.
    template<class T>
    static Ref<T> FirstOfQuery(Ref<RederEngine::GameObject> source)
    {
        if (source.Get() == nullptr)
            return nullptr;
        Ref<System::Array<T>> found = source->template GetComponentsInChildren<T>(false);
        if (found.Get() == nullptr || found->get_Length() == 0)
            return nullptr;
        return (*found)[0];
    }
    // The component of T on the same object when alive, else a new one added there.
    template<class T>
    static Ref<T> GetOrAddComponent(Ref<RederEngine::Component> component)
    {
        Ref<RederEngine::GameObject> owner = component->get_gameObject();
        if (Ref<T> found = owner->GetComponent<T>(); found)
            return found;
        return owner->AddComponent<T>();
    }
    // Null for a null list or an index outside it.
    template<class T>
    static Ref<T> ItemOrDefault(Ref<System::Collections::Generic::List<T>> list, int32_t index)
    {
        if (list.Get() == nullptr || index < 0 || index >= list->get_Count())
            return nullptr;
        return (*list)[index];
    }
    template<class T>
    static Ref<T> RandomItem(Ref<System::Collections::Generic::List<T>> list)
    {
        return (*list)[RederEngine::Random::Range(0, list->get_Count())];
    }
    // A copy of the source whose object is switched off and on, so that its enable handlers run.
    template<class T>
    static Ref<T> InstantiateActive(Ref<T> source)
    {
        Ref<T> made = InstantiateTyped<T>(source);
        Ref<RederEngine::GameObject> owner = made->get_gameObject();
        owner->SetActive(false);
        owner->SetActive(true);
        return made;
    }
    // A new trigger object with a T under parent, keeping world values, at local (x, y, z), on
    // layer 12; T is a 2D collider.
    template<class T>
    static Ref<T> CreateTrigger(Ref<RederEngine::Transform> parent, float x, float y, float z)
    {
        Ref<RederEngine::GameObject> trigger = New<RederEngine::GameObject>(Str(kTriggerName));
        Ref<T> collider = trigger->AddComponent<T>();
        Ref<RederEngine::Transform> transform = trigger->get_transform();
        transform->SetParent(parent, true);
        transform->set_localScale(RederEngine::Vector3{1.0f, 1.0f, 1.0f});
        transform->set_localPosition(RederEngine::Vector3{x, y, z});
        collider->set_isTrigger(true);
        trigger->set_layer(kTriggerLayer);
        return collider;
    }
    template<class T>
    static void DestroyAll(Ref<RederEngine::Component> component)
    {
        Ref<System::Array<T>> found = component->get_gameObject()->GetComponentsInChildren<T>(true);
        for (int32_t i = 0; i < found->get_Length(); ++i)
            Destroy((*found)[i]);
    }
};
