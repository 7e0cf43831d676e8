#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/const_table.hpp"

namespace quelmar {

// An item key with a count: reward goods, recipe materials.
struct ItemCount {
    std::string_view key{};
    std::int64_t count = 0;

    constexpr bool empty() const { return key.empty(); }
};

// One item per class, handed to a hero of that class on turn-in.
struct ClassItems {
    std::string_view guerreiro{};
    std::string_view arqueiro{};
    std::string_view mago{};
    std::string_view druida{};

    // The item for this class key, "" for the apprentice and anything unknown.
    constexpr std::string_view for_class(std::string_view cls) const {
        if (cls == "guerreiro") return guerreiro;
        if (cls == "arqueiro") return arqueiro;
        if (cls == "mago") return mago;
        if (cls == "druida") return druida;
        return {};
    }
    constexpr bool empty() const {
        return guerreiro.empty() && arqueiro.empty() && mago.empty() && druida.empty();
    }
};

struct QuestReward {
    std::int64_t xp = 0;
    std::optional<std::int64_t> gold{};  // absent: no gold part in the reward line
    std::array<ItemCount, 3> items{};  // unused cells are empty
    ClassItems class_item{};

    // The goods that are set, in order.
    std::span<const ItemCount> item_list() const;
};

// The standing a quest needs with a faction before it is offered.
struct QuestRep {
    std::string_view faction{};  // "" for none
    std::int64_t min = 0;
};

struct QuestDef {
    std::string_view id{};
    std::string_view name{};
    std::string_view giver{};  // NPC id
    std::string_view type{};   // "kill" or "collect"
    std::array<std::string_view, 4> targets{};  // kill quests; unused cells are empty
    std::string_view item{};                       // collect quests
    int count = 0;
    std::string_view offer{};
    std::string_view done{};
    QuestReward reward{};
    std::string_view requires_quest{};  // the quest that must be done first ("" for none)
    int min_level = 0;
    QuestRep rep{};
    std::string_view cls{};  // only heroes of this class see the quest
    bool repeat = false;
    bool promo = false;

    bool is_kill() const { return type == "kill"; }
    bool is_collect() const { return type == "collect"; }
    // The target names that are set, in order.
    std::span<const std::string_view> target_list() const;
    bool has_target(std::string_view monster) const;
};

// What the hero's state says about one quest, as the offer rule reads it.
struct QuestHeroView {
    std::string_view cls{};
    int level = 1;
    std::function<std::int64_t(std::string_view faction)> standing;
    std::function<std::string(std::string_view quest_id)> state;  // "", "active" or "done"
    std::function<int(std::string_view quest_id)> progress;
};

// How a quest shows at its giver.
enum class QuestOption { hidden, offer, status, turn_in };

// The side quests, in table order (the order in which givers list them).
class Quests {
public:
    Quests() = delete;

    static const ConstTable<QuestDef, &QuestDef::id> QUESTS;

    // The quest with this id, or an empty record.
    static const QuestDef& get(std::string_view id);
    static bool has(std::string_view id);

    // The offer rule at the giver: class, level and standing gates for quests not taken,
    // the quest before it done; taken quests stay listed until done.
    static QuestOption option_for(const QuestDef& quest, const QuestHeroView& hero);

    // Progress of an active kill quest after the hero is credited with killing this monster:
    // one more when the monster is a target, never beyond the count.
    static int kill_progress(const QuestDef& quest, int progress, std::string_view monster);
    // Progress of a collect quest while the bag holds this many of its item.
    static int collect_progress(const QuestDef& quest, std::int64_t held);
    // The standing the giver's faction gains on turn-in: xp / 25 held within 60..600,
    // doubled for a repeatable quest.
    static std::int64_t standing_reward(const QuestDef& quest);
};

}  // namespace quelmar
