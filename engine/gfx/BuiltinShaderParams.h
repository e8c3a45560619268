// Built-in shader parameters: the values every device keeps (121 vectors, 21 matrices, 25
// textures) and the four name tables that give each name its fixed index. The lookup tables are
// built once and never change afterwards, so lookups take no lock.
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/core/string/CoreString.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"

inline constexpr int kBuiltinPerDrawMatrixCount = 6;
inline constexpr int kBuiltinVectorCount = 121;
inline constexpr int kBuiltinMatrixCount = 21;
inline constexpr int kBuiltinTextureCount = 25;

// Indices the device writes.
enum BuiltinVectorParam : int32_t
{
    kShaderVecProjectionParams = 38,
};
enum BuiltinMatrixParam : int32_t
{
    kShaderMatProj = 0,   // glstate_matrix_projection: the device projection
    kShaderMatView = 1,
    kShaderMatInvView = 2,
    kShaderMatViewProj = 3,
};

// The head of a property sheet's texture entry.
struct BuiltinTextureValue
{
    int32_t textureID = 0;
    int32_t textureDimension = 0;
    int32_t propertyDimension = 1;   // 1: any dimension fits
    int32_t bindingVariant = 0;
    int32_t multisampled = 0;
    int32_t defaultTextureName = -1;
};

// Filled by InitBuiltinShaderParamValues.
struct BuiltinShaderParamValues
{
    bool dirty = false;
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTextureValue textures[kBuiltinTextureCount];
};

void BuildBuiltinNameTables();
void DestroyBuiltinNameTables();

// Exact, case-sensitive lookups; the index is written only on success and when out is not null.
bool FindBuiltinMatrixParam(const char* name, int* index);          // the per-draw table
bool FindBuiltinVectorParam(const char* name, int* index);
bool FindBuiltinMatrixParamByName(const char* name, int* index);    // the plain matrix table
bool FindBuiltinTextureParam(const char* name, int* index);

// Element count at an index (1 for plain entries, the array's length at an array's first index).
int GetBuiltinVectorArraySize(int index);
int GetBuiltinMatrixArraySize(int index);

// "<noninit>" past the table's end.
const char* GetBuiltinPerDrawMatrixName(int index);
const char* GetBuiltinVectorName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinTextureName(int index);

// A uniform is an array when its name ends in "[0]" (written to endsWithZero when given) or its
// size is above 1.
bool IsArrayUniformName(const char* name, int length, int arraySize, bool* endsWithZero);
// The insides of every "#ifdef <symbol>" ... matching "#endif" block, each from just after the
// symbol (the rest of the directive line included); the text outside the blocks is appended to rest
// when given. The symbol must be followed by white space, so VERTEX does not match VERTEXLIT.
core::string ExtractIfdefBlocks(std::string_view symbol, std::string_view source, core::string* rest);
// "base[i].member" and "baseArray.member" (index 0) name one member of a struct array; false for
// other names. A nested array or an index that is no number sets error and still answers true.
bool SplitStructArrayUniformName(const core::string& name, core::string& baseName, core::string& memberName, int& index, core::string& error);
