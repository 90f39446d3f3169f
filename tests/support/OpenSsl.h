#pragma once

#include <map>
#include <string>
#include <vector>

namespace qn::test {

// The DER of each dotted identifier as written by `openssl asn1parse
// -genconf` (one run; each identifier an OID:<dotted> element of a SEQUENCE),
// an independent encoder, in upper-case hex and in order.
std::vector<std::string> OpenSslOidEncodings(const std::vector<std::string>& identifiers);

// The field identifier (X9.62 FieldID) of openssl's explicit parameters for
// each named curve (`openssl ecparam -name <curve> -param_enc explicit`), in
// upper-case hex and in order.
std::vector<std::string> OpenSslFieldIds(const std::vector<std::string>& curves);

// The explicit parameters that `openssl ecparam -name <curve> -param_enc
// explicit -text` prints, by openssl's field name: the integers "Prime", "A",
// "B", "Order" and "Cofactor" in lower-case hex without leading zeros, and the
// bytes "Generator" (its uncompressed encoding) and "Seed" (only when printed)
// in upper-case hex.
std::map<std::string, std::string> OpenSslExplicitParameters(const std::string& curve);

// The DER of openssl's explicit parameters (X9.62 ECParameters) for the named
// curve, in upper-case hex.
std::string OpenSslExplicitParametersDer(const std::string& curve);

} // namespace qn::test
