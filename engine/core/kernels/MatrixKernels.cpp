#include "engine/core/kernels/MatrixKernels.h"
#include <cmath>
#include <cstring>
#include "engine/core/math/Matrix4x4.h"
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
// out.col j = a.col0 * b[0][j], then += a.col k * b[k][j] fused, k = 1..3.
void MultiplyPortable(const float* a, const float* b, float* out)
{
    float r[16];
    for (int j = 0; j < 4; ++j)
        for (int row = 0; row < 4; ++row)
        {
            float sum = a[row] * b[4 * j];
            sum = std::fma(a[4 + row], b[4 * j + 1], sum);
            sum = std::fma(a[8 + row], b[4 * j + 2], sum);
            sum = std::fma(a[12 + row], b[4 * j + 3], sum);
            r[4 * j + row] = sum;
        }
    std::memcpy(out, r, sizeof(r));
}

#if defined(__x86_64__)
// The same arithmetic with hardware FMA; chosen at run time when the processor has it.
__attribute__((target("fma"))) void MultiplyFma(const float* a, const float* b, float* out)
{
    const __m128 c0 = _mm_loadu_ps(a), c1 = _mm_loadu_ps(a + 4), c2 = _mm_loadu_ps(a + 8), c3 = _mm_loadu_ps(a + 12);
    __m128 r[4];
    for (int j = 0; j < 4; ++j)
    {
        __m128 sum = _mm_mul_ps(c0, _mm_set1_ps(b[4 * j]));
        sum = _mm_fmadd_ps(c1, _mm_set1_ps(b[4 * j + 1]), sum);
        sum = _mm_fmadd_ps(c2, _mm_set1_ps(b[4 * j + 2]), sum);
        r[j] = _mm_fmadd_ps(c3, _mm_set1_ps(b[4 * j + 3]), sum);
    }
    for (int j = 0; j < 4; ++j)
        _mm_storeu_ps(out + 4 * j, r[j]);
}
#endif

using MultiplyFunction = void (*)(const float*, const float*, float*);

MultiplyFunction ChooseMultiply()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("fma"))
        return &MultiplyFma;
#endif
    return &MultiplyPortable;
}

MultiplyFunction Multiply()
{
    static const MultiplyFunction function = ChooseMultiply();
    return function;
}
}

void CopyMatrix4x4f(const Matrix4x4f* source, Matrix4x4f* destination)
{
    std::memmove(destination->m_Data, source->m_Data, sizeof(source->m_Data));
}

void TransposeMatrix4x4f(const Matrix4x4f* source, Matrix4x4f* destination)
{
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            r[row + 4 * column] = source->m_Data[column + 4 * row];
    std::memcpy(destination->m_Data, r, sizeof(r));
}

void MultiplyMatrices4x4f(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    Multiply()(a->m_Data, b->m_Data, out->m_Data);
}

void MultiplyMatrixArrays4x4f(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    const MultiplyFunction multiply = Multiply();
    for (size_t i = 0; i < count; ++i)
        multiply(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4f(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    const MultiplyFunction multiply = Multiply();
    for (size_t i = 0; i < count; ++i)
    {
        float t[16];
        multiply(base->m_Data, a[i].m_Data, t);
        multiply(t, b[i].m_Data, out[i].m_Data);
    }
}
