#include "net/core/server_main.hpp"

#include <atomic>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "engine/scene_tree.hpp"
#include "net/core/net.hpp"

namespace quelmar {

namespace {

std::atomic<bool> close_requested{false};

extern "C" void request_close(int /*signal*/) { close_requested.store(true); }

}  // namespace

ServerMain::ServerMain(Net& net, const UserArgs& args) : Node("ServerMain"), _net(net), _args(args) {}

ServerMain::~ServerMain() { _net.stop_server(); }

int ServerMain::port_from(const UserArgs& args) {
    const std::string text = args.value("--port=");
    int port = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || port <= 0 || port > 65535) {
        if (!text.empty()) {
            std::cerr << "SERVIDOR porta inválida: " << text << ", usando " << Net::PORT << '\n';
        }
        return Net::PORT;
    }
    return port;
}

void ServerMain::enter_tree() {
    std::signal(SIGINT, request_close);
    std::signal(SIGTERM, request_close);
    if (!_net.start_server(port_from(_args)).empty()) {
        tree()->quit(1);
        return;
    }
    std::cout << "Dados em: " << std::filesystem::absolute(_net.save_dir()).string() << '\n'
              << "Para fechar: Ctrl+C (o servidor salva a cada 30 s e quando alguém sai)." << std::endl;
}

void ServerMain::process(double /*dt*/) {
    if (close_requested.load() && !tree()->quit_requested()) {
        std::cout << "SERVIDOR fechando: gravando os dados" << std::endl;
        _net.stop_server();
        tree()->quit(0);
    }
}

}  // namespace quelmar
