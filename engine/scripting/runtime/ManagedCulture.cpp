#include "engine/scripting/runtime/ManagedCulture.h"

#include <algorithm>
#include <iterator>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace
{
struct CultureRecord
{
    const char* name;
    char16_t decimalSeparator;
    char16_t groupSeparator;
};
constexpr CultureRecord kCultures[] = {
    {"", u'.', u','},
    {"en-US", u'.', u','},
    {"de-DE", u',', u'.'},
};

thread_local int32_t t_CurrentCulture = 0;

const CultureRecord& CurrentCultureRecord()
{
    return kCultures[t_CurrentCulture];
}

// The two separators trade places; that is all that differs between the known cultures.
void SwapNumberSeparators(char16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (units[i] == u'.')
            units[i] = u',';
        else if (units[i] == u',')
            units[i] = u'.';
    }
}

Ref<System::String> SeparatorText(char16_t separator)
{
    return System::String::FromUtf16(&separator, 1);
}
} // namespace

namespace System::Globalization
{
Ref<String> NumberFormatInfo::get_NumberDecimalSeparator()
{
    return SeparatorText(kCultures[m_CultureIndex].decimalSeparator);
}

Ref<String> NumberFormatInfo::get_NumberGroupSeparator()
{
    return SeparatorText(kCultures[m_CultureIndex].groupSeparator);
}

void CultureInfo::ctor(const Ref<String>& name)
{
    if (name.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("name"));
    const std::string wanted = name->ToUtf8();
    const auto found = std::find_if(std::begin(kCultures), std::end(kCultures), [&wanted](const CultureRecord& record) { return wanted == record.name; });
    if (found == std::end(kCultures))
        ThrowNew<CultureNotFoundException>(Str("Culture is not supported."), Str("name"));
    m_CultureIndex = static_cast<int32_t>(found - std::begin(kCultures));
}

Ref<String> CultureInfo::get_Name()
{
    return Str(kCultures[m_CultureIndex].name);
}

Ref<NumberFormatInfo> CultureInfo::get_NumberFormat()
{
    Ref<NumberFormatInfo> format = New<NumberFormatInfo>();
    format->m_CultureIndex = m_CultureIndex;
    return format;
}

Ref<CultureInfo> CultureInfo::get_CurrentCulture()
{
    return New<CultureInfo>(Str(CurrentCultureRecord().name));
}

void CultureInfo::set_CurrentCulture(const Ref<CultureInfo>& culture)
{
    if (culture.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("value"));
    t_CurrentCulture = culture->m_CultureIndex;
}

Ref<CultureInfo> CultureInfo::get_InvariantCulture()
{
    return New<CultureInfo>(String::get_Empty());
}
} // namespace System::Globalization

std::u16string_view CurrentCultureNumberToInvariant(std::u16string_view text, std::u16string& scratch)
{
    if (CurrentCultureRecord().decimalSeparator == u'.')
        return text;
    scratch.assign(text);
    SwapNumberSeparators(scratch.data(), scratch.size());
    return scratch;
}

void InvariantNumberToCurrentCulture(std::u16string& text)
{
    if (CurrentCultureRecord().decimalSeparator != u'.')
        SwapNumberSeparators(text.data(), text.size());
}

REDER_CLASS_BEGIN(System::Globalization::NumberFormatInfo, "System.Globalization", "NumberFormatInfo")
    REDER_FIELD_ACCESS(m_CultureIndex, kFieldPrivate);
    REDER_METHOD(get_NumberDecimalSeparator);
    REDER_METHOD(get_NumberGroupSeparator);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::Globalization::CultureInfo, "System.Globalization", "CultureInfo")
    REDER_FIELD_ACCESS(m_CultureIndex, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<System::String>&));
    REDER_METHOD(get_Name);
    REDER_METHOD(get_NumberFormat);
    REDER_METHOD(get_CurrentCulture);
    REDER_METHOD(set_CurrentCulture);
    REDER_METHOD(get_InvariantCulture);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::Globalization::CultureNotFoundException, "System.Globalization", "CultureNotFoundException")
REDER_CLASS_END()
