/*
 * Holds the faction data and answers questions about membership, wares, secret boats, mounts,
 * reputation ranks and the winter festival. Rows refer to each other by text key: an NPC leads to
 * a faction, whose row names its shop and mount. An empty key matches no row, so such a chain ends
 * in an empty result instead of failing. Ranks are worked out from the reputation passed in, and
 * nothing here keeps changing state.
 */
#include "data/factions.hpp"

#include <algorithm>

namespace quelmar {

namespace {

// The shop and mount keys must match rows of SHOP_ROWS and MOUNT_ROWS exactly, since a misspelt
// one just finds nothing. "veu" leaves npc, shop, mount and title empty and is the one row marked
// as an enemy.
constexpr FactionDef FACTION_ROWS[] = {
    {"coroa", "Coroa de Aurora", "Aurora", "sera", {1.0f, 0.82f, 0.35f}, "O reino humano, aliado principal.",
     "fac_coroa", "tigre_real", "Cavaleiro da Coroa", false},
    {"circulo", "Círculo de Aethra", "Aurora", "thalos", {0.6f, 0.85f, 1.0f}, "Sábios que guardam o saber dos Eternos.",
     "fac_circulo", "dragonete", "Guardião de Aethra", false},
    {"elfos", "Elfos de Lunaria", "Lunaria", "lyria", {0.55f, 1.0f, 0.55f}, "Guardiões da floresta, desconfiados.",
     "fac_elfos", "urso_floresta", "Amigo da Floresta", false},
    {"clas", "Clãs de Khazmor", "Khazmor", "durgan", {1.0f, 0.6f, 0.35f}, "Anões mineradores e ferreiros.",
     "fac_clas", "javali_guerra", "Irmão de Forja", false},
    {"mare", "Irmandade da Maré", "Porto Brisa", "joaquim", {0.45f, 0.9f, 0.85f},
     "Contrabandistas neutros. Honrados ganham rotas de barco secretas.", "fac_mare", "tigre_mares", "Lobo do Mar",
     false},
    {"veu", "Ordem do Véu", "escondida", "", {0.75f, 0.45f, 1.0f},
     "Culto de Vorthak. Inimiga: cada membro derrotado agrada à Coroa e ao Círculo.", "", "", "", true},
};

constexpr NpcFaction NPC_FACTION_ROWS[] = {
    {"brann", "coroa"},   {"mara", "coroa"},   {"sera", "coroa"},         {"brom", "coroa"},
    {"cocheiro_aurora", "coroa"},              {"aldric", "coroa"},       {"thalos", "circulo"},
    {"lira", "circulo"},  {"ilda", "circulo"}, {"lyria", "elfos"},        {"cocheiro_lunaria", "elfos"},
    {"durgan", "clas"},   {"cocheiro_khazmor", "clas"},                   {"joaquim", "mare"},
    {"nalu", "mare"},     {"barqueiro_brisa", "mare"},                    {"cocheiro_brisa", "mare"},
};

constexpr std::string_view SHOP_COROA[] = {"escudo_real",      "elmo_cavaleiro", "armadura_placas", "calca_placas",
                                           "armadura_dourada", "espada_aurora",  "pocao_vida_g"};
constexpr std::string_view SHOP_CIRCULO[] = {"runa_branca",    "runa_fogo",     "runa_cura",    "tomo_antigo",
                                             "amuleto_arcano", "cajado_aurora", "bastao_aurora", "pocao_mana"};
constexpr std::string_view SHOP_ELFOS[] = {"arco_elfico",  "arco_aurora", "bastao_jade", "cajado_ancestral",
                                           "manto_druida", "botas_vento", "flechas_aco"};
constexpr std::string_view SHOP_CLAS[] = {"picareta",           "barra_ferro",        "maca_guerra", "machado_ferro_negro",
                                          "escudo_ferro_negro", "botas_ferro_negro", "anel_forca"};
constexpr std::string_view SHOP_MARE[] = {"botas_velozes", "anel_velocidade", "colete_rastreador", "besta_runica",
                                          "manto_sombras", "mochila_grande",  "pocao_vida_g"};

// Each row views one of the arrays above without copying it, so those arrays need static storage.
constexpr FactionShop SHOP_ROWS[] = {
    {"fac_coroa", SHOP_COROA}, {"fac_circulo", SHOP_CIRCULO}, {"fac_elfos", SHOP_ELFOS},
    {"fac_clas", SHOP_CLAS},   {"fac_mare", SHOP_MARE},
};

// Keep the rows of one departure city adjacent; secret_boats returns a single contiguous slice.
constexpr SecretBoat SECRET_BOAT_ROWS[] = {
    {"Porto Brisa", "Pedranegra", 150},
    {"Porto Brisa", "Oásis de Sahrim", 180},
    {"Fortaleza Invernal", "Pedranegra", 300},
};

// The first five mounts are named by faction rows; "urso_polar" is reached through the festival
// offer instead. Its text repeats the price of 60 from FESTIVAL_ROWS, so the two must change
// together.
constexpr MountDef MOUNT_ROWS[] = {
    {"tigre_real", "Tigre Real", 11, {1.1f, 1.0f, 0.75f}, false, 30, "Coroa de Aurora (Reverenciado)"},
    {"dragonete", "Dragonete de Aethra", 26, {0.7f, 0.9f, 1.25f}, false, 30, "Círculo de Aethra (Reverenciado)"},
    {"urso_floresta", "Urso da Floresta", 12, {0.85f, 1.05f, 0.8f}, false, 30, "Elfos de Lunaria (Reverenciado)"},
    {"javali_guerra", "Javali de Guerra", 6, {0.7f, 0.7f, 0.75f}, false, 30, "Clãs de Khazmor (Reverenciado)"},
    {"tigre_mares", "Tigre das Marés", 11, {0.65f, 0.95f, 1.1f}, false, 30, "Irmandade da Maré (Reverenciado)"},
    {"urso_polar", "Urso Polar", 12, {0.95f, 0.97f, 1.0f}, true, 30, "Festival de Inverno (60 cristais de gelo)"},
};

constexpr FestivalOffer FESTIVAL_ROWS[] = {
    {"mount:urso_polar", "Montaria: Urso Polar", 60},
    {"title:Espírito do Inverno", "Título: Espírito do Inverno", 30},
    {"item:pocao_vida_g:10", "10 Poções de Vida Grandes", 8},
    {"item:pocao_mana:15", "15 Poções de Mana", 6},
};

}  // namespace

constinit const ConstTable<FactionDef, &FactionDef::key> Factions::FACTIONS{FACTION_ROWS};
constinit const std::span<const NpcFaction> Factions::NPC_FACTION{NPC_FACTION_ROWS};
constinit const ConstTable<FactionShop, &FactionShop::key> Factions::SHOPS{SHOP_ROWS};
// A plain span and not a keyed table, because a city may occur in several rows and a find by key
// would give just the first.
constinit const std::span<const SecretBoat> Factions::SECRET_BOATS{SECRET_BOAT_ROWS};
constinit const ConstTable<MountDef, &MountDef::key> Factions::MOUNTS{MOUNT_ROWS};
constinit const std::span<const FestivalOffer> Factions::FESTIVAL_SHOP{FESTIVAL_ROWS};

const FactionDef& Factions::faction(std::string_view key) {
    static constexpr FactionDef EMPTY{};
    for (const FactionDef& row : FACTIONS) {
        if (row.key == key) {
            return row;
        }
    }
    return EMPTY;
}

std::string_view Factions::npc_faction(std::string_view npc_id) {
    for (const NpcFaction& row : NPC_FACTION) {
        if (row.npc == npc_id) {
            return row.faction;
        }
    }
    return {};
}

// Names compare whole and exactly, so "Ocultista" and "Ocultista Novato" each need their own
// entry.
bool Factions::is_veu_mob(std::string_view monster) {
    return std::find(VEU_MOBS.begin(), VEU_MOBS.end(), monster) != VEU_MOBS.end();
}

std::span<const std::string_view> Factions::shop(std::string_view key) {
    for (const FactionShop& row : SHOPS) {
        if (row.key == key) {
            return row.items;
        }
    }
    return {};
}

std::span<const SecretBoat> Factions::secret_boats(std::string_view city) {
    // Rows of one city stand together.
    const auto first = std::find_if(SECRET_BOATS.begin(), SECRET_BOATS.end(),
                                    [city](const SecretBoat& b) { return b.from == city; });
    // The search for the end starts at first, so it stops at the first row of another city. "Porto
    // Brisa" gives first 0 and last 2, hence two routes; "Fortaleza Invernal" gives 2 and 3. For
    // an unknown city both are the end, and the slice is empty.
    const auto last = std::find_if(first, SECRET_BOATS.end(), [city](const SecretBoat& b) { return b.from != city; });
    return SECRET_BOATS.subspan(static_cast<std::size_t>(first - SECRET_BOATS.begin()),
                                static_cast<std::size_t>(last - first));
}

const MountDef& Factions::mount(std::string_view key) {
    static constexpr MountDef EMPTY{};
    for (const MountDef& row : MOUNTS) {
        if (row.key == key) {
            return row;
        }
    }
    return EMPTY;
}

int Factions::rank_index(std::int64_t rep) {
    int index = 0;
    // Relies on RANKS rising by from: each rank reached overwrites the one before, and the last
    // one stands. A reputation of 499 gives 1, 1500 gives 3, and anything under the lowest bound
    // keeps the initial 0.
    for (std::size_t i = 0; i < RANKS.size(); ++i) {
        if (rep >= RANKS[i].from) {
            index = static_cast<int>(i);
        }
    }
    return index;
}

std::string_view Factions::rank_name(std::int64_t rep) {
    return RANKS[static_cast<std::size_t>(rank_index(rep))].name;
}

std::pair<std::int64_t, std::int64_t> Factions::rank_progress(std::int64_t rep) {
    const auto index = static_cast<std::size_t>(rank_index(rep));
    // The highest rank has no next row to read, and the lowest starts at -1000000, which would
    // make a meaningless distance. Callers must test the second value for 0 before dividing by it.
    if (index == 0 || index + 1 >= RANKS.size()) {
        return {rep, 0};
    }
    // For a reputation of 2000 the rank starts at 1500 and the next at 4000, which gives 500 out
    // of 2500.
    return {rep - RANKS[index].from, RANKS[index + 1].from - RANKS[index].from};
}

bool Factions::festival_on(const DateTime& date) {
    // The season crosses the new year, so it takes two month tests; the year itself plays no part.
    // 15 January is still in, 16 January is out.
    return date.month == 12 || (date.month == 1 && date.day <= 15);
}

bool Factions::festival_active(const UserArgs& args, const Clock& clock) {
    // The argument is tested first, so with "--festival" the clock is not read at all.
    return args.has("--festival") || festival_on(clock.local_date());
}

}  // namespace quelmar
