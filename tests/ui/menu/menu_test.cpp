// The title scene driven frame by frame with a manual clock, a real Net without transport,
// and a fake world loader and frame capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "data/classes.hpp"
#include "engine/clock.hpp"
#include "engine/config_file.hpp"
#include "engine/files.hpp"
#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/sprite_cache.hpp"
#include "support/free_port.hpp"
#include "support/temp_dir.hpp"
#include "ui/menu/menu.hpp"
#include "ui/menu/title_backdrop.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {
namespace {

// Loaded on the first call and shared by the tests in this file, so the game data is read once.
// The object is never deleted, so no destructor runs at exit. The lambda returns a value, which
// rules out ASSERT_EQ, so a failed load marks the calling test as failed and still hands out the
// object.
Things& things() {
    static Things* shared = [] {
        auto* t = new Things();
        EXPECT_EQ(t->load(data_dir()), "");
        return t;
    }();
    return *shared;
}

// Keeps the name of each sound played but only the last vary flag. That flag starts as true, so a
// test that expects false also proves that play() ran.
struct ClickRecorder final : SoundPlayer {
    void play(std::string_view name, bool vary) override {
        played.emplace_back(name);
        varied = vary;
    }
    std::vector<std::string> played;
    bool varied = true;
};

// The loader as the title sees it: scripted status, and counts of what was asked.
struct FakeLoader {
    TitleLinks::LoadStatus status = TitleLinks::LoadStatus::none;
    // When false, request_load leaves the status at loading until a test sets it by hand; fail is
    // then ignored, because it is read only for a load that finishes on request.
    bool finish_on_request = true;
    bool fail = false;
    bool direct_fails = false;
    bool enter_world_now = false;
    int requests = 0;
    int direct_loads = 0;
    std::vector<std::function<void(const Image&)>> captures;

    // The lambdas hold this, so the loader must stay at its address for as long as the links are
    // used. They read finish_on_request, fail and direct_fails when called, but enter_world_now is
    // copied here, so it has to be set before links() is called.
    TitleLinks links() {
        TitleLinks l;
        l.request_load = [this] {
            ++requests;
            status = finish_on_request ? (fail ? TitleLinks::LoadStatus::failed : TitleLinks::LoadStatus::loaded)
                                       : TitleLinks::LoadStatus::loading;
        };
        l.load_status = [this] { return status; };
        l.load_progress = [] { return 0.4f; };
        l.take_world = [this](std::string& error) -> std::unique_ptr<Node> {
            // The status is read before it is reset, so a loaded world can be taken once. A second
            // call, or one made while loading or after a failure, returns null with the error
            // filled in.
            const bool ok = status == TitleLinks::LoadStatus::loaded;
            status = TitleLinks::LoadStatus::none;
            if (!ok) {
                error = "maps/quelmar.otbm: broken";
                return nullptr;
            }
            // A bare node stands for the world; its name is all that Title::in_world() looks at.
            return std::make_unique<Node>("WorldScene");
        };
        l.load_world_direct = [this](std::string& error) -> std::unique_ptr<Node> {
            // Counted before the failure check, so a direct load that fails is counted too.
            ++direct_loads;
            if (direct_fails) {
                error = "maps/quelmar.otbm: no such file";
                return nullptr;
            }
            return std::make_unique<Node>("WorldScene");
        };
        // The callback is only stored. A test plays the finished frame by calling it with an
        // image, so the size of captures tells how many pictures were requested.
        l.capture_frame = [this](std::function<void(const Image&)> call) { captures.push_back(std::move(call)); };
        l.enter_world_now = enter_world_now;
        return l;
    }
};

// A complete title for one test: clock, tree, viewport, game, net and menu wired together, with
// the fake loader behind them. Members are destroyed in reverse order of declaration, so loader
// and game go before view and tree, which the destructor has to allow for.
class Title {
public:
    // With no save_dir the title gets its own temporary directory. Passing one lets a second title
    // find what the first one saved there.
    explicit Title(std::vector<std::string> args = {}, std::function<void(FakeLoader&)> setup = {},
                   std::filesystem::path save_dir = {})
        : _args(std::move(args)), _dir(save_dir.empty() ? _temp.path() : save_dir), game(_args, _dir) {
        // Runs before loader.links() and before the scene exists, so the settings already hold
        // when the menu asks for its load during start-up.
        if (setup) {
            setup(loader);
        }
        tree.set_viewport(&view);
        net = tree.root().add<Net>(_args, clock, &game);
        auto scene = std::make_unique<Menu>(TitleServices{game, things(), *net, nullptr, click}, loader.links(), _args);
        // The raw pointer is taken before the move hands the scene to the tree. It does not own
        // the menu, so the tests read it only while the title is still the current scene.
        menu = scene.get();
        tree.change_scene(std::move(scene));
        // The scene enters at the end of the first frame; what its start-up scheduled runs in the next.
        step(2);
    }
    // The scene and the net were given references to game, and the scene holds links into loader.
    // Both members die before the tree, so the nodes are taken out here while everything they
    // refer to still lives. The scene goes first because it also refers to net, and the viewport
    // is detached because it dies before the tree.
    ~Title() {
        if (Node* scene = tree.current_scene()) {
            tree.root().remove_child(scene);
        }
        tree.root().remove_child(net);
        tree.set_viewport(nullptr);
    }

    // One frame is 16 ms, with the clock moved before the frame runs. Times in the tests follow
    // from this: 100 frames are 1.6 s.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock.advance_ms(16);
            tree.frame();
        }
    }
    bool in_world() const { return tree.current_scene() != nullptr && tree.current_scene()->name() == "WorldScene"; }
    // Returns the first visible panel in the listed order, or null when all four are hidden. It
    // does not check that the others are hidden.
    Control* visible_panel() const {
        for (Control* p : {menu->main_box, menu->create_box, menu->credits_box, menu->online_box}) {
            if (p->is_visible()) {
                return p;
            }
        }
        return nullptr;
    }

    // Searches depth first below the given node, not the node itself, for an exact text match.
    // Hidden buttons are found as well, so a result says that the button exists, not that it can
    // be seen. Returns null when there is none.
    static Button* button(const Node& under, std::string_view text) {
        for (const auto& child : under.children()) {
            if (auto* b = dynamic_cast<Button*>(child.get()); b != nullptr && b->text() == text) {
                return b;
            }
            if (Button* found = button(*child, text)) {
                return found;
            }
        }
        return nullptr;
    }

    UserArgs _args;
    // Declared before _dir, because the constructor's initialiser for _dir asks it for its path.
    test::TempDir _temp;
    std::filesystem::path _dir;
    ManualClock clock;
    SceneTree tree{clock};
    Viewport view{tree};
    FakeLoader loader;
    Game game;
    Net* net = nullptr;
    std::shared_ptr<ClickRecorder> click = std::make_shared<ClickRecorder>();
    Menu* menu = nullptr;
};

// ---- Start-up and arguments

TEST(TitleArguments, PanelsAndClassFollowTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        std::string panel;
        std::string selected;
    };
    // The last --menu wins, and an unknown panel name falls back to the main panel. --class opens
    // the creation panel even when the class is unknown, as with paladino, but then the selection
    // stays on guerreiro.
    const std::vector<Case> cases{
        {{}, "Main", "guerreiro"},
        {{"--menu=online"}, "Online", "guerreiro"},
        {{"--menu=online", "--menu=create"}, "Create", "guerreiro"},
        {{"--menu=create", "--menu=online"}, "Online", "guerreiro"},
        {{"--menu=outro"}, "Main", "guerreiro"},
        {{"--class=mago"}, "Create", "mago"},
        {{"--class=paladino"}, "Create", "guerreiro"},
    };
    for (const Case& c : cases) {
        Title title(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        EXPECT_EQ(title.visible_panel()->name(), c.panel);
        EXPECT_EQ(title.menu->logo_box->is_visible(), c.panel == "Main");
        EXPECT_EQ(title.menu->selected, c.selected);
        EXPECT_FALSE(title.menu->going_world());
    }
}

TEST(TitleArguments, NoArgumentsUseTheNormalSaveAndAnyArgumentTheTestSave) {
    // Both titles live at once, each in its own temporary directory, so neither can pick up the
    // other's save.
    Title plain;
    EXPECT_EQ(plain.game.SAVE_PATH.filename(), Game::SAVE_NAME);
    Title with({"--menu=create"});
    EXPECT_EQ(with.game.SAVE_PATH.filename(), Game::TEST_SAVE_NAME);
    EXPECT_EQ(plain.loader.requests, 1);  // the background load starts with the title
}

TEST(TitleArguments, AccountWithoutOnlineLogsNobodyIn) {
    ConfigFile cfg;
    cfg.set("online", "account", "gravada");
    // Written before the title is built, since the menu fills its fields from it at start-up. The
    // file lies in the user directory, outside the fixture's temporary one, so the test has to
    // remove it itself.
    ASSERT_EQ(cfg.save(user_dir() / Menu::ONLINE_CFG), "");
    Title title({"--acc=zeca", "--pw=segredo"});
    title.step(3);
    // Without --online the --acc value is ignored, so the field shows the stored account and not
    // zeca.
    EXPECT_EQ(title.menu->acc_edit->text(), "gravada");
    EXPECT_EQ(title.menu->online_status->text(), "");
    EXPECT_FALSE(title.menu->_auto_online);
    std::filesystem::remove(user_dir() / Menu::ONLINE_CFG);
}

TEST(TitleArguments, AutostartAloneWarnsAndClicksOnce) {
    Title title({"--autostart"});
    // Together with the two frames run by the constructor this makes four, so the list with one
    // click also shows that the automatic start is not repeated on later frames.
    title.step(2);
    EXPECT_EQ(title.visible_panel(), title.menu->main_box);
    EXPECT_TRUE(title.menu->name_warn->is_visible());
    EXPECT_EQ(title.menu->name_warn->text(), Menu::NAME_WARNING);
    EXPECT_EQ(title.click->played, std::vector<std::string>{"click"});
    EXPECT_FALSE(title.click->varied);
    EXPECT_FALSE(title.menu->going_world());
}

TEST(TitleArguments, LaterPrefixWinsAndAutoLoginFillsTheFields) {
    // The account is given twice to show that the last one counts, and with spaces to show where
    // trimming happens: the field keeps " zeca " as given, while the configuration file receives
    // "zeca".
    Title title({"--online=outro:9000", "--acc=ana", "--acc= zeca ", "--pw=segredo", "--name=Zeca"});
    EXPECT_EQ(title.menu->srv_edit->text(), "outro:9000");
    EXPECT_EQ(title.menu->acc_edit->text(), " zeca ");
    EXPECT_EQ(title.menu->pw_edit->text(), "segredo");
    EXPECT_EQ(title.menu->name_edit->text(), "Zeca");
    EXPECT_TRUE(title.menu->_auto_online);
    // The attempt was made (the host does not exist here, so it fails at once).
    ConfigFile cfg;
    ASSERT_EQ(cfg.load(user_dir() / Menu::ONLINE_CFG), "");
    EXPECT_EQ(cfg.get_text("online", "server"), "outro:9000");
    EXPECT_EQ(cfg.get_text("online", "account"), "zeca");
    std::filesystem::remove(user_dir() / Menu::ONLINE_CFG);
}

TEST(TitleArguments, AutoLoginWithAnEmptyCharacterStartsTheHeroUnlessTyping) {
    // An empty Json as the login answer means an account without a character, so the creation
    // panel opens. With --name the hero then starts without a click, but --typetest holds that
    // back, because there the name is to be typed.
    for (const bool typing : {false, true}) {
        std::vector<std::string> args{"--online=127.0.0.1:7999", "--acc=zeca", "--pw=segredo", "--name=Zeca"};
        if (typing) {
            args.emplace_back("--typetest");
        }
        Title title(args);
        // Emitting the signal by hand plays the server's answer; its handlers have run when emit
        // returns, so the panel can be checked without a frame.
        title.net->login_result.emit(true, "", Json());
        EXPECT_EQ(title.visible_panel(), title.menu->create_box);
        EXPECT_EQ(title.menu->online_status->text(), "Conta pronta! Crie seu personagem.");
        // The automatic start is not made inside the login handler; it needs one more frame.
        title.step(1);
        EXPECT_EQ(title.menu->going_world(), !typing);
        if (!typing) {
            EXPECT_EQ(title.game.char_name, "Zeca");
            EXPECT_TRUE(title.net->online());
            EXPECT_FALSE(title.game.has_save());  // an online hero is the server's
        }
    }
}

TEST(TitleArguments, ANewHeroOnTheCommandLineGoesStraightInAndCancelsTheTitlePicture) {
    const test::TempDir out;
    Title again({"--new=guerreiro"});  // a title opened again: the program does not ask for the direct route
    EXPECT_FALSE(again.menu->going_world());
    Title title({"--new=guerreiro", "--nointro", "--shot=" + (out / "t.png").string()},
                [](FakeLoader& l) { l.enter_world_now = true; });
    EXPECT_TRUE(title.menu->going_world());
    // Allows up to five frames for the switch and stops at the first one in the world, so the test
    // does not depend on the exact number.
    for (int i = 0; i < 5 && !title.in_world(); ++i) {
        title.step();
    }
    EXPECT_TRUE(title.in_world());
    // 150 frames are 2.4 s, so a picture timer that survived the title would have asked for its
    // capture by now.
    title.step(150);  // well past the title's 1.5 s
    EXPECT_TRUE(title.loader.captures.empty());
    EXPECT_FALSE(title.tree.quit_requested());
}

// ---- Screenshot driver

TEST(TitleShot, WritesThePictureOrFailsWithStatusOne) {
    struct Case {
        std::string leaf;
        int status;
    };
    const test::TempDir out;
    // The folder "missing" does not exist, so the second picture cannot be written. The program
    // must still quit then, but with status 1, so that a script calling it notices.
    for (const Case& c : {Case{"title.png", 0}, Case{"missing/title.png", 1}}) {
        Title title({"--shot=" + (out / c.leaf).string(), "--bgonly"});
        EXPECT_FALSE(title.menu->main_box->is_visible());
        EXPECT_FALSE(title.menu->logo_box->is_visible());
        EXPECT_TRUE(title.menu->bg_node->is_visible());
        // The constructor has already run 2 frames, so this reaches 82 x 16 = 1312 ms, short of
        // the title's 1.5 s. The next 20 frames reach 1632 ms, past it.
        title.step(80);
        EXPECT_TRUE(title.loader.captures.empty());
        title.step(20);
        ASSERT_EQ(title.loader.captures.size(), 1u);
        // The image's content does not matter here; running the callback is what writes the file
        // and asks the tree to quit.
        title.loader.captures[0](Image(8, 8));
        EXPECT_TRUE(title.tree.quit_requested());
        EXPECT_EQ(title.tree.exit_status(), c.status) << c.leaf;
        EXPECT_EQ(std::filesystem::exists(out / c.leaf), c.status == 0);
    }
}

// A slow server must not end an automatic login on the title: its picture waits for the
// answer, is taken after a refusal, and gives way to the world's when the world comes.
TEST(TitleShot, WaitsForAnAutomaticLoginsAnswer) {
    const test::TempDir out;
    for (const bool refused : {true, false}) {
        // A port that was just found free has no server behind it, so the login stays unanswered
        // until the test emits a result itself.
        Title title({"--online=127.0.0.1:" + std::to_string(test::free_udp_port()), "--acc=zeca", "--pw=segredo",
                     "--shot=" + (out / "t.png").string()});
        title.step(200);  // past the title's 1.5 s, nobody has answered
        EXPECT_TRUE(title.loader.captures.empty());
        EXPECT_FALSE(title.tree.quit_requested());
        if (refused) {
            title.net->login_result.emit(false, "Conta ou senha incorreta.", Json());
            // The picture need not come in the same frame as the refusal; 1.6 s leaves it room,
            // and the count of one shows that it is taken once.
            title.step(100);
            EXPECT_EQ(title.loader.captures.size(), 1u);
        } else {
            // An answer with a character skips creation and leads straight into the world, unlike
            // the empty Json used for a new account.
            title.net->login_result.emit(true, "", Json{{"name", "Zeca"}, {"cls", "aprendiz"}, {"level", 1}});
            for (int i = 0; i < 5 && !title.in_world(); ++i) {
                title.step();
            }
            EXPECT_TRUE(title.in_world());
            title.step(150);
            EXPECT_TRUE(title.loader.captures.empty());
        }
    }
}

// ---- Main panel and the way into the world

bool primary(const Button& b) {
    // A button counts as primary when its normal style shows the same texture as the "primary"
    // frame. A style of another type makes the cast null and the answer false.
    const auto style = std::dynamic_pointer_cast<StyleBoxTexture>(b.get_theme_stylebox("normal"));
    return style && style->texture == UIStyle::frame("primary")->texture;
}

TEST(TitleMain, ButtonsDependOnTheSave) {
    const test::TempDir dir;
    {
        // The inner scope destroys this title before the second one opens the same directory, so
        // the second knows the hero only from the file.
        Title fresh({}, {}, dir.path());
        EXPECT_EQ(Title::button(*fresh.menu->main_box, "Continuar"), nullptr);
        EXPECT_TRUE(primary(*Title::button(*fresh.menu->main_box, "Novo Personagem")));
        EXPECT_FALSE(primary(*Title::button(*fresh.menu->main_box, "Jogar Online")));
        for (const char* text : {"Novo Personagem", "Jogar Online", "Créditos", "Sair"}) {
            EXPECT_NE(Title::button(*fresh.menu->main_box, text), nullptr) << text;
        }
        // This writes the save after the panel was built; the title that shows the resume button
        // is the next one, built with the file in place.
        fresh.game.new_game("Ana", "aprendiz");
        ASSERT_EQ(fresh.game.save_game(), "");
    }
    Title saved({}, {}, dir.path());
    Button* resume = Title::button(*saved.menu->main_box, "Continuar");
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(primary(*resume));
    EXPECT_FALSE(primary(*Title::button(*saved.menu->main_box, "Novo Personagem")));
    resume->press();
    EXPECT_TRUE(saved.menu->going_world());
    EXPECT_EQ(saved.game.char_name, "Ana");
}

TEST(TitleMain, AnUnreadableSaveIsKeptAsideBeforeANewHeroIsWritten) {
    const test::TempDir dir;
    // Valid JSON, but an array. The button is still offered, so the failure shows only when the
    // save is loaded on pressing it.
    ASSERT_EQ(write_file_atomic(dir / Game::SAVE_NAME, "[1, 2, 3]"), "");
    Title title({}, {}, dir.path());
    Button* resume = Title::button(*title.menu->main_box, "Continuar");
    ASSERT_NE(resume, nullptr);
    resume->press();
    EXPECT_FALSE(title.menu->going_world());
    EXPECT_EQ(title.visible_panel(), title.menu->main_box);
    std::filesystem::path bad = dir / Game::SAVE_NAME;
    // Appends to the file name itself; the / operator would make a path inside the save instead.
    bad += ".bad";
    EXPECT_EQ(read_file(bad).value_or(""), "[1, 2, 3]");

    // Without pressing "Continuar" the new hero still does not write over it.
    ASSERT_EQ(write_file_atomic(dir / Game::SAVE_NAME, "{ broken"), "");
    // The copy from the first half is removed, so a .bad file found after _start() can only have
    // been made by that call.
    std::filesystem::remove(bad);
    title.menu->name_edit->set_text("Bia");
    title.menu->_start();
    EXPECT_EQ(read_file(bad).value_or(""), "{ broken");
    EXPECT_TRUE(title.game.has_save());
}

TEST(TitleMain, TheOverlayWaitsForTheLoadThenSwitches) {
    // Still loading when the hero starts: the overlay stays until the load ends.
    Title slow({}, [](FakeLoader& l) { l.finish_on_request = false; });
    slow.menu->name_edit->set_text("Ana");
    slow.menu->_start();
    ASSERT_NE(slow.menu->overlay, nullptr);
    // The stop filter makes the overlay take the mouse, so the panels under it cannot be clicked
    // while the world loads.
    EXPECT_EQ(slow.menu->overlay->mouse_filter(), MouseFilter::stop);
    slow.step(10);
    EXPECT_FALSE(slow.in_world());
    EXPECT_FLOAT_EQ(static_cast<float>(slow.menu->load_bar->value()), 0.4f);
    slow.loader.status = TitleLinks::LoadStatus::loaded;
    slow.step(2);
    EXPECT_TRUE(slow.in_world());

    // Already loaded: two frames of overlay, then the world.
    Title ready;
    ready.menu->name_edit->set_text("Ana");
    ready.menu->_start();
    // The first frame must not switch yet. Checking after one frame and again after two pins the
    // delay exactly.
    ready.step(1);
    EXPECT_FALSE(ready.in_world());
    ready.step(1);
    EXPECT_TRUE(ready.in_world());
    // The world came from take_world, so nothing was loaded a second time.
    EXPECT_EQ(ready.loader.direct_loads, 0);
}

TEST(TitleMain, AFailedBackgroundLoadFallsBackToTheDirectLoad) {
    // The background load ends as failed, so the menu has to try load_world_direct once. Only when
    // that fails too, as in the second half, does the title give up and quit with status 1.
    Title title({}, [](FakeLoader& l) { l.fail = true; });
    title.menu->name_edit->set_text("Ana");
    title.menu->_start();
    title.step(4);
    EXPECT_TRUE(title.in_world());
    EXPECT_EQ(title.loader.direct_loads, 1);

    Title broken({}, [](FakeLoader& l) {
        l.fail = true;
        l.direct_fails = true;
    });
    broken.menu->name_edit->set_text("Ana");
    broken.menu->_start();
    broken.step(4);
    EXPECT_FALSE(broken.in_world());
    EXPECT_TRUE(broken.tree.quit_requested());
    EXPECT_EQ(broken.tree.exit_status(), 1);
}

// ---- Creation

TEST(TitleCreate, NamesCountCharacters) {
    struct Case {
        std::string typed;
        bool accepted;
        std::string name;
    };
    // Spaces around the name do not count, so " ab " has two characters and is refused, while
    // three are enough. "João" is four characters but five bytes in UTF-8. The last name has 17
    // letters and is cut to 16.
    const std::vector<Case> cases{
        {" ab ", false, ""},
        {"abc", true, "abc"},
        {"João", true, "João"},
        {"Abcdefghijklmnopq", true, "Abcdefghijklmnop"},
    };
    for (const Case& c : cases) {
        Title title;
        title.menu->name_edit->set_text(c.typed);
        title.menu->_start();
        EXPECT_EQ(title.menu->going_world(), c.accepted) << c.typed;
        EXPECT_EQ(title.menu->name_warn->is_visible(), !c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(title.game.char_name, c.name);
        }
    }
    Title typed;
    typed.menu->_show(typed.menu->create_box);
    typed.step();
    typed.menu->name_edit->set_text("Abcdefghijklmnop");
    // Sent through the viewport as a key press, not with set_text, because the limit on typing is
    // what is tested: the field already holds 16 characters and must drop the q.
    typed.view.push_input(InputEvent::key('Q', true, "q"));
    EXPECT_EQ(typed.menu->name_edit->text(), "Abcdefghijklmnop");
}

TEST(TitleCreate, ClassesStartFromTheirNearestPaletteColours) {
    // Turns the current colours into palette positions, which are easier to compare than colour
    // values that need not match a palette entry exactly.
    const auto indices = [](const Menu& m) {
        std::vector<int> out;
        for (const Color c : m.cur_colors) {
            out.push_back(Menu::nearest_palette(c));
        }
        return out;
    };
    Title title;
    EXPECT_EQ(indices(*title.menu), (std::vector<int>{12, 1, 2, 2}));
    title.menu->_select("arqueiro");
    EXPECT_EQ(indices(*title.menu), (std::vector<int>{7, 7, 12, 2}));
    // Puts palette entry 3 in slot 1. Selecting another class and coming back must restore the
    // class's own 7, so a picked colour does not outlive a change of class.
    title.menu->_pick_color(1, Menu::PALETTE[3]);
    EXPECT_EQ(indices(*title.menu)[1], 3);
    title.menu->_select("guerreiro");
    title.menu->_select("arqueiro");
    EXPECT_EQ(indices(*title.menu)[1], 7);
}

TEST(TitleCreate, MageRobePickerAndCard) {
    Title title({"--class=mago"});
    // The chosen robe is recognised by the gold border of its button. The results of the search
    // and the cast are used unchecked, so the picker must have a button named Robe_ plus the look
    // number, with a flat style.
    const auto lit = [&](int look) {
        const Node* robe = title.menu->pick_box->find_child("Robe_" + std::to_string(look), true);
        const auto style =
            std::dynamic_pointer_cast<StyleBoxFlat>(static_cast<const Button*>(robe)->get_theme_stylebox("normal"));
        return style->border_color == UIStyle::GOLD;
    };
    EXPECT_TRUE(lit(35));
    EXPECT_FALSE(lit(36));
    title.menu->_pick_robe(36);
    EXPECT_TRUE(lit(36));
    EXPECT_FALSE(lit(35));
    const ClassDef& mage = *Classes::CLASSES.find("mago");
    const auto outfit = things().build_outfit(36, std::vector<Color>(mage.colors.begin(), mage.colors.end()));
    // Compares texture pointers, not pixels. This relies on the menu and the test using the same
    // things(), and so the same sprite cache.
    EXPECT_EQ(title.menu->card_tex["mago"]->texture(), things().sprite_cache().textures.of(outfit->dirs[2][0].image));
    title.menu->name_edit->set_text("Merlin");
    title.menu->_start();
    EXPECT_EQ(title.game.robe_look, 36);
    // The mage is described by the robe look alone; a warrior, by contrast, stores four custom
    // colours.
    EXPECT_TRUE(title.game.custom_colors.empty());
}

TEST(TitleCreate, AnOfflineWarriorIsSavedBeforeTheWorld) {
    Title title;
    title.menu->name_edit->set_text("  Ana  ");
    title.menu->_start();
    // No frame has run since _start(), so the save checked next was written before the switch to
    // the world.
    EXPECT_FALSE(title.in_world());
    EXPECT_TRUE(title.game.has_save());
    // The hero starts as aprendiz whatever card is chosen; the choice is kept in planned_class.
    EXPECT_EQ(title.game.cls, "aprendiz");
    EXPECT_EQ(title.game.planned_class, "guerreiro");
    EXPECT_EQ(title.game.custom_colors.size(), 4u);
    EXPECT_EQ(title.game.char_name, "Ana");
    EXPECT_FALSE(title.net->online());
}

TEST(TitleCreate, DescriptionNamesAtMostFourSpells) {
    Title title;
    for (const std::string_view key : Classes::ORDER) {
        title.menu->_select(key);
        const std::string text = title.menu->desc_lbl->parsed_text();
        std::size_t count = 0;
        // Counts the level marker that stands once with each spell named, moving one character on
        // after a hit to find the next. A class with fewer than four spells must name all of them,
        // hence the minimum below.
        for (std::size_t at = text.find("(nv "); at != std::string::npos; at = text.find("(nv ", at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, std::min<std::size_t>(4, Classes::CLASSES.find(key)->spells.size())) << key;
    }
}

TEST(TitleCredits, AuthorsFileLinesAndEscaping) {
    // Only lines with a bullet and a name count: the heading, the plain line Carla and the lone
    // dash are dropped. Indentation and trailing spaces go too, but [b] stays as written, because
    // escaping is left to credits_markup.
    EXPECT_EQ(Menu::author_names("# Autores\n- Ana\n  * Bia [b]  \nCarla\n-\n"),
              (std::vector<std::string>{"Ana", "Bia [b]"}));
    const std::string markup = Menu::credits_markup({"Bia [b]"}, "x");
    EXPECT_NE(markup.find(RichTextLabel::escape("Bia [b]")), std::string::npos);
    EXPECT_EQ(markup.find("Bia [b]"), std::string::npos);
    // With no names the text points the reader to the file passed as the second argument.
    EXPECT_NE(Menu::credits_markup({}, "assets/AUTHORS.md").find("veja assets/AUTHORS.md"), std::string::npos);
}

// ---- Online login

TEST(TitleLogin, ServerTextGivesHostAndPort) {
    struct Case {
        std::string text;
        std::string host;
        int port;
    };
    // Outer spaces are dropped, a missing port means Net::PORT, and anything after a second colon
    // is ignored. A port that is present but unusable, such as 70000, x, 0, -5 or nothing after
    // the colon, becomes 0 and not the default, so a typing error cannot lead to another server.
    const std::vector<Case> cases{
        {"127.0.0.1:7171", "127.0.0.1", 7171}, {" h:9000 ", "h", 9000}, {"h", "h", Net::PORT},
        {"h:9000:x", "h", 9000},               {"h:70000", "h", 0},     {"h:x", "h", 0},
        {"h:", "h", 0},                        {"h:0", "h", 0},         {"h:-5", "h", 0},
    };
    for (const Case& c : cases) {
        const Menu::ServerAddress a = Menu::parse_server(c.text);
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
    }
    Title title;
    EXPECT_EQ(title.menu->srv_edit->text(), "127.0.0.1:7171");
}

TEST(TitleLogin, AnUnusablePortFailsAtOnce) {
    Title title({"--menu=online"});
    title.menu->srv_edit->set_text("h:70000");
    // No frame follows: the port parses to 0, so the attempt ends inside this call and the message
    // is already there.
    title.menu->_do_login(false);
    EXPECT_EQ(title.menu->online_status->text(), "Não foi possível conectar.");
    EXPECT_EQ(title.menu->online_status->get_theme_color("font_color"), (Color{1, 0.5f, 0.45f}));
}

TEST(TitleLogin, OnlineCfgKeepsServerAndAccountButNeverThePassword) {
    {
        Title title({"--menu=online"});
        title.menu->acc_edit->set_text("  Zeca ");
        title.menu->pw_edit->set_text("segredo");
        title.menu->_do_login(false);
        const std::string text = read_file(user_dir() / Menu::ONLINE_CFG).value_or("");
        EXPECT_NE(text.find("127.0.0.1:7171"), std::string::npos);
        EXPECT_EQ(text.find("segredo"), std::string::npos);
        ConfigFile cfg;
        ASSERT_EQ(cfg.load(user_dir() / Menu::ONLINE_CFG), "");
        // The exact key list guards more than the text search above: it fails as soon as any
        // further value is stored, the password under another form included.
        EXPECT_EQ(cfg.keys("online"), (std::vector<std::string>{"server", "account"}));
        EXPECT_EQ(cfg.get_text("online", "account"), "Zeca");
    }
    // Built after the first title is gone, so the account can only come from the file.
    Title again;
    EXPECT_EQ(again.menu->acc_edit->text(), "Zeca");
    std::filesystem::remove(user_dir() / Menu::ONLINE_CFG);
}

TEST(TitleLogin, AnOnlineCfgThatCannotBeWrittenIsReportedAndTheAttemptGoesOn) {
    const std::filesystem::path cfg = user_dir() / Menu::ONLINE_CFG;
    // The child folder keeps the path from being empty, so a plain remove of it fails as well.
    // That is also why the clean-up needs remove_all.
    std::filesystem::create_directories(cfg / "blocker");  // a folder where the file should be
    Title title({"--menu=online"});
    title.menu->srv_edit->set_text("h:70000");
    // Captured around the login alone, so messages from building the title cannot satisfy the
    // check.
    testing::internal::CaptureStderr();
    title.menu->_do_login(false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(cfg.string()), std::string::npos) << err;
    EXPECT_EQ(title.menu->online_status->text(), "Não foi possível conectar.");  // the attempt went on
    std::filesystem::remove_all(cfg);
}

TEST(TitleLogin, RefusalThenRetryThenStoredCharacter) {
    Title title({"--menu=online"});
    title.menu->_do_login(false);
    title.net->login_result.emit(false, "Senha incorreta.", Json());
    EXPECT_EQ(title.menu->online_status->text(), "Senha incorreta.");
    EXPECT_EQ(title.menu->online_status->get_theme_color("font_color"), (Color{1, 0.5f, 0.45f}));
    EXPECT_FALSE(title.menu->online_mode);
    // A refusal must leave the form usable: the second attempt replaces the old message at once.
    title.menu->_do_login(false);
    EXPECT_EQ(title.menu->online_status->text(), "Conectando ao servidor...");
    // Serves only to build a complete hero record, in the form to_dict() gives, as the server's
    // answer.
    Game hero;
    hero.new_game("Zeca", "aprendiz");
    title.net->login_result.emit(true, "", hero.to_dict());
    EXPECT_TRUE(title.menu->going_world());
    EXPECT_EQ(title.visible_panel(), title.menu->online_box);  // the creation panel is skipped
    EXPECT_EQ(title.game.char_name, "Zeca");
    EXPECT_TRUE(title.net->online());
}

TEST(TitleLogin, AClosedConnectionEndsOnlineMode) {
    // "Voltar" closes it: the next hero is an offline one, saved at home.
    Title back({"--menu=online"});
    // A success without a character turns online mode on and opens the creation panel, from which
    // the test walks back through both panels.
    back.net->login_result.emit(true, "", Json());
    EXPECT_TRUE(back.menu->online_mode);
    Title::button(*back.menu->create_box, "Voltar")->press();
    back.menu->_show(back.menu->online_box);
    Title::button(*back.menu->online_box, "Voltar")->press();
    EXPECT_FALSE(back.menu->online_mode);
    back.menu->name_edit->set_text("Ana");
    back.menu->_start();
    EXPECT_FALSE(back.net->online());
    // An online hero is not saved locally, so the save file proves that the mode really ended and
    // not just its flag.
    EXPECT_TRUE(back.game.has_save());

    // Lost while making an online hero: back to the login with the reason.
    Title lost({"--menu=online"});
    lost.net->login_result.emit(true, "", Json());
    ASSERT_EQ(lost.visible_panel(), lost.menu->create_box);
    // Emitted by hand to play the loss. The creation panel must close, because the hero being made
    // there belongs to the online account.
    lost.net->connection_lost.emit();
    EXPECT_FALSE(lost.menu->online_mode);
    EXPECT_EQ(lost.visible_panel(), lost.menu->online_box);
    EXPECT_EQ(lost.menu->online_status->text(), Menu::CONNECTION_LOST);
}

// ---- Typing test

TEST(TitleTypeTest, TypesTheNameThroughTheInputPathAndOutlivesTheTitle) {
    Title title({"--typetest"});
    // Started after the constructor's two frames, so the expected lines have to be printed by the
    // frames that follow.
    testing::internal::CaptureStdout();
    title.step(260);  // 4 s and the two frames
    title.step(20);
    ASSERT_EQ(title.loader.captures.size(), 1u);
    EXPECT_TRUE(title.in_world());
    EXPECT_EQ(title.game.char_name, "Zeca");
    // Another 6.4 s, spent in the world. The last line and the request to quit must still come, so
    // the typing test cannot depend on the menu being there.
    title.step(400);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TYPETEST caixa pos="), std::string::npos);
    EXPECT_NE(out.find("TYPETEST campo='Zeca'"), std::string::npos);
    EXPECT_NE(out.find("TYPETEST Game.char_name='Zeca'"), std::string::npos);
    EXPECT_NE(out.find("TYPETEST no mundo: 'Zeca'"), std::string::npos);
    EXPECT_TRUE(title.tree.quit_requested());
}

}  // namespace
}  // namespace quelmar

// ---- Pictures of panels no option opens

namespace quelmar {
namespace {

// Pictures go to the folder named by QUELMAR_ARTIFACTS, or to "artifacts" under the working
// directory when it is not set. The folder is created first, since the picture is then saved
// straight to the returned path.
std::filesystem::path artifact(std::string_view name) {
    const char* dir = std::getenv("QUELMAR_ARTIFACTS");
    const std::filesystem::path out = std::filesystem::path(dir != nullptr ? dir : "artifacts") / name;
    std::filesystem::create_directories(out.parent_path());
    return out;
}

TEST(TitleRender, CreditsAndLoadingOverlay) {
    Window::Options options;
    options.software = true;
    // Declared before the title, so it is destroyed after it; the title's viewport keeps a pointer
    // to this window.
    const auto window = Window::open(options);
    ASSERT_NE(window, nullptr);
    Title title({}, [](FakeLoader& l) { l.finish_on_request = false; });
    title.view.set_window(window.get());
    title.view.set_size(window->size());
    // The order matters: the frame updates the scene, draw() paints that state, and only then are
    // the pixels read back. Each call also moves the clock by 16 ms.
    const auto picture = [&] {
        title.step();
        title.view.draw(window->renderer());
        return window->renderer().read_pixels();
    };

    title.menu->_show(title.menu->credits_box);
    picture();  // the credits' wrapped text is measured in this first frame
    const Image credits = picture();
    ASSERT_EQ(credits.save_png(artifact("credits.png")), "");
    EXPECT_TRUE(title.menu->credits_box->is_visible());
    EXPECT_FALSE(title.menu->logo_box->is_visible());
    EXPECT_NE(title.menu->credits_text->parsed_text().find("quelmar-forge"), std::string::npos);
    const FRect box = title.menu->credits_box->global_rect();
    const FRect text = title.menu->credits_text->global_rect();
    EXPECT_LE(text.y + text.h, box.y + box.h);  // the whole text fits in the panel
    // The panel is centred on a 1280 wide view and rounded down to a whole pixel.
    EXPECT_FLOAT_EQ(box.x, std::floor((1280 - box.w) / 2));

    title.menu->name_edit->set_text("Ana");
    title.menu->_start();
    // One frame more than a finished load needs to switch, so the overlay is still there because
    // the load has not ended.
    title.step(3);
    const Image loading = picture();
    ASSERT_EQ(loading.save_png(artifact("loading.png")), "");
    // The bar is filled 40 %: gold on its left part, not on its right.
    const FRect bar = title.menu->load_bar->global_rect();
    // Samples at 20 % and 80 % of the width, both far from the edge of the fill at 40 %. The red
    // limits of 150 and 120 leave a gap, so small shade differences do not matter.
    const Rgba8 filled = loading.get_pixel(static_cast<int>(bar.x + bar.w * 0.2f), static_cast<int>(bar.y + bar.h / 2));
    const Rgba8 empty = loading.get_pixel(static_cast<int>(bar.x + bar.w * 0.8f), static_cast<int>(bar.y + bar.h / 2));
    EXPECT_GT(filled.r, 150);
    EXPECT_LT(empty.r, 120);
    EXPECT_FALSE(title.in_world());
}

}  // namespace
}  // namespace quelmar
