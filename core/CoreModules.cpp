#include "core/CoreModules.h"

#include "core/asn1/DerObjectIdentifier.h"
#include "core/bigint/BigInteger.h"
#include "core/encoding/Converters.h"
#include "core/hash/DigestUtilities.h"
#include "core/random/OSRandom.h"
#include "core/securerandom/DigestRandomGenerator.h"
#include "core/securerandom/SecureRandom.h"

namespace qn {

void AddCoreModules(TModuleSequence& sequence) {
    // Each module of the core adds its start-up and shut-down here, in this order:
    // hash framework, object-identifier cache, digest registry, operating-system
    // random source, digest generator lock, secure random, big integers.
    sequence.Add({"hash byte order", [] { TConverters::InitializeByteOrder(); }, [] {}});
    sequence.Add(
        {"object-identifier cache", &TDerObjectIdentifier::CreateCache, &TDerObjectIdentifier::DestroyCache});
    sequence.Add(
        {"identifier holders and digest registry", &TDigestUtilities::Boot, &TDigestUtilities::Finalize});
    sequence.Add({"operating-system random source", &TOSRandom::Bind, &TOSRandom::Release});
    sequence.Add({"digest random generator lock", &TDigestRandomGenerator::CreateLock,
                  &TDigestRandomGenerator::DestroyLock});
    sequence.Add({"secure random", &TSecureRandom::Boot, &TSecureRandom::Finalize});
    // The big integers' random source is a secure random object of its own;
    // creating it draws from the operating system, so a source that cannot be
    // used stops the start-up here instead of at the first key.
    sequence.Add({"big integers and their random source",
                  [] {
                      TBigInteger::Boot();
                      TBigInteger::SetRandomSource(std::make_shared<TSecureRandom>());
                  },
                  [] { TBigInteger::Finalize(); }});
}

} // namespace qn
