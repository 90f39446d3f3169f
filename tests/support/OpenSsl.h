#pragma once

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

} // namespace qn::test
