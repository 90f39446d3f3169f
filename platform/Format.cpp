/*
 * Expands message templates character by character, copying plain characters and replacing each
 * directive with the next argument in order.
 */
#include "platform/Format.h"

#include "platform/Exceptions.h"

namespace qn {

namespace {

std::string ArgumentText(const TFormatArg& arg) {
    if (const auto* text = std::get_if<std::string>(&arg))
        return *text;
    if (const auto* number = std::get_if<std::int64_t>(&arg))
        return std::to_string(*number);
    return std::to_string(std::get<std::uint64_t>(arg));
}

} // namespace

std::string FormatArgs(std::string_view pattern, const std::vector<TFormatArg>& args) {
    std::string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            result += pattern[i];
            continue;
        }
        // A lone '%' at the end has no directive letter to read.
        if (i + 1 >= pattern.size())
            throw EConvertError("Format '" + std::string(pattern) +
                                "' invalid or incompatible with argument");
        const char directive = pattern[++i];
        if (directive == '%') {
            result += '%';
            continue;
        }
        // The letter is only checked, not matched to the argument's type: ArgumentText prints
        // whichever alternative the variant holds. For example, Format("%s: %d%%", "fee", 5) gives
        // "fee: 5%". Arguments left over are not reported.
        if ((directive != 's' && directive != 'd' && directive != 'u') || next >= args.size())
            throw EConvertError("Format '" + std::string(pattern) +
                                "' invalid or incompatible with argument");
        result += ArgumentText(args[next++]);
    }
    return result;
}

} // namespace qn
