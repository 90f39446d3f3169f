/*
 * Each call makes a new hash object of its type, behind the shared IHashPtr interface.
 */
#include "core/hash/HashFactory.h"

#include "core/hash/RIPEMD160.h"
#include "core/hash/SHA2_256.h"

namespace qn {

IHashPtr THashFactory::TCrypto::CreateSHA2_256() {
    return std::make_shared<TSHA2_256>();
}

IHashPtr THashFactory::TCrypto::CreateRIPEMD160() {
    return std::make_shared<TRIPEMD160>();
}

} // namespace qn
