#pragma once

namespace qn {

// The settings objects' setter rule: store a value only when it differs from
// the field, and tell the caller whether it did (so that it notifies).
template <typename T> bool StoreIfChanged(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace qn
