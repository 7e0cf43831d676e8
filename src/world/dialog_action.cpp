/*
 * Splits a dialog option's action text at its colons and reads the arguments by position, giving
 * an empty value for one that is absent.
 */
#include "world/dialog_action.hpp"

#include "engine/text.hpp"

namespace quelmar {

// "travel:Khazmor:120:carriage" gives the keyword travel and three arguments, of which number(1)
// is 120. Empty pieces are kept, so positions do not shift: "a::b" gives the arguments "" and "b".
// Empty text gives an empty keyword and no arguments.
DialogAction DialogAction::parse(std::string_view text) {
    DialogAction action;
    std::size_t from = 0;
    bool first = true;
    while (true) {
        const std::size_t colon = text.find(':', from);
        const std::string_view piece = text.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from);
        if (first) {
            action.keyword = std::string(piece);
            first = false;
        } else {
            action.args.emplace_back(piece);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        from = colon + 1;
    }
    return action;
}

std::string DialogAction::arg(std::size_t index) const { return index < args.size() ? args[index] : std::string{}; }

std::optional<std::int64_t> DialogAction::number(std::size_t index) const {
    if (index >= args.size()) {
        return std::nullopt;
    }
    return parse_number<std::int64_t>(args[index]);
}

}  // namespace quelmar
