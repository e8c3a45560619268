// Macros that a managed class, interface or generic class puts first in its body. Each class also
// describes its members once, beside its definition, with the macros of ClassRegistration.h; its
// assembly's registration function hands it to the runtime at start.
//
//   class Hero : public RederEngine::MonoBehaviour
//   {
//       REDER_CLASS(Hero, RederEngine::MonoBehaviour);
//       int32_t health;
//       ...
//   };
//
// The macros leave the access at public.
#pragma once

struct ManagedClass;
struct ManagedLayout; // checks the layout facts of the runtime's own classes
template<class T> class ManagedClassDescriber;
template<class T> ManagedClass* GenericInstanceClassOf();

#define REDER_MANAGED_CLASS_COMMON(SelfType)                               \
public:                                                                    \
    using ManagedSelf = SelfType;                                          \
    static void DescribeManagedClass(ManagedClassDescriber<SelfType>& d);

// A class with a record filled by its assembly's registration function.
#define REDER_CLASS(SelfType, ParentType)                                  \
    REDER_MANAGED_CLASS_COMMON(SelfType)                                   \
    using ManagedParent = ParentType;                                      \
    static inline ManagedClass* s_ManagedClass = nullptr;                  \
    static ManagedClass* ClassOf() { return s_ManagedClass; }

// System.Object alone has no parent.
#define REDER_ROOT_CLASS(SelfType)                                         \
    REDER_MANAGED_CLASS_COMMON(SelfType)                                   \
    using ManagedParent = void;                                            \
    static inline ManagedClass* s_ManagedClass = nullptr;                  \
    static ManagedClass* ClassOf() { return s_ManagedClass; }

// A class template: each closed type (List`1[Hero]) gets its record on first use, named after
// its generic definition, which the template's assembly registers.
#define REDER_GENERIC_CLASS(SelfType, ParentType)                          \
    REDER_MANAGED_CLASS_COMMON(SelfType)                                   \
    using ManagedParent = ParentType;                                      \
    static ManagedClass* ClassOf() { return GenericInstanceClassOf<SelfType>(); }

// An interface: an abstract class of pure virtual methods, inherited after the base class.
#define REDER_INTERFACE(SelfType)                                          \
public:                                                                    \
    using ManagedInterfaceSelf = SelfType;                                 \
    using ManagedSelf = SelfType;                                          \
    static void DescribeManagedClass(ManagedClassDescriber<SelfType>& d);  \
    static inline ManagedClass* s_ManagedClass = nullptr;                  \
    static ManagedClass* ClassOf() { return s_ManagedClass; }

// A generic interface (IComparer`1[Hero]): each closed type gets its record on first use, named
// after its generic definition.
#define REDER_GENERIC_INTERFACE(SelfType)                                  \
public:                                                                    \
    using ManagedInterfaceSelf = SelfType;                                 \
    using ManagedSelf = SelfType;                                          \
    static void DescribeManagedClass(ManagedClassDescriber<SelfType>& d);  \
    static ManagedClass* ClassOf() { return GenericInstanceClassOf<SelfType>(); }
