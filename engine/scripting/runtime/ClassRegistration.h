// Describing managed classes to the runtime. Every class describes its members once, in its .cpp,
// beside its definition:
//
//   REDER_CLASS_BEGIN(Hero, "Game", "Hero")
//       REDER_FIELD(health);
//       REDER_FIELD_ACCESS(title, kFieldPrivate).Attribute<RederEngine::SerializeField>();
//       REDER_METHOD(TakeDamage);
//       REDER_METHOD_SIGNATURE(Heal, void(int32_t));   // one overload of several
//       REDER_CONSTRUCTOR(void(Ref<System::String>));  // a ctor overload, as ".ctor"
//       REDER_INTERNAL_CALL_SITE(icall::Hero_Heal);    // an internal call its wrappers make
//   REDER_CLASS_END()
//
// and its assembly lists it in the assembly's one registration function:
//
//   REDER_ASSEMBLY_BEGIN(RegisterGameAssembly)
//       REDER_ASSEMBLY_CLASS(Hero);
//       REDER_ASSEMBLY_VALUE_TYPE(HitInfo);
//   REDER_ASSEMBLY_END()
//
// The runtime calls that function at start from the program's assembly list, never from a static
// initialiser. Records are made for every listed class first and described afterwards (base
// classes before derived ones), so members may refer to any class of the assembly; a class's
// methods are described when they are first asked for (ManagedClass::Methods).
//
// Every public method of a game class is registered (scenes wire calls to methods by name). Field
// offsets are recorded from the object's start; a value type's fields count its 16-byte box
// header. Every field that holds a reference is registered: the reachability walk follows only
// registered fields.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ManagedTypes.h"

// ---------------------------------------------------------------------------------------------
// Out-of-line record building (ClassRegistration.cpp).

struct ManagedParameterInfo
{
    ManagedClass* klass;
    bool byRef;
};

struct ManagedClassShape
{
    ManagedClassKind kind = ManagedClassKind::Class;
    ManagedClass* parent = nullptr;
    int32_t instanceSize = 16;
    void (*construct)(void* memory) = nullptr;
    void (*arrayConstruct)(void* memory) = nullptr;
    System::Object* (*bindMethod)(System::Object* target, ManagedMethod* method) = nullptr;
    bool hasFinalizer = false;
    bool pointerFree = false;
    int32_t typeCode = kManagedTypeClass;
    ManagedClass* elementClass = nullptr;
    uint32_t flags = kTypeAttributePublic;
    // The C++ type name of a base class whose module is not loaded.
    const char* missingParent = nullptr;
};

void PrepareManagedClass(ManagedClass* klass, ManagedImage* image, const ManagedClassShape& shape);
void SetManagedClassName(ManagedClass* klass, const char* nameSpace, const char* name);
void SetManagedGenericArguments(ManagedClass* klass, ManagedClass* const* arguments, int32_t count);
void SetManagedClassFlags(ManagedClass* klass, uint32_t flags);
// offset: of the interface's subobject from the start of the class's (or interface's) own.
void AddManagedInterface(ManagedClass* klass, ManagedClass* interfaceClass, int32_t offset);
// A type the class needs (base, interface or generic argument) has no record: its module is not
// loaded. The class is finished but left out of its image. typeName is the C++ type's name.
void NoteManagedMissingType(ManagedClass* klass, const char* typeName);
void AddManagedNestedType(ManagedClass* outer, ManagedClass* inner);
// maker: the attribute object with the arguments it is declared with; null for the parameterless constructor.
void AddManagedClassAttribute(ManagedClass* klass, ManagedClass* attribute, std::function<System::Object*()> maker = nullptr);
ManagedField* AddManagedField(ManagedClass* klass, const char* name, ManagedClass* type, int32_t offset, uint16_t attributes);
void AddManagedFieldAttribute(ManagedField* field, ManagedClass* attribute);
ManagedMethod* AddManagedMethod(ManagedClass* klass, const char* name, ManagedClass* returnType, const ManagedParameterInfo* parameters, int32_t count, bool isStatic, ManagedInvoker invoker);
// An open generic method; its parameters and result are its type parameter.
ManagedMethod* AddManagedGenericMethodDefinition(ManagedClass* klass, const char* name, int32_t parameterCount, bool isStatic);
void SetManagedMethodGenericArguments(ManagedMethod* method, ManagedClass* const* arguments, int32_t count);
bool HasManagedMethod(const ManagedClass* klass, const char* name, int32_t parameterCount);
void SetManagedMethodAccess(ManagedMethod* method, uint16_t access);
// maker: the attribute object with the arguments it is declared with; null for the parameterless constructor.
void AddManagedMethodAttribute(ManagedMethod* method, ManagedClass* attribute, std::function<System::Object*()> maker = nullptr);
void SetManagedParameterOut(ManagedMethod* method, int32_t index);
void SetManagedStatics(ManagedClass* klass, int32_t size, void (*staticConstructor)(void*));
void AddManagedEnumValue(ManagedClass* klass, const char* name, int64_t value);
void SetManagedHiddenReferences(ManagedClass* klass, void (*visit)(System::Object*, ManagedReferenceVisitor, void*));
void SetManagedPointerFree(ManagedClass* klass);
// What describes the class's methods when they are first asked for (ManagedClass::Methods).
void SetManagedMethodsDescriber(ManagedClass* klass, void (*describeMethods)(ManagedClass*));
// Describes a class of the assembly being registered now, if it is not yet (base classes and
// value-type fields are described before the classes that use them).
void EnsureManagedClassDescribed(ManagedClass* klass);
// Computes what follows from the members: inherited reference words, the full name.
void FinishManagedClass(ManagedClass* klass);

// ---------------------------------------------------------------------------------------------
// Calling C++ methods the runtime's way.

template<class T>
T* ManagedCastFromObject(System::Object* object)
{
    if constexpr (ManagedInterface<T>)
        return ManagedDowncast<T>(object);
    else
        return static_cast<T*>(object);
}

template<class T>
struct ManagedReferencedClass
{
    using type = void;
};
template<class T>
struct ManagedReferencedClass<Ref<T>>
{
    using type = T;
};
template<ManagedReferenceType T>
struct ManagedReferencedClass<T*>
{
    using type = T;
};

template<class A>
inline constexpr bool kManagedByRef = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

// One argument as the C++ parameter takes it.
template<class A>
decltype(auto) ManagedArgument(void* argument, bool convert)
{
    using V = std::remove_cvref_t<A>;
    using Referenced = typename ManagedReferencedClass<V>::type;
    if constexpr (kManagedByRef<A>)
        return *static_cast<V*>(argument);
    else if constexpr (!std::is_void_v<Referenced>)
        return V(ManagedCastFromObject<Referenced>(static_cast<System::Object*>(argument)));
    else
        return *static_cast<V*>(convert ? static_cast<char*>(argument) + kManagedObjectHeaderSize : argument);
}

template<class A>
ManagedParameterInfo ManagedParameterOf()
{
    using V = std::remove_cvref_t<A>;
    using Referenced = typename ManagedReferencedClass<V>::type;
    if constexpr (!std::is_void_v<Referenced>)
        return {ManagedClassOf<Referenced>(), kManagedByRef<A>};
    else
        return {ManagedClassOf<V>(), kManagedByRef<A>};
}

template<class R>
ManagedClass* ManagedReturnClassOf()
{
    using V = std::remove_cvref_t<R>;
    using Referenced = typename ManagedReferencedClass<V>::type;
    if constexpr (!std::is_void_v<Referenced>)
        return ManagedClassOf<Referenced>();
    else
        return ManagedClassOf<V>();
}

template<class R>
System::Object* ManagedResult(R&& result)
{
    using V = std::remove_cvref_t<R>;
    if constexpr (IsRefType<V>::value)
        return result.Get() ? ManagedObjectStart(result.Get()) : nullptr;
    else if constexpr (!std::is_void_v<typename ManagedReferencedClass<V>::type>)
        return result ? ManagedObjectStart(result) : nullptr;
    else
        return Box<V>(result).Get();
}

// A delegate class's binder: the method must take exactly the delegate's parameters and return
// its result class.
template<class T, class Signature>
struct ManagedDelegateBinder;
template<class T, class R, class... A>
struct ManagedDelegateBinder<T, R(A...)>
{
    static System::Object* Bind(System::Object* target, ManagedMethod* method)
    {
        const ManagedParameterInfo expected[sizeof...(A) + 1] = {ManagedParameterOf<A>()..., {nullptr, false}};
        if (method->parameters.size() != sizeof...(A) || method->returnType.klass != ManagedReturnClassOf<R>())
            return nullptr;
        for (size_t i = 0; i < sizeof...(A); ++i)
            if (method->parameters[i].klass != expected[i].klass || method->parameters[i].byRef != expected[i].byRef)
                return nullptr;
        return T::FromManagedMethod(target, method).Get();
    }
};

// The object a method is called on: the value's bytes for a value type's method.
template<class C>
C* ManagedTarget(void* target)
{
    if (target == nullptr)
        ThrowNullReferenceAccess();
    if constexpr (ManagedReferenceType<C>)
        return ManagedCastFromObject<C>(static_cast<System::Object*>(target));
    else
        return static_cast<C*>(target);
}

template<class F>
struct ManagedCall;

template<class R, class... A>
struct ManagedCall<R (*)(A...)>
{
    using Return = R;
    static constexpr bool kStatic = true;
    static constexpr int32_t kCount = sizeof...(A);
    static void Parameters([[maybe_unused]] ManagedParameterInfo* out) { ((*out++ = ManagedParameterOf<A>()), ...); }

    template<size_t... I>
    static System::Object* Call(R (*function)(A...), [[maybe_unused]] void** arguments, [[maybe_unused]] bool convert, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
        {
            function(ManagedArgument<A>(arguments[I], convert)...);
            return nullptr;
        }
        else
            return ManagedResult(function(ManagedArgument<A>(arguments[I], convert)...));
    }
    static System::Object* Run(R (*function)(A...), void*, void** arguments, bool convert)
    {
        return Call(function, arguments, convert, std::index_sequence_for<A...>{});
    }
};

#define REDER_MANAGED_MEMBER_CALL(Qualifiers)                                                       \
    template<class R, class C, class... A>                                                          \
    struct ManagedCall<R (C::*)(A...) Qualifiers>                                                   \
    {                                                                                               \
        using Return = R;                                                                           \
        using Function = R (C::*)(A...) Qualifiers;                                                 \
        static constexpr bool kStatic = false;                                                      \
        static constexpr int32_t kCount = sizeof...(A);                                             \
        static void Parameters([[maybe_unused]] ManagedParameterInfo* out) { ((*out++ = ManagedParameterOf<A>()), ...); } \
                                                                                                    \
        template<size_t... I>                                                                       \
        static System::Object* Call(Function function, C* self, [[maybe_unused]] void** arguments, [[maybe_unused]] bool convert, std::index_sequence<I...>) \
        {                                                                                           \
            if constexpr (std::is_void_v<R>)                                                        \
            {                                                                                       \
                (self->*function)(ManagedArgument<A>(arguments[I], convert)...);                    \
                return nullptr;                                                                     \
            }                                                                                       \
            else                                                                                    \
                return ManagedResult((self->*function)(ManagedArgument<A>(arguments[I], convert)...)); \
        }                                                                                           \
        static System::Object* Run(Function function, void* target, void** arguments, bool convert) \
        {                                                                                           \
            return Call(function, ManagedTarget<C>(target), arguments, convert, std::index_sequence_for<A...>{}); \
        }                                                                                           \
    };
REDER_MANAGED_MEMBER_CALL()
REDER_MANAGED_MEMBER_CALL(const)
REDER_MANAGED_MEMBER_CALL(noexcept)
REDER_MANAGED_MEMBER_CALL(const noexcept)
#undef REDER_MANAGED_MEMBER_CALL

// The generated invoker of one function type: a frame on the shadow stack, and every C++
// exception turned into the exception out-parameter.
template<class F>
System::Object* InvokeManagedThunk(ManagedMethod* method, void* target, void** arguments, bool convert, System::Object** exception)
{
    *exception = nullptr;
    ManagedCallFrame frame(method);
    try
    {
        F function;
        memcpy(&function, method->nativeFunction, sizeof(F));
        return ManagedCall<F>::Run(function, target, arguments, convert);
    }
    catch (...)
    {
        *exception = CurrentExceptionAsManaged();
    }
    return nullptr;
}

template<class T>
System::Object* InvokeDefaultConstructor(ManagedMethod* method, void* target, void**, bool, System::Object** exception)
{
    *exception = nullptr;
    ManagedCallFrame frame(method);
    try
    {
        ManagedTarget<T>(target)->ctor();
    }
    catch (...)
    {
        *exception = CurrentExceptionAsManaged();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The describer a class's registration fills.

struct ManagedFieldDescriber
{
    ManagedField* field;

    template<class A>
    ManagedFieldDescriber& Attribute()
    {
        if (field != nullptr)
            AddManagedFieldAttribute(field, ManagedClassOf<A>());
        return *this;
    }
};

struct ManagedMethodDescriber
{
    ManagedMethod* method;

    template<class A, class... Args>
    ManagedMethodDescriber& Attribute(Args... arguments)
    {
        if (method == nullptr)
            return *this;
        if constexpr (sizeof...(Args) == 0)
            AddManagedMethodAttribute(method, ManagedClassOf<A>());
        else
            AddManagedMethodAttribute(method, ManagedClassOf<A>(), [=]() -> System::Object* { return New<A>(arguments...).Get(); });
        return *this;
    }
    ManagedMethodDescriber& Access(uint16_t access)
    {
        if (method != nullptr)
            SetManagedMethodAccess(method, access);
        return *this;
    }
    // Marks a by-reference parameter as out.
    ManagedMethodDescriber& Out(int32_t index)
    {
        if (method != nullptr)
            SetManagedParameterOut(method, index);
        return *this;
    }
    // The method is one instance of a generic method (Find<Hero>).
    template<class... Arguments>
    ManagedMethodDescriber& GenericArguments()
    {
        if (method == nullptr)
            return *this;
        ManagedClass* const arguments[] = {ManagedClassOf<Arguments>()...};
        SetManagedMethodGenericArguments(method, arguments, static_cast<int32_t>(sizeof...(Arguments)));
        return *this;
    }
};

template<class T, class F, class C>
int32_t ManagedMemberOffset(F C::*member)
{
    alignas(T) static unsigned char storage[sizeof(T)];
    T* object = reinterpret_cast<T*>(storage);
    return static_cast<int32_t>(reinterpret_cast<unsigned char*>(&(object->*member)) - storage);
}

// Where a base's subobject sits in a T: fixed for each class, as the inheritance is never virtual.
template<class T, class Base>
int32_t ManagedBaseOffset()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    T* object = reinterpret_cast<T*>(storage);
    return static_cast<int32_t>(reinterpret_cast<unsigned char*>(static_cast<Base*>(object)) - storage);
}

// A class's registration runs twice: at start for the class and its fields (every call but the
// methods'), and when its methods are first asked for, for them alone.
enum class ManagedDescriberPass : uint8_t
{
    Class,
    Methods,
};

template<class T>
class ManagedClassDescriber
{
public:
    explicit ManagedClassDescriber(ManagedClass* klass, ManagedDescriberPass pass = ManagedDescriberPass::Class) : m_Class(klass), m_Pass(pass) {}
    ManagedClass* GetClass() const { return m_Class; }

    ManagedClassDescriber& Name(const char* nameSpace, const char* name)
    {
        if (ForClass())
            SetManagedClassName(m_Class, nameSpace, name);
        return *this;
    }
    // Type attributes beyond public (abstract, sealed, serializable...).
    ManagedClassDescriber& Flags(uint32_t flags)
    {
        if (ForClass())
            SetManagedClassFlags(m_Class, flags);
        return *this;
    }
    template<class... Arguments>
    ManagedClassDescriber& GenericArguments()
    {
        if (!ForClass())
            return *this;
        ManagedClass* const arguments[] = {ManagedClassOf<Arguments>()...};
        const char* const names[] = {typeid(Arguments).name()...};
        for (size_t i = 0; i < sizeof...(Arguments); ++i)
            if (arguments[i] == nullptr)
                NoteManagedMissingType(m_Class, names[i]);
        SetManagedGenericArguments(m_Class, arguments, static_cast<int32_t>(sizeof...(Arguments)));
        return *this;
    }
    template<class I>
    ManagedClassDescriber& Implements()
    {
        static_assert(std::is_base_of_v<I, T>, "the class must inherit the interface");
        if (!ForClass())
            return *this;
        ManagedClass* interfaceClass = I::ClassOf();
        if (interfaceClass == nullptr)
            NoteManagedMissingType(m_Class, typeid(I).name());
        AddManagedInterface(m_Class, interfaceClass, ManagedBaseOffset<T, I>());
        return *this;
    }
    template<class N>
    ManagedClassDescriber& Nested()
    {
        if (ForClass())
            AddManagedNestedType(m_Class, ManagedClassOf<N>());
        return *this;
    }
    template<class A, class... Args>
    ManagedClassDescriber& Attribute(Args... arguments)
    {
        if (!ForClass())
            return *this;
        if constexpr (sizeof...(Args) == 0)
            AddManagedClassAttribute(m_Class, ManagedClassOf<A>());
        else
            AddManagedClassAttribute(m_Class, ManagedClassOf<A>(), [=]() -> System::Object* { return New<A>(arguments...).Get(); });
        return *this;
    }

    template<class F, class C>
    ManagedFieldDescriber Field(const char* name, F C::*member, uint16_t access = kFieldPublic)
    {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the class");
        static_assert(std::is_trivially_destructible_v<F>, "managed fields are trivially destructible");
        if (!ForClass())
            return {nullptr};
        int32_t offset = ManagedMemberOffset<T>(member);
        if constexpr (!ManagedReferenceType<T>)
            offset += kManagedObjectHeaderSize;
        return {AddManagedField(m_Class, name, ManagedFieldClassOf<F>(), offset, access)};
    }

    template<class S>
    ManagedClassDescriber& Statics()
    {
        static_assert(std::is_trivially_destructible_v<S>, "managed statics are trivially destructible");
        if (!ForClass())
            return *this;
        void (*staticConstructor)(void*) = nullptr;
        if constexpr (requires(S& s) { S::cctor(s); })
            staticConstructor = [](void* statics) { S::cctor(*static_cast<S*>(statics)); };
        SetManagedStatics(m_Class, static_cast<int32_t>(sizeof(S)), staticConstructor);
        return *this;
    }
    template<class F, class S>
    ManagedFieldDescriber StaticField(const char* name, F S::*member, uint16_t access = kFieldPublic)
    {
        if (!ForClass())
            return {nullptr};
        return {AddManagedField(m_Class, name, ManagedFieldClassOf<F>(), ManagedMemberOffset<S>(member), static_cast<uint16_t>(access | kFieldStatic))};
    }

    template<class F>
    ManagedMethodDescriber Method(const char* name, F function)
    {
        using Call = ManagedCall<F>;
        static_assert(sizeof(F) <= sizeof(ManagedMethod::nativeFunction), "a member function pointer fits the record");
        if (ForClass())
            return {nullptr};
        ManagedParameterInfo parameters[Call::kCount + 1] = {};
        Call::Parameters(parameters);
        ManagedMethod* method = AddManagedMethod(m_Class, name, ManagedReturnClassOf<typename Call::Return>(), parameters, Call::kCount, Call::kStatic, &InvokeManagedThunk<F>);
        memcpy(method->nativeFunction, &function, sizeof(F));
        return {method};
    }

    // An open generic method, as the class declares it; its instances are registered with Method.
    ManagedMethodDescriber GenericMethodDefinition(const char* name, int32_t parameterCount, bool isStatic = false)
    {
        if (ForClass())
            return {nullptr};
        return {AddManagedGenericMethodDefinition(m_Class, name, parameterCount, isStatic)};
    }

    // An internal call the class's wrappers make (Call: an ABI declaration with kSignature and
    // Function), so that every call of the loaded assemblies can be checked.
    template<class Call>
    ManagedClassDescriber& InternalCallSite()
    {
        if (ForClass())
            DeclareInternalCallSite(Call::kSignature, InternalCallTypeOf<typename Call::Function*>());
        return *this;
    }

    ManagedClassDescriber& EnumValue(const char* name, T value)
    {
        if (ForClass())
            AddManagedEnumValue(m_Class, name, static_cast<int64_t>(value));
        return *this;
    }

    // Instances hold no references: the collector does not scan them.
    ManagedClassDescriber& PointerFree()
    {
        if (ForClass())
            SetManagedPointerFree(m_Class);
        return *this;
    }
    // References the class keeps outside its declared fields.
    ManagedClassDescriber& HiddenReferences(void (*visit)(System::Object*, ManagedReferenceVisitor, void*))
    {
        if (ForClass())
            SetManagedHiddenReferences(m_Class, visit);
        return *this;
    }

private:
    bool ForClass() const { return m_Pass == ManagedDescriberPass::Class; }

    template<class F>
    static ManagedClass* ManagedFieldClassOf()
    {
        using Referenced = typename ManagedReferencedClass<F>::type;
        if constexpr (!std::is_void_v<Referenced>)
            return ManagedClassOf<Referenced>();
        else
            return ManagedClassOf<F>();
    }

    ManagedClass* m_Class;
    ManagedDescriberPass m_Pass;
};

// ---------------------------------------------------------------------------------------------
// What a C++ type tells about its class before its members are described.

ManagedClass* GetManagedEnumBaseClass();
ManagedClass* GetManagedValueTypeBaseClass();

template<class T>
constexpr int32_t ManagedPrimitiveTypeCode()
{
    if constexpr (std::is_same_v<T, bool>) return kManagedTypeBoolean;
    else if constexpr (std::is_same_v<T, char16_t>) return kManagedTypeChar;
    else if constexpr (std::is_same_v<T, int8_t>) return kManagedTypeI1;
    else if constexpr (std::is_same_v<T, uint8_t>) return kManagedTypeU1;
    else if constexpr (std::is_same_v<T, int16_t>) return kManagedTypeI2;
    else if constexpr (std::is_same_v<T, uint16_t>) return kManagedTypeU2;
    else if constexpr (std::is_same_v<T, int32_t>) return kManagedTypeI4;
    else if constexpr (std::is_same_v<T, uint32_t>) return kManagedTypeU4;
    else if constexpr (std::is_same_v<T, int64_t>) return kManagedTypeI8;
    else if constexpr (std::is_same_v<T, uint64_t>) return kManagedTypeU8;
    else if constexpr (std::is_same_v<T, float>) return kManagedTypeR4;
    else if constexpr (std::is_same_v<T, double>) return kManagedTypeR8;
    else if constexpr (std::is_same_v<T, void*>) return kManagedTypeIntPtr;
    else return kManagedTypeValueType;
}

template<class T>
ManagedClassShape ManagedShapeOf()
{
    ManagedClassShape shape;
    shape.arrayConstruct = &System::Array<T>::ConstructArray;
    if constexpr (ManagedInterface<T>)
    {
        shape.kind = ManagedClassKind::Interface;
        shape.flags = kTypeAttributePublic | kTypeAttributeInterface | kTypeAttributeAbstract;
    }
    else if constexpr (std::is_base_of_v<System::Object, T>)
    {
        static_assert(std::is_same_v<typename T::ManagedSelf, T>, "the class must declare itself with REDER_CLASS");
        static_assert(std::is_trivially_destructible_v<T>, "managed classes are trivially destructible");
        if constexpr (!std::is_void_v<typename T::ManagedParent>)
        {
            shape.parent = T::ManagedParent::ClassOf();
            if (shape.parent == nullptr)
                shape.missingParent = typeid(typename T::ManagedParent).name();
        }
        shape.instanceSize = static_cast<int32_t>(sizeof(T));
        if constexpr (!std::is_abstract_v<T>)
            shape.construct = [](void* memory) { ::new (memory) T; };
        else
            shape.flags |= kTypeAttributeAbstract;
        shape.hasFinalizer = !std::is_same_v<decltype(&T::Finalize), void (System::Object::*)()>;
        if constexpr (requires { typename T::DelegateSignature; })
            shape.bindMethod = &ManagedDelegateBinder<T, typename T::DelegateSignature>::Bind;
    }
    else
    {
        static_assert(std::is_trivially_copyable_v<T>, "value types are trivially copyable");
        shape.instanceSize = static_cast<int32_t>(kManagedObjectHeaderSize + sizeof(T));
        shape.construct = [](void* memory) { ::new (memory) Boxed<T>; };
        shape.typeCode = ManagedPrimitiveTypeCode<T>();
        shape.flags |= kTypeAttributeSealed;
        if constexpr (std::is_enum_v<T>)
        {
            shape.kind = ManagedClassKind::Enum;
            shape.parent = GetManagedEnumBaseClass();
            shape.elementClass = ManagedClassOf<std::underlying_type_t<T>>();
            shape.pointerFree = true;
        }
        else
        {
            shape.kind = ManagedClassKind::ValueType;
            shape.parent = GetManagedValueTypeBaseClass();
            shape.pointerFree = std::is_arithmetic_v<T> || std::is_pointer_v<T>;
        }
    }
    return shape;
}

template<class T>
void RunManagedClassDescriber(ManagedClassDescriber<T>& describer)
{
    if constexpr (ManagedReferenceType<T>)
        T::DescribeManagedClass(describer);
    else
        ManagedValueTypeInfo<T>::Describe(describer);
}

template<class T>
void DescribeManagedMethodsOf(ManagedClass* klass)
{
    ManagedClassDescriber<T> describer(klass, ManagedDescriberPass::Methods);
    RunManagedClassDescriber(describer);
    if constexpr (std::is_base_of_v<System::Object, T> && !std::is_abstract_v<T>)
    {
        if constexpr (requires(T* object) { object->ctor(); })
        {
            if (!HasManagedMethod(klass, ".ctor", 0))
                AddManagedMethod(klass, ".ctor", GetManagedVoidClass(), nullptr, 0, false, &InvokeDefaultConstructor<T>);
        }
    }
}

template<class T>
void DescribeManagedClassOf(ManagedClass* klass, ManagedImage* image)
{
    PrepareManagedClass(klass, image, ManagedShapeOf<T>());
    ManagedClassDescriber<T> describer(klass);
    RunManagedClassDescriber(describer);
    SetManagedMethodsDescriber(klass, &DescribeManagedMethodsOf<T>);
    FinishManagedClass(klass);
}

// A closed generic type's record, made on first use of T::ClassOf(). While the record is being
// described, the describing thread gets it as it is, so a class may name itself in its members
// (a field or a method parameter of its own type); other threads wait until it is complete.
template<class T>
ManagedClass* GenericInstanceClassOf()
{
    static thread_local ManagedClass* describing = nullptr;
    if (describing != nullptr)
        return describing;
    static ManagedClass* const klass = [] {
        ManagedClass* record = NewManagedClassRecord();
        describing = record;
        DescribeManagedClassOf<T>(record, nullptr);
        describing = nullptr;
        return record;
    }();
    return klass;
}

// ---------------------------------------------------------------------------------------------
// One assembly's registration.

class ManagedAssemblyBuilder
{
public:
    explicit ManagedAssemblyBuilder(ManagedImage* image) : m_Image(image) {}
    ManagedImage* GetImage() const { return m_Image; }

    template<class T>
    void Class()
    {
        Add(&T::s_ManagedClass, &DescribeManagedClassOf<T>);
    }
    template<class T>
    void ValueType()
    {
        Add(&Boxed<T>::s_ManagedClass, &DescribeManagedClassOf<T>);
    }
    // The record of a generic definition (List`1), which its closed types are named after.
    template<class Parent>
    void GenericDefinition(const char* nameSpace, const char* name, uint32_t flags = kTypeAttributePublic)
    {
        m_GenericDefinitions.push_back({nameSpace, name, &Parent::s_ManagedClass, flags});
    }

    // Makes every listed class's record, then describes them.
    void Run();

    struct Entry
    {
        ManagedClass** slot;
        void (*describe)(ManagedClass* klass, ManagedImage* image);
    };

private:
    void Add(ManagedClass** slot, void (*describe)(ManagedClass*, ManagedImage*)) { m_Entries.push_back({slot, describe}); }

    struct GenericDefinitionEntry
    {
        const char* nameSpace;
        const char* name;
        ManagedClass** parent;
        uint32_t flags;
    };
    void MakeGenericDefinition(const GenericDefinitionEntry& definition);

    ManagedImage* m_Image;
    std::vector<Entry> m_Entries;
    std::vector<GenericDefinitionEntry> m_GenericDefinitions;
};

using ManagedAssemblyRegistration = void (*)(ManagedAssemblyBuilder& assembly);

// ---------------------------------------------------------------------------------------------
// Macros.

#define REDER_CLASS_BEGIN(Type, NamespaceText, NameText)                   \
    void Type::DescribeManagedClass(ManagedClassDescriber<Type>& d)        \
    {                                                                      \
        d.Name(NamespaceText, NameText);

#define REDER_VALUE_TYPE_BEGIN(Type, NamespaceText, NameText)              \
    void ManagedValueTypeInfo<Type>::Describe(ManagedClassDescriber<Type>& d) \
    {                                                                      \
        using ManagedSelf [[maybe_unused]] = Type;                         \
        d.Name(NamespaceText, NameText);

#define REDER_CLASS_END() }
#define REDER_VALUE_TYPE_END() }

#define REDER_FIELD(field) d.Field(#field, &ManagedSelf::field)
#define REDER_FIELD_ACCESS(field, access) d.Field(#field, &ManagedSelf::field, (access))
#define REDER_METHOD(method) d.Method(#method, &ManagedSelf::method)
#define REDER_METHOD_SIGNATURE(method, Signature) \
    d.Method(#method, static_cast<std::type_identity_t<Signature> ManagedSelf::*>(&ManagedSelf::method))
#define REDER_STATIC_METHOD_SIGNATURE(method, Signature) \
    d.Method(#method, static_cast<std::type_identity_t<Signature>*>(&ManagedSelf::method))
#define REDER_CONSTRUCTOR(Signature) \
    d.Method(".ctor", static_cast<std::type_identity_t<Signature> ManagedSelf::*>(&ManagedSelf::ctor))
#define REDER_STATICS() d.template Statics<ManagedSelf::Statics>()
#define REDER_STATIC_FIELD(field) d.StaticField(#field, &ManagedSelf::Statics::field)
#define REDER_IMPLEMENTS(Interface) d.template Implements<Interface>()
#define REDER_NESTED(Type) d.template Nested<Type>()
#define REDER_ATTRIBUTE(Type) d.template Attribute<Type>()
#define REDER_ENUM_VALUE(value) d.EnumValue(#value, ManagedSelf::value)
#define REDER_INTERNAL_CALL_SITE(Call) d.template InternalCallSite<Call>()

#define REDER_ASSEMBLY_BEGIN(FunctionName) \
    void FunctionName(ManagedAssemblyBuilder& assembly) \
    {
#define REDER_ASSEMBLY_CLASS(Type) assembly.Class<Type>()
#define REDER_ASSEMBLY_VALUE_TYPE(Type) assembly.ValueType<Type>()
#define REDER_ASSEMBLY_END() }
