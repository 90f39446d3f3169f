#pragma once

#include <exception>
#include <string>

namespace qn {

// The common base of every exception the program raises: it carries the
// message exactly as the raising code formed it.
class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

  private:
    std::string FMessage;
};

#define QN_DECLARE_EXCEPTION(Name, Base)                                                                     \
    class Name : public Base {                                                                               \
      public:                                                                                                \
        using Base::Base;                                                                                    \
    };

// Text-to-number conversions that fail.
QN_DECLARE_EXCEPTION(EConvertError, Exception)

// The silent abort: it ends the current action, and whoever catches it to show
// errors shows nothing.
QN_DECLARE_EXCEPTION(EAbort, Exception)

// The cryptographic family.
QN_DECLARE_EXCEPTION(ECryptoException, Exception)
QN_DECLARE_EXCEPTION(EArgumentCryptoException, ECryptoException)
QN_DECLARE_EXCEPTION(EArgumentNilCryptoException, ECryptoException)
QN_DECLARE_EXCEPTION(EArgumentOutOfRangeCryptoException, ECryptoException)
QN_DECLARE_EXCEPTION(EArithmeticCryptoException, ECryptoException)
QN_DECLARE_EXCEPTION(EFormatCryptoException, ECryptoException)
QN_DECLARE_EXCEPTION(EInvalidOperationCryptoException, ECryptoException)
QN_DECLARE_EXCEPTION(EInvalidParameterCryptoException, ECryptoException)
QN_DECLARE_EXCEPTION(ENotImplementedCryptoException, ECryptoException)
QN_DECLARE_EXCEPTION(EAccessCryptoException, ECryptoException)

// The hashing family.
QN_DECLARE_EXCEPTION(EHashException, Exception)
QN_DECLARE_EXCEPTION(EArgumentHashException, EHashException)
QN_DECLARE_EXCEPTION(EArgumentNilHashException, EHashException)
QN_DECLARE_EXCEPTION(EIndexOutOfRangeHashException, EHashException)
QN_DECLARE_EXCEPTION(EInvalidOperationHashException, EHashException)

// The base-encoding family.
QN_DECLARE_EXCEPTION(EBaseEncodingException, Exception)
QN_DECLARE_EXCEPTION(EArgumentBaseEncodingException, EBaseEncodingException)
QN_DECLARE_EXCEPTION(EArgumentNilBaseEncodingException, EBaseEncodingException)
QN_DECLARE_EXCEPTION(EInvalidOperationBaseEncodingException, EBaseEncodingException)

#undef QN_DECLARE_EXCEPTION

} // namespace qn
