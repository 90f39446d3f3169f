/*
 * Implements the shared curve logic: a module-wide lock that InitializeCurveLock must create
 * before any multiplier or precomputation access, point checks and validation, batch
 * normalisation, SEC 1 point decoding, equality and hashing, and the TConfig builder that clones a
 * curve with new settings. Decoding reads the coordinates, builds points through CreateRawPoint or
 * DecompressPoint (which concrete curves supply) and validates them. Within this file, the
 * precomputation tables attached to each point are read and written only under the curve lock.
 */
#include "ec/curve/ECCurve.h"

#include <cassert>

#include "ec/field/PrimeField.h"
#include "ec/multiplier/GlvMultiplier.h"
#include "ec/multiplier/WNafL2RMultiplier.h"
#include "ec/point/ECAlgorithms.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

std::unique_ptr<TCriticalSection>& CurveLockHolder() {
    // A function-local static, so the holder always exists; the lock inside it is null outside
    // InitializeCurveLock and FinalizeCurveLock.
    static std::unique_ptr<TCriticalSection> lock;
    return lock;
}

std::uint32_t RotateLeft32(std::uint32_t value, int bits) {
    // Callers pass 8 or 16; bits must stay in 1..31, because a shift by 32 is undefined.
    return (value << bits) | (value >> (32 - bits));
}

bool FieldsEqual(const IFiniteFieldPtr& f1, const IFiniteFieldPtr& f2) {
    if (f1 == f2)
        return true;
    // Two field pointers that differ are equal only when both are prime fields with equal
    // characteristics; any other kind of field is equal only to the same object.
    const auto p1 = std::dynamic_pointer_cast<IPrimeField>(f1);
    const auto p2 = std::dynamic_pointer_cast<IPrimeField>(f2);
    return p1 && p2 && p1->Equals(p2);
}

} // namespace

TCriticalSection& TECCurve::CurveLock() {
    assert(CurveLockHolder() && "the curve module is not initialised");
    return *CurveLockHolder();
}

void TECCurve::InitializeCurveLock() {
    CurveLockHolder() = std::make_unique<TCriticalSection>();
}

void TECCurve::FinalizeCurveLock() {
    CurveLockHolder().reset();
}

std::vector<std::int32_t> TECCurve::GetAllCoordinateSystems() {
    return {COORD_AFFINE,
            COORD_HOMOGENEOUS,
            COORD_JACOBIAN,
            COORD_JACOBIAN_CHUDNOVSKY,
            COORD_JACOBIAN_MODIFIED,
            COORD_LAMBDA_AFFINE,
            COORD_LAMBDA_PROJECTIVE,
            COORD_SKEWED};
}

IECMultiplierPtr TECCurve::CreateDefaultMultiplier() {
    // A curve whose endomorphism is a GLV one gets a GLV multiplier bound to this curve; every
    // other curve gets the windowed NAF multiplier.
    if (const auto glv = std::dynamic_pointer_cast<IGlvEndomorphism>(Fm_endomorphism))
        return std::make_shared<TGlvMultiplier>(shared_from_this(), glv);
    return std::make_shared<TWNafL2RMultiplier>();
}

void TECCurve::CheckPoint(const IECPointPtr& point) {
    // Rejects null points and points for which IsThis fails on their curve.
    if (!point || !IsThis(point->GetCurve()))
        throw EArgumentCryptoException("must be non-null and on this curve, \"point\"");
}

void TECCurve::CheckPoints(const std::vector<IECPointPtr>& points) {
    CheckPoints(points, 0, static_cast<std::int32_t>(points.size()));
}

void TECCurve::CheckPoints(const std::vector<IECPointPtr>& points, std::int32_t off, std::int32_t len) {
    // An empty vector raises the same error as a missing one, even for len 0.
    if (points.empty())
        throw EArgumentNilCryptoException("points");
    const std::int64_t size = static_cast<std::int64_t>(points.size());
    // Writing the check as off > size - len avoids computing off + len, which could overflow; size
    // is 64-bit, so size - len cannot overflow. For example, size 5, off 3 and len 3 is rejected.
    if (off < 0 || len < 0 || off > size - len)
        throw EArgumentCryptoException("Invalid Range Specified\", \"points");
    for (std::int32_t i = 0; i < len; ++i) {
        const IECPointPtr& point = points[static_cast<std::size_t>(off + i)];
        // Null entries pass; only the points that are present must belong to this curve.
        if (point && !IsThis(point->GetCurve()))
            throw EArgumentCryptoException("Entries must be null or on this curve, \"points\"");
    }
}

IECCurve::IConfigPtr TECCurve::Configure() {
    // The builder starts from this curve's current coordinate system, endomorphism and multiplier.
    return std::make_shared<TConfig>(shared_from_this(), Fm_coord, Fm_endomorphism, Fm_multiplier);
}

IECPointPtr TECCurve::ValidatePoint(const TBigInteger& x, const TBigInteger& y) {
    return ValidatePoint(x, y, false);
}

IECPointPtr TECCurve::ValidatePoint(const TBigInteger& x, const TBigInteger& y, bool withCompression) {
    IECPointPtr p = CreatePoint(x, y, withCompression);
    // The point is built first and only then checked, so coordinates off the curve raise here.
    if (!p->IsValid())
        throw EArgumentCryptoException("Invalid Point Coordinates");
    return p;
}

IECPointPtr TECCurve::CreatePoint(const TBigInteger& x, const TBigInteger& y) {
    return CreatePoint(x, y, false);
}

IECPointPtr TECCurve::CreatePoint(const TBigInteger& x, const TBigInteger& y, bool withCompression) {
    return CreateRawPoint(FromBigInteger(x), FromBigInteger(y), withCompression);
}

IPreCompInfoPtr TECCurve::GetPreCompInfo(const IECPointPtr& point, const std::string& name) {
    CheckPoint(point);
    TCriticalSection::TScope scope(CurveLock());
    const TPreCompTablePtr table = point->GetPreCompTable();
    // A point with no table yet has no entries, so the lookup returns null without creating a
    // table.
    if (!table)
        return nullptr;
    const auto entry = table->find(name);
    return entry == table->end() ? nullptr : entry->second;
}

void TECCurve::SetPreCompInfo(const IECPointPtr& point, const std::string& name,
                              const IPreCompInfoPtr& preCompInfo) {
    CheckPoint(point);
    TCriticalSection::TScope scope(CurveLock());
    TPreCompTablePtr table = point->GetPreCompTable();
    if (!table) {
        // The table is created on the first store, with room reserved for four names.
        table = std::make_shared<TPreCompTable>();
        table->reserve(4);
        point->SetPreCompTable(table);
    }
    table->emplace(name, preCompInfo); // keeps an existing entry
}

IECPointPtr TECCurve::ImportPoint(const IECPointPtr& p) {
    if (IsThis(p->GetCurve()))
        return p;
    if (p->GetIsInfinity())
        return GetInfinity();
    // Normalising first turns X and Y into affine values, which is the form ValidatePoint expects.
    const IECPointPtr normal = p->Normalize();
    return ValidatePoint(normal->GetXCoord()->ToBigInteger(), normal->GetYCoord()->ToBigInteger(),
                         normal->GetIsCompressed());
}

void TECCurve::NormalizeAll(std::vector<IECPointPtr>& points) {
    NormalizeAll(points, 0, static_cast<std::int32_t>(points.size()), nullptr);
}

// Collects the first z-coordinate of every entry that needs scaling, inverts
// them all with one field inversion, and replaces each such entry by its
// normalized form. The point at infinity has no z-coordinate and is left as it is.
void TECCurve::NormalizeAll(std::vector<IECPointPtr>& points, std::int32_t off, std::int32_t len,
                            const IECFieldElementPtr& iso) {
    CheckPoints(points, off, len);
    // Affine systems have nothing to normalise, and an iso factor is refused for them.
    if (Fm_coord == COORD_AFFINE || Fm_coord == COORD_LAMBDA_AFFINE) {
        if (iso)
            throw EArgumentCryptoException("not valid for affine coordinates, \"iso\"");
        return;
    }
    std::vector<IECFieldElementPtr> zs;
    std::vector<std::size_t> indexes;
    for (std::int32_t i = 0; i < len; ++i) {
        const std::size_t index = static_cast<std::size_t>(off + i);
        const IECPointPtr& p = points[index];
        // With iso present, every finite point is rescaled, even one that is already normalised.
        if (p && !p->GetIsInfinity() && (iso || !p->IsNormalized())) {
            zs.push_back(p->GetZCoord(0));
            indexes.push_back(index);
        }
    }
    if (indexes.empty())
        return;
    TECAlgorithms::MontgomeryTrick(zs, 0, static_cast<std::int32_t>(zs.size()), iso);
    // zs[j] and indexes[j] were pushed together, so each point is normalised with the matching
    // entry of zs.
    for (std::size_t j = 0; j < indexes.size(); ++j)
        points[indexes[j]] = points[indexes[j]]->Normalize(zs[j]);
}

IECMultiplierPtr TECCurve::GetMultiplier() {
    TCriticalSection::TScope scope(CurveLock());
    // The multiplier is created on first use under the lock, so concurrent first calls build only
    // one.
    if (!Fm_multiplier)
        Fm_multiplier = CreateDefaultMultiplier();
    return Fm_multiplier;
}

// SEC 1 v2, section 2.3.4: the first byte selects the form. Every length is
// checked before any coordinate is read.
IECPointPtr TECCurve::DecodePoint(const TBytes& encoded) {
    if (encoded.empty())
        throw EFormatCryptoException("Invalid Point Encoding");
    // The field size in bits is rounded up to whole bytes: a 256-bit field gives 32, a 521-bit
    // field gives 66.
    const std::int32_t length = (GetFieldSize() + 7) / 8;
    const std::size_t size = encoded.size();
    const std::uint8_t type = encoded[0];
    const auto coordinate = [&](std::int32_t index) {
        // Coordinate 0 starts at byte 1 and coordinate 1 at byte 1 + length; sign 1 reads the
        // bytes as a non-negative magnitude.
        return TBigInteger(1, encoded, 1 + index * length, length);
    };
    IECPointPtr p;
    switch (type) {
    case 0x00:
        if (size != 1)
            throw EArgumentCryptoException("Incorrect Length for infinity encoding\", \"encoded");
        return GetInfinity();
    case 0x02:
    case 0x03:
        if (size != static_cast<std::size_t>(length) + 1)
            throw EArgumentCryptoException("Incorrect Length for Compressed Encoding\", \"encoded");
        // type & 1 is the parity of y: 0x02 means even and 0x03 means odd.
        p = DecompressPoint(type & 1, coordinate(0));
        // Compressed points are checked against the cofactor here; the uncompressed and hybrid
        // forms are checked by ValidatePoint.
        if (!p->SatisfiesCofactor())
            throw EArgumentCryptoException("Invalid Point");
        break;
    case 0x04:
        if (size != 2 * static_cast<std::size_t>(length) + 1)
            throw EArgumentCryptoException("Incorrect Length for UnCompressed Encoding\", \"encoded");
        p = ValidatePoint(coordinate(0), coordinate(1));
        break;
    case 0x06:
    case 0x07: {
        if (size != 2 * static_cast<std::size_t>(length) + 1)
            throw EArgumentCryptoException("Incorrect Length for Hybrid Encoding\", \"encoded");
        const TBigInteger x = coordinate(0), y = coordinate(1);
        // A hybrid encoding carries y and also y's parity in the type byte, and the two must
        // agree: 0x07 needs an odd y.
        if (y.TestBit(0) != (type == 0x07))
            throw EArgumentCryptoException("Inconsistent Y Coordinate in Hybrid Encoding\", \"encoded");
        p = ValidatePoint(x, y);
        break;
    }
    default:
        throw EFormatCryptoException(Format("Invalid Point Encoding %u", type));
    }
    // Only the single byte 0x00 may encode infinity; any other type that decodes to it is
    // rejected.
    if (p->GetIsInfinity())
        throw EArgumentCryptoException("Invalid Infinity Encoding, \"encoded\"");
    return p;
}

bool TECCurve::Equals(const IECCurvePtr& other) const {
    if (IsThis(other))
        return true;
    if (!other)
        return false;
    // Curves are equal when their fields match and a and b agree as integers; the coordinate
    // system, endomorphism and multiplier play no part.
    return FieldsEqual(Fm_field, other->GetField()) &&
           Fm_a->ToBigInteger().Equals(other->GetA()->ToBigInteger()) &&
           Fm_b->ToBigInteger().Equals(other->GetB()->ToBigInteger());
}

std::int32_t TECCurve::GetHashCode() const {
    // The hash of a prime field is the hash of its characteristic.
    const auto fieldHash = static_cast<std::uint32_t>(Fm_field->GetCharacteristic().GetHashCode());
    const auto aHash = static_cast<std::uint32_t>(Fm_a->ToBigInteger().GetHashCode());
    const auto bHash = static_cast<std::uint32_t>(Fm_b->ToBigInteger().GetHashCode());
    // Rotating a by 8 bits and b by 16 bits before the XOR makes the hash depend on which
    // coefficient is which. Curves that Equals calls equal have the same characteristic, a and b,
    // so they get the same hash.
    return static_cast<std::int32_t>(fieldHash ^ RotateLeft32(aHash, 8) ^ RotateLeft32(bHash, 16));
}

IECCurve::IConfigPtr TECCurve::TConfig::SetCoordinateSystem(std::int32_t coord) {
    Fcoord = coord;
    // Each setter returns the builder itself, so calls can be chained before CreateCurve.
    return shared_from_this();
}

IECCurve::IConfigPtr TECCurve::TConfig::SetEndomorphism(const IECEndomorphismPtr& endomorphism) {
    Fendomorphism = endomorphism;
    return shared_from_this();
}

IECCurve::IConfigPtr TECCurve::TConfig::SetMultiplier(const IECMultiplierPtr& multiplier) {
    Fmultiplier = multiplier;
    return shared_from_this();
}

IECCurvePtr TECCurve::TConfig::CreateCurve() {
    // The coordinate system is checked before any clone is made.
    if (!Fouter->SupportsCoordinateSystem(Fcoord))
        throw EInvalidOperationCryptoException("UnSupported Coordinate System");
    IECCurvePtr c = Fouter->CloneCurve();
    // The settings are then written onto the result, so CloneCurve must return a new object;
    // returning this curve would change it in place.
    if (c == Fouter)
        throw EInvalidOperationCryptoException("Implementation returned Current Curve");
    c->SetCoord(Fcoord);
    c->SetEndomorphism(Fendomorphism);
    c->SetMultiplier(Fmultiplier);
    return c;
}

} // namespace qn
