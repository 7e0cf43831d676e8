/*
 * Judges a key by whether its catalogue lookup yields a non-empty item.
 */
#include "net/gm/gm_calls.hpp"

#include "data/items.hpp"

namespace quelmar::protocol {

bool catalogue_item(std::string_view key) { return !quelmar::Items::get_item(key).empty(); }

}  // namespace quelmar::protocol
