#pragma once

#include "platform/Exceptions.h"

namespace qn {

// The barcode component's failure: raised with the formatted message of the
// error code that the component's error information holds (TEBarcodeException).
class EBarcodeException : public Exception {
  public:
    using Exception::Exception;
};

} // namespace qn
