// Internal calls: native functions that managed code calls by name. The engine enters them before
// the runtime starts; a managed wrapper resolves its own on first use.
//
// Names are compared byte for byte. A lookup tries the wrapper's full signature
// "RederEngine.Animation::Play(System.String,RederEngine.PlayMode)" first, then the text before
// "(", so one entered name serves every parameter list. Each entry remembers the function-pointer
// type it was entered with (an address unique to the type); a lookup with another type finds
// nothing and logs why.
#pragma once
#include <atomic>
#include <string>
#include <vector>

void EnterInternalCall(const char* name, void* function, const void* functionType);
void* LookupInternalCall(const char* signature, const void* functionType);
// System.MissingMethodException whose message is the signature.
[[noreturn]] void ThrowMissingInternalCall(const char* signature);

template<class F>
const void* InternalCallTypeOf()
{
    static const char tag = 0;
    return &tag;
}

template<class F>
void EnterInternalCall(const char* name, F* function)
{
    EnterInternalCall(name, reinterpret_cast<void*>(function), InternalCallTypeOf<F*>());
}

// The same for a call described by its ABI record (its kName and Function).
template<class Call>
void EnterInternalCallOf(typename Call::Function* function)
{
    EnterInternalCall<typename Call::Function>(Call::kName, function);
}

// The slot of one managed wrapper: resolved on first use from its full signature;
// System.MissingMethodException (naming the signature) while absent, retried on the next call.
// Once resolved, a call costs one atomic load and one indirect call.
template<class F>
class InternalCallSlot
{
public:
    F* Resolve(const char* signature)
    {
        F* function = m_Function.load(std::memory_order_acquire);
        if (function == nullptr)
        {
            function = reinterpret_cast<F*>(LookupInternalCall(signature, InternalCallTypeOf<F*>()));
            if (function == nullptr)
                ThrowMissingInternalCall(signature);
            m_Function.store(function, std::memory_order_release);
        }
        return function;
    }

private:
    std::atomic<F*> m_Function{nullptr};
};

// The managed side's declaration of a call it makes (done by the describing class, see
// REDER_INTERNAL_CALL_SITE), so that every call of the loaded assemblies can be checked at once.
// The signature is kept as given: an ABI declaration's constant, which lives as long as the program.
void DeclareInternalCallSite(const char* signature, const void* functionType);
// The declared signatures that do not resolve with their function type, in declaration order.
std::vector<std::string> FindUnresolvedInternalCallSites();
