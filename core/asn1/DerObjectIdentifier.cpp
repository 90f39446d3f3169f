#include "core/asn1/DerObjectIdentifier.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "core/asn1/Asn1OctetString.h"
#include "core/asn1/DerOutputStream.h"
#include "core/encoding/ArrayUtils.h"
#include "core/encoding/Converters.h"
#include "core/encoding/Hex.h"
#include "platform/CriticalSection.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace qn {

namespace {

constexpr std::size_t CacheSize = 1024;

struct TIdentifierCache {
    TCriticalSection FLock; // re-entrant: a cached identifier's GetBody takes it again
    std::array<IDerObjectIdentifierPtr, CacheSize> FSlots;
};

std::unique_ptr<TIdentifierCache> Cache;

TIdentifierCache& ClassCache() {
    assert(Cache && "object identifiers are used only between start-up and exit");
    return *Cache;
}

// Arcs of fewer than 19 digits fit in 64 bits; longer ones take the big-integer path.
constexpr std::size_t LongArcDigits = 19;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void TDerObjectIdentifier::CreateCache() {
    Cache = std::make_unique<TIdentifierCache>();
}

void TDerObjectIdentifier::DestroyCache() {
    Cache.reset();
}

TDerObjectIdentifier::TDerObjectIdentifier(const std::string& identifier) {
    if (identifier.empty())
        throw EArgumentNilCryptoException("Identifier Cannot be Empty");
    if (!IsValidIdentifier(identifier))
        throw EFormatCryptoException(Format("\"String \" %s is \" not an OID\"", identifier));
    Fidentifier = identifier;
}

TDerObjectIdentifier::TDerObjectIdentifier(const IDerObjectIdentifier& oid, const std::string& branchID) {
    if (!IsValidBranch(branchID, 0))
        throw EArgumentCryptoException(
            Format("\"String \" %s \" not a valid OID branch\", \"branchID\"", branchID));
    Fidentifier = oid.GetId() + "." + branchID;
}

TDerObjectIdentifier::TDerObjectIdentifier(const TBytes& body)
    : Fidentifier(MakeOidStringFromBytes(body)), Fbody(body) {}

// X.660 section 7.6: under the first arcs 0 and 1 the second arc is below 40,
// so that every identifier has one body and reads back as the text it came from.
bool TDerObjectIdentifier::IsValidIdentifier(const std::string& identifier) {
    if (identifier.size() < 3 || identifier[1] != '.' || identifier[0] < '0' || identifier[0] > '2' ||
        !IsValidBranch(identifier, 2))
        return false;
    if (identifier[0] == '2')
        return true;
    const std::size_t secondEnd = std::min(identifier.find('.', 2), identifier.size());
    return secondEnd - 2 == 1 || (secondEnd - 2 == 2 && identifier[2] < '4');
}

bool TDerObjectIdentifier::IsValidBranch(const std::string& branch, std::size_t start) {
    // From the end: a dot must follow at least one digit, and the branch must
    // begin with a digit. So arcs are non-empty digit runs joined by single dots.
    // An arc is written without leading zeros (X.660 section 7.7), so that its
    // text reads back from the body unchanged.
    bool periodAllowed = false;
    for (std::size_t i = branch.size(); i > start; --i) {
        const char c = branch[i - 1];
        const bool arcStart = i - 1 == start || branch[i - 2] == '.';
        if (IsDigit(c)) {
            if (c == '0' && arcStart && periodAllowed)
                return false;
            periodAllowed = true;
        } else if (c == '.' && periodAllowed) {
            periodAllowed = false;
        } else {
            return false;
        }
    }
    return periodAllowed;
}

IDerObjectIdentifierPtr TDerObjectIdentifier::Branch(const std::string& branchID) const {
    return std::make_shared<TDerObjectIdentifier>(*this, branchID);
}

bool TDerObjectIdentifier::On(const IDerObjectIdentifier& stem) const {
    const std::string stemId = stem.GetId();
    return Fidentifier.size() > stemId.size() && Fidentifier[stemId.size()] == '.' &&
           Fidentifier.starts_with(stemId);
}

void TDerObjectIdentifier::WriteField(TBytes& out, std::int64_t fieldValue) {
    assert(fieldValue >= 0);
    std::uint8_t result[9];
    int pos = 8;
    result[pos] = std::uint8_t(fieldValue & 0x7F);
    while (fieldValue >= 128) {
        fieldValue >>= 7;
        result[--pos] = std::uint8_t((fieldValue & 0x7F) | 0x80);
    }
    out.insert(out.end(), result + pos, result + 9);
}

void TDerObjectIdentifier::WriteField(TBytes& out, const TBigInteger& fieldValue) {
    const std::int32_t byteCount = (fieldValue.GetBitLength() + 6) / 7;
    if (byteCount == 0) {
        out.push_back(0);
        return;
    }
    TBytes field(std::size_t(byteCount), 0);
    TBigInteger rest = fieldValue;
    for (std::int32_t i = byteCount - 1; i >= 0; --i) {
        field[std::size_t(i)] = std::uint8_t((rest.GetInt32Value() & 0x7F) | 0x80);
        rest = rest.ShiftRight(7);
    }
    field.back() &= 0x7F;
    out.insert(out.end(), field.begin(), field.end());
}

void TDerObjectIdentifier::DoOutput(TBytes& out) const {
    // X.690 section 8.19.4: the first two arcs share one subidentifier, 40 * first + second.
    const std::vector<std::string> arcs = TConverters::SplitString(Fidentifier, '.');
    assert(arcs.size() >= 2);
    const std::int64_t first = std::int64_t(arcs[0][0] - '0') * 40;
    if (arcs[1].size() < LongArcDigits)
        WriteField(out, first + std::stoll(arcs[1]));
    else
        WriteField(out, TBigInteger(arcs[1]).Add(TBigInteger::ValueOf(first)));
    for (std::size_t i = 2; i < arcs.size(); ++i) {
        if (arcs[i].size() < LongArcDigits)
            WriteField(out, std::int64_t(std::stoll(arcs[i])));
        else
            WriteField(out, TBigInteger(arcs[i]));
    }
}

std::string TDerObjectIdentifier::MakeOidStringFromBytes(const TBytes& bytes) {
    if (bytes.empty() || (bytes.back() & 0x80) != 0)
        throw EArgumentCryptoException("Malformed Object Identifier Body");
    // X.690 section 8.19.2: a subidentifier is written in the fewest bytes, so
    // none begins with 0x80. Such a body would read back as the text of another
    // body.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0x80 && (i == 0 || (bytes[i - 1] & 0x80) == 0))
            throw EFormatCryptoException(Format("\"Body \" %s is \" not an OID\"", THex::Encode(bytes)));
    // Subidentifiers accumulate in 64 bits while they can take another 7 bits,
    // and continue as a big integer beyond that.
    constexpr std::int64_t LongLimit = (std::int64_t(0x7FFFFFFFFFFFFFFF) >> 7) - 0x7F;
    std::string text;
    std::int64_t value = 0;
    TBigInteger bigValue; // absent while the subidentifier fits in 64 bits
    bool first = true;
    for (const std::uint8_t b : bytes) {
        if (value <= LongLimit) {
            value += b & 0x7F;
            if ((b & 0x80) != 0) {
                value <<= 7;
                continue;
            }
            if (first) {
                const std::int64_t firstArc = value < 40 ? 0 : value < 80 ? 1 : 2;
                text += char('0' + firstArc);
                value -= firstArc * 40;
                first = false;
            }
            text += '.';
            text += std::to_string(value);
            value = 0;
        } else {
            if (!bigValue.GetIsInitialized())
                bigValue = TBigInteger::ValueOf(value);
            bigValue = bigValue.Or(TBigInteger::ValueOf(b & 0x7F));
            if ((b & 0x80) != 0) {
                bigValue = bigValue.ShiftLeft(7);
                continue;
            }
            if (first) {
                text += '2';
                bigValue = bigValue.Subtract(TBigInteger::ValueOf(80));
                first = false;
            }
            text += '.';
            text += bigValue.ToString();
            bigValue = TBigInteger();
            value = 0;
        }
    }
    return text;
}

TBytes TDerObjectIdentifier::GetBody() const {
    TCriticalSection::TScope scope(ClassCache().FLock);
    if (Fbody.empty())
        DoOutput(Fbody);
    return Fbody;
}

void TDerObjectIdentifier::Encode(TDerOutputStream& out) const {
    out.WriteEncoded(6, GetBody());
}

bool TDerObjectIdentifier::Asn1Equals(const IAsn1Object& other) const {
    const auto* identifier = dynamic_cast<const IDerObjectIdentifier*>(&other);
    return identifier != nullptr && identifier->GetId() == Fidentifier;
}

std::int32_t TDerObjectIdentifier::Asn1GetHashCode() const {
    // The identifier holds only digits and dots, which upper-casing leaves alone.
    std::uint32_t hash = 0;
    for (const char c : Fidentifier)
        hash = ((hash << 5) | (hash >> 27)) ^ std::uint32_t(static_cast<unsigned char>(c));
    return std::int32_t(hash);
}

IDerObjectIdentifierPtr TDerObjectIdentifier::FromOctetString(const TBytes& enc) {
    TIdentifierCache& cache = ClassCache();
    const auto slot = std::size_t(TArrayUtils::GetArrayHashCode(enc)) & (CacheSize - 1);
    TCriticalSection::TScope scope(cache.FLock);
    if (cache.FSlots[slot] && cache.FSlots[slot]->GetBody() == enc)
        return cache.FSlots[slot];
    auto identifier = std::make_shared<TDerObjectIdentifier>(enc);
    cache.FSlots[slot] = identifier;
    return identifier;
}

IDerObjectIdentifierPtr TDerObjectIdentifier::GetInstance(const IAsn1EncodablePtr& obj) {
    return InstanceOf<IDerObjectIdentifier>(obj, "Illegal Object in GetInstance: %s");
}

IDerObjectIdentifierPtr TDerObjectIdentifier::GetInstance(const IAsn1TaggedObjectPtr& obj, bool explicitly) {
    const IAsn1ObjectPtr inner = TaggedInner(obj);
    if (explicitly || std::dynamic_pointer_cast<IDerObjectIdentifier>(inner))
        return GetInstance(IAsn1EncodablePtr(inner));
    return FromOctetString(TAsn1OctetString::GetInstance(inner)->GetOctets());
}

IDerObjectIdentifierPtr TDerObjectIdentifier::GetInstance(const TBytes& body) {
    return FromOctetString(body);
}

} // namespace qn
