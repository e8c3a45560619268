// RederEngine.UI.TweenPlayer`1: runs one ColorTween or FloatTween at a time as a coroutine on a
// host behaviour, one step a frame, and makes sure a finished tween, or one played while its host
// is inactive, ends at its final value.
#pragma once
#include <algorithm>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
template<class T>
class TweenPlayer final : public System::Object
{
    REDER_GENERIC_CLASS(TweenPlayer, System::Object);
    using Enumerator = System::Collections::IEnumerator;

    void ctor() {}
    // The owner binds itself once, after construction.
    void Bind(Ref<MonoBehaviour> host) { m_Host = host; }

    void Play(T tween)
    {
        if (!IsAlive(m_Host))
        {
            Debug::LogWarning(Str("A tween was played without a host behaviour; it is ignored."));
            return;
        }
        Stop();
        if (!m_Host->get_gameObject()->get_activeInHierarchy())
        {
            tween.Apply(1.0f);
            return;
        }
        m_Running = Animate(tween);
        m_Host->StartCoroutine(m_Running);
    }

    // A host that has become null raises System.NullReferenceException.
    void Stop()
    {
        if (m_Running.Get() == nullptr)
            return;
        m_Host->StopCoroutine(m_Running);
        m_Running = nullptr;
    }

    // Not started: the caller runs it. The last step before the end may already apply 1.0
    // (clamped); the final Apply(1.0) follows one frame later.
    static Ref<Enumerator> Animate(T tween)
    {
        if (!tween.HasTarget())
            co_return;
        float elapsed = 0.0f;
        while (elapsed < tween.Duration())
        {
            elapsed += tween.UsesUnscaledTime() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            tween.Apply(std::clamp(elapsed / tween.Duration(), 0.0f, 1.0f));
            co_yield nullptr;
        }
        tween.Apply(1.0f);
    }

    Ref<MonoBehaviour> m_Host;
    Ref<Enumerator> m_Running;
};

template<class T>
void TweenPlayer<T>::DescribeManagedClass(ManagedClassDescriber<TweenPlayer<T>>& d)
{
    d.template GenericArguments<T>().Name("RederEngine.UI", "TweenPlayer`1");
    REDER_FIELD_ACCESS(m_Host, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Running, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Bind);
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(Animate);
}
} // namespace RederEngine::UI
