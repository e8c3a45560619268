#include "engine/core/math/PseudoInverse.h"
#include <cmath>
#include "engine/core/math/FloatMath.h"
#include "engine/core/math/Matrix3x3.h"

// The SVD with minimal branching of McAdams et al. (2011): Jacobi eigen-analysis of AᵀA with
// approximate Givens rotations kept in a quaternion, column sorting, then a Givens QR.
namespace
{
const float kGamma = 5.8284273f; // 3 + 2√2
const float kCosPiOver8 = 0.9238795f;
const float kSinPiOver8 = 0.38268343f;
const float kQREpsilon = 1e-15f;
const float kSingularEpsilon = 1e-6f;

struct Symmetric3
{
    float s11, s21, s22, s31, s32, s33;
};

// One conjugation of the (1, 2) pair; the matrix is then rotated so the next call works on the
// next pair. axes names the quaternion components that belong to this pair.
void JacobiConjugation(int x, int y, int z, Symmetric3& s, float (&q)[4])
{
    float ch = 2.0f * (s.s11 - s.s22);
    float sh = s.s21;
    if (kGamma * sh * sh < ch * ch)
    {
        float w = ReciprocalSqrtEstimate(ch * ch + sh * sh);
        ch *= w;
        sh *= w;
    }
    else
    {
        ch = kCosPiOver8;
        sh = kSinPiOver8;
    }

    float scale = ch * ch + sh * sh;
    float a = (ch * ch - sh * sh) / scale;
    float b = (2.0f * sh * ch) / scale;

    Symmetric3 o = s;
    s.s11 = a * (a * o.s11 + b * o.s21) + b * (a * o.s21 + b * o.s22);
    s.s21 = a * (-b * o.s11 + a * o.s21) + b * (-b * o.s21 + a * o.s22);
    s.s22 = -b * (-b * o.s11 + a * o.s21) + a * (-b * o.s21 + a * o.s22);
    s.s31 = a * o.s31 + b * o.s32;
    s.s32 = -b * o.s31 + a * o.s32;
    s.s33 = o.s33;

    float tmp[3] = {q[0] * sh, q[1] * sh, q[2] * sh};
    sh *= q[3];
    for (float& c : q)
        c *= ch;
    q[z] += sh;
    q[3] -= tmp[z];
    q[x] += tmp[y];
    q[y] -= tmp[x];

    // Rotate the pair roles for the next conjugation.
    Symmetric3 r = s;
    s.s11 = r.s22;
    s.s21 = r.s32;
    s.s22 = r.s33;
    s.s31 = r.s21;
    s.s32 = r.s31;
    s.s33 = r.s11;
}

Matrix3x3f RotationOfQuaternion(const float (&q)[4])
{
    float x = q[0], y = q[1], z = q[2], w = q[3];
    float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    return Matrix3x3f(1.0f - 2.0f * (yy + zz), 2.0f * (xy - wz), 2.0f * (xz + wy),
                      2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz - wx),
                      2.0f * (xz - wy), 2.0f * (yz + wx), 1.0f - 2.0f * (xx + yy));
}

// Swaps columns i and j of b and v when column i is shorter, negating one so v stays a rotation.
void SortPair(Matrix3x3f& b, Matrix3x3f& v, float (&lengths)[3], int i, int j)
{
    if (!(lengths[i] < lengths[j]))
        return;
    for (int row = 0; row < 3; ++row)
    {
        float bi = b.Get(row, i);
        b.Get(row, i) = b.Get(row, j);
        b.Get(row, j) = -bi;
        float vi = v.Get(row, i);
        v.Get(row, i) = v.Get(row, j);
        v.Get(row, j) = -vi;
    }
    float t = lengths[i];
    lengths[i] = lengths[j];
    lengths[j] = t;
}

// Givens rotation (as cosine and sine of the half angle) that zeroes a2 against a1.
void QRGivens(float a1, float a2, float& ch, float& sh)
{
    float rho = std::sqrt(a1 * a1 + a2 * a2);
    sh = rho > kQREpsilon ? a2 : 0.0f;
    ch = std::fabs(a1) + (rho > kQREpsilon ? rho : kQREpsilon);
    if (a1 < 0.0f)
    {
        float t = sh;
        sh = ch;
        ch = t;
    }
    float w = ReciprocalSqrtEstimate(ch * ch + sh * sh);
    ch *= w;
    sh *= w;
}

// Rotation in the plane of rows p and q by the angle whose half has cosine ch and sine sh;
// returns G with B = G · (Gᵀ B) and Gᵀ B zero at (q, p).
Matrix3x3f GivensMatrix(int p, int q, float ch, float sh)
{
    float c = 1.0f - 2.0f * sh * sh;
    float s = 2.0f * ch * sh;
    Matrix3x3f g;
    g.Get(p, p) = c;
    g.Get(q, q) = c;
    g.Get(p, q) = -s;
    g.Get(q, p) = s;
    return g;
}

float InverseSingularValue(float sigma)
{
    return std::fabs(sigma) < kSingularEpsilon ? 0.0f : ReciprocalEstimate(sigma);
}
} // namespace

void PseudoInverse3x3(const Vector4f (&in)[3], Vector4f (&out)[3])
{
    Matrix3x3f a(in[0].x, in[1].x, in[2].x, in[0].y, in[1].y, in[2].y, in[0].z, in[1].z, in[2].z);

    Matrix3x3f transposed = a;
    transposed.Transpose();
    Matrix3x3f ata = transposed * a;
    Symmetric3 s = {ata.Get(0, 0), ata.Get(1, 0), ata.Get(1, 1), ata.Get(2, 0), ata.Get(2, 1), ata.Get(2, 2)};
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int sweep = 0; sweep < 5; ++sweep)
    {
        JacobiConjugation(0, 1, 2, s, q);
        JacobiConjugation(1, 2, 0, s, q);
        JacobiConjugation(2, 0, 1, s, q);
    }

    Matrix3x3f v = RotationOfQuaternion(q);
    Matrix3x3f b = a * v;

    float lengths[3] = {SqrMagnitude(b.GetColumn(0)), SqrMagnitude(b.GetColumn(1)), SqrMagnitude(b.GetColumn(2))};
    SortPair(b, v, lengths, 0, 1);
    SortPair(b, v, lengths, 0, 2);
    SortPair(b, v, lengths, 1, 2);

    // QR: three Givens rotations zero (1, 0), (2, 0) and (2, 1).
    float ch, sh;
    QRGivens(b.Get(0, 0), b.Get(1, 0), ch, sh);
    Matrix3x3f g1 = GivensMatrix(0, 1, ch, sh);
    Matrix3x3f g1t = g1;
    Matrix3x3f r = g1t.Transpose() * b;

    QRGivens(r.Get(0, 0), r.Get(2, 0), ch, sh);
    Matrix3x3f g2 = GivensMatrix(0, 2, ch, sh);
    Matrix3x3f g2t = g2;
    r = g2t.Transpose() * r;

    QRGivens(r.Get(1, 1), r.Get(2, 1), ch, sh);
    Matrix3x3f g3 = GivensMatrix(1, 2, ch, sh);
    Matrix3x3f g3t = g3;
    r = g3t.Transpose() * r;

    Matrix3x3f u = g1 * g2 * g3;

    // V · diag(1/σ) · Uᵀ
    Matrix3x3f scaled = v;
    for (int column = 0; column < 3; ++column)
    {
        float inverseSigma = InverseSingularValue(r.Get(column, column));
        for (int row = 0; row < 3; ++row)
            scaled.Get(row, column) *= inverseSigma;
    }
    Matrix3x3f result = scaled * u.Transpose();
    for (int column = 0; column < 3; ++column)
        out[column] = Vector4f(result.GetColumn(column), 0.0f);
}
