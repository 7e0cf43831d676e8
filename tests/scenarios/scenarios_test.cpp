// The program's own scenarios, run as a player would start them, judged here: the program
// reports what it measured and always exits 0, so this table holds what the lines must say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image.hpp"
#include "support/child_process.hpp"
#include "support/report_lines.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {
namespace {

// A picture the run must leave: a file in the run's folder, or the kept shot when the name is
// empty, and its size in pixels, 0 where any will do. Each is kept beside the shots.
struct Picture {
    std::string file;
    int width = 0;
    int height = 0;
};

// Table rows fill these members by position, so their order is part of the table's format: a new
// member belongs at the end with a default, or the existing rows would shift. The row with named
// members needs the same order, because designated initialisers must follow the declaration.
struct Scenario {
    // Doubles as the test's name and as the stem of its shot, so it must be unique in the table
    // and hold only letters, digits and underscores, as GoogleTest demands of parameter names.
    std::string name;
    // After the new hero and the skipped prologue; "{dir}" stands for the run's own folder.
    std::vector<std::string> args;
    double timeout = 30.0;
    // When false, the run gets "--shot" and "--delay" and must leave a readable picture. When
    // true, no shot is requested, so such a row may only list pictures that name a file, as
    // facetest does with faces.png.
    bool ends_itself = false;  // otherwise a screenshot ends it
    // Line patterns (line_matches); one line each must match, in any order.
    std::vector<std::string> expected;
    // Searched as plain text, not as patterns: a hole such as {n} or a closing $ would be taken
    // literally here.
    std::vector<std::string> forbidden;  // texts no line may hold anywhere
    // A row that gives its own list replaces this one whole; nothing is merged. These arguments
    // come first on the command line.
    std::vector<std::string> hero{"--new=guerreiro"};  // how the hero is made
    // Has to stay well under the timeout, since the screenshot is what ends the run: gathertest
    // waits 16 s of its 60.
    double shot_delay = 2.0;  // seconds before the screenshot, for rows that do not end themselves
    // Checked for self-ending rows too, after the report has been judged.
    std::vector<Picture> pictures{};
    // Checks on the whole report and the run folder that patterns cannot say.
    std::function<void(const std::vector<std::string>& lines, const std::filesystem::path& folder)> check{};
    bool prologue = false;  // the new hero sees the prologue (no "--nointro")
};

// Test listings name the row rather than dumping its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// Keeps the order of the report, which the check for falling counts depends on. With no match the
// result is empty, so callers test the size before taking the front.
std::vector<std::string> matching(const std::vector<std::string>& lines, std::string_view pattern) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line_matches(line, pattern); });
    return found;
}

// Up to sixty kinds, the most common first.
void check_ground_lines(const std::vector<std::string>& lines, const std::filesystem::path& /*folder*/) {
    // {n} takes only whole numbers above zero, so a line that gets through has digits after " n="
    // and the conversion below can't fail for want of them.
    const std::vector<std::string> grounds = matching(lines, "CHAO {n} n={n} ");
    EXPECT_GE(grounds.size(), 1u);
    EXPECT_LE(grounds.size(), 60u);
    // A negative value marks that no line has been read yet; real counts are at least 1, so it
    // can't be mistaken for one.
    long long previous = -1;
    for (const std::string& ground : grounds) {
        // Skips the three characters of " n=" and reads up to the first character that is not a
        // digit: "CHAO 12 n=310 mm=5 vel=150" gives 310. The leading space in the search keeps it
        // on the separate field.
        const long long count = std::stoll(ground.substr(ground.find(" n=") + 3));
        // Equal neighbours pass; only a rise from one line to the next breaks the order.
        EXPECT_TRUE(previous < 0 || count <= previous) << ground << " comes after a count of " << previous;
        previous = count;
    }
}

// Every name of the sound table in one of the two lists.
void check_sfx_lines(const std::vector<std::string>& lines, const std::filesystem::path& /*folder*/) {
    std::size_t names = 0;
    for (const std::string_view head : {"SFX gravados: [", "SFX faltando: ["}) {
        const std::vector<std::string> found = matching(lines, head);
        // Exactly one line per list, or the front below could be missing or ambiguous. A failed
        // ASSERT leaves this function only; the calling test goes on to its picture checks.
        ASSERT_EQ(found.size(), 1u) << head;
        // Cuts off the head and the closing bracket. For "SFX gravados: [a, b]" the head is 15 of
        // 20 characters, so 20 - 15 - 1 = 4 remain: "a, b".
        const std::string list = found.front().substr(head.size(), found.front().size() - head.size() - 1);
        // Names are one more than the commas, so "a, b" counts as 2. The empty list needs its own
        // case, as it would otherwise count as 1.
        names += list.empty() ? 0 : static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1;
    }
    // Only the sum is fixed: a sound may stand in either list, but adding one to the table or
    // dropping one means changing this number.
    EXPECT_EQ(names, 26u);
}

// Twelve moods composed and heard, nine footsteps there, and no sound file without a folder.
void check_music_lines(const std::vector<std::string>& lines, const std::filesystem::path& folder) {
    // The peak is {n}, which refuses 0, so a silent track drops out of the count. The same hole
    // before the point asks for at least one full second of music, while the milliseconds may be
    // 0.
    EXPECT_EQ(matching(lines, "MUSICA {w}: {n}.{i} s de faixa em {i} ms, pico {n}$").size(), 12u);
    // The pattern includes "true", so a footstep reported as missing lowers the count instead of
    // matching.
    EXPECT_EQ(matching(lines, "PASSO step_{w}: true$").size(), 9u);
    EXPECT_EQ(matching(lines, "CHAO em ({i}, {i}, {i}): ").size(), 2u);
    // Goes through the whole run folder, including the user folder inside it, so a sound file
    // written at any depth is found.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        EXPECT_NE(entry.path().extension(), ".wav") << entry.path();
    }
}

// The hero gathers facing the node.
void check_gather_facing(const std::vector<std::string>& lines, const std::filesystem::path& /*folder*/) {
    const std::vector<std::string> found = matching(lines, "COLETA colheu em ");
    ASSERT_EQ(found.size(), 1u);
    const std::string& line = found.front();
    const std::size_t faced = line.find(" virado=");
    const std::size_t towards = line.find(" alvo=");
    // Both markers must be found before the cutting below: npos plus an offset wraps round to a
    // small index and would compare unrelated text.
    ASSERT_NE(faced, std::string::npos);
    ASSERT_NE(towards, std::string::npos);
    // The offsets are the lengths of " virado=" (8) and " alvo=" (6). From "virado=2 alvo=2" it
    // compares "2" with "2", as text. The target runs to the end of the line, so it has to stay
    // the last field, as the row's own pattern also requires.
    EXPECT_EQ(line.substr(faced + 8, towards - faced - 8), line.substr(towards + 6)) << line;
}

// Builds the table on the first call and hands out the same one afterwards, so the timeout check
// and the parameterised test see the same rows whichever asks first.
const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> rows = [] {
        // Values stand in member order: name, arguments, timeout, ends_itself, expected,
        // forbidden, hero, shot delay, pictures, check. A row that needs a late member must spell
        // out the ones before it, which is why many repeat the default hero and the 2.0 delay just
        // to reach their pictures.
        std::vector<Scenario> table{
            {"validate",
             {"--validate"},
             60.0,
             false,
             {"CASAS total={n} com_problema=0$", "CRIACAO barra=1 erro='' torta_erro='' buff_xp=1800s mult=1.10$",
              "VALIDACAO missoes=100 problemas=0$"},
             {"PROBLEMA"}},
            {"inputtest",
             {"--inputtest"},
             60.0,
             true,
             {"TESTE segurar D 1s: andou {n} tiles para leste (dir=1)$",
              "TESTE toque S e depois toque A no meio do passo: delta=(-1, 1, 0)",
              "TESTE Ctrl+W: delta=(0, 0, 0) dir=0 ", "TESTE segurar mouse a sudoeste 1,2s: delta=({-n}, {n}, 0)$",
              "TESTE fim em {n} ms$"},
             {}},
            // The shot waits for the hero to reach the node and gather, facing it.
            {"gathertest",
             {"--gathertest"},
             60.0,
             false,
             {"COLETA ervas={n} rochas={n} mais_perto=({i}, {i}, 7)$", "COLETA caminho={n}$",
              "COLETA colheu em ({i}, {i}, 7) de ({i}, {i}, 7) virado={i} alvo={i}$"},
             {},
             {"--new=guerreiro"},
             16.0,
             {},
             check_gather_facing},
            {"killtest", {"--killtest"}, 120.0, true, {"KILL morto=true xp +{n} bestiario=1$"}, {}},
            {"loottest",
             {"--loottest"},
             120.0,
             true,
             {"LOOT nada: mochila ouro +0 carne +0 couro +0 | no corpo: ouro 10 itens [carne, couro]$",
              "LOOT nada depois de pegar tudo: ouro +10 carne +1 corpo vazio=true$",
              "LOOT marcados: mochila ouro +10 carne +0 couro +1 | no corpo: ouro 0 itens [carne]$",
              "LOOT marcados depois de pegar tudo: ouro +10 carne +1 corpo vazio=true$",
              "LOOT tudo: mochila ouro +10 carne +1 couro +1 | no corpo: ouro 0 itens []$"},
             {"LOOT tudo depois"}},
            {"storytest",
             {"--storytest"},
             120.0,
             true,
             {"STORY etapas=30 final=29 tipo=done$", "STORY 28->29 ", "STORY save antigo etapa 6 -> 14"},
             {"SEM OPÇÃO", "fechada!"}},
            {"traveltest",
             {"--traveltest"},
             120.0,
             false,
             {"DEPOIS Lunaria ({n} ouro) | Porto Brisa ({n} ouro) | Pedranegra ({n} ouro) | Khazmor ({n} ouro) | "
              "Fico por aqui.$",
              "EM ({i}, {i}, 7) ouro 880 npcs truetrue$"},
             {}},
            {"choose",
             {"--lvl=8", "--choose=mago"},
             120.0,
             false,
             {"VOCACAO mago magias=bola_fogo "},
             {},
             {"--new=aprendiz"}},
            // Interface features, poses, the recall and the factions.
            {"b8test",
             {"--b8test"},
             120.0,
             false,
             {"MOVER [pocao_vida, espada_longa, -, -] -> [-, espada_longa, -, -, -, pocao_vida]$",
              "EQUIPAR errado: Isso não vai nesse lugar (Cabeça). | certo: '' arma=espada_longa$",
              "DESEQUIPAR p/ 7: '' slot7=espada_longa$", "FILTRO Que ***** de dia, seu ******!$",
              "TECLA montar=P acao(P)=mount$", "ARRASTAR pode soltar=true$",
              "ARRASTAR bolsa [-, -, -, espada_curta, -, pocao_vida, -, espada_longa]$", "ARRASTAR na barra true$",
              "BARRA [spell:giratorio, , , item:pocao_vida, ]$"},
             {}},
            {"b8test_cb", {"--b8test=cb"}, 120.0, false, {"BARRA [spell:giratorio, , , item:pocao_vida, ]$"}, {}},
            {"b8test_fr", {"--b8test=fr"}, 120.0, false, {"BARRA [spell:giratorio, , , item:pocao_vida, ]$"}, {}},
            {"b8test_keys", {"--b8test=keys"}, 120.0, false, {"TECLA montar=P acao(P)=mount$"}, {}},
            {"posetest", {"--posetest"}, 120.0, false, {}, {}},
            // Offline the online scenario finds nobody and ends at once.
            {"nettest_offline",
             {"--nettest=a"},
             60.0,
             true,
             {"NETTEST a: vejo 0 jogador(es)$", "NETTEST a: ninguém por perto!$"},
             {"NETTEST a após"}},
            {"hqtest",
             {"--hqtest"},
             120.0,
             true,
             {"HQ antes ({i}, {i}, 7) | 1a vez: '' agora em ({i}, {i}, {i}) (casa casa_1_1) | 2a vez: 'Volta à sede "
              "disponível em 30{i} s.'$"},
             {}},
            {"factest",
             {"--festival", "--factest"},
             120.0,
             false,
             {"REI antes: Alto! Só quem é Amigável com a Coroa de Aurora pode falar co$",
              "COROA 4200 Reverenciado montarias=[tigre_real]$", "REI depois: [", "SERA: [[Facção] Coroa de Aurora: ",
              "FAC: [Ver a loja da facção., Voltar.]$",
              "BARCO: [Porto Alvorada (20 ouro), Acampamento Brasa (400 ouro), Fortaleza Invernal (250 ouro), "
              "[Irmandade] Pedranegra, rota secreta (150 ouro), [Irmandade] Oásis de Sahrim, rota secreta (180 ouro), "
              "Fico por aqui.]$",
              "FESTIVAL: [Montaria: Urso Polar (60 cristais), ",
              "MONTARIAS [tigre_real, urso_polar] vel antes {n} vel montado {n} look {n}$"},
             {"REI depois: [Entendi.]"}},
            {"factest_win",
             {"--festival", "--factest=win"},
             120.0,
             false,
             {"MONTARIAS [tigre_real, urso_polar] vel antes {n} vel montado {n} look {n}$"},
             {}},
            // The world's hidden content; the drivers wait up to 2.5 s before their last line.
            {"secrettest_cave",
             {"--secrettest=cave"},
             60.0,
             false,
             {"PAREDE kind=false_wall andavel=false$", "PAREDE depois kind= andavel=true$", "BAU ouro +{n} de novo:$",
              "Este baú secreto já foi saqueado."},
             {},
             {"--new=guerreiro"},
             4.0},
            {"secrettest_seal",
             {"--secrettest=esgotos"},
             60.0,
             false,
             {"SELO andavel antes=false kind=lock$", "CHAVES [esgotos]$", "SELO andavel depois=true kind=$",
              "ANDAR agora z=9 "},
             {},
             {"--new=guerreiro"},
             4.0},
            {"puzzletest_torches", {"--puzzletest=0"}, 60.0, true,
             {"PUZ toca_ratos em ({i}, {i}, {i}), porta=puzzle_door andavel=false tipo=torches$",
              "PUZ porta depois: andavel=true kind=''$", "PUZ bau: ouro +{n}$"},
             {}},
            {"puzzletest_plates", {"--puzzletest=1"}, 60.0, true,
             {"PUZ esgotos em ({i}, {i}, {i}), porta=puzzle_door andavel=false tipo=plates$",
              "PUZ porta depois: andavel=true kind=''$", "PUZ bau: ouro +{n}$"},
             {}},
            {"puzzletest_sealed", {"--puzzletest=0,x"}, 60.0, false,
             {"PUZ toca_ratos em ", "Uma porta selada por magia antiga."}, {"PUZ porta depois"}, {"--new=guerreiro"}, 3.0},
            {"puzzletest_unknown", {"--puzzletest=99"}, 60.0, true, {}, {"PUZ "}},
            {"towertest",
             {"--towertest=0"},
             60.0,
             false,
             {"TORRE subiu: z=6 ", "TORRE bau: ouro +{n}$"},
             {},
             {"--new=guerreiro"},
             4.0},
            // House furnishing, left open on the furnished house with the bed's preview. The
            // largest house of Aurora keeps no room for a second bed; house 4 does.
            {"decotest",
             {"--decotest"},
             60.0,
             false,
             {"DECO casa casa_2_2 ({n} tiles, limite {n}), conectada=true$", "DECO cama@", "DECO falhas {",
              "DECO guardados ", "DECO fantasma da cama em ({i}, {i})$"},
             {}},
            {"decotest_house", {"--decotest=Aurora,4"}, 60.0, false,
             {"DECO casa casa_2_4 ({n} tiles, limite {n}), conectada=true$", "DECO fantasma da cama em ({n}, {n})$"},
             {}},
            {"decotest_wall", {"--decotest=Aurora,3,wall"}, 60.0, false,
             {"DECO casa casa_2_3 ({n} tiles, limite {n}), conectada=true$", "DECO lanterna_parede@",
              "DECO fantasma da cama em ({n}, {n})$"},
             {"DECO cama@"}},
            {"decotest_no_house", {"--decotest=Nenhures"}, 60.0, false, {"DECO sem casa$"},
             {"DECO casa", "DECO fantasma", "DECO girar"}},
            // Quick actions and world events.
            {"giverare", {"--giverare=espada_longa"}, 60.0, false,
             {"RARIDADE [[espada_longa, 1, {{*}}], [espada_longa, 2, {{*}}], [espada_longa, 3, {{*}}], "
              "[espada_longa, 4, {{*}}]]$"},
             {}},
            {"worldboss", {"--worldboss"}, 60.0, false, {"CHEFE MUNDIAL {*} em {i},{i},7$"}, {}},
            {"invasion", {"--lvl=40", "--invasion"}, 60.0, false, {"INVASAO em {*} invasores={n}$"}, {}},
            {"rift", {"--lvl=130", "--rift"}, 60.0, false, {"Fenda do Abismo — andar 1 (semana: "}, {}},
            // The windows as a player sees them, kept for looking at.
            {"bag", {"--giverare=espada_longa", "--panel=inv"}, 60.0, false, {"RARIDADE [[espada_longa, 1, "}, {},
             {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
            {"journal", {"--stage=5", "--panel=quests"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
            {"dialog", {"--talk=brann"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
            {"shop", {"--shop=mara"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
            // A siege flag and a stall beside the hero, for the picture.
            {"b9view", {"--b9view"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
            {.name = "story",
             .args = {},
             .timeout = 60.0,
             .expected = {},
             .forbidden = {},
             .shot_delay = 5.0,
             .pictures = {{"", 1280, 720}},
             .prologue = true},
            {"panel_map", {"--panel=map"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
            {"panel_craft", {"--panel=craft"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
            {"panel_cfg", {"--panel=cfg"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
            {"panel_best", {"--panel=best"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
            {"panel_book", {"--panel=book"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
        };
        // Sheets, gallery and asset checks: pictures land in the run's folder.
        const std::vector<Scenario> exporters{
            {"itemsheet_19", {"--itemsheet=100-118", "{dir}/items.png"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0,
             {{"items.png", 800, 44}}},
            {"itemsheet_20", {"--itemsheet=100-119", "{dir}/items.png"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0,
             {{"items.png", 800, 88}}},
            {"looksheet", {"--looksheet", "{dir}/looks.png"}, 60.0, false, {"LOOKS [{i}, "}, {}, {"--new=guerreiro"}, 2.0,
             {{"looks.png", 1152, 0}}},
            {"facetest", {"--facetest={dir}/faces.png"}, 60.0, true, {}, {}, {"--new=guerreiro"}, 2.0,
             {{"faces.png", 1680, 210}}},
            // Quitting waits for the frame's end, so the arguments after it are still read.
            {"facetest_then_scenario", {"--facetest={dir}/faces.png", "--traveltest"}, 60.0, true, {}, {"EM ("},
             {"--new=guerreiro"}, 2.0, {{"faces.png", 1680, 210}}},
            {"groundstats", {"--groundstats"}, 60.0, false, {"CHAO {n} n={n} mm={i} vel={i}$"}, {}, {"--new=guerreiro"},
             2.0, {}, check_ground_lines},
            {"sfxtest", {"--sfxtest"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {}, check_sfx_lines},
            {"musictest", {"--musictest"}, 180.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {}, check_music_lines},
            {"furni", {"--furni=1088-1120"}, 60.0, false, {}, {}, {"--new=guerreiro"}, 2.0, {{"", 1280, 720}}},
        };
        // Among these, the two itemsheet rows pin where the sheet wraps: 100-118 is 19 ids and
        // must be 44 pixels high, 100-119 is 20 ids and must be 88, both at a width of 800.
        table.insert(table.end(), exporters.begin(), exporters.end());
        // Every class casts every spell it has.
        for (const std::string cls : {"guerreiro", "arqueiro", "mago", "druida"}) {
            // The class goes into the row's name, the hero's argument and both patterns, so a
            // report about another class can't satisfy the row. ok={n} asks for at least one spell
            // cast, and falhou=[]$ for an empty list of failures. The members left out keep their
            // defaults.
            table.push_back({"spelltest_" + cls, {"--spelltest"}, 180.0, true,
                             {"SPELL " + cls + " ok={n} [", "SPELL " + cls + " falhou=[]$"}, {}, {"--new=" + cls}});
        }
        return table;
    }();
    return rows;
}

// One matching line is enough, and further ones are not noticed; a row that cares how many there
// are needs a check function. An empty report matches nothing, so any expected pattern then fails.
bool any_line_matches(const std::vector<std::string>& lines, const std::string& pattern) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line_matches(line, pattern); });
}

// Finds the text anywhere in a line, unlike the patterns, which start at the line's beginning. An
// empty report holds nothing, so forbidden texts alone can't show that a run said anything.
bool any_line_holds(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Pins down the small pattern language that the table rests on. If a hole became more lenient,
// rows could pass on wrong reports without any row having changed.
TEST(ScenarioPatterns, HolesTakeWholeNumbersOfTheirSign) {
    struct Case {
        std::string_view line;
        std::string_view pattern;
        bool matches;
    };
    // As the cases show, {n} wants a number above zero, {-n} one below zero, and {i} takes either
    // sign or 0. {w} wants a non-empty word and refuses the capital in "Step"; {*} takes text with
    // spaces. A pattern is tied to the line's start, but to its end only by $: "problemas=0"
    // accepts "problemas=0 y", while "problemas=0$" refuses "problemas=01".
    const std::vector<Case> cases{
        {"andou 3 tiles", "andou {n} tiles", true},  {"andou 0 tiles", "andou {n} tiles", false},
        {"andou -2 tiles", "andou {n} tiles", false}, {"delta=(-3, 2, 0)", "delta=({-n}, {n}, 0)$", true},
        {"delta=(0, 2, 0)", "delta=({-n}, {n}, 0)$", false}, {"(-1, 0, 7)", "({i}, {i}, 7)", true},
        {"problemas=0 y", "problemas=0", true},        {"problemas=01", "problemas=0$", false},
        {"x problemas=0", "problemas=0", false},       {"COLETA caminho=25", "COLETA caminho={n}$", true},
        {"INVASAO em Porto Brisa invasores=7", "INVASAO em {*} invasores={n}$", true},
        {"INVASAO em Porto Brisa invasores=0", "INVASAO em {*} invasores={n}$", false},
        {"CHEFE MUNDIAL em 1,2,7", "CHEFE MUNDIAL {*} em {i},{i},7$", false},
        {"MUSICA campo_noite: 3", "MUSICA {w}: {n}", true}, {"MUSICA : 3", "MUSICA {w}: {n}", false},
        {"PASSO Step: true", "PASSO {w}: true", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line_matches(c.line, c.pattern), c.matches) << c.line << " ~ " << c.pattern;
    }
}

// ctest gives each row this long and a margin: a longer row would be killed before it ends itself.
TEST(ScenarioRows, EachEndsBeforeCtestStopsIt) {
    for (const Scenario& s : scenarios()) {
        // The limit comes from the build. The longest rows ask for 180 s, so it can't go below
        // that without shortening them.
        EXPECT_LE(s.timeout, QUELMAR_SCENARIO_MAX_SECONDS) << s.name;
    }
}

// Holds no state of its own: each run makes its folder and child process inside the test body, so
// rows don't depend on one another or on their order.
class ScenarioTest : public testing::TestWithParam<Scenario> {};

// Builds the command line, runs the program to its end, then judges the exit, the error output,
// the report, the user folder and the pictures in turn. Most checks are EXPECT, so one run shows
// as many failures as it can; ASSERT is kept for steps whose result the following lines need.
TEST_P(ScenarioTest, EndsCleanlyWithItsLines) {
    const Scenario& s = GetParam();
    // Declared before the child process, so it is destroyed after it.
    const TempDir dir;
    const std::filesystem::path user = dir / "user";
    // Made before the start, and also needed at the end: the search for a save file iterates over
    // this folder and would throw if it didn't exist.
    std::filesystem::create_directories(user);

    std::vector<std::string> args = s.hero;
    if (!s.prologue) {
        args.push_back("--nointro");
    }
    // Taken by value because the placeholder is replaced in the copy; the shared table must stay
    // as it was.
    for (std::string arg : s.args) {
        if (const std::size_t at = arg.find("{dir}"); at != std::string::npos) {
            // 5 is the length of "{dir}". With a run folder /tmp/r, "--facetest={dir}/faces.png"
            // becomes "--facetest=/tmp/r/faces.png". Only the first placeholder of each argument
            // is replaced.
            arg.replace(at, 5, dir.path().string());
        }
        args.push_back(std::move(arg));
    }
    // Lies outside the run's folder, under a name of its own for each row, so the rows can't
    // overwrite each other's shots.
    const std::filesystem::path shot = std::filesystem::path(QUELMAR_SCENARIO_SHOTS) / (s.name + ".png");
    if (!s.ends_itself) {
        std::filesystem::create_directories(shot.parent_path());
        // A shot left by an earlier run would otherwise satisfy the picture checks even if this
        // run took none. Removing a file that isn't there is no error.
        std::filesystem::remove(shot);
        std::ostringstream delay;
        // The stream writes the number in its short form: 2.0 becomes "--delay=2", and a fraction
        // would keep its digits.
        delay << "--delay=" << s.shot_delay;
        args.push_back("--shot=" + shot.string());
        args.push_back(delay.str());
    }

    // The two SDL drivers let the program run with neither a display nor a sound device, and the
    // user folder is redirected to the one made above.
    ChildProcess game(QUELMAR_BINARY, args,
                      {{"QUELMAR_USER_DIR", user.string()},
                       {"QUELMAR_DATA", QUELMAR_DATA_DIR},
                       {"SDL_VIDEODRIVER", "offscreen"},
                       {"SDL_AUDIODRIVER", "dummy"}},
                      dir.path());
    ASSERT_TRUE(game.started());
    const ChildProcess::Result run = game.wait(s.timeout);

    // A run that hits the limit doesn't stop the test: its report so far is printed and still
    // judged below.
    EXPECT_FALSE(run.timed_out) << "still running after " << s.timeout << " s\n" << run.out;
    EXPECT_EQ(run.status, 0) << run.err;
    // Looked for apart from the status, because a sanitizer can print a finding and let the
    // program go on to exit with 0, as UBSan does by default.
    for (const std::string_view word : SANITIZER_WORDS) {
        EXPECT_EQ(run.err.find(word), std::string::npos) << run.err;
    }
    // Only standard output counts as the report; text on the error output can neither meet a
    // pattern nor break a forbidden one.
    const std::vector<std::string> lines = lines_of(run.out);
    for (const std::string& pattern : s.expected) {
        EXPECT_TRUE(any_line_matches(lines, pattern)) << "no line matches " << pattern << "\n" << run.out;
    }
    for (const std::string& pattern : s.forbidden) {
        EXPECT_FALSE(any_line_holds(lines, pattern)) << "a line holds " << pattern << "\n" << run.out;
    }
    // Even inside the redirected folder, and at any depth, a scenario must not leave a save under
    // this name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user)) {
        EXPECT_NE(entry.path().filename(), "quelmar_save.json") << "the player's own save was written";
    }
    // Rows without a check hold an empty function, and calling that would throw. The check gets
    // the whole run folder, not just the user folder.
    if (s.check) {
        s.check(lines, dir.path());
    }
    // Applies to every row that ends by screenshot, also those that list no pictures, such as
    // posetest: the shot must at least load as a PNG.
    if (!s.ends_itself) {
        const auto picture = Image::load_png(shot);
        ASSERT_TRUE(picture) << shot;
        EXPECT_GT(picture->width(), 0);
    }
    for (const Picture& expected : s.pictures) {
        // An empty name means the kept shot; any other is looked for in the run's folder, where
        // "{dir}" sent it.
        const std::filesystem::path file = expected.file.empty() ? shot : dir / expected.file;
        const auto picture = Image::load_png(file);
        ASSERT_TRUE(picture) << "no picture at " << file;
        // A size of 0 is not compared: looksheet fixes its width at 1152 and leaves the height
        // open.
        if (expected.width > 0) {
            EXPECT_EQ(picture->width(), expected.width) << file;
        }
        if (expected.height > 0) {
            EXPECT_EQ(picture->height(), expected.height) << file;
        }
        if (!expected.file.empty()) {
            // The row's name goes in front because rows share file names: both itemsheet rows
            // write items.png, and they are kept as itemsheet_19_items.png and
            // itemsheet_20_items.png. The size checks above don't stop the test, so a picture of
            // the wrong size is still kept for looking at.
            const std::filesystem::path kept = shot.parent_path() / (s.name + "_" + file.filename().string());
            // Self-ending rows skipped the step that makes the shots folder, so it may not exist
            // yet when facetest wants to keep its picture.
            std::filesystem::create_directories(kept.parent_path());
            // Without the overwrite option, copy_file reports an error when a picture from an
            // earlier run is already there.
            std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
        }
    }
}

// Makes one test per row and names it after the row instead of its index, as in
// Rows/ScenarioTest.EndsCleanlyWithItsLines/validate, so a single scenario can be picked with a
// filter and keeps its name when rows are added.
INSTANTIATE_TEST_SUITE_P(Rows, ScenarioTest, testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace quelmar::test
