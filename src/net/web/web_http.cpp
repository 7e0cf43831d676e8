#include "net/web/web_http.hpp"

#include <atomic>
#include <chrono>
#include <iostream>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "engine/text.hpp"
#include "engine/thread_pool.hpp"
#include "engine/version.hpp"
#include "net/core/net.hpp"
#include "net/web/site_routes.hpp"

namespace quelmar {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Request = http::request<http::string_body>;

// After its reply a connection still reads, and throws away, what the client was sending for a
// moment: closing on unread bytes would reset the connection and lose the reply on its way.
constexpr auto LINGER = std::chrono::seconds(1);
constexpr std::size_t LINGER_BYTES = 64 * 1024;
// A long name from a proxy's header is no address.
constexpr std::size_t ADDRESS_MAX = 64;

std::string_view view(beast::string_view text) { return {text.data(), text.size()}; }

std::chrono::steady_clock::duration seconds(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(value));
}

bool too_large(const beast::error_code& ec) {
    return ec == http::error::header_limit || ec == http::error::body_limit || ec == http::error::buffer_overflow;
}

bool malformed(const beast::error_code& ec) {
    return &ec.category() == &http::make_error_code(http::error::bad_target).category() && ec != http::error::end_of_stream &&
           ec != http::error::partial_message && ec != http::error::short_read;
}

// The last value of a header the request may carry more than once.
std::string last_value(const Request& request, std::string_view name) {
    std::string value;
    const auto [first, last] = request.equal_range(beast::string_view(name.data(), name.size()));
    for (auto field = first; field != last; ++field) {
        value = std::string(view(field->value()));
    }
    return value;
}

// The address the registration limit counts. A local proxy in front of the site names the
// client in "x-real-ip", or appends it as the last entry of "x-forwarded-for" (the entries
// before it are whatever the client wrote); a direct client's headers are not read.
std::string client_address(const std::string& peer, const Request& request) {
    if (peer != "127.0.0.1" && peer != "::1") {
        return peer;
    }
    if (const std::string real = std::string(trim(last_value(request, "x-real-ip"))); !real.empty()) {
        return real.substr(0, ADDRESS_MAX);
    }
    const std::string forwarded = last_value(request, "x-forwarded-for");
    const std::size_t comma = forwarded.rfind(',');
    const std::string last = std::string(trim(comma == std::string::npos ? forwarded : forwarded.substr(comma + 1)));
    return last.empty() ? peer : last.substr(0, ADDRESS_MAX);
}

// The buffer a request is read into, holding the socket to a budget of bytes: a head may not
// make the server read more than the head limit, however the parser takes its lines.
class RequestBuffer {
public:
    using const_buffers_type = beast::flat_buffer::const_buffers_type;
    using mutable_buffers_type = beast::flat_buffer::mutable_buffers_type;

    std::size_t size() const { return _buffer.size(); }
    std::size_t max_size() const { return _buffer.size() + (_budget > _read ? _budget - _read : 0); }
    std::size_t capacity() const { return _buffer.capacity(); }
    const_buffers_type data() const { return _buffer.data(); }
    mutable_buffers_type data() { return _buffer.data(); }
    mutable_buffers_type prepare(std::size_t n) { return _buffer.prepare(n); }
    void commit(std::size_t n) {
        _buffer.commit(n);
        _read += n;
    }
    void consume(std::size_t n) { _buffer.consume(n); }

    // Lets the socket give `more` bytes beyond what it gave so far.
    void allow(std::size_t more) { _budget = _read + more; }
    std::size_t read() const { return _read; }

private:
    beast::flat_buffer _buffer;
    std::size_t _budget = 0;
    std::size_t _read = 0;
};

}  // namespace

struct WebHttp::Impl {
    class Session;

    Impl(const WebSettings& site_settings, WebJobs& site_jobs)
        : settings(site_settings), jobs(site_jobs), routes(settings) {}

    void accept();

    const WebSettings settings;
    WebJobs& jobs;
    const SiteRoutes routes;
    std::atomic<std::size_t> open{0};
    std::atomic<std::uint64_t> request_bytes{0};
    std::atomic<bool> stopping{false};
    bool accept_error_told = false;
    // Declared after what the connections use, so that they go first.
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    asio::steady_timer accept_retry{io};
    // Registrations' password hashes: off the main loop, and off the I/O thread too, so a
    // flood of them holds no page back.
    std::unique_ptr<ThreadPool> hasher = std::make_unique<ThreadPool>(1);
    std::thread thread;
};

// One connection, from its accept to its close; lives on the I/O thread only.
class WebHttp::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(Impl& site, tcp::socket socket) : _site(site), _stream(std::move(socket)), _wait(_stream.get_executor()) {}
    ~Session() { --_site.open; }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start() {
        beast::error_code ec;
        const tcp::endpoint endpoint = _stream.socket().remote_endpoint(ec);
        _peer = ec ? std::string() : endpoint.address().to_string();
        // Set once: the head, the body and the reply all fit in this, however slowly the
        // client sends.
        _deadline = std::chrono::steady_clock::now() + seconds(_site.settings.deadline);
        _stream.expires_at(_deadline);
        _parser.header_limit(MAX_REQ);
        _parser.body_limit(MAX_REQ);
        _buffer.allow(MAX_REQ);
        http::async_read_header(_stream, _buffer, _parser, [self = shared_from_this()](beast::error_code e, std::size_t) {
            self->on_head(e);
        });
    }

private:
    void on_head(const beast::error_code& ec) {
        if (ec) {
            on_read(ec);
            return;
        }
        // A chunked body's framing counts too, up to as much again as its payload.
        _buffer.allow(2 * MAX_REQ);
        http::async_read(_stream, _buffer, _parser,
                         [self = shared_from_this()](beast::error_code e, std::size_t) { self->on_read(e); });
    }

    void on_read(const beast::error_code& ec) {
        _site.request_bytes += _buffer.read();
        if (too_large(ec)) {
            send(WebReply::text(413, "grande demais").bytes());
        } else if (malformed(ec)) {
            send(WebReply::text(400, "pedido inválido").bytes());
        } else if (ec) {
            close();  // silent or too slow (the deadline), or gone
        } else {
            serve();
        }
    }

    void serve() {
        const Request& request = _parser.get();
        SiteRoutes::Routed routed = _site.routes.route(view(request.method_string()), view(request.target()));
        switch (routed.api) {
            case SiteRoutes::Api::STATUS:
                hand_over(WebJob::Route::STATUS, {});
                return;
            case SiteRoutes::Api::REGISTER:
                hand_over(WebJob::Route::REGISTER,
                          SiteRegistration::parse(view(request[http::field::content_type]), request.body()));
                return;
            case SiteRoutes::Api::NONE:
                break;
        }
        if (routed.download) {
            _download = std::move(*routed.download);
            _left = _download.size;
            write(WebReply::download_head(_download.type, _download.size, _download.name), [this] { next_piece(); });
        } else {
            send(routed.reply.bytes());
        }
    }

    // The job goes to the main loop; the answer comes back through the I/O thread. Waiting
    // keeps the deadline: a main loop that never answers does not hold the connection.
    void hand_over(WebJob::Route route, SiteRegistration registration) {
        WebJob job;
        job.route = route;
        job.address = client_address(_peer, _parser.get());
        job.answer = [weak = weak_from_this(), route](const Json& answer) {
            if (const std::shared_ptr<Session> self = weak.lock()) {
                self->answered(route, answer);
            }
        };
        _wait.expires_at(_deadline);
        _wait.async_wait([self = shared_from_this()](const beast::error_code& ec) {
            if (!ec) {
                self->close();
            }
        });
        if (route == WebJob::Route::REGISTER && registration.well_formed) {
            job.registration = std::move(registration);
            Impl* site = &_site;
            _site.hasher->submit([site, job = std::move(job)]() mutable {
                if (site->stopping) {
                    return;
                }
                job.registration.salt = Net::_new_salt();
                job.registration.hash = Net::_hash(job.registration.salt, job.registration.pw);
                site->jobs.push(std::move(job));
            });
            return;
        }
        job.registration = std::move(registration);
        _site.jobs.push(std::move(job));
    }

    void answered(WebJob::Route route, const Json& answer) {
        if (_closed) {
            return;
        }
        _wait.cancel();
        Json full = answer;
        if (route == WebJob::Route::STATUS) {
            full["server"] = _site.settings.public_address;
            full["downloads"] = _site.routes.download_sizes();
            full["version"] = VERSION;
        }
        send(WebReply::json(full).bytes());
    }

    template <typename Then>
    void write(std::string bytes, Then then) {
        _out = std::move(bytes);
        asio::async_write(_stream, asio::buffer(_out),
                          [self = shared_from_this(), then](const beast::error_code& ec, std::size_t) {
                              if (ec) {
                                  self->close();
                              } else {
                                  then();
                              }
                          });
    }

    void send(std::string bytes) {
        write(std::move(bytes), [this] { linger(); });
    }

    // A download goes out one piece at a time, each written whole before the next is read, so
    // a slow reader holds only its own piece. It is not bound by the request's deadline: each
    // piece has a deadline of its own, and a reader that takes nothing for that long is let go.
    void next_piece() {
        if (_left == 0) {
            linger();
            return;
        }
        _piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(CHUNK, _left)));
        _download.file->read(_piece.data(), static_cast<std::streamsize>(_piece.size()));
        const auto got = static_cast<std::size_t>(_download.file->gcount());
        if (got == 0) {
            close();  // the file shrank under us: the client sees a short download
            return;
        }
        _piece.resize(got);
        _left -= got;
        _stream.expires_after(seconds(_site.settings.deadline));
        asio::async_write(_stream, asio::buffer(_piece), [self = shared_from_this()](const beast::error_code& ec, std::size_t) {
            if (ec) {
                self->close();
            } else {
                self->next_piece();
            }
        });
    }

    void linger() {
        beast::error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        _stream.expires_after(LINGER);
        drain();
    }

    void drain() {
        _stream.async_read_some(asio::buffer(_scratch), [self = shared_from_this()](const beast::error_code& ec, std::size_t n) {
            self->_drained += n;
            if (ec || self->_drained > LINGER_BYTES) {
                self->close();
            } else {
                self->drain();
            }
        });
    }

    void close() {
        _closed = true;
        _wait.cancel();
        beast::error_code ignored;
        _stream.socket().close(ignored);
    }

    Impl& _site;
    beast::tcp_stream _stream;
    asio::steady_timer _wait;
    RequestBuffer _buffer;
    http::request_parser<http::string_body> _parser;
    std::chrono::steady_clock::time_point _deadline;
    std::string _peer;
    std::string _out;
    SiteRoutes::Download _download;
    std::uint64_t _left = 0;
    std::vector<char> _piece;
    std::array<char, 4096> _scratch{};
    std::size_t _drained = 0;
    bool _closed = false;
};

void WebHttp::Impl::accept() {
    acceptor.async_accept([this](const beast::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) {
            return;
        }
        if (ec) {
            // Out of file handles, most likely: try again shortly rather than spin.
            if (!accept_error_told) {
                accept_error_told = true;
                std::cerr << "Site: falha ao aceitar conexão na porta " << settings.port << ": " << ec.message() << '\n';
            }
            accept_retry.expires_after(std::chrono::milliseconds(100));
            accept_retry.async_wait([this](const beast::error_code& e) {
                if (!e) {
                    accept();
                }
            });
            return;
        }
        if (open.load() >= MAX_CLIENTS) {
            beast::error_code ignored;
            socket.close(ignored);  // full: closed at once, nothing of it read
        } else {
            ++open;
            std::make_shared<Session>(*this, std::move(socket))->start();
        }
        accept();
    });
}

WebHttp::WebHttp(const WebSettings& settings, WebJobs& jobs) : _impl(std::make_unique<Impl>(settings, jobs)) {}

WebHttp::~WebHttp() { stop(); }

std::string WebHttp::open() {
    beast::error_code ec;
    const tcp::endpoint endpoint(asio::ip::address_v4::any(), static_cast<unsigned short>(_impl->settings.port));
    tcp::acceptor& acceptor = _impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        beast::error_code ignored;
        acceptor.close(ignored);
        return ec.message();
    }
    return "";
}

void WebHttp::run() {
    if (_impl->thread.joinable()) {
        return;
    }
    _impl->thread = std::thread([impl = _impl.get()] {
        impl->accept();
        impl->io.run();
    });
}

void WebHttp::stop() {
    _impl->stopping = true;
    _impl->hasher.reset();
    _impl->io.stop();
    if (_impl->thread.joinable()) {
        _impl->thread.join();
    }
}

void WebHttp::deliver(std::vector<WebAnswer> answers) {
    asio::post(_impl->io, [answers = std::move(answers)] {
        for (const WebAnswer& a : answers) {
            a.to(a.answer);
        }
    });
}

std::size_t WebHttp::open_connections() const { return _impl->open.load(); }

std::uint64_t WebHttp::request_bytes() const { return _impl->request_bytes.load(); }

}  // namespace quelmar
