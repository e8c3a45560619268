// The base class library's registration: every class of "mscorlib.dll" this runtime provides.
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedConvert.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/runtime/ManagedCulture.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedBinaryFormatter.h"
#include "engine/scripting/runtime/ManagedDeflateStream.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedGuid.h"
#include "engine/scripting/runtime/ManagedMath.h"
#include "engine/scripting/runtime/ManagedNonGenericCollections.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedTcpClient.h"
#include "engine/scripting/runtime/ManagedTextWriter.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ManagedXml.h"

REDER_VALUE_TYPE(bool);
REDER_VALUE_TYPE(char16_t);
REDER_VALUE_TYPE(int8_t);
REDER_VALUE_TYPE(uint8_t);
REDER_VALUE_TYPE(int16_t);
REDER_VALUE_TYPE(uint16_t);
REDER_VALUE_TYPE(int32_t);
REDER_VALUE_TYPE(uint32_t);
REDER_VALUE_TYPE(int64_t);
REDER_VALUE_TYPE(uint64_t);
REDER_VALUE_TYPE(float);
REDER_VALUE_TYPE(double);
REDER_VALUE_TYPE(void*);

#define REDER_PRIMITIVE(Type, Name)                     \
    REDER_VALUE_TYPE_BEGIN(Type, "System", Name)        \
    REDER_VALUE_TYPE_END()
#define REDER_NUMBER(Type, Name)                        \
    REDER_VALUE_TYPE_BEGIN(Type, "System", Name)        \
        DescribeNumberMembers(d);                       \
    REDER_VALUE_TYPE_END()

REDER_PRIMITIVE(bool, "Boolean")
REDER_PRIMITIVE(char16_t, "Char")
REDER_NUMBER(int8_t, "SByte")
REDER_NUMBER(uint8_t, "Byte")
REDER_NUMBER(int16_t, "Int16")
REDER_NUMBER(uint16_t, "UInt16")
REDER_NUMBER(int32_t, "Int32")
REDER_NUMBER(uint32_t, "UInt32")
REDER_NUMBER(int64_t, "Int64")
REDER_NUMBER(uint64_t, "UInt64")
REDER_NUMBER(float, "Single")
REDER_NUMBER(double, "Double")
REDER_PRIMITIVE(void*, "IntPtr")
#undef REDER_PRIMITIVE
#undef REDER_NUMBER

void VisitDelegateClosure(System::Object* object, ManagedReferenceVisitor visit, void* context);
void VisitCoroutineFrame(System::Object* object, ManagedReferenceVisitor visit, void* context);

namespace
{
ManagedClass* s_VoidClass = nullptr;
} // namespace

ManagedClass* GetManagedVoidClass()
{
    return s_VoidClass;
}

ManagedClass* GetManagedEnumBaseClass()
{
    return System::Enum::ClassOf();
}

ManagedClass* GetManagedValueTypeBaseClass()
{
    return System::ValueType::ClassOf();
}

ManagedClass* GetManagedNonSerializedAttributeClass()
{
    return System::NonSerializedAttribute::ClassOf();
}

ManagedClass* GetManagedSerializableAttributeClass()
{
    return System::SerializableAttribute::ClassOf();
}

namespace System
{
REDER_CLASS_BEGIN(Object, "System", "Object")
    d.Flags(kTypeAttributeSerializable);
    REDER_METHOD(Equals);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(ToString);
    REDER_METHOD(Finalize).Access(kFieldFamily);
    REDER_METHOD(GetType);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ValueType, "System", "ValueType")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Enum, "System", "Enum")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(String, "System", "String")
    d.Flags(kTypeAttributeSealed | kTypeAttributeSerializable).PointerFree();
    REDER_FIELD_ACCESS(m_Length, kFieldPrivate);
    REDER_FIELD_ACCESS(m_FirstChar, kFieldPrivate);
    REDER_METHOD(get_Length);
    REDER_METHOD(get_Chars);
    REDER_METHOD_SIGNATURE(Equals, bool(Object*));
    REDER_METHOD(GetHashCode);
    REDER_METHOD(ToString);
    REDER_STATIC_METHOD_SIGNATURE(IsNullOrEmpty, bool(const Ref<String>&));
    REDER_STATIC_METHOD_SIGNATURE(Concat, Ref<String>(const Ref<String>&, const Ref<String>&));
    REDER_METHOD_SIGNATURE(Substring, Ref<String>(int32_t, int32_t));
    REDER_METHOD_SIGNATURE(IndexOf, int32_t(char16_t));
    REDER_METHOD(StartsWith);
    REDER_METHOD(EndsWith);
    REDER_METHOD(Contains);
    REDER_METHOD(Replace);
    REDER_METHOD(ToUpperInvariant);
    REDER_METHOD(ToLowerInvariant);
    REDER_METHOD(Trim);
    REDER_STATIC_METHOD_SIGNATURE(Format, Ref<String>(const Ref<String>&, const Ref<Object>&));
    REDER_STATIC_METHOD_SIGNATURE(Format, Ref<String>(const Ref<String>&, const Ref<Object>&, const Ref<Object>&));
    REDER_STATIC_METHOD_SIGNATURE(Format, Ref<String>(const Ref<String>&, const Ref<Object>&, const Ref<Object>&, const Ref<Object>&));
    REDER_STATIC_METHOD_SIGNATURE(Format, Ref<String>(const Ref<String>&, const Ref<Array<Object>>&));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ArrayBase, "System", "Array")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSerializable);
    REDER_METHOD(get_Length);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Type, "System", "Type")
    d.Flags(kTypeAttributeAbstract);
    REDER_FIELD_ACCESS(_impl, kFieldAssembly);
    REDER_METHOD(get_Name);
    REDER_METHOD(get_Namespace);
    REDER_METHOD(get_FullName);
    REDER_METHOD(ToString);
    REDER_METHOD(IsAssignableFrom);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Attribute, "System", "Attribute")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SerializableAttribute, "System", "SerializableAttribute")
    d.Flags(kTypeAttributeSealed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(NonSerializedAttribute, "System", "NonSerializedAttribute")
    d.Flags(kTypeAttributeSealed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AttributeUsageAttribute, "System", "AttributeUsageAttribute")
    d.Flags(kTypeAttributeSealed | kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Runtime::CompilerServices::FixedBufferAttribute, "System.Runtime.CompilerServices", "FixedBufferAttribute")
    d.Flags(kTypeAttributeSealed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Collections::IList, "System.Collections", "IList")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Collections::IDictionary, "System.Collections", "IDictionary")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Collections::Hashtable, "System.Collections", "Hashtable")
    d.Flags(kTypeAttributeSerializable);
    REDER_IMPLEMENTS(Collections::IDictionary);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Collections::ArrayList, "System.Collections", "ArrayList")
    d.Flags(kTypeAttributeSerializable);
    REDER_IMPLEMENTS(Collections::IList);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Exception, "System", "Exception")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(_message, kFieldAssembly);
    REDER_FIELD_ACCESS(_innerException, kFieldPrivate);
    REDER_FIELD_ACCESS(_stackTraceString, kFieldPrivate);
    REDER_FIELD_ACCESS(_HResult, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<String>));
    REDER_CONSTRUCTOR(void(Ref<String>, Ref<Exception>));
    REDER_METHOD(get_Message);
    REDER_METHOD(get_InnerException);
    REDER_METHOD(get_StackTrace);
    REDER_METHOD(get_HResult);
    REDER_METHOD(set_HResult).Access(kFieldFamily);
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ArgumentException, "System", "ArgumentException")
    REDER_FIELD_ACCESS(_paramName, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<String>));
    REDER_CONSTRUCTOR(void(Ref<String>, Ref<String>));
    REDER_METHOD(get_Message);
    REDER_METHOD(get_ParamName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ArgumentNullException, "System", "ArgumentNullException")
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<String>));
    REDER_CONSTRUCTOR(void(Ref<String>, Ref<String>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ArgumentOutOfRangeException, "System", "ArgumentOutOfRangeException")
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<String>));
    REDER_CONSTRUCTOR(void(Ref<String>, Ref<String>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(IDisposable, "System", "IDisposable")
    REDER_METHOD(Dispose);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Collections::IEnumerator, "System.Collections", "IEnumerator")
    REDER_METHOD(MoveNext);
    REDER_METHOD(get_Current);
    REDER_METHOD(Reset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Delegate, "System", "Delegate")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSerializable).HiddenReferences(VisitDelegateClosure);
    REDER_FIELD_ACCESS(_target, kFieldAssembly);
    REDER_FIELD_ACCESS(_invocationList, kFieldAssembly);
    REDER_METHOD(get_Target);
    REDER_STATIC_METHOD_SIGNATURE(Combine, Ref<Delegate>(const Ref<Delegate>&, const Ref<Delegate>&));
    REDER_STATIC_METHOD_SIGNATURE(Remove, Ref<Delegate>(const Ref<Delegate>&, const Ref<Delegate>&));
    REDER_METHOD(GetInvocationList);
    REDER_METHOD(Equals);
    REDER_METHOD(GetHashCode);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MulticastDelegate, "System", "MulticastDelegate")
    d.Flags(kTypeAttributeAbstract | kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EventArgs, "System", "EventArgs")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Action, "System", "Action")
    d.Flags(kTypeAttributeSealed);
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Runtime::CompilerServices::IteratorCoroutine, "System.Runtime.CompilerServices", "IteratorCoroutine")
    d.Flags(kTypeAttributeSealed).HiddenReferences(VisitCoroutineFrame);
    REDER_IMPLEMENTS(Collections::IEnumerator);
    REDER_IMPLEMENTS(IDisposable);
    REDER_FIELD_ACCESS(m_Finished, kFieldPrivate);
    REDER_METHOD(MoveNext);
    REDER_METHOD(get_Current);
    REDER_METHOD(Reset);
    REDER_METHOD(Dispose);
REDER_CLASS_END()

#define REDER_EXCEPTION_REGISTRATION(Class, NamespaceText, NameText) \
    REDER_CLASS_BEGIN(Class, NamespaceText, NameText)                \
        REDER_CONSTRUCTOR(void());                                   \
        REDER_CONSTRUCTOR(void(Ref<String>));                        \
    REDER_CLASS_END()

REDER_EXCEPTION_REGISTRATION(SystemException, "System", "SystemException")
REDER_EXCEPTION_REGISTRATION(ArithmeticException, "System", "ArithmeticException")
REDER_EXCEPTION_REGISTRATION(DivideByZeroException, "System", "DivideByZeroException")
REDER_EXCEPTION_REGISTRATION(OverflowException, "System", "OverflowException")
REDER_EXCEPTION_REGISTRATION(FormatException, "System", "FormatException")
REDER_EXCEPTION_REGISTRATION(IndexOutOfRangeException, "System", "IndexOutOfRangeException")
REDER_EXCEPTION_REGISTRATION(InvalidCastException, "System", "InvalidCastException")
REDER_EXCEPTION_REGISTRATION(InvalidOperationException, "System", "InvalidOperationException")
REDER_EXCEPTION_REGISTRATION(ObjectDisposedException, "System", "ObjectDisposedException")
REDER_EXCEPTION_REGISTRATION(MemberAccessException, "System", "MemberAccessException")
REDER_EXCEPTION_REGISTRATION(MissingMemberException, "System", "MissingMemberException")
REDER_EXCEPTION_REGISTRATION(MissingMethodException, "System", "MissingMethodException")
REDER_EXCEPTION_REGISTRATION(NotImplementedException, "System", "NotImplementedException")
REDER_EXCEPTION_REGISTRATION(NotSupportedException, "System", "NotSupportedException")
REDER_EXCEPTION_REGISTRATION(NullReferenceException, "System", "NullReferenceException")
REDER_EXCEPTION_REGISTRATION(OutOfMemoryException, "System", "OutOfMemoryException")
REDER_EXCEPTION_REGISTRATION(Collections::Generic::KeyNotFoundException, "System.Collections.Generic", "KeyNotFoundException")
REDER_EXCEPTION_REGISTRATION(Threading::SemaphoreFullException, "System.Threading", "SemaphoreFullException")
#undef REDER_EXCEPTION_REGISTRATION

REDER_CLASS_BEGIN(Reflection::TargetInvocationException, "System.Reflection", "TargetInvocationException")
    REDER_CONSTRUCTOR(void(Ref<Exception>));
    REDER_CONSTRUCTOR(void(Ref<String>, Ref<Exception>));
REDER_CLASS_END()
} // namespace System

void RegisterCorlibAssembly(ManagedAssemblyBuilder& assembly)
{
    using namespace System;
    assembly.Class<Object>();
    assembly.Class<ValueType>();
    assembly.Class<Enum>();
    assembly.Class<String>();
    assembly.Class<ArrayBase>();
    assembly.Class<Type>();
    assembly.Class<Attribute>();
    assembly.Class<SerializableAttribute>();
    assembly.Class<NonSerializedAttribute>();
    assembly.Class<AttributeUsageAttribute>();
    assembly.Class<Runtime::CompilerServices::FixedBufferAttribute>();
    assembly.Class<Collections::IList>();
    assembly.Class<Collections::IDictionary>();
    assembly.Class<Collections::Hashtable>();
    assembly.Class<Collections::ArrayList>();
    assembly.ValueType<bool>();
    assembly.ValueType<char16_t>();
    assembly.ValueType<int8_t>();
    assembly.ValueType<uint8_t>();
    assembly.ValueType<int16_t>();
    assembly.ValueType<uint16_t>();
    assembly.ValueType<int32_t>();
    assembly.ValueType<uint32_t>();
    assembly.ValueType<int64_t>();
    assembly.ValueType<uint64_t>();
    assembly.ValueType<float>();
    assembly.ValueType<double>();
    assembly.ValueType<void*>();
    assembly.Class<Exception>();
    assembly.Class<SystemException>();
    assembly.Class<ArgumentException>();
    assembly.Class<ArgumentNullException>();
    assembly.Class<ArgumentOutOfRangeException>();
    assembly.Class<ArithmeticException>();
    assembly.Class<DivideByZeroException>();
    assembly.Class<OverflowException>();
    assembly.Class<FormatException>();
    assembly.Class<IndexOutOfRangeException>();
    assembly.Class<InvalidCastException>();
    assembly.Class<InvalidOperationException>();
    assembly.Class<ObjectDisposedException>();
    assembly.Class<MemberAccessException>();
    assembly.Class<MissingMemberException>();
    assembly.Class<MissingMethodException>();
    assembly.Class<NotImplementedException>();
    assembly.Class<NotSupportedException>();
    assembly.Class<NullReferenceException>();
    assembly.Class<OutOfMemoryException>();
    assembly.Class<Collections::Generic::KeyNotFoundException>();
    assembly.Class<Threading::SemaphoreFullException>();
    assembly.Class<Reflection::TargetInvocationException>();
    assembly.Class<IDisposable>();
    assembly.Class<Collections::IEnumerator>();
    assembly.Class<Delegate>();
    assembly.Class<MulticastDelegate>();
    assembly.Class<EventArgs>();
    assembly.Class<Action>();
    assembly.Class<Runtime::CompilerServices::IteratorCoroutine>();
    assembly.Class<Math>();
    assembly.ValueType<MidpointRounding>();
    assembly.ValueType<TimeSpan>();
    assembly.ValueType<DateTime>();
    assembly.ValueType<DateTimeKind>();
    assembly.ValueType<DayOfWeek>();
    assembly.ValueType<DateTimeStyles>();
    assembly.ValueType<Guid>();
    assembly.Class<Text::StringBuilder>();
    assembly.Class<Globalization::NumberFormatInfo>();
    assembly.Class<Globalization::CultureInfo>();
    assembly.Class<Globalization::CultureNotFoundException>();
    assembly.Class<UnauthorizedAccessException>();
    assembly.Class<IO::IOException>();
    assembly.Class<IO::EndOfStreamException>();
    assembly.Class<IO::FileNotFoundException>();
    assembly.Class<IO::DirectoryNotFoundException>();
    assembly.ValueType<IO::SeekOrigin>();
    assembly.ValueType<IO::FileMode>();
    assembly.ValueType<IO::FileAccess>();
    assembly.Class<IO::Stream>();
    assembly.Class<IO::MemoryStream>();
    assembly.Class<IO::FileStream>();
    assembly.Class<IO::File>();
    assembly.Class<IO::Directory>();
    assembly.Class<IO::Path>();
    assembly.Class<IO::BinaryWriter>();
    assembly.Class<IO::BinaryReader>();
    assembly.Class<Net::Sockets::NetworkStream>();
    assembly.Class<Net::Sockets::TcpClient>();
    assembly.ValueType<IO::Compression::CompressionMode>();
    assembly.Class<IO::Compression::DeflateStream>();
    assembly.Class<Runtime::Serialization::SerializationException>();
    assembly.ValueType<Runtime::Serialization::StreamingContext>();
    assembly.Class<Runtime::Serialization::SerializationInfo>();
    assembly.Class<Runtime::Serialization::ISerializationSurrogate>();
    assembly.Class<Runtime::Serialization::ISurrogateSelector>();
    assembly.Class<Runtime::Serialization::Formatters::Binary::BinaryFormatter>();
    assembly.Class<Convert>();
    assembly.Class<Xml::XmlException>();
    assembly.ValueType<Xml::XmlNodeType>();
    assembly.Class<Xml::XmlNode>();
    assembly.Class<Xml::XmlElement>();
    assembly.Class<Xml::XmlCharacterData>();
    assembly.Class<Xml::XmlDocument>();
    assembly.Class<IO::TextWriter>();
    assembly.Class<IO::StandardOutputWriter>();
    assembly.Class<Console>();
    assembly.GenericDefinition<Object>("System.Collections.Generic", "List`1", kTypeAttributePublic | kTypeAttributeSerializable);
    assembly.GenericDefinition<Object>("System.Collections.Generic", "Dictionary`2", kTypeAttributePublic | kTypeAttributeSerializable);
    assembly.GenericDefinition<Object>("System.Collections.Generic", "HashSet`1", kTypeAttributePublic | kTypeAttributeSerializable);
    assembly.GenericDefinition<Object>("System.Collections.Generic", "Queue`1", kTypeAttributePublic | kTypeAttributeSerializable);
    assembly.GenericDefinition<Object>("System.Collections.Generic", "Stack`1", kTypeAttributePublic | kTypeAttributeSerializable);
    assembly.GenericDefinition<Object>("System.Collections.Generic", "IComparer`1", kTypeAttributePublic | kTypeAttributeInterface | kTypeAttributeAbstract);
    assembly.GenericDefinition<Object>("System", "IComparable`1", kTypeAttributePublic | kTypeAttributeInterface | kTypeAttributeAbstract);
    assembly.GenericDefinition<MulticastDelegate>("System", "Comparison`1", kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeSerializable);
    assembly.GenericDefinition<MulticastDelegate>("System", "Action`1", kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeSerializable);
    assembly.GenericDefinition<MulticastDelegate>("System", "Predicate`1", kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeSerializable);

    // System.Void: the return type of methods without a result.
    s_VoidClass = NewManagedClassRecord();
    s_VoidClass->image = assembly.GetImage();
    s_VoidClass->nameSpace = "System";
    s_VoidClass->name = "Void";
    s_VoidClass->kind = ManagedClassKind::ValueType;
    s_VoidClass->typeCode = kManagedTypeVoid;
    s_VoidClass->type = {s_VoidClass, false, 0};
    s_VoidClass->byRefType = {s_VoidClass, true, 0};
    s_VoidClass->described = true;
    s_VoidClass->fullName = "System.Void";
    assembly.GetImage()->classes.push_back(s_VoidClass);
}
