// The pass's name table: every parameter and keyword name of its variants stored once, and
// referred to by index from the records.
#include <unordered_map>
#include <vector>
#include "engine/shaders/SerializedShader.h"

namespace
{
class PassNameNumbering
{
public:
    explicit PassNameNumbering(std::map<core::string, int32_t>& table) : m_Table(table) {}
    int32_t IndexOf(const core::string& name)
    {
        auto inserted = m_Table.emplace(name, int32_t(m_Table.size()));
        return inserted.first->second;
    }
    template<class Record>
    void Number(dynamic_array<Record>& records)
    {
        for (Record& record : records)
            record.m_NameIndex = IndexOf(record.m_Name);
    }

private:
    std::map<core::string, int32_t>& m_Table;
};

// Calls visit on every record list of a variant in the name table's order.
template<class Visitor>
void VisitSubProgramRecords(SerializedSubProgram& subProgram, Visitor&& visit)
{
    visit(subProgram.m_VectorParams);
    visit(subProgram.m_MatrixParams);
    visit(subProgram.m_TextureParams);
    visit(subProgram.m_BufferParams);
    visit(subProgram.m_ConstantBuffers);
    for (ConstantBuffer& buffer : subProgram.m_ConstantBuffers)
    {
        visit(buffer.m_VectorParams);
        visit(buffer.m_MatrixParams);
        visit(buffer.m_StructParams);
        for (StructParameter& record : buffer.m_StructParams)
        {
            visit(record.m_VectorMembers);
            visit(record.m_MatrixMembers);
        }
    }
    visit(subProgram.m_ConstantBufferBindings);
    visit(subProgram.m_UAVParams);
}

template<class Function>
void ForEachPresentSubProgram(SerializedPass& pass, Function&& function)
{
    for (int stage = 0; stage < kShaderProgramStageCount; ++stage)
    {
        if ((pass.m_ProgramMask & (1u << stage)) == 0)
            continue;
        for (SerializedSubProgram& subProgram : pass.m_Programs[stage].m_SubPrograms)
            function(subProgram);
    }
}
} // namespace

void SerializedPass::BuildNameIndices()
{
    m_NameIndices.clear();
    PassNameNumbering numbering(m_NameIndices);
    std::vector<core::string> keywordNames;
    ForEachPresentSubProgram(*this, [&](SerializedSubProgram& subProgram) {
        VisitSubProgramRecords(subProgram, [&](auto& records) { numbering.Number(records); });
        subProgram.m_KeywordIndices.clear();
        subProgram.m_KeywordSet.GetKeywordNames(keywordNames);
        for (const core::string& name : keywordNames)
            subProgram.m_KeywordIndices.push_back(uint16_t(numbering.IndexOf(name)));
    });
}

void SerializedPass::ResolveNameIndices()
{
    std::unordered_map<int32_t, const core::string*> names;
    for (const auto& entry : m_NameIndices)
        names.emplace(entry.second, &entry.first);
    ForEachPresentSubProgram(*this, [&](SerializedSubProgram& subProgram) {
        VisitSubProgramRecords(subProgram, [&](auto& records) {
            for (auto& record : records)
            {
                if (record.m_NameIndex == -1)
                    continue;
                auto found = names.find(record.m_NameIndex);
                if (found != names.end())
                    record.m_Name = *found->second;
            }
        });
        subProgram.m_KeywordSet.Reset();
        for (uint16_t index : subProgram.m_KeywordIndices)
        {
            auto found = names.find(int32_t(index));
            if (found != names.end())
                subProgram.m_KeywordSet.Enable(GetOrCreateShaderKeyword(found->second->c_str()));
        }
    });
}

int SerializedPass::GetLightModeIndex(int defaultIndex) const
{
    auto lightMode = m_Tags.tags.find(g_ShaderTagLightMode);
    if (lightMode == m_Tags.tags.end())
        return defaultIndex;
    for (int type = 0; type < kShaderPassTypeCount; ++type)
    {
        if (g_ShaderPassTypeTags[type] == lightMode->second)
            return type;
    }
    return 13;
}
