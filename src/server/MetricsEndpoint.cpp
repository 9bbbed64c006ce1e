/*
 * Serves the metrics text and a health answer over HTTP from a thread that libmicrohttpd runs. The
 * constructor parses the address and starts the daemon; from then on requests go through Handler
 * to Answer, while the server pushes new text in with Publish. The two threads share metrics_ and
 * healthy_ under mutex_, so a request reads the last published state and never touches the game.
 */
#include "server/MetricsEndpoint.h"
#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>

namespace {
MHD_Result Handler(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                   const char*, size_t* uploadSize, void**) {
    // No request here has a body: one that brings one is refused rather than read.
    if (*uploadSize != 0) return MHD_NO;
    MetricsEndpoint::Page page = static_cast<MetricsEndpoint*>(cls)->Answer(url ? url : "", method ? method : "");
    // The page dies when this function returns, possibly before the body is sent, hence the copy.
    MHD_Response* response =
        MHD_create_response_from_buffer(page.body.size(), page.body.data(), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", page.type.c_str());
    const MHD_Result queued = MHD_queue_response(connection, page.status, response);
    // Queueing took its own reference, so this drops only ours.
    MHD_destroy_response(response);
    return queued;
}
}  // namespace

bool MetricsEndpoint::SplitAddress(const std::string& address, std::string& host, uint16_t& port) {
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) return false;
    host = address.substr(0, colon);
    const char* first = address.data() + colon + 1;
    const char* last = address.data() + address.size();
    unsigned value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // Parsing stops at the first non-digit: for "9100x" end falls short of last and the address is
    // refused, as 70000 is by the range test.
    if (ec != std::errc() || end != last || value > 65535) return false;
    in_addr probe{};
    // Only a numeric IPv4 address passes, not a name such as localhost. On failure port is
    // untouched, but host has already been written.
    if (inet_pton(AF_INET, host.c_str(), &probe) != 1) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

MetricsEndpoint::MetricsEndpoint(const std::string& address) {
    std::string host;
    uint16_t port = 0;
    if (!SplitAddress(address, host, port)) {
        error_ = "not an address and port (127.0.0.1:9100): " + address;
        return;
    }
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &at.sin_addr);
    // A few connections at a time and a short timeout: the endpoints are for a scraper, not a crowd.
    daemon_ = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG, port, nullptr, nullptr, &Handler,
                               this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr*>(&at),
                               MHD_OPTION_CONNECTION_LIMIT, 16u, MHD_OPTION_CONNECTION_TIMEOUT, 10u,
                               MHD_OPTION_END);
    if (!daemon_) {
        error_ = "cannot listen on " + address + ": " + std::strerror(errno);
        return;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    // With port 0 the system picks a free port, so the daemon is asked for the real one.
    port_ = info ? info->port : port;
}

MetricsEndpoint::~MetricsEndpoint() {
    // Stopping waits for the polling thread to end, so no Handler call outlives the members it
    // uses.
    if (daemon_) MHD_stop_daemon(daemon_);
}

void MetricsEndpoint::Publish(std::string metricsText, bool healthy) {
    std::lock_guard<std::mutex> lock(mutex_);
    metrics_ = std::move(metricsText);
    healthy_ = healthy;
}

MetricsEndpoint::Page MetricsEndpoint::Answer(const std::string& url, const std::string& method) {
    if (method != "GET" && method != "HEAD") return {405, "only GET and HEAD\n", "text/plain; charset=utf-8"};
    std::lock_guard<std::mutex> lock(mutex_);
    // The text is copied into the page under the lock, so a later Publish cannot change an answer
    // being sent.
    if (url == "/metrics") return {200, metrics_, "text/plain; version=0.0.4; charset=utf-8"};
    if (url == "/healthz")
        return healthy_ ? Page{200, "ok\n", "text/plain; charset=utf-8"} : Page{503, "draining\n", "text/plain; charset=utf-8"};
    return {404, "not found\n", "text/plain; charset=utf-8"};
}
