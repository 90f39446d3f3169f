#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/bigint/BigInteger.h"
#include "platform/Exceptions.h"
#include "platform/Types.h"
#include "tests/support/BigIntegers.h"
#include "tests/support/Bytes.h"

namespace qn::test {

// Sets the class-wide random source for one scope and puts back what was there.
class TRandomSourceScope {
  public:
    explicit TRandomSourceScope(IRandomPtr source) {
        try {
            FSaved = TBigInteger::GetRandomSource();
        } catch (const EInvalidOperationCryptoException&) {
        }
        TBigInteger::SetRandomSource(std::move(source));
    }
    ~TRandomSourceScope() { TBigInteger::SetRandomSource(FSaved); }
    TRandomSourceScope(const TRandomSourceScope&) = delete;
    TRandomSourceScope& operator=(const TRandomSourceScope&) = delete;

  private:
    IRandomPtr FSaved;
};

// Expects action to raise exactly the exception class E (not only a subclass of
// its base) with the given message.
template <typename E>
void ExpectThrowsWithMessage(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "expected an exception with message \"" << message << "\", got none";
    } catch (const E& e) {
        EXPECT_EQ(typeid(e), typeid(E)) << "message \"" << e.Message() << "\"";
        EXPECT_EQ(e.Message(), message);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "expected \"" << message << "\", got another exception: " << e.what();
    }
}

} // namespace qn::test
