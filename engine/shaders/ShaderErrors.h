// The errors a shader collected while it was read and built, each kept once.
#pragma once
#include <cstdint>
#include <set>
#include "engine/core/string/CoreString.h"

struct ShaderErrorRecord
{
    core::string message;
    core::string secondText;
    core::string thirdText;
    int32_t number = -1;
    int32_t code = 0;
    bool flag = false;
    bool secondFlag = false;

    // By flag, then third text, code, number and message.
    bool operator<(const ShaderErrorRecord& other) const;
};

class ShaderErrors
{
public:
    void AddError(const core::string& message, int32_t code, bool flag);
    const std::set<ShaderErrorRecord>& GetErrors() const { return m_Errors; }
    bool IsEmpty() const { return m_Errors.empty(); }

private:
    std::set<ShaderErrorRecord> m_Errors;
};
