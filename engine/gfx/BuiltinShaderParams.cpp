#include "engine/gfx/BuiltinShaderParams.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "engine/core/text/StringFormat.h"
#include <vector>

namespace
{
const char* const kPerDrawMatrixNames[] = {
    "reder_ObjectToWorld", "reder_WorldToObject", "reder_MatrixV", "reder_MatrixInvV",
    "glstate_matrix_projection", "reder_MatrixVP",
};
const char* const kVectorNames[] = {
    "reder_LightColor0", "reder_LightColor1", "reder_LightColor2", "reder_LightColor3", "reder_LightColor4",
    "reder_LightColor5", "reder_LightColor6", "reder_LightColor7", "reder_LightPosition0",
    "reder_LightPosition1", "reder_LightPosition2", "reder_LightPosition3", "reder_LightPosition4",
    "reder_LightPosition5", "reder_LightPosition6", "reder_LightPosition7", "reder_SpotDirection0",
    "reder_SpotDirection1", "reder_SpotDirection2", "reder_SpotDirection3", "reder_SpotDirection4",
    "reder_SpotDirection5", "reder_SpotDirection6", "reder_SpotDirection7", "reder_LightAtten0",
    "reder_LightAtten1", "reder_LightAtten2", "reder_LightAtten3", "reder_LightAtten4", "reder_LightAtten5",
    "reder_LightAtten6", "reder_LightAtten7", "reder_VertexLightParams", "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos", "reder_WorldTransformParams",
    "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "reder_OrthoParams", "_LightPositionRange",
    "_LightProjectionParams", "reder_Ambient", "reder_LightmapFade", "reder_OcclusionMaskSelector",
    "reder_ProbesOcclusion", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3",
    "_LightShadowData", "reder_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
    "reder_ShadowSplitSpheres0", "reder_ShadowSplitSpheres1", "reder_ShadowSplitSpheres2",
    "reder_ShadowSplitSpheres3", "reder_ShadowSplitSqRadii", "reder_ShadowCascadeScales",
    "reder_ShadowFadeCenterAndType", "reder_ShadowColor", "reder_LODFade", "reder_RenderingLayer",
    "reder_LightmapST", "reder_DynamicLightmapST", "reder_SHAr", "reder_SHAg", "reder_SHAb", "reder_SHBr",
    "reder_SHBg", "reder_SHBb", "reder_SHC", "_Time", "_LastTime", "_SinTime", "_CosTime", "_PiTime",
    "reder_DeltaTime", "reder_4LightPosX0", "reder_4LightPosY0", "reder_4LightPosZ0", "reder_4LightAtten0",
    "reder_FogStart", "reder_FogEnd", "reder_FogDensity", "reder_FogColor", "reder_FogParams",
    "reder_CameraWorldClipPlanes0", "reder_CameraWorldClipPlanes1", "reder_CameraWorldClipPlanes2",
    "reder_CameraWorldClipPlanes3", "reder_CameraWorldClipPlanes4", "reder_CameraWorldClipPlanes5",
    "reder_AmbientSky", "reder_AmbientEquator", "reder_AmbientGround", "reder_IndirectSpecColor",
    "reder_SpecCube0_HDR", "reder_SpecCube0_BoxMax", "reder_SpecCube0_BoxMin",
    "reder_SpecCube0_ProbePosition", "reder_SpecCube1_HDR", "reder_SpecCube1_BoxMax",
    "reder_SpecCube1_BoxMin", "reder_SpecCube1_ProbePosition", "reder_BillboardNormal",
    "reder_BillboardTangent", "reder_BillboardCameraParams", "reder_ProbeVolumeMin",
    "reder_ProbeVolumeSizeInv", "reder_ProbeVolumeParams", "reder_StereoEyeIndex",
    "reder_LightIndicesOffsetAndCount", "reder_4LightIndices0", "reder_4LightIndices1",
    "reder_ReflectionProbeIndicesOffsetAndCount", "reder_MotionVectorsParams", "reder_HalfStereoSeparation",
};
const char* const kMatrixNames[] = {
    "glstate_matrix_projection", "reder_MatrixV", "reder_MatrixInvV", "reder_MatrixVP",
    "reder_WorldToCamera", "reder_CameraToWorld", "reder_WorldToShadow0", "reder_WorldToShadow1",
    "reder_WorldToShadow2", "reder_WorldToShadow3", "reder_LightmapMatrix", "reder_Projector",
    "reder_ProjectorDistance", "reder_ProjectorClip", "reder_GUIClipTextureMatrix", "reder_WorldToLight",
    "reder_CameraProjection", "reder_CameraInvProjection", "reder_ProbeVolumeWorldToObject",
    "reder_MatrixPreviousM", "reder_MatrixPreviousMI",
};
const char* const kTextureNames[] = {
    "white", "black", "red", "gray", "grey", "linearGray", "linearGrey", "grayscaleRamp", "greyscaleRamp",
    "bump", "blackCube", "lightmap", "reder_Lightmap", "reder_LightmapInd", "reder_ShadowMask",
    "reder_DynamicLightmap", "reder_DynamicDirectionality", "reder_DynamicNormal", "_DitherMaskLOD",
    "_DitherMaskLOD2D", "reder_RandomRotation16", "reder_NHxRoughness", "reder_SpecCube0", "reder_SpecCube1",
    "reder_ProbeVolumeSH",
};
static_assert(sizeof(kPerDrawMatrixNames) / sizeof(kPerDrawMatrixNames[0]) == kBuiltinPerDrawMatrixCount);
static_assert(sizeof(kVectorNames) / sizeof(kVectorNames[0]) == kBuiltinVectorCount);
static_assert(sizeof(kMatrixNames) / sizeof(kMatrixNames[0]) == kBuiltinMatrixCount);
static_assert(sizeof(kTextureNames) / sizeof(kTextureNames[0]) == kBuiltinTextureCount);

struct NameIndex
{
    const char* name;
    int index;
    int arraySize;   // > 0 for an array name: the element count written at its first index
};

// Legacy names and whole-array names, each resolving to an index of its table.
const NameIndex kPerDrawAliases[] = {{"_Object2World", 0, 0}, {"_World2Object", 1, 0}};
const NameIndex kVectorAliases[] = {
    {"glstate_light0_diffuse", 0, 0}, {"glstate_light1_diffuse", 1, 0}, {"glstate_light2_diffuse", 2, 0},
    {"glstate_light3_diffuse", 3, 0}, {"glstate_light0_position", 8, 0}, {"glstate_light1_position", 9, 0},
    {"glstate_light2_position", 10, 0}, {"glstate_light3_position", 11, 0}, {"glstate_light0_attenuation", 24, 0},
    {"glstate_light1_attenuation", 25, 0}, {"glstate_light2_attenuation", 26, 0}, {"glstate_light3_attenuation", 27, 0},
    {"glstate_light0_spotDirection", 16, 0}, {"glstate_light1_spotDirection", 17, 0},
    {"glstate_light2_spotDirection", 18, 0}, {"glstate_light3_spotDirection", 19, 0},
    {"reder_LightColor", 0, 8}, {"reder_LightPosition", 8, 8}, {"reder_SpotDirection", 16, 8},
    {"reder_LightAtten", 24, 8}, {"_ShadowOffsets", 48, 4}, {"reder_ShadowSplitSpheres", 56, 4},
    {"reder_CameraWorldClipPlanes", 90, 6},
};
const NameIndex kMatrixAliases[] = {
    {"_World2Shadow", 6, 0}, {"_World2Shadow0", 6, 0}, {"_World2Shadow1", 7, 0}, {"_World2Shadow2", 8, 0},
    {"_World2Shadow3", 9, 0}, {"reder_World2Shadow", 6, 0}, {"reder_World2Shadow0", 6, 0},
    {"reder_World2Shadow1", 7, 0}, {"reder_World2Shadow2", 8, 0}, {"reder_World2Shadow3", 9, 0},
    {"_WorldToCamera", 4, 0}, {"_CameraToWorld", 5, 0}, {"_GUIClipTextureMatrix", 14, 0}, {"_LightMatrix0", 15, 0},
    {"_Projector", 11, 0}, {"_ProjectorDistance", 12, 0}, {"_ProjectorClip", 13, 0},
    {"reder_WorldToShadow", 6, 4},
};

struct SortedTable
{
    std::vector<NameIndex> entries;

    void Build(const char* const* names, int count, const NameIndex* aliases, size_t aliasCount, short* arraySizes)
    {
        entries.clear();
        for (int i = 0; i < count; ++i)
        {
            entries.push_back({names[i], i, 0});
            if (arraySizes != nullptr)
                arraySizes[i] = 1;
        }
        for (size_t i = 0; i < aliasCount; ++i)
        {
            entries.push_back(aliases[i]);
            if (arraySizes != nullptr && aliases[i].arraySize > 0)
                arraySizes[aliases[i].index] = short(aliases[i].arraySize);
        }
        std::sort(entries.begin(), entries.end(), [](const NameIndex& a, const NameIndex& b) { return std::strcmp(a.name, b.name) < 0; });
    }

    bool Find(const char* name, int* index) const
    {
        auto found = std::lower_bound(entries.begin(), entries.end(), name,
                                      [](const NameIndex& entry, const char* text) { return std::strcmp(entry.name, text) < 0; });
        if (found == entries.end() || std::strcmp(found->name, name) != 0)
            return false;
        if (index != nullptr)
            *index = found->index;
        return true;
    }
};

struct BuiltinNameTables
{
    SortedTable perDraw, vectors, matrices, textures;
    short vectorArraySizes[kBuiltinVectorCount];
    short matrixArraySizes[kBuiltinMatrixCount];
};
BuiltinNameTables* s_Tables = nullptr;

// Lookups before the tables are built build them: names are resolved from static initialisers.
const BuiltinNameTables& Tables()
{
    if (s_Tables == nullptr)
        BuildBuiltinNameTables();
    return *s_Tables;
}

const char* NameAt(const char* const* names, int count, int index)
{
    return index >= 0 && index < count ? names[index] : "<noninit>";
}
} // namespace

void BuildBuiltinNameTables()
{
    if (s_Tables != nullptr)
        return;
    BuiltinNameTables* tables = new BuiltinNameTables();
    tables->perDraw.Build(kPerDrawMatrixNames, kBuiltinPerDrawMatrixCount, kPerDrawAliases, std::size(kPerDrawAliases), nullptr);
    tables->vectors.Build(kVectorNames, kBuiltinVectorCount, kVectorAliases, std::size(kVectorAliases), tables->vectorArraySizes);
    tables->matrices.Build(kMatrixNames, kBuiltinMatrixCount, kMatrixAliases, std::size(kMatrixAliases), tables->matrixArraySizes);
    tables->textures.Build(kTextureNames, kBuiltinTextureCount, nullptr, 0, nullptr);
    s_Tables = tables;
}

void DestroyBuiltinNameTables()
{
    delete s_Tables;
    s_Tables = nullptr;
}

bool FindBuiltinMatrixParam(const char* name, int* index) { return Tables().perDraw.Find(name, index); }
bool FindBuiltinVectorParam(const char* name, int* index) { return Tables().vectors.Find(name, index); }
bool FindBuiltinMatrixParamByName(const char* name, int* index) { return Tables().matrices.Find(name, index); }
bool FindBuiltinTextureParam(const char* name, int* index) { return Tables().textures.Find(name, index); }

int GetBuiltinVectorArraySize(int index)
{
    return index >= 0 && index < kBuiltinVectorCount ? Tables().vectorArraySizes[index] : 0;
}

int GetBuiltinMatrixArraySize(int index)
{
    return index >= 0 && index < kBuiltinMatrixCount ? Tables().matrixArraySizes[index] : 0;
}

const char* GetBuiltinPerDrawMatrixName(int index) { return NameAt(kPerDrawMatrixNames, kBuiltinPerDrawMatrixCount, index); }
const char* GetBuiltinVectorName(int index) { return NameAt(kVectorNames, kBuiltinVectorCount, index); }
const char* GetBuiltinMatrixName(int index) { return NameAt(kMatrixNames, kBuiltinMatrixCount, index); }
const char* GetBuiltinTextureName(int index) { return NameAt(kTextureNames, kBuiltinTextureCount, index); }

bool IsArrayUniformName(const char* name, int length, int arraySize, bool* endsWithZero)
{
    const bool zero = length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithZero != nullptr)
        *endsWithZero = zero;
    return zero || arraySize > 1;
}

core::string ExtractIfdefBlocks(std::string_view symbol, std::string_view source, core::string* rest)
{
    constexpr std::string_view kIfdef = "#ifdef ";
    constexpr std::string_view kEndif = "#endif";
    core::string blocks;
    size_t outsideStart = 0;
    size_t search = 0;
    for (size_t at = source.find(kIfdef, search); at != std::string_view::npos; at = source.find(kIfdef, search))
    {
        const size_t bodyStart = at + kIfdef.size() + symbol.size();
        if (source.substr(at + kIfdef.size(), symbol.size()) != symbol || bodyStart >= source.size() ||
            std::strchr(" \t\n\v\f\r", source[bodyStart]) == nullptr || source[bodyStart] == '\0')
        {
            search = at + 1;
            continue;
        }
        // Every directive starting "#if" opens a level, every "#endif" closes one.
        size_t endif = std::string_view::npos;
        size_t from = bodyStart;
        for (int depth = 1; depth > 0;)
        {
            endif = source.find(kEndif, from);
            if (endif == std::string_view::npos)
                break;
            const size_t nestedIf = source.find("#if", from);
            if (nestedIf < endif)
            {
                ++depth;
                from = nestedIf + 3;
            }
            else
            {
                --depth;
                from = endif + kEndif.size();
            }
        }
        if (endif == std::string_view::npos)
            break;
        blocks.append(source.substr(bodyStart, endif - bodyStart));
        if (rest != nullptr)
            rest->append(source.substr(outsideStart, at - outsideStart));
        outsideStart = search = endif + kEndif.size();
    }
    if (rest != nullptr)
        rest->append(source.substr(outsideStart));
    return blocks;
}

bool SplitStructArrayUniformName(const core::string& name, core::string& baseName, core::string& memberName, int& index, core::string& error)
{
    const size_t close = name.find("].");
    if (close != core::string::npos)
    {
        if (name.find("].", close + 2) != core::string::npos)
        {
            error = FormatString("struct parameter '%s' has nested arrays", name.c_str());
            return true;
        }
        const size_t open = name.find('[');
        const core::string digits = open != core::string::npos && open < close ? name.substr(open + 1, close - open - 1) : core::string();
        char* end = nullptr;
        const long number = digits.empty() ? 0 : std::strtol(digits.c_str(), &end, 10);
        if (digits == "0" || (number != 0 && end != nullptr && *end == '\0'))
        {
            baseName = name.substr(0, open);
            memberName = name.substr(close + 2);
            index = int(number);
        }
        else
            error = FormatString("array index of struct parameter '%s' cannot be recognized", name.c_str());
        return true;
    }
    const size_t array = name.find("Array.");
    if (array == core::string::npos)
        return false;
    baseName = name.substr(0, array + 5);
    memberName = name.substr(array + 6);
    index = 0;
    return true;
}
