/*
 * Holds the fixed cast of townspeople and the stock of their shops, with a few helpers that read
 * them. An NPC's services are set by flags in its row, and its shop by a key that leads through
 * SHOPS to a list of item keys. buy_order then takes such a list and puts what the buyer can use
 * first, while examine_words turns some of the services into short phrases for the player. Nothing
 * here changes at run time, and the helpers keep no state between calls.
 */
#include "data/npcs.hpp"

namespace quelmar {

namespace {

// Table order is placement order at start-up.
constexpr NpcDef NPC_ROWS[] = {
    {.id = "aldric", .name = "Rei Aldric III", .city = "Aurora", .look = 22, .offset = {0, -6},
     .greet = "Bem-vindo à corte de Aurora, aventureiro. O reino precisa de braços fortes e corações leais.",
     .royal = true},
    {.id = "vera", .name = "Vera, a Caçadora de Recompensas", .city = "Aurora", .look = 20, .offset = {6, -4},
     .greet = "Procurando trabalho? Cada cabeça no meu quadro vale ouro. Escolha bem a sua presa.",
     .bounty = true},
    {.id = "mestre_arena_brisa", .name = "Mestre da Arena Corvina", .city = "Porto Brisa", .look = 44, .offset = {5, -4},
     .greet = "A arena de Porto Brisa espera por você! Aqui só os bravos deixam a areia de pé.",
     .arena = true},
    {.id = "mestre_arena_khazmor", .name = "Mestre da Arena Borin", .city = "Khazmor", .look = 45, .offset = {5, -4},
     .greet = "Hah! Mais um querendo provar seu valor. A arena de Khazmor não perdoa os fracos.",
     .arena = true},
    {.id = "mestre_arena_aurora", .name = "Mestre da Arena Talia", .city = "Aurora", .look = 23, .offset = {-6, -4},
     .greet = "Saudações, lutador. A glória da arena de Aurora está a um passo de você.",
     .arena = true},
    {.id = "vovo_nevasca", .name = "Vovó Nevasca", .city = "Fortaleza Invernal", .look = 20, .offset = {-4, 3},
     .greet = "Ora, ora, que frio você deve estar passando! Chegue perto do fogo, querido.",
     .festival = true},
    {.id = "cocheiro_aurora", .name = "Cocheiro Bento", .city = "Aurora", .look = 22, .offset = {-6, 5},
     .greet = "Minha carruagem leva você a qualquer canto do reino, se a estrada estiver livre.",
     .carriage = true},
    {.id = "cocheiro_lunaria", .name = "Cocheira Elina", .city = "Lunaria", .look = 20, .offset = {-4, 4},
     .greet = "Os cavalos estão descansados e prontos. Para onde vamos hoje?",
     .carriage = true},
    {.id = "cocheiro_brisa", .name = "Cocheiro Duarte", .city = "Porto Brisa", .look = 22, .offset = {-4, 4},
     .greet = "Cheiro de maresia e estrada pela frente! Precisa de uma carona?",
     .carriage = true},
    {.id = "cocheiro_pedranegra", .name = "Cocheiro Mudo", .city = "Pedranegra", .look = 32, .offset = {-4, 4},
     .greet = "...",
     .carriage = true},
    {.id = "cocheiro_khazmor", .name = "Carroceiro Thrain", .city = "Khazmor", .look = 45, .offset = {-5, 4},
     .greet = "Carroça ou tapete, tanto faz pra mim. O que importa é chegar inteiro.",
     .carriage = true, .carpet = true},
    {.id = "tapeceiro", .name = "Zahir, o Tapeceiro", .city = "Oásis de Sahrim", .look = 22, .offset = {-5, 4},
     .greet = "Que os ventos do deserto o guiem, viajante! Meus tapetes voam mais alto que os abutres.",
     .carpet = true},
    {.id = "brann", .name = "Capitão Brann", .city = "Porto Alvorada", .look = 17, .offset = {-3, -2},
     .greet = "Bem-vindo a Porto Alvorada, jovem. Toda grande jornada começa com um primeiro passo."},
    {.id = "mara", .name = "Mara, a Comerciante", .city = "Porto Alvorada", .look = 20, .offset = {3, -2},
     .greet = "Olá, viajante! Tenho poções, armas e tudo o que um aventureiro precisa para começar.",
     .shop = "inicial"},
    {.id = "barqueiro_alvorada", .name = "Barqueiro Tobias", .city = "Porto Alvorada", .look = 17, .offset = {0, 4},
     .greet = "O mar está calmo hoje. Quer atravessar até o continente?",
     .boat = true},
    {.id = "marceneiro_aurora", .name = "Otávio, o Marceneiro", .city = "Aurora", .look = 22, .offset = {6, 5},
     .greet = "Madeira boa e mão firme fazem uma casa de verdade. Veja meus móveis!",
     .shop = "marcenaria"},
    {.id = "marceneiro_brisa", .name = "Dona Celeste, a Marceneira", .city = "Porto Brisa", .look = 20, .offset = {4, 5},
     .greet = "Entre, entre! Uma casa sem móveis é só um abrigo contra a chuva.",
     .shop = "marcenaria"},
    {.id = "marceneiro_khazmor", .name = "Gorm, o Entalhador", .city = "Khazmor", .look = 45, .offset = {4, 4},
     .greet = "Cada peça que entalho dura mais que uma vida de anão. E isso é muito tempo.",
     .shop = "marcenaria"},
    {.id = "marceneiro_lunaria", .name = "Faelan, o Artesão", .city = "Lunaria", .look = 33, .offset = {4, 3},
     .greet = "A madeira de Verdemar canta quando é bem trabalhada. Escute só.",
     .shop = "marcenaria"},
    {.id = "ilda", .name = "Ilda, a Alfaiate", .city = "Aurora", .look = 20, .offset = {0, 4},
     .greet = "Um herói também precisa andar bem vestido! Venha ver minhas roupas e títulos.",
     .cosmetics = true},
    {.id = "thalos", .name = "Ancião Thalos", .city = "Aurora", .look = 15, .offset = {-4, -2},
     .greet = "A luz do Círculo o saúda, filho. Há muito a aprender e pouco tempo para isso.",
     .trainer = true},
    {.id = "sera", .name = "Capitã Sera", .city = "Aurora", .look = 23, .offset = {4, -2},
     .greet = "Às ordens da Coroa! Se quer servir ao reino, tenho tarefas para você."},
    {.id = "lira", .name = "Lira, a Alquimista", .city = "Aurora", .look = 34, .offset = {-4, 3},
     .greet = "Cuidado com os frascos! Minhas poções curam quase tudo, menos a pressa.",
     .shop = "alquimia"},
    {.id = "brom", .name = "Brom, o Ferreiro", .city = "Aurora", .look = 45, .offset = {4, 3},
     .greet = "O aço não mente, aventureiro. Traga ouro e eu lhe dou uma lâmina digna.",
     .shop = "ferreiro"},
    {.id = "lyria", .name = "Rainha Lyria", .city = "Lunaria", .look = 33, .offset = {0, -3},
     .greet = "As árvores de Lunaria sussurraram sua chegada. Seja bem-vindo entre os elfos.",
     .trainer = true},
    {.id = "joaquim", .name = "Joaquim, o Marinheiro", .city = "Porto Brisa", .look = 17, .offset = {-2, -3},
     .greet = "Ahoy! Já naveguei por todos os mares de Quelmar. Em que posso ajudar?",
     .shop = "alquimia"},
    {.id = "nalu", .name = "Nalu, a Caçadora", .city = "Porto Brisa", .look = 20, .offset = {3, 2},
     .greet = "Silêncio... as presas escutam tudo. Veio aprender a caçar como eu?",
     .trainer = true},
    {.id = "barqueiro_brisa", .name = "Capitã Irene", .city = "Porto Brisa", .look = 19, .offset = {0, 4},
     .greet = "Meu navio é o mais rápido da costa. Escolha seu destino e segure firme.",
     .boat = true},
    {.id = "faruk", .name = "Faruk, o Mercador", .city = "Oásis de Sahrim", .look = 22, .offset = {-2, -3},
     .greet = "Ah, um cliente! Tenho tesouros de todos os cantos do deserto, por um preço justo.",
     .shop = "oasis"},
    {.id = "amira", .name = "Amira, a Sábia", .city = "Oásis de Sahrim", .look = 33, .offset = {3, 2},
     .greet = "As areias guardam segredos antigos. Sente-se, e vamos conversar.",
     .trainer = true},
    {.id = "orlek", .name = "Orlek, o Eremita", .city = "Pedranegra", .look = 32, .offset = {0, -3},
     .greet = "Poucos chegam até Pedranegra por vontade própria. O que o traz ao pântano?",
     .shop = "alquimia"},
    {.id = "durgan", .name = "Durgan Barbaferro", .city = "Khazmor", .look = 45, .offset = {-2, -3},
     .greet = "Pela barba dos meus ancestrais! Um visitante em Khazmor. Fale, e seja breve.",
     .trainer = true, .shop = "khazmor"},
    {.id = "helga", .name = "Comandante Helga", .city = "Fortaleza Invernal", .look = 44, .offset = {0, -3},
     .greet = "A Fortaleza Invernal não cai enquanto eu estiver de pé. Veio lutar ao nosso lado?",
     .trainer = true, .shop = "alquimia"},
    {.id = "selene", .name = "Irmã Selene, Vigia do Abismo", .city = "Fortaleza Invernal", .look = 32, .offset = {4, 2},
     .greet = "O Abismo observa, e eu observo o Abismo. Tenha cuidado com o que busca, herói."},
    {.id = "barqueiro_inverno", .name = "Velho Sven", .city = "Fortaleza Invernal", .look = 17, .offset = {0, 4},
     .greet = "Brr... o gelo range no casco, mas meu barco ainda aguenta. Vai subir a bordo?",
     .boat = true},
    {.id = "ignis", .name = "Ignis, o Vigia", .city = "Acampamento Brasa", .look = 23, .offset = {0, -3},
     .greet = "O vulcão nunca dorme, e eu também não. Bem-vindo ao Acampamento Brasa.",
     .shop = "alquimia"},
    {.id = "barqueiro_brasa", .name = "Barqueiro Kael", .city = "Acampamento Brasa", .look = 17, .offset = {0, 4},
     .greet = "Cinzas no ar e ondas quentes. Se quer sair desta ilha, é comigo mesmo.",
     .boat = true},
};

// Sold by Mara alone. Lists hold item keys only, with no price or quantity. Their order matters:
// buy_order keeps it within the usable goods and within the rest, so moving a key here moves it in
// the result as well.
constexpr std::string_view GOODS_INICIAL[] = {
    "pocao_vida", "pocao_mana", "maca", "espada_curta", "arco_curto", "varinha_aprendiz",
    "bastao_carvalho", "capuz_couro", "gibao_couro", "calca_couro", "botas_couro",
    "escudo_madeira", "flechas", "mochila", "amuleto_bronze", "anel_cobre", "picareta", "foice",
};
// One stock shared by five NPCs: Lira, Joaquim, Orlek, Helga and Ignis. A change here shows up in
// all their cities; to give one of them different goods, add a new list with its own row in
// SHOP_ROWS and change that NPC's shop key.
constexpr std::string_view GOODS_ALQUIMIA[] = {
    "pocao_vida", "pocao_mana", "pocao_vida_g", "maca", "runa_branca", "runa_fogo", "runa_cura",
};
// Shared by the four furniture makers, in Aurora, Porto Brisa, Khazmor and Lunaria.
constexpr std::string_view GOODS_MARCENARIA[] = {
    "cadeira_madeira", "cadeira_escura", "banco_ripas", "poltrona_real", "mesa_nogueira",
    "mesinha", "escrivaninha", "balcao", "cama", "armario", "estante", "bau_rubro", "bau_ferro",
    "caixote", "barril", "barril_vinho", "fogao", "banheira", "vaso_planta", "muda",
    "vaso_rosas", "fardo_feno", "lenha", "lampiao", "castical", "estandarte",
    "estatua_cavaleiro", "estatua_goblin", "estatua_pedra", "estatua_arenito",
    "estatua_obsidiana", "boneco_neve", "tapecaria_rubra", "tapecaria_ambar", "tapecaria_azul",
    "espelho", "quadro_paisagem", "quadro_verde", "lanterna_parede", "lamparina",
};
// Brom's stock. It repeats many keys of the starter shop, such as "espada_curta" and
// "gibao_couro"; the lists are independent, so removing an item from the game means searching all
// of them.
constexpr std::string_view GOODS_FERREIRO[] = {
    "espada_curta", "machado", "espada_longa", "arco_curto", "arco_longo", "varinha_aprendiz",
    "varinha_safira", "bastao_carvalho", "bastao_jade", "escudo_madeira", "escudo_ferro",
    "grimorio", "aljava", "capuz_couro", "elmo_ferro", "chapeu_mago", "gibao_couro",
    "cota_malha", "tunica_mago", "manto_druida", "calca_couro", "calca_malha", "botas_couro",
    "botas_ferro", "botas_viajante", "flechas", "flechas_aco", "mochila_aventureiro",
    "anel_prata", "amuleto_bronze", "picareta", "foice",
};
// Sold by Faruk alone.
constexpr std::string_view GOODS_OASIS[] = {
    "maca_guerra", "armadura_placas", "escudo_ferro", "arco_longo", "varinha_safira",
    "bastao_jade", "cota_malha", "calca_malha", "botas_ferro", "botas_viajante", "pocao_vida",
    "pocao_vida_g", "pocao_mana", "flechas_aco", "amuleto_vida", "amuleto_arcano", "anel_forca",
    "anel_energia",
};
// Sold by Durgan, who also teaches. Five keys are shared with the oasis list: "maca_guerra",
// "armadura_placas", "pocao_vida_g", "pocao_mana" and "flechas_aco".
constexpr std::string_view GOODS_KHAZMOR[] = {
    "maca_guerra", "lamina_cristal", "armadura_placas", "calca_placas", "elmo_cavaleiro",
    "escudo_real", "arco_elfico", "cajado_rubi", "cajado_ancestral", "tomo_antigo",
    "colete_rastreador", "botas_vento", "pocao_vida_g", "pocao_mana", "flechas_aco",
    "mochila_grande", "amuleto_guardiao", "anel_velocidade",
};

// The key is what an NPC row puts in its shop field. It is neither an NPC id nor a city: the shop
// "khazmor" is written in lower case, the city "Khazmor" is not. A goods array has no effect until
// it has a row here, and each shop key used in NPC_ROWS needs one.
constexpr ShopDef SHOP_ROWS[] = {
    {"inicial", GOODS_INICIAL},
    {"alquimia", GOODS_ALQUIMIA},
    {"marcenaria", GOODS_MARCENARIA},
    {"ferreiro", GOODS_FERREIRO},
    {"oasis", GOODS_OASIS},
    {"khazmor", GOODS_KHAZMOR},
};

}  // namespace

// Keyed by id, the unaccented short name, and not by the display name, so the name shown to
// players can change without breaking lookups. constinit guarantees that the table is ready before
// any code runs.
constinit const ConstTable<NpcDef, &NpcDef::id> Npcs::NPCS{NPC_ROWS};
constinit const ConstTable<ShopDef, &ShopDef::key> Npcs::SHOPS{SHOP_ROWS};

// Returns a view of the constant list, so the caller neither owns nor frees anything and may keep
// it for as long as it likes. Pass a key that has a row in SHOP_ROWS; an NPC may have no shop, so
// check its shop field first, as examine_words does.
std::span<const std::string_view> Npcs::shop_goods(std::string_view shop_key) {
    return SHOPS.get(shop_key).goods;
}

// Splits the goods in one pass into usable and other, then joins the two, so each part keeps the
// order of the list. With "pocao_vida", "espada_curta", "arco_curto" and a check that refuses
// "espada_curta", the result is "pocao_vida" and "arco_curto" marked true, then "espada_curta"
// marked false. Nothing is dropped: the result is as long as the input, repeated keys stay
// repeated, and an empty list gives an empty result.
std::vector<ShopGood> Npcs::buy_order(std::span<const std::string_view> goods, const CanUse& can_use) {
    std::vector<ShopGood> usable;
    std::vector<ShopGood> others;
    for (const std::string_view key : goods) {
        // The check is optional. Testing it first keeps an unset one from being called, and every
        // item then counts as usable, which leaves the list in its original order. A set check is
        // asked once per entry, in list order.
        if (!can_use || can_use(key)) {
            usable.push_back({key, true});
        } else {
            // Unusable goods are kept and marked false instead of being hidden, so the caller can
            // still show them and tell them apart.
            others.push_back({key, false});
        }
    }
    // Appending after the loop is what puts every usable item ahead of every other one. Pushing
    // both kinds into a single vector would keep the shop's order and mix them.
    usable.insert(usable.end(), others.begin(), others.end());
    return usable;
}

// Same result for a shop key: it fetches the list and hands it to the overload above, so the
// ordering rule lives in one place. The key must meet the condition of shop_goods.
std::vector<ShopGood> Npcs::buy_order(std::string_view shop_key, const CanUse& can_use) {
    return buy_order(shop_goods(shop_key), can_use);
}

// Builds the phrases in a fixed order, whatever the order of the fields in the row. Durgan, with a
// shop and the trainer flag, gives "vende itens" and "ensina magias". The royal, bounty, arena,
// festival and cosmetics flags add nothing, so Rei Aldric III yields an empty list and callers
// must cope with that. The views point at string literals and stay valid after the vector is gone.
std::vector<std::string_view> Npcs::examine_words(const NpcDef& npc) {
    std::vector<std::string_view> words;
    // A shop is the one service here not marked by a flag: a non-empty key means the NPC sells
    // something, whichever shop it is.
    if (!npc.shop.empty()) {
        words.emplace_back("vende itens");
    }
    if (npc.trainer) {
        words.emplace_back("ensina magias");
    }
    if (npc.boat) {
        words.emplace_back("leva de barco");
    }
    // Carriage and carpet are tested separately because one NPC can offer both: Carroceiro Thrain
    // gives "tem carruagem" and then "tem tapete voador", while Zahir gives only the second.
    if (npc.carriage) {
        words.emplace_back("tem carruagem");
    }
    if (npc.carpet) {
        words.emplace_back("tem tapete voador");
    }
    return words;
}

}  // namespace quelmar
