#pragma once

#include <memory>
#include <string>

#include "core/asn1/IDerObjectIdentifier.h"
#include "ec/multiplier/GlvTypeBParameters.h"
#include "ec/params/IX9ECParameters.h"
#include "ec/params/X9ECParametersHolder.h"

namespace qn {

// The registry of SEC 2 named curves: secp256k1, secp384r1, sect283k1 and
// secp521r1, looked up by name (letter case ignored) or by identifier. Each
// row's holder builds the curve's parameters on the first lookup and keeps
// them. The tables exist between Boot and Finalize (start-up and exit), are
// filled at start-up and only read afterwards.
//
// Identifiers are compared as objects, not by their text: a lookup succeeds
// only with the very identifier that was registered, the SEC table's value
// that GetOid hands out.
class TSecNamedCurves {
  public:
    // Creates the tables and registers the four rows. Needs the SEC identifier
    // table and the holder lock.
    static void Boot();
    static void Finalize();

    // Unknown names and identifiers give none; only a failing parameter build raises.
    static IX9ECParametersPtr GetByName(const std::string& name);
    static IDerObjectIdentifierPtr GetOid(const std::string& name);
    static IX9ECParametersPtr GetByOid(const IDerObjectIdentifierPtr& oid);
    // A name (in any letter case) or identifier that is registered already
    // raises EArgumentCryptoException and registers nothing.
    static void RegisterCurve(const std::string& name, const IDerObjectIdentifierPtr& oid,
                              const IX9ECParametersHolderPtr& holder);

    // secp256k1 (SEC 2, section 2.4.1) with its GLV endomorphism.
    class TSecp256k1Holder : public TX9ECParametersHolder {
      public:
        static IX9ECParametersHolderPtr Instance();
        IX9ECParametersPtr CreateParameters() override;
        // The constants of the curve's GLV endomorphism (bits = 272).
        static IGlvTypeBParametersPtr GlvParameters();
    };

    // secp384r1 (SEC 2, section 2.5.1).
    class TSecp384r1Holder : public TX9ECParametersHolder {
      public:
        static IX9ECParametersHolderPtr Instance();
        IX9ECParametersPtr CreateParameters() override;
    };

    // sect283k1 (SEC 2, section 3.4.1) lies over GF(2^283), for which this
    // program has no arithmetic: creating it raises ENotImplementedCryptoException.
    class TSect283k1Holder : public TX9ECParametersHolder {
      public:
        static IX9ECParametersHolderPtr Instance();
        IX9ECParametersPtr CreateParameters() override;
    };

    // secp521r1 (SEC 2, section 2.6.1).
    class TSecp521r1Holder : public TX9ECParametersHolder {
      public:
        static IX9ECParametersHolderPtr Instance();
        IX9ECParametersPtr CreateParameters() override;
    };

  private:
    struct TTables;
    static std::unique_ptr<TTables> FTables;
};

} // namespace qn
