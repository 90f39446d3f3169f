#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/bigint/BigInteger.h"

namespace qn {

// The constants of a type-B GLV endomorphism: beta (a cube root of unity in
// GF(q)), lambda (the matching cube root of unity modulo n, with
// lambda * (x, y) = (beta x, y)), a reduced basis v1, v2 of the lattice of
// pairs (a, b) with a + b lambda = 0 (mod n), and g1, g2, the integers nearest
// to 2^bits * v2[1] / n and 2^bits * (-v1[1]) / n.
class IGlvTypeBParameters {
  public:
    virtual ~IGlvTypeBParameters() = default;
    virtual TBigInteger GetBeta() const = 0;
    virtual std::int32_t GetBits() const = 0;
    virtual TBigInteger GetG1() const = 0;
    virtual TBigInteger GetG2() const = 0;
    virtual TBigInteger GetLambda() const = 0;
    virtual std::array<TBigInteger, 2> GetV1() const = 0;
    virtual std::array<TBigInteger, 2> GetV2() const = 0;
};

using IGlvTypeBParametersPtr = std::shared_ptr<IGlvTypeBParameters>;

// An immutable record of the seven values.
class TGlvTypeBParameters : public IGlvTypeBParameters {
  public:
    TGlvTypeBParameters(const TBigInteger& beta, const TBigInteger& lambda,
                        const std::array<TBigInteger, 2>& v1, const std::array<TBigInteger, 2>& v2,
                        const TBigInteger& g1, const TBigInteger& g2, std::int32_t bits)
        : Fm_beta(beta), Fm_lambda(lambda), Fm_v1(v1), Fm_v2(v2), Fm_g1(g1), Fm_g2(g2), Fm_bits(bits) {}

    TBigInteger GetBeta() const override { return Fm_beta; }
    std::int32_t GetBits() const override { return Fm_bits; }
    TBigInteger GetG1() const override { return Fm_g1; }
    TBigInteger GetG2() const override { return Fm_g2; }
    TBigInteger GetLambda() const override { return Fm_lambda; }
    std::array<TBigInteger, 2> GetV1() const override { return Fm_v1; }
    std::array<TBigInteger, 2> GetV2() const override { return Fm_v2; }

  private:
    TBigInteger Fm_beta;
    TBigInteger Fm_lambda;
    std::array<TBigInteger, 2> Fm_v1;
    std::array<TBigInteger, 2> Fm_v2;
    TBigInteger Fm_g1;
    TBigInteger Fm_g2;
    std::int32_t Fm_bits;
};

} // namespace qn
