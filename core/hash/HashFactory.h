#pragma once

#include "core/hash/IHash.h"

namespace qn {

// Creates hash objects. The objects are not initialised: call Initialize or
// use a Compute operation first.
class THashFactory {
  public:
    class TCrypto {
      public:
        static IHashPtr CreateSHA2_256();
        static IHashPtr CreateRIPEMD160();
    };
};

} // namespace qn
