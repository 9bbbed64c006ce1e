#pragma once
#include <cstdint>
#include <mutex>
#include <string>

struct MHD_Daemon;

// The server's web endpoints for its operators, on an address of their choosing ("127.0.0.1:9100";
// port 0 picks a free one): `/metrics` in Prometheus' text format and `/healthz`. They answer on
// libmicrohttpd's own thread from the last text the server's loop published, so a scrape never
// waits for or reaches into a room. Anything else is 404; only GET and HEAD are served.
class MetricsEndpoint {
public:
    // Starts listening; `error()` tells why when it could not.
    explicit MetricsEndpoint(const std::string& address);
    ~MetricsEndpoint();
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    bool ok() const { return daemon_ != nullptr; }
    const std::string& error() const { return error_; }
    uint16_t port() const { return port_; }

    // What /metrics answers from now on, and whether /healthz answers "ok" (200) or "draining" (503).
    void Publish(std::string metricsText, bool healthy);

    // The answer to a request: its status, body and content type.
    struct Page {
        unsigned status;
        std::string body, type;
    };
    Page Answer(const std::string& url, const std::string& method);

    // "host:port" (an IPv4 address) → its parts; false when the text is not one.
    static bool SplitAddress(const std::string& address, std::string& host, uint16_t& port);

private:
    MHD_Daemon* daemon_ = nullptr;
    std::string error_;
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::string metrics_;
    bool healthy_ = true;
};
