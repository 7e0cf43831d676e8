#include "net/web/web.hpp"

#include <chrono>
#include <iostream>

#include "engine/node_ref.hpp"
#include "net/core/net.hpp"
#include "net/web/web_http.hpp"

namespace quelmar {

Web::Web(int port, double deadline) : NetService("Web"), _port(port), _deadline(deadline) {}

Web::~Web() { stop(); }

void Web::start() {
    if (_http != nullptr || _port <= 0) {
        return;
    }
    _settings = WebSettings::from(net()->args(), _port, _deadline);
    auto http = std::make_unique<WebHttp>(_settings, _jobs);
    if (const std::string why = http->open(); !why.empty()) {
        std::cerr << "Site: não consegui abrir a porta " << _port << '\n';
        return;
    }
    http->run();
    _http = std::move(http);
    std::cout << "SITE do jogo em http://0.0.0.0:" << _port << " (downloads em " << _settings.downloads.string() << ")"
              << std::endl;
    net()->ticks().on(Ticks::Slot::FRAME, [web = NodeRef<Web>(this)](double) {
        if (Web* site = web.get()) {
            site->serve_jobs();
        }
    });
}

void Web::stop() {
    _jobs.close();
    _http.reset();
}

void Web::serve_jobs() {
    if (_http == nullptr) {
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    std::optional<Json> status;  // one reading serves every status asked this frame
    std::vector<WebAnswer> answers;
    while (std::optional<WebJob> job = _jobs.take()) {
        if (job->route == WebJob::Route::STATUS) {
            if (!status) {
                status = _server.status();
            }
            answers.push_back(WebAnswer{std::move(job->answer), *status});
        } else {
            answers.push_back(WebAnswer{std::move(job->answer), _server.register_account(job->registration, job->address)});
        }
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() >= JOB_BUDGET_MS) {
            break;
        }
    }
    if (!answers.empty()) {
        _http->deliver(std::move(answers));
    }
}

std::size_t Web::open_connections() const { return _http != nullptr ? _http->open_connections() : 0; }

std::uint64_t Web::request_bytes() const { return _http != nullptr ? _http->request_bytes() : 0; }

}  // namespace quelmar
