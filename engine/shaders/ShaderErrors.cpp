#include "engine/shaders/ShaderErrors.h"
#include <tuple>

bool ShaderErrorRecord::operator<(const ShaderErrorRecord& other) const
{
    return std::tie(flag, thirdText, code, number, message) < std::tie(other.flag, other.thirdText, other.code, other.number, other.message);
}

void ShaderErrors::AddError(const core::string& message, int32_t code, bool flag)
{
    ShaderErrorRecord record;
    record.message = message;
    record.code = code;
    record.flag = flag;
    m_Errors.insert(record);
}
