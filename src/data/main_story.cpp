/*
 * Holds the main quest line as a fixed, ordered table of stages, together with the opening and
 * closing texts, and turns a story position into the stage at that position. A position is simply
 * a row index, so the order of the rows is the order of the story. An index from an older
 * numbering goes through migrate_stage first, and its result can then be handed to stage, which
 * accepts any int and always yields a row. Everything here is constant data, so lookups change no
 * state.
 */
#include "data/main_story.hpp"

#include <algorithm>

namespace quelmar {

namespace {

// Row order is the plot, and a row's position is the index that stage() takes. The leading number
// never decreases: 1 for rows 0 to 9, 2 for rows 10 to 17, 3 for rows 18 to 29. A "talk" row
// carries a lower-case key in the third value, while a "kill" row leaves that empty and puts the
// target's full name in the fourth, spelled as in its objective text. Row 14, "fragments", also
// has a key, and the trailing true is set on rows 10 to 14. Row 28 holds the bare word "end" where
// other talk rows hold dialogue.
constexpr StoryStage STAGE_ROWS[] = {
    {1, "talk", "brann", "", "Fale com o Capitão Brann em Porto Alvorada.",
     "Então você é o náufrago que a maré trouxe! Ratos gigantes saem de uma caverna perto da vila, guiados pelo Capitão Ratazana. Acabe com ele na Caverna dos Ratos e conversamos."},
    {1, "kill", "", "Capitão Ratazana", "Derrote o Capitão Ratazana na Caverna dos Ratos.", ""},
    {1, "talk", "brann", "", "Volte ao Capitão Brann em Porto Alvorada.",
     "O Ratazana caiu? Você tem fibra, náufrago! Antes de zarpar, fale com Mara, a Comerciante. Ela sabe quem vai e quem vem desta ilha."},
    {1, "talk", "mara", "", "Fale com Mara, a Comerciante, em Porto Alvorada.",
     "O mundo lá fora anda estranho desde a lua de sangue, querido. Se quer respostas, o Barqueiro Tobias leva você ao continente. Diga que fui eu que mandei."},
    {1, "talk", "barqueiro_alvorada", "", "Fale com o Barqueiro Tobias no cais de Porto Alvorada.",
     "Continente, é? Em Porto Brisa, procure Joaquim, o Marinheiro: nada acontece no mar sem que ele saiba. Suba a bordo quando estiver pronto."},
    {1, "talk", "joaquim", "", "Procure Joaquim, o Marinheiro, em Porto Brisa.",
     "Náufrago da lua de sangue, hein? Você não é o único a ver sinais. O Ancião Thalos, em Aurora, estuda essas coisas. Vá até ele pela estrada do vale."},
    {1, "talk", "thalos", "", "Fale com o Ancião Thalos em Aurora.",
     "Então os sinais não mentem: o coração que guarda os selos estremeceu. Mas antes, fale com a Capitã Sera. A Ordem do Véu se move pelas sombras desta cidade."},
    {1, "talk", "sera", "", "Fale com a Capitã Sera em Aurora.",
     "Thalos mandou você? Ótimo, preciso de gente de coragem. O Mestre do Véu se esconde nos Esgotos de Aurora e de lá comanda os ocultistas. Desça e acabe com ele."},
    {1, "kill", "", "Mestre do Véu", "Derrote o Mestre do Véu nos Esgotos de Aurora.", ""},
    {1, "talk", "thalos", "", "Conte ao Ancião Thalos em Aurora que o Mestre do Véu caiu.",
     "O Mestre caiu, mas o pior já aconteceu: o Coração de Aethra foi partido em quatro fragmentos. Quatro guardiões sabem onde eles estão. Comece pela Rainha Lyria, em Lunaria."},
    {2, "talk", "lyria", "", "Procure a Rainha Lyria em Lunaria.",
     "O fragmento verde pulsa na Toca de Garra-Negra, onde a fera guarda o que não é seu. Derrote Garra-Negra e tome-o. A próxima guardiã é Nalu, em Porto Brisa.", true},
    {2, "talk", "nalu", "", "Procure Nalu, a Caçadora, em Porto Brisa.",
     "O fragmento azul está com a Rainha Ysolde, no fundo da Gruta das Marés. Vá com cuidado, a maré não perdoa. A guardiã seguinte é Amira, no Oásis de Sahrim.", true},
    {2, "talk", "amira", "", "Procure Amira, a Sábia, no Oásis de Sahrim.",
     "Skarr, o Rei Lagarto, guarda o fragmento rubro nas Catacumbas de Sahrim. As estrelas dizem que você vencerá. O último guardião é Orlek, em Pedranegra.", true},
    {2, "talk", "orlek", "", "Procure Orlek, o Eremita, em Pedranegra.",
     "O fragmento violeta geme na Cripta do Lamento, preso a Lamento. Quando tiver os quatro nas mãos, leve-os ao Ancião Thalos, em Aurora.", true},
    {2, "fragments", "thalos", "", "Reúna os quatro fragmentos e leve-os ao Ancião Thalos em Aurora.",
     "Os quatro fragmentos... o Coração de Aethra bate outra vez! Mas Morwen, a Feiticeira, ainda tenta romper os selos. Durgan Barbaferro, em Khazmor, pode forjar a chave do santuário dela.", true},
    {2, "talk", "durgan", "", "Fale com Durgan Barbaferro em Khazmor.",
     "Uma chave para o Santuário Sombrio? Ha! Nenhuma porta resiste a uma forja de Khazmor. Pronto, está feita. Agora vá e derrube Morwen."},
    {2, "kill", "", "Morwen, a Feiticeira", "Derrote Morwen, a Feiticeira, no Santuário Sombrio.", ""},
    {2, "talk", "thalos", "", "Volte ao Ancião Thalos em Aurora.",
     "Morwen caiu, mas seus últimos feitiços racharam os selos do gelo e do fogo. O Rei Aldric quer recebê-lo. Vá ao palácio de Aurora."},
    {3, "talk", "aldric", "", "Fale com o Rei Aldric III no palácio de Aurora.",
     "Herói, o reino lhe deve muito e agora lhe pede ainda mais. Os selos do gelo e do fogo estão cedendo. Comece pelo norte: a Comandante Helga espera você em Fortaleza Invernal."},
    {3, "talk", "helga", "", "Fale com a Comandante Helga em Fortaleza Invernal.",
     "O rei mandou reforço, enfim. Kryos, General do Gelo, tomou o Selo do Gelo. Derrote-o antes que o selo se parta."},
    {3, "kill", "", "Kryos, General do Gelo", "Derrote Kryos, General do Gelo, no Selo do Gelo.", ""},
    {3, "talk", "helga", "", "Volte à Comandante Helga em Fortaleza Invernal.",
     "O Selo do Gelo está firme outra vez. Agora o fogo: Ignis, o Vigia, guarda o Selo do Fogo. Pegue um barco até o Acampamento Brasa."},
    {3, "talk", "ignis", "", "Fale com Ignis, o Vigia, no Acampamento Brasa.",
     "Pyrrha, General do Fogo, está derretendo o Selo do Fogo por dentro. Entre e apague essa chama."},
    {3, "kill", "", "Pyrrha, General do Fogo", "Derrote Pyrrha, General do Fogo, no Selo do Fogo.", ""},
    {3, "talk", "ignis", "", "Volte a Ignis, o Vigia, no Acampamento Brasa.",
     "Os dois selos resistem, mas Vorthak já sente o caminho. A Irmã Selene vigia o Abismo em Fortaleza Invernal. Ela saberá o que fazer."},
    {3, "talk", "selene", "", "Fale com a Irmã Selene em Fortaleza Invernal.",
     "Eu ouvi o Devorador despertar. Só o Coração de Aethra pode abrir o caminho até ele sem partir o mundo. Leve minhas palavras ao Ancião Thalos."},
    {3, "talk", "thalos", "", "Leve a mensagem de Selene ao Ancião Thalos em Aurora.",
     "Então chegou a hora. O Coração abriu o caminho do Abismo, e um barco de Fortaleza Invernal leva você até lá. Derrote Vorthak, o Devorador."},
    {3, "kill", "", "Vorthak, o Devorador", "Derrote Vorthak, o Devorador, no Coração do Abismo.", ""},
    {3, "talk", "thalos", "", "Volte ao Ancião Thalos em Aurora.", "end"},
    {3, "done", "", "", "A história terminou: Quelmar está salvo.", ""},
};

// Adding or dropping a row stops the build here, a reminder that every later index moves: a new
// row at 10 would push the Lyria row to 11, and a stored index of 10 would then name a different
// stage. Swapping two rows shifts meanings too but keeps the count, so this check does not notice
// it.
static_assert(std::size(STAGE_ROWS) == 30);

}  // namespace

// constinit demands compile-time initialisation, so the line is ready before any dynamic
// initialiser elsewhere could read it.
constinit const StoryLine MainStory::MAIN{"O Coração Partido", STAGE_ROWS};

// Adjacent literals are joined with nothing between them, so the space before a closing quote is
// what separates words across source lines. Paragraphs are split by a blank line, and the color
// tags are part of the string, so whatever displays it has to interpret them.
constinit const std::string_view MainStory::INTRO =
    "Há muito tempo, os Eternos ergueram o [color=#ffd77a]Coração de Aethra[/color], um cristal vivo que bate no "
    "centro do mundo e vigia os selos que prendem [color=#b57bff]Vorthak, o Devorador[/color].\n\n"
    "Na última lua de sangue, o Coração se partiu. Desde então a terra treme, os mortos caminham e a Ordem do Véu "
    "sussurra nas sombras.\n\n"
    "Você acordou na praia da [color=#7dd87a]Ilha do Amanhecer[/color], entre os destroços do seu navio. Procure o "
    "capitão de Porto Alvorada.";

// Uses the same tags and paragraph breaks as INTRO, and the same colours for the same names:
// #ffd77a for the Coração de Aethra, #b57bff for Vorthak. A colour changed in one text needs
// changing in the other to keep them matching.
constinit const std::string_view MainStory::ENDING =
    "[color=#b57bff]Vorthak, o Devorador[/color] cai no Abismo, e o Abismo se fecha sobre ele.\n\n"
    "O [color=#ffd77a]Coração de Aethra[/color] bate inteiro outra vez, e sua luz corre pelos campos, mares e "
    "montanhas de Quelmar.\n\n"
    "Em Aurora, os sinos tocam o seu nome de torre em torre, e o povo canta nas ruas.\n\n"
    "[color=#ffd77a]Você é o herói de Quelmar.[/color]\n\n"
    "Mas a aventura continua: chefes antigos voltam a despertar, e as guildas crescem à sua espera.";

// Out-of-range positions are pulled to the nearest end instead of failing: stage(-3) gives row 0
// and stage(35) gives row 29, the "done" row. A caller that must tell a bad index from a real one
// has to check it beforehand. The reference points at static data and stays valid for the whole
// run.
const StoryStage& MainStory::stage(int index) {
    // With 30 rows this is 29. The table must not be empty, since last would be -1 and std::clamp
    // requires its lower bound not to exceed the upper one.
    const int last = static_cast<int>(MAIN.stages.size()) - 1;
    return MAIN.stages[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

// Looks an old index up in OLD_STAGE_MAP, where the position is the old index and the entry is the
// new one. It cannot recognise an index that is already converted, and would map it again if it
// falls inside the table, so each stored value should pass through once.
int MainStory::migrate_stage(int old_index) {
    // The size is cast to int so that the comparison stays signed. Negative values and those past
    // the map come back unchanged rather than clamped, so the result may still lie outside the
    // stage table.
    if (old_index < 0 || old_index >= static_cast<int>(OLD_STAGE_MAP.size())) {
        return old_index;
    }
    return OLD_STAGE_MAP[static_cast<std::size_t>(old_index)];
}

}  // namespace quelmar
