#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace qn {

// One argument of a message template: a text or a whole number.
using TFormatArg = std::variant<std::string, std::int64_t, std::uint64_t>;

// Fills a message template: "%s" takes a text, "%d" a signed and "%u" an
// unsigned number (a number given to "%s" prints as decimal), "%%" is a percent
// sign. Arguments are taken in order; a template that asks for more arguments
// than given, or names another directive, raises EConvertError.
std::string FormatArgs(std::string_view pattern, const std::vector<TFormatArg>& args);

template <typename T> TFormatArg ToFormatArg(const T& value) {
    if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return std::int64_t(value);
    else if constexpr (std::is_integral_v<T>)
        return std::uint64_t(value);
    else
        return std::string(value);
}

template <typename... Args> std::string Format(std::string_view pattern, const Args&... args) {
    return FormatArgs(pattern, {ToFormatArg(args)...});
}

} // namespace qn
