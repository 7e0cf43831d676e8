#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace quelmar {

// A read-only catalogue table over constant rows, keyed by one text field of the row. Rows keep
// the order in which they were written: lists, placement and offers walk them in that order.
// The rows are constant-initialised, so the table is safe to read from any thread at any time.
// Key is a pointer to the row's key member, e.g. ConstTable<NpcDef, &NpcDef::id>.
template <typename Entry, auto Key>
class ConstTable {
public:
    constexpr explicit ConstTable(std::span<const Entry> rows) : _rows(rows) {}

    constexpr auto begin() const { return _rows.begin(); }
    constexpr auto end() const { return _rows.end(); }
    constexpr std::size_t size() const { return _rows.size(); }
    constexpr const Entry& operator[](std::size_t index) const { return _rows[index]; }
    constexpr std::span<const Entry> rows() const { return _rows; }

    // The row with this key, or nullptr. Keys compare exactly (case and accents included).
    constexpr const Entry* find(std::string_view key) const {
        for (const Entry& row : _rows) {
            if (row.*Key == key) {
                return &row;
            }
        }
        return nullptr;
    }

    constexpr bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The row with this key, or a shared empty row: a missing key never fails.
    const Entry& get(std::string_view key) const {
        static const Entry empty{};
        const Entry* row = find(key);
        return row != nullptr ? *row : empty;
    }

private:
    std::span<const Entry> _rows;
};

}  // namespace quelmar
