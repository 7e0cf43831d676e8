#pragma once

#include <memory>

#include "audio/music.hpp"
#include "audio/sfx.hpp"
#include "engine/audio_device.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/thread_pool.hpp"
#include "engine/user_args.hpp"
#include "game/game.hpp"
#include "game/platform_port.hpp"
#include "game/settings.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"

namespace quelmar {

// The six process-wide services, made before any scene and handed down from here: Game,
// Settings, Sfx, Music, Things and Net, with what they stand on (the worker pool, the audio
// device) and the links between layers that only the program may make.
class Services {
public:
    Services(const UserArgs& args, const Clock& clock, SceneTree& tree);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    bool server() const { return _server; }
    Game& game() { return _game; }
    Settings& settings() { return _settings; }
    Sfx& sfx() { return _sfx; }
    Music& music() { return _music; }
    Things& things() { return _things; }
    Net& net() { return *_net; }
    ThreadPool& pool() { return _pool; }
    // The window's platform link for the settings (null: a plain desktop).
    void attach_platform(PlatformPort* platform);

private:
    class SfxLink;
    class MusicLink;

    SceneTree& _tree;
    const bool _server;
    ThreadPool _pool;
    AudioDevice _audio;
    Game _game;
    Settings _settings;
    Sfx _sfx;
    Music _music;
    Things _things;
    // These two live under the tree's root, so they run every frame before the scene.
    Node* _ticker = nullptr;
    Net* _net = nullptr;
    std::unique_ptr<SfxLink> _sfx_link;
    std::unique_ptr<MusicLink> _music_link;
};

}  // namespace quelmar
