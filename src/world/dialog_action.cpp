#include "world/dialog_action.hpp"

#include <charconv>

namespace quelmar {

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
    if (index >= args.size() || args[index].empty()) {
        return std::nullopt;
    }
    const std::string& text = args[index];
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace quelmar
