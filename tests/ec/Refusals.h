#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/Exceptions.h"

namespace qn::test {

// A refused call: what the case does, the exception class it must raise and
// its exact message (empty: the class alone is checked).
struct TRefusal {
    std::string name;
    std::function<void()> action;
    std::type_index kind;
    std::string message;
};

inline void ExpectRefusals(const std::vector<TRefusal>& cases) {
    for (const TRefusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        try {
            refusal.action();
            ADD_FAILURE() << "nothing raised, expected \"" << refusal.message << "\"";
        } catch (const ECryptoException& e) {
            EXPECT_EQ(std::type_index(typeid(e)), refusal.kind) << "raised " << typeid(e).name();
            if (!refusal.message.empty()) {
                EXPECT_EQ(e.Message(), refusal.message);
            }
        }
    }
}

} // namespace qn::test
