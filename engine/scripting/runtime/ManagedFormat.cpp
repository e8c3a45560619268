#include "engine/scripting/runtime/ManagedFormat.h"

#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace
{
[[noreturn]] void ThrowBadFormat()
{
    ThrowNew<System::FormatException>(Str("Input string was not in a correct format."));
}

// The instance method ToString(String) of the class or its nearest base that has one.
ManagedMethod* FindFormatMethod(ManagedClass* klass)
{
    ManagedClass* stringClass = System::String::ClassOf();
    for (; klass != nullptr; klass = klass->parent)
        for (ManagedMethod* method : klass->Methods())
            if (!method->isStatic && method->name == "ToString" && method->parameters.size() == 1 && method->parameters[0].klass == stringClass &&
                !method->parameters[0].byRef)
                return method;
    return nullptr;
}

int64_t EnumNumber(const void* value, const ManagedClass* klass, int32_t& byteSize)
{
    switch (klass->elementClass->typeCode)
    {
        case kManagedTypeI1: byteSize = 1; return *static_cast<const int8_t*>(value);
        case kManagedTypeU1: byteSize = 1; return *static_cast<const uint8_t*>(value);
        case kManagedTypeI2: byteSize = 2; return *static_cast<const int16_t*>(value);
        case kManagedTypeU2: byteSize = 2; return *static_cast<const uint16_t*>(value);
        case kManagedTypeI4: byteSize = 4; return *static_cast<const int32_t*>(value);
        case kManagedTypeU4: byteSize = 4; return *static_cast<const uint32_t*>(value);
        default: byteSize = 8; return *static_cast<const int64_t*>(value);
    }
}

// G and F: the name (or the number); D: the number; X: hexadecimal digits of the underlying size.
void AppendEnumText(std::u16string& out, System::Object* boxed, const ManagedClass* klass, std::u16string_view format)
{
    const void* value = reinterpret_cast<const char*>(boxed) + kManagedObjectHeaderSize;
    const char16_t letter = format.size() == 1 ? char16_t(format[0] & ~0x20) : u'\0';
    int32_t byteSize = 0;
    const int64_t number = EnumNumber(value, klass, byteSize);
    switch (letter)
    {
        case u'G':
        case u'F':
            out.append(TextOf(boxed->ToString()));
            return;
        case u'D':
            out.append(TextOf(Box(number)->ToString()));
            return;
        case u'X':
            for (int32_t shift = 8 * byteSize - 4; shift >= 0; shift -= 4)
                out.push_back(u"0123456789ABCDEF"[(uint64_t(number) >> shift) & 0xF]);
            return;
        default:
            ThrowNew<System::FormatException>(Str("Format String can be only \"G\", \"g\", \"X\", \"x\", \"F\", \"f\", \"D\" or \"d\"."));
    }
}

// Reads decimal digits below the runtime's limit of 1,000,000; false at the end of the text.
bool ReadFormatNumber(std::u16string_view format, size_t& pos, int32_t& value)
{
    value = 0;
    do
    {
        value = value * 10 + (format[pos++] - u'0');
        if (pos == format.size())
            return false;
    } while (format[pos] >= u'0' && format[pos] <= u'9' && value < 1000000);
    return true;
}

void SkipSpaces(std::u16string_view format, size_t& pos)
{
    while (pos < format.size() && format[pos] == u' ')
        ++pos;
}
} // namespace

void AppendFormattedObject(std::u16string& out, System::Object* value, std::u16string_view format)
{
    if (value == nullptr)
        return;
    ManagedClass* klass = value->GetManagedClass();
    if (!format.empty())
    {
        if (klass->kind == ManagedClassKind::Enum)
        {
            AppendEnumText(out, value, klass, format);
            return;
        }
        if (ManagedMethod* method = FindFormatMethod(klass))
        {
            Ref<System::String> formatText = NewString(format);
            void* arguments[] = {formatText.Get()};
            void* target = klass->IsValueType() ? static_cast<void*>(reinterpret_cast<char*>(value) + kManagedObjectHeaderSize) : value;
            System::Object* exception = nullptr;
            System::Object* text = method->invoker(method, target, arguments, false, &exception);
            if (exception != nullptr)
                throw ThrownException(static_cast<System::Exception*>(exception));
            out.append(TextOf(static_cast<System::String*>(text)));
            return;
        }
    }
    out.append(TextOf(value->ToString()));
}

void AppendCompositeFormat(std::u16string& out, std::u16string_view format, const Ref<System::Object>* arguments, int32_t count)
{
    size_t pos = 0;
    const size_t length = format.size();
    for (;;)
    {
        // Literal text up to the next item.
        while (pos < length)
        {
            const char16_t c = format[pos++];
            if (c == u'}')
            {
                if (pos < length && format[pos] == u'}')
                    ++pos;
                else
                    ThrowBadFormat();
            }
            else if (c == u'{')
            {
                if (pos < length && format[pos] == u'{')
                    ++pos;
                else
                {
                    --pos;
                    break;
                }
            }
            out.push_back(c);
        }
        if (pos == length)
            return;

        // {index[,alignment][:format]}
        ++pos;
        if (pos == length || format[pos] < u'0' || format[pos] > u'9')
            ThrowBadFormat();
        int32_t index = 0;
        if (!ReadFormatNumber(format, pos, index))
            ThrowBadFormat();
        if (index >= count)
            ThrowNew<System::FormatException>(Str("Index (zero based) must be greater than or equal to zero and less than the size of the argument list."));
        SkipSpaces(format, pos);
        int32_t width = 0;
        bool leftAligned = false;
        if (pos < length && format[pos] == u',')
        {
            ++pos;
            SkipSpaces(format, pos);
            if (pos < length && format[pos] == u'-')
            {
                leftAligned = true;
                ++pos;
            }
            if (pos == length || format[pos] < u'0' || format[pos] > u'9' || !ReadFormatNumber(format, pos, width))
                ThrowBadFormat();
        }
        SkipSpaces(format, pos);
        std::u16string itemFormat;
        if (pos < length && format[pos] == u':')
        {
            for (++pos;; ++pos)
            {
                if (pos == length)
                    ThrowBadFormat();
                const char16_t c = format[pos];
                if (c == u'{')
                {
                    if (pos + 1 < length && format[pos + 1] == u'{')
                        ++pos;
                    else
                        ThrowBadFormat();
                }
                else if (c == u'}')
                {
                    if (pos + 1 < length && format[pos + 1] == u'}')
                        ++pos;
                    else
                        break;
                }
                itemFormat.push_back(c);
            }
        }
        if (pos == length || format[pos] != u'}')
            ThrowBadFormat();
        ++pos;

        std::u16string text;
        AppendFormattedObject(text, arguments[index].Get(), itemFormat);
        const size_t padding = static_cast<size_t>(width) > text.size() ? static_cast<size_t>(width) - text.size() : 0;
        if (!leftAligned)
            out.append(padding, u' ');
        out.append(text);
        if (leftAligned)
            out.append(padding, u' ');
    }
}

namespace System
{
namespace
{
Ref<String> FormatWith(const Ref<String>& format, const Ref<Object>* arguments, int32_t count)
{
    if (format.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("format"));
    std::u16string text;
    AppendCompositeFormat(text, TextOf(format), arguments, count);
    return NewString(text);
}
} // namespace

Ref<String> String::Format(const Ref<String>& format, const Ref<Object>& arg0)
{
    const Ref<Object> arguments[] = {arg0};
    return FormatWith(format, arguments, 1);
}

Ref<String> String::Format(const Ref<String>& format, const Ref<Object>& arg0, const Ref<Object>& arg1)
{
    const Ref<Object> arguments[] = {arg0, arg1};
    return FormatWith(format, arguments, 2);
}

Ref<String> String::Format(const Ref<String>& format, const Ref<Object>& arg0, const Ref<Object>& arg1, const Ref<Object>& arg2)
{
    const Ref<Object> arguments[] = {arg0, arg1, arg2};
    return FormatWith(format, arguments, 3);
}

Ref<String> String::Format(const Ref<String>& format, const Ref<Array<Object>>& args)
{
    if (args.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("args"));
    return FormatWith(format, args->begin(), args->get_Length());
}
} // namespace System
