/*
 * Converts the realm's records between JSON and typed structs, and checks them on the way in. The
 * read functions are all or nothing: one bad field gives nullopt, so a caller gets no half-filled
 * record. The rule functions report the first fault as text, with "" for a well-formed value, and
 * from_line relies on such a check having passed. File encoders and public encoders are separate
 * because clients get other keys and values than the files hold.
 */
#include "net/realm/realm_records.hpp"

#include <cmath>

#include "engine/text.hpp"
#include "net/core/kinds.hpp"

namespace quelmar {

namespace {

using protocol::wire::whole;

// The type test comes first because get_ref fails on a value that is not a string.
bool is_text(const Json& v) { return v.is_string() && utf8_valid(v.get_ref<const std::string&>()); }

}  // namespace

// The pointer leads into the constant FORTS table, so it stays valid for the whole run and the
// caller does not own it.
const FortDef* fort_def(std::string_view key) {
    for (const FortDef& def : FORTS) {
        if (def.key == key) {
            return &def;
        }
    }
    return nullptr;
}

// Accepts exactly [x, y, z] as whole numbers inside the map; [10, 20] gives nothing.
std::optional<TilePos> tile_of(const Json& list) {
    if (!list.is_array() || list.size() != 3) {
        return std::nullopt;
    }
    const auto x = whole(list[0]);
    const auto y = whole(list[1]);
    const auto z = whole(list[2]);
    // The range test runs on the wide values before the casts below, so a huge number is refused
    // instead of being cut down to an int that looks valid.
    if (!x || !y || !z || !in_map_range(*x, *y, *z)) {
        return std::nullopt;
    }
    return TilePos{static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*z)};
}

// --- forts

std::int64_t FortState::points_of(const std::string& guild) const {
    // A guild that has not scored and one listed with 0 points give the same answer.
    for (const auto& [name, n] : points) {
        if (name == guild) {
            return n;
        }
    }
    return 0;
}

// A known guild is raised in place and a new one goes to the end, which keeps the order of first
// scoring. From A 5, B 5, adding 3 to B gives A 5, B 8; adding 1 to C then puts C third.
void FortState::add_points(const std::string& guild, std::int64_t n) {
    for (auto& [name, total] : points) {
        if (name == guild) {
            total += n;
            return;
        }
    }
    points.emplace_back(guild, n);
}

// Keys that are absent keep the struct's defaults, so {} reads as an idle fort without an owner,
// and unknown keys are skipped. A known key with a bad value refuses the whole record.
std::optional<FortState> FortState::read(const Store::OrderedJson& record) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    FortState state;
    for (const auto& [key, v] : record.items()) {
        if (key == "owner") {
            if (!v.is_string()) {
                return std::nullopt;
            }
            state.owner = v.get<std::string>();
        } else if (key == "next" || key == "until") {
            // Whole and fractional numbers both pass. NaN and infinity are kept out because these
            // times are later subtracted from the clock in FortPublic::to_json.
            if (!v.is_number() || !std::isfinite(v.get<double>())) {
                return std::nullopt;
            }
            (key == "next" ? state.next : state.until) = v.get<double>();
        } else if (key == "active") {
            if (!v.is_boolean()) {
                return std::nullopt;
            }
            state.active = v.get<bool>();
        } else if (key == "points") {
            if (!v.is_object()) {
                return std::nullopt;
            }
            for (const auto& [guild, n] : v.items()) {
                if (!n.is_number_integer() && !n.is_number_unsigned()) {
                    return std::nullopt;
                }
                const auto value = n.get<std::int64_t>();
                // The lower bound also catches unsigned numbers too large for int64:
                // 18446744073709551615 converts to -1 and is refused.
                if (value < 0 || value > protocol::GOLD_MAX) {
                    return std::nullopt;
                }
                state.points.emplace_back(guild, value);
            }
        }
    }
    return state;
}

Store::OrderedJson FortState::to_json() const {
    Store::OrderedJson out = Store::OrderedJson::object();
    out["owner"] = owner;
    out["next"] = next;
    // The ordered type matters here: a table sorted by name would lose the order of first scoring
    // that decides ties after a reload.
    Store::OrderedJson table = Store::OrderedJson::object();
    for (const auto& [guild, n] : points) {
        table[guild] = n;
    }
    out["points"] = std::move(table);
    out["active"] = active;
    out["until"] = until;
    return out;
}

// --- arenas

int ArenaMatch::team_of(int peer) const {
    // The fallback is -2 because -1 is already a real value, the team of everyone in a
    // last-man-standing match.
    for (const auto& [p, t] : team) {
        if (p == peer) {
            return t;
        }
    }
    return -2;
}

bool ArenaMatch::is_alive(int peer) const {
    for (const int p : alive) {
        if (p == peer) {
            return true;
        }
    }
    return false;
}

// --- bounties

std::optional<BountyRecord> BountyRecord::read(const Json& record) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    const auto name = record.find("name");
    const auto gold = record.find("gold");
    const auto from = record.find("from");
    // The end tests stand before each dereference. Gold is only tested for presence here; whole()
    // below checks its type.
    if (name == record.end() || !is_text(*name) || gold == record.end() || from == record.end() || !from->is_array()) {
        return std::nullopt;
    }
    const auto sum = whole(*gold);
    if (!sum || *sum < 0 || *sum > protocol::GOLD_MAX) {
        return std::nullopt;
    }
    BountyRecord out;
    out.name = name->get<std::string>();
    out.gold = *sum;
    for (const Json& poster : *from) {
        if (!is_text(poster)) {
            return std::nullopt;
        }
        out.from.push_back(poster.get<std::string>());
    }
    return out;
}

Json BountyRecord::to_json() const { return Json{{"name", name}, {"gold", gold}, {"from", from}}; }

Json BountyRecord::entry() const {
    // Posters go out as a number, not as names: three entries in from give "from": 3. An entry
    // listed twice counts twice.
    return Json{{"name", name}, {"gold", gold}, {"from", static_cast<std::int64_t>(from.size())}};
}

// --- stalls

std::string StallItem::rule(const Json& line) {
    // The length test must come first, since line[0] to line[2] are then indexed without a check
    // of their own. ["x", 5, 120] passes, ["x", 5] does not.
    if (!line.is_array() || line.size() < 3 || line.size() > 4) {
        return "linha não é [chave, quantidade, preço, extra]";
    }
    if (!line[0].is_string() || !protocol::wire::text_rule(line[0].get_ref<const std::string&>(), 64).empty()) {
        return "chave de item inválida";
    }
    const auto count = whole(line[1]);
    if (!count || *count < 1 || *count > protocol::COUNT_MAX) {
        return "quantidade " + protocol::wire::range_rule(1, protocol::COUNT_MAX);
    }
    const auto price = whole(line[2]);
    // Zero is a valid price, while the count above must be at least 1.
    if (!price || *price < 0 || *price > protocol::GOLD_MAX) {
        return "preço " + protocol::wire::range_rule(0, protocol::GOLD_MAX);
    }
    // The fourth element may be left out; from_line then fills in an empty object.
    return line.size() == 4 ? protocol::Items<1>::extra_rule(line[3]) : "";
}

// Precondition: rule(line) returned "". The whole() results are dereferenced unchecked, so a line
// that was not tested must not get here.
StallItem StallItem::from_line(const Json& line) {
    StallItem item;
    item.key = line[0].get<std::string>();
    item.count = *whole(line[1]);
    item.price = *whole(line[2]);
    item.extra = line.size() == 4 ? line[3] : Json::object();
    return item;
}

Json StallItem::to_json() const { return Json::array({key, count, price, extra}); }

// The price is left out, as it belongs to the offer and not to the item. A plain item gives two
// elements, a rolled one three.
Json StallItem::goods() const {
    Json out = Json::array({key, count});
    if (!extra.empty()) {
        out.push_back(extra);
    }
    return out;
}

std::optional<StallRecord> StallRecord::read(const Json& record) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    const auto owner = record.find("owner_name");
    const auto title = record.find("title");
    const auto pos = record.find("pos");
    const auto items = record.find("items");
    if (owner == record.end() || !is_text(*owner) || title == record.end() || !is_text(*title) || pos == record.end() ||
        items == record.end() || !items->is_array() || items->size() > RealmRules::SHOP_MAX_ITEMS) {
        return std::nullopt;
    }
    const std::optional<TilePos> tile = tile_of(*pos);
    if (!tile) {
        return std::nullopt;
    }
    StallRecord out;
    out.owner_name = owner->get<std::string>();
    // An owner name that is too long refuses the record, unlike the title, which is only
    // shortened.
    if (utf8_length(out.owner_name) > protocol::NAME_MAX_CHARS) {
        return std::nullopt;
    }
    // Every stall a client is sent keeps the title's length.
    out.title = utf8_cut(title->get<std::string>(), RealmRules::TITLE_MAX);
    out.pos = *tile;
    // One malformed line drops the whole stall, so a stall is not loaded with part of its goods.
    for (const Json& line : *items) {
        if (!StallItem::rule(line).empty()) {
            return std::nullopt;
        }
        out.items.push_back(StallItem::from_line(line));
    }
    return out;
}

// Writes the keys that read() looks for. The owner is "owner_name" here but "owner" in to_public,
// so the two forms cannot stand in for each other.
Json StallRecord::to_json() const {
    Json lines = Json::array();
    for (const StallItem& item : items) {
        lines.push_back(item.to_json());
    }
    return Json{{"owner_name", owner_name}, {"title", title}, {"pos", tile_json(pos)}, {"items", std::move(lines)}};
}

Json StallRecord::to_public() const {
    Json lines = Json::array();
    for (const StallItem& item : items) {
        lines.push_back(item.to_json());
    }
    return Json{{"owner", owner_name}, {"title", title}, {"pos", tile_json(pos)}, {"items", std::move(lines)}};
}

// Checks the form to_public writes. Exactly four entries, together with the four keys found below,
// means there is no extra key.
std::string StallRecord::public_rule(const Json& entry) {
    if (!entry.is_object() || entry.size() != 4) {
        return "banca não é {owner, title, pos, items}";
    }
    const auto owner = entry.find("owner");
    const auto title = entry.find("title");
    const auto pos = entry.find("pos");
    const auto items = entry.find("items");
    if (owner == entry.end() || !owner->is_string() ||
        !protocol::wire::text_rule(owner->get_ref<const std::string&>(), protocol::NAME_MAX_CHARS).empty()) {
        return "dono inválido";
    }
    // Here a long title is an error instead of being cut; read() has already shortened those
    // loaded from a file.
    if (title == entry.end() || !title->is_string() ||
        !protocol::wire::text_rule(title->get_ref<const std::string&>(), RealmRules::TITLE_MAX).empty()) {
        return "título inválido";
    }
    if (pos == entry.end() || !tile_of(*pos)) {
        return "posição inválida";
    }
    if (items == entry.end() || !items->is_array() || items->size() > RealmRules::SHOP_MAX_ITEMS) {
        return "itens inválidos";
    }
    for (const Json& line : *items) {
        if (std::string why = StallItem::rule(line); !why.empty()) {
            return why;
        }
    }
    return "";
}

// --- public records

Json FortPublic::to_json() const {
    // def and state are borrowed pointers that default to null, so both must be set before this
    // call.
    Json cities = Json::array();
    for (const std::string_view city : def->cities) {
        cities.push_back(std::string(city));
    }
    Json points = Json::object();
    std::size_t n = 0;
    for (const auto& [guild, value] : state->points) {
        // Counts before it compares: the 64th guild gives 64 > 64, false, and is kept; the 65th
        // ends the loop. Those kept are the first to have scored.
        if (++n > RealmRules::POINTS_MAX) {
            break;
        }
        points[guild] = value;
    }
    // Times go out as seconds left, not as clock values. With until at 5000 and now at 4400, left
    // is 600; an idle fort gives 0, and a moment already past is held at 0.
    return Json{{"key", std::string(def->key)},
                {"name", std::string(def->name)},
                {"do", std::string(def->do_)},
                {"ao", std::string(def->ao)},
                {"a", std::string(def->a)},
                {"b", std::string(def->b)},
                {"cities", std::move(cities)},
                {"wd", def->wd},
                {"hour", def->hour},
                {"active", state->active},
                {"owner", state->owner},
                {"points", std::move(points)},
                {"left", state->active ? std::max(0.0, state->until - now) : 0.0},
                {"next_in", std::max(0.0, state->next - now)},
                {"site", tile_json(site)},
                {"room", tile_json(room)},
                {"radius", RealmRules::SIEGE_RADIUS},
                {"flag", RealmRules::FLAG_RADIUS}};
}

// The queues, bounties and siege are JSON already, so they are placed in the answer as they are.
Json RealmInfo::to_json() const {
    return Json{{"queues", queues},     {"queued", queued},   {"in_match", in_match}, {"team_size", team_size},
                {"ffa_min", ffa_min},   {"bounties", bounties}, {"siege", siege}};
}

}  // namespace quelmar
