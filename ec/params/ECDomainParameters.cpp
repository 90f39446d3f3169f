/*
 * Builds, compares and hashes elliptic-curve domain parameters. The arguments are checked inside
 * the member initialisers, so a failed check throws before the object exists, and G is normalised
 * as it is stored.
 */
#include "ec/params/ECDomainParameters.h"

#include <utility>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

IECCurvePtr CheckedCurve(IECCurvePtr curve) {
    if (!curve)
        throw EArgumentNilCryptoException("Curve Cannot be Nil");
    return curve;
}

// The remaining checks run after the curve's, in argument order.
IECPointPtr CheckedNormalizedG(const IECPointPtr& g, const TBigInteger& n, const TBigInteger& h) {
    if (!g)
        throw EArgumentNilCryptoException("G Cannot be Nil");
    if (!n.GetIsInitialized())
        throw EArgumentNilCryptoException(Format("BigInteger Not Initialized \"%s\"", "n"));
    if (!h.GetIsInitialized())
        throw EArgumentNilCryptoException(Format("BigInteger Not Initialized \"%s\"", "h"));
    return g->Normalize();
}

} // namespace

TECDomainParameters::TECDomainParameters(IECCurvePtr curve, const IECPointPtr& g, const TBigInteger& n,
                                         const TBigInteger& h, const TBytes& seed)
    : Fcurve(CheckedCurve(std::move(curve))), Fseed(seed), Fg(CheckedNormalizedG(g, n, h)), Fn(n), Fh(h) {}

bool TECDomainParameters::Equals(const IECDomainParametersPtr& other) const {
    if (other.get() == this)
        return true;
    if (!other)
        return false;
    // The seed is left out here and in GetHashCode, so parameter sets that differ only in their
    // seed compare equal and hash alike.
    return Fcurve->Equals(other->GetCurve()) && Fg->Equals(other->GetG()) && Fn.Equals(other->GetN()) &&
           Fh.Equals(other->GetH());
}

std::int32_t TECDomainParameters::GetHashCode() const {
    // 32-bit arithmetic that wraps around.
    std::uint32_t hash = std::uint32_t(Fcurve->GetHashCode());
    hash = hash * 37u ^ std::uint32_t(Fg->GetHashCode());
    hash = hash * 37u ^ std::uint32_t(Fn.GetHashCode());
    hash = hash * 37u ^ std::uint32_t(Fh.GetHashCode());
    return std::int32_t(hash);
}

} // namespace qn
