/*
 * Turns the monster records and event records into JSON and checks the incoming ones. Each
 * read_value returns "" on success or the first broken rule as text, and it fills out as it goes,
 * so out is only meaningful after "". The small helpers in the unnamed namespace check one value
 * each, and prefixed puts the field's name before their message. Health is corrected at the end of
 * a reader, once every value has been read. The MobFx and ServerEvent builders only encode, with a
 * tag that tells the kinds apart.
 */
#include "net/pve/mob_records.hpp"

#include <algorithm>
#include <cmath>

#include "net/core/kinds.hpp"

namespace quelmar {

namespace {

using protocol::wire::whole;

// "" with the number in *out, or the rule it breaks.
std::string whole_in(const Json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    // On either error out keeps its old value. The bounds are inclusive: a facing of 3 passes the
    // range 0 to 3, and 4 gets the range's message.
    const std::optional<std::int64_t> n = whole(v);
    if (!n) {
        return "não é número inteiro";
    }
    if (*n < lo || *n > hi) {
        return protocol::wire::range_rule(lo, hi);
    }
    out = *n;
    return "";
}

// Reads three elements from first on without looking at the list's size, so the caller checks that
// before: with first 2 it reads elements 2, 3 and 4.
std::string tile_at(const Json& list, std::size_t first, TilePos& out) {
    std::int64_t xyz[3] = {0, 0, 0};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::optional<std::int64_t> n = whole(list[first + k]);
        if (!n) {
            return "não é número inteiro";
        }
        xyz[k] = *n;
    }
    // The map check needs all three numbers together and comes before the casts to int; a tile off
    // the map leaves out as it was.
    if (!in_map_range(xyz[0], xyz[1], xyz[2])) {
        return "fora do mapa";
    }
    out = TilePos{static_cast<int>(xyz[0]), static_cast<int>(xyz[1]), static_cast<int>(xyz[2])};
    return "";
}

std::string text_at(const Json& v, std::size_t max, std::string& out) {
    if (!v.is_string()) {
        return "não é texto";
    }
    // The text is stored before its rule is checked, so out holds the refused text after an error.
    out = v.get<std::string>();
    return protocol::wire::text_rule(out, max);
}

// Any whole number is taken; the mirror's rule holds it.
std::string health_at(const Json& v, std::int64_t& out) {
    const std::optional<std::int64_t> n = whole(v);
    if (!n) {
        return "não é número inteiro";
    }
    out = *n;
    return "";
}

// Lifts a maximum of 0 or less to 1. The readers clamp health to 0..maximum, and std::clamp needs
// an upper bound that is not below the lower one.
std::int64_t held_max(std::int64_t max_hp) { return std::max<std::int64_t>(1, max_hp); }

// An empty why means success and stays empty, which is what lets the readers test the result with
// empty(). Otherwise "vida" and "não é número inteiro" become "vida não é número inteiro".
std::string prefixed(const char* field, std::string why) { return why.empty() ? why : std::string(field) + " " + why; }

}  // namespace

std::string MobAddEntry::read_value(const Json& v, MobAddEntry& out) {
    // The size is settled first because the reads of elements 0 to 7 below rely on it.
    if (!v.is_array() || v.size() < 8 || v.size() > 10) {
        return "não é [id, nome, x, y, z, direção, vida, máximo, rótulo, tipo]";
    }
    std::int64_t id = 0;
    std::int64_t dir = 0;
    if (std::string why = prefixed("id", whole_in(v[0], 0, protocol::PEER_MAX, id)); !why.empty()) {
        return why;
    }
    if (std::string why = prefixed("nome", protocol::Name::read_value(v[1], out.name)); !why.empty()) {
        return why;
    }
    if (std::string why = prefixed("posição", tile_at(v, 2, out.pos)); !why.empty()) {
        return why;
    }
    if (std::string why = prefixed("direção", whole_in(v[5], 0, 3, dir)); !why.empty()) {
        return why;
    }
    if (std::string why = prefixed("vida", health_at(v[6], out.hp)); !why.empty()) {
        return why;
    }
    if (std::string why = prefixed("máximo", health_at(v[7], out.max_hp)); !why.empty()) {
        return why;
    }
    // The two optional texts are emptied first, so an out used before does not keep an old label
    // or kind when the array has only eight elements.
    out.label.clear();
    out.kind.clear();
    if (v.size() > 8) {
        if (std::string why = prefixed("rótulo", text_at(v[8], LABEL_MAX, out.label)); !why.empty()) {
            return why;
        }
    }
    if (v.size() > 9) {
        if (std::string why = prefixed("tipo", text_at(v[9], KIND_MAX, out.kind)); !why.empty()) {
            return why;
        }
    }
    out.id = static_cast<int>(id);
    out.dir = static_cast<int>(dir);
    // The maximum is fixed before the health that depends on it. A health of 50 with a maximum of
    // 0 becomes 1 of 1, and -5 of 100 becomes 0 of 100.
    out.max_hp = held_max(out.max_hp);
    out.hp = std::clamp<std::int64_t>(out.hp, 0, out.max_hp);
    return "";
}

Json MobAddEntry::to_json() const {
    // The order of the elements is the format: read_value picks them by index, so a change here
    // has to be made there too.
    return Json::array({id, name, pos.x, pos.y, pos.z, dir, hp, max_hp, label, kind});
}

std::string MobUpdEntry::read_value(const Json& v, MobUpdEntry& out) {
    if (!v.is_array() || v.size() < 6 || v.size() > 7) {
        return "não é [id, x, y, z, direção, vida, máximo]";
    }
    std::int64_t id = 0;
    std::int64_t dir = 0;
    if (std::string why = prefixed("id", whole_in(v[0], 0, protocol::PEER_MAX, id)); !why.empty()) {
        return why;
    }
    if (std::string why = prefixed("posição", tile_at(v, 1, out.pos)); !why.empty()) {
        return why;
    }
    if (std::string why = prefixed("direção", whole_in(v[4], 0, 3, dir)); !why.empty()) {
        return why;
    }
    if (std::string why = prefixed("vida", health_at(v[5], out.hp)); !why.empty()) {
        return why;
    }
    // An absent maximum has to read as "not sent", not as the value left from an earlier use of
    // out.
    out.max_hp.reset();
    if (v.size() > 6) {
        std::int64_t max_hp = 0;
        if (std::string why = prefixed("máximo", health_at(v[6], max_hp)); !why.empty()) {
            return why;
        }
        out.max_hp = held_max(max_hp);
    }
    out.id = static_cast<int>(id);
    out.dir = static_cast<int>(dir);
    // Without a maximum in the entry, the health is bounded by VITAL_MAX alone; with one, 120 of
    // 100 becomes 100.
    out.hp = std::clamp<std::int64_t>(out.hp, 0, out.max_hp.value_or(protocol::VITAL_MAX));
    return "";
}

Json MobUpdEntry::to_json() const {
    Json entry = Json::array({id, pos.x, pos.y, pos.z, dir, hp});
    // The maximum is last, so leaving it out does not shift the other elements, and read_value
    // takes both lengths.
    if (max_hp) {
        entry.push_back(*max_hp);
    }
    return entry;
}

std::string MobRewardExtra::read_value(const Json& v, MobRewardExtra& out) {
    if (!v.is_object()) {
        return "não é registro";
    }
    // Starting from the defaults gives absent keys their meaning: {"gold": 2} reads as xp 1, gold
    // 2 and two empty texts.
    out = MobRewardExtra{};
    for (const auto& [key, value] : v.items()) {
        if (key == "xp" || key == "gold") {
            // The type is tested before get<double>, which throws on a value that is not a number.
            // Zero is allowed; negative, infinite and NaN values are refused.
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0) {
                return key + " não é número finito a partir de 0";
            }
            (key == "xp" ? out.xp : out.gold) = value.get<double>();
        } else if (key == "kind" || key == "label") {
            if (std::string why = text_at(value, TEXT_MAX, key == "kind" ? out.kind : out.label); !why.empty()) {
                return key + " " + why;
            }
        } else {
            // One unknown key refuses the whole record, even if the keys before it were good and
            // are already in out.
            return "chave desconhecida";
        }
    }
    return "";
}

Json MobRewardExtra::to_json() const { return Json{{"xp", xp}, {"gold", gold}, {"kind", kind}, {"label", label}}; }

Json MobFx::heal(int id, std::int64_t amount, const TilePos& pos) {
    return Json{{"kind", "heal"}, {"id", id}, {"amount", amount}, {"pos", tile_json(pos)}};
}

Json MobFx::summon(const std::string& name, const std::vector<TilePos>& spots) {
    // Made as an array from the start, so a summon that found no free tile is sent as [] and not
    // as null.
    Json tiles = Json::array();
    for (const TilePos& spot : spots) {
        tiles.push_back(tile_json(spot));
    }
    return Json{{"kind", "summon"}, {"name", name}, {"spots", std::move(tiles)}};
}

Json MobFx::phase(int id, const std::string& name, int phase, const TilePos& pos) {
    return Json{{"kind", "phase"}, {"id", id}, {"name", name}, {"phase", phase}, {"pos", tile_json(pos)}};
}

Json MobFx::tele(const TilePos& center, int r, double delay, const std::string& name) {
    return Json{{"kind", "tele"}, {"center", tile_json(center)}, {"r", r}, {"delay", delay}, {"name", name}};
}

Json MobFx::scale(const std::string& name, int n) { return Json{{"kind", "scale"}, {"name", name}, {"n", n}}; }

Json ServerEvent::wb_start(const std::string& name, const std::string& region, const TilePos& pos, bool quiet) {
    Json event{{"type", "wb_start"}, {"name", name}, {"region", region}, {"pos", tile_json(pos)}};
    // The key is left out when false, so a reader has to take a missing "quiet" as false.
    if (quiet) {
        event["quiet"] = true;
    }
    return event;
}

Json ServerEvent::wb_end(const std::string& name, bool killed, const std::vector<std::string>& by) {
    Json event{{"type", "wb_end"}, {"name", name}, {"killed", killed}};
    // The names go along only with a kill; otherwise "by" is absent, not an empty list.
    if (killed) {
        event["by"] = by;
    }
    return event;
}

Json ServerEvent::inv_start(const std::string& city, int left, bool quiet) {
    Json event{{"type", "inv_start"}, {"city", city}, {"left", left}};
    if (quiet) {
        event["quiet"] = true;
    }
    return event;
}

Json ServerEvent::inv_progress(const std::string& city, int left) {
    return Json{{"type", "inv_progress"}, {"city", city}, {"left", left}};
}

Json ServerEvent::inv_end(const std::string& city, bool won, bool helped) {
    return Json{{"type", "inv_end"}, {"city", city}, {"won", won}, {"helped", helped}};
}

Json ServerEvent::final_room(const std::vector<int>& peers, const std::vector<std::string>& names) {
    // The two lists are matched by index: names[i] belongs to peers[i], and Pve::final_busy_for_me
    // reads them that way.
    return Json{{"type", "final_room"}, {"peers", peers}, {"names", names}};
}

}  // namespace quelmar
