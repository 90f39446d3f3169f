/*
 * Implements the digest generator. The one owned hash object takes in input through Update and
 * UpdateCounter, and FinishInto ends each hash round by writing the digest over the seed or the
 * state. Seeding and drawing take the class-wide lock, which CreateLock must have made first.
 * GenerateState and CycleSeed do not lock; they run only inside a caller that already holds the
 * lock. The destructor wipes the seed and the state.
 */
#include "core/securerandom/DigestRandomGenerator.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "platform/CriticalSection.h"
#include "platform/Wipe.h"

namespace qn {

namespace {

// Null before CreateLock and after DestroyLock; Lock asserts that it is present.
std::unique_ptr<TCriticalSection> ClassLock;

TCriticalSection& Lock() {
    assert(ClassLock && "digest random generators are used only between start-up and exit");
    return *ClassLock;
}

} // namespace

void TDigestRandomGenerator::CreateLock() {
    ClassLock = std::make_unique<TCriticalSection>();
}

void TDigestRandomGenerator::DestroyLock() {
    ClassLock.reset();
}

TDigestRandomGenerator::TDigestRandomGenerator(IHashPtr digest)
    : Fdigest(std::move(digest)), Fstate(std::size_t(Fdigest->GetHashSize()), 0),
      Fseed(std::size_t(Fdigest->GetHashSize()), 0) {}

TDigestRandomGenerator::~TDigestRandomGenerator() {
    Wipe(Fstate);
    Wipe(Fseed);
}

void TDigestRandomGenerator::Update(const TBytes& data) {
    Fdigest->TransformBytes(data, 0, std::int32_t(data.size()));
}

void TDigestRandomGenerator::UpdateCounter(std::int64_t counter) {
    TBytes encoded(8); // least significant byte first
    for (std::size_t i = 0; i < 8; ++i)
        encoded[i] = std::uint8_t(std::uint64_t(counter) >> (8 * i));
    Update(encoded);
}

void TDigestRandomGenerator::FinishInto(TBytes& target) {
    const IHashResultPtr result = Fdigest->TransformFinal();
    const TBytes& digest = result->GetBytes();
    // The target must be exactly one digest long; Fstate and Fseed are both sized from GetHashSize
    // in the constructor.
    assert(digest.size() == target.size());
    std::copy(digest.begin(), digest.end(), target.begin());
}

void TDigestRandomGenerator::AddSeedMaterial(const TBytes& inSeed) {
    // Seed material changes only Fseed; Fstate stays as it is until the next draw hashes the new
    // seed into it.
    TCriticalSection::TScope scope(Lock());
    Update(inSeed);
    Update(Fseed);
    FinishInto(Fseed);
}

void TDigestRandomGenerator::AddSeedMaterial(std::int64_t rSeed) {
    TCriticalSection::TScope scope(Lock());
    UpdateCounter(rSeed);
    Update(Fseed);
    FinishInto(Fseed);
}

void TDigestRandomGenerator::GenerateState() {
    // The check uses the counter after it is incremented: the ninth call hashes counter 9, leaves
    // the counter at 10 and cycles the seed; the next cycle follows the nineteenth call.
    UpdateCounter(FstateCounter++);
    Update(Fstate);
    Update(Fseed);
    FinishInto(Fstate);
    if (FstateCounter % 10 == 0)
        CycleSeed();
}

void TDigestRandomGenerator::CycleSeed() {
    // The seed cycle hashes its counter last, unlike the state step.
    Update(Fseed);
    UpdateCounter(FseedCounter++);
    FinishInto(Fseed);
}

void TDigestRandomGenerator::NextBytes(TBytes& bytes) {
    NextBytes(bytes, 0, std::int32_t(bytes.size()));
}

void TDigestRandomGenerator::NextBytes(TBytes& bytes, std::int32_t start, std::int32_t len) {
    // The range is checked before the lock is taken and before any state step.
    CheckRandomRange(bytes, start, len);
    TCriticalSection::TScope scope(Lock());
    // Every call starts from a fresh state: bytes left in the state by an
    // earlier call are never handed out.
    GenerateState();
    std::size_t offset = 0;
    for (std::int32_t i = start; i < start + len; ++i) {
        // A state is used up after one digest's worth of bytes: with a 32-byte digest and len 70,
        // states are produced before bytes 0, 32 and 64.
        if (offset == Fstate.size()) {
            GenerateState();
            offset = 0;
        }
        bytes[std::size_t(i)] = Fstate[offset++];
    }
}

} // namespace qn
