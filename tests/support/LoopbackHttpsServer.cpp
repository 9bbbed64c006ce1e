/*
 * Gives a test's client canned HTTPS answers from one background thread. The constructor makes the
 * certificate, opens the port and starts Serve, which accepts a connection, does the TLS handshake
 * and hands over to Answer for a single request before closing. The test's thread and the server's
 * share the routes and the request log under mutex_, while stop_ and a pipe end the loop.
 */
#include "support/LoopbackHttpsServer.h"
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Parses value in OpenSSL's configuration syntax. The certificate is both issuer and subject in
// the context because it signs itself, and its public key must already be set for the "hash" key
// identifier. X509_add_ext stores a copy, so ours is freed here.
void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    if (!ext) throw std::runtime_error("test certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

const char* Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

LoopbackHttpsServer::LoopbackHttpsServer() {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/gleamio-https-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    folder_ = tmpl;
    caFile_ = folder_ + "/ca.pem";

    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    // Process 1234 gets a serial from 1234000 to 1234999, so two processes with different ids
    // never share one under the same issuer name.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(getpid()) * 1000 + (std::rand() % 1000));
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert, NID_subject_key_identifier, "hash");
    // Clients compare an address in a URL with the IP entries here, so a DNS entry would not
    // match.
    AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    // The signature covers the fields and extensions, so it comes after all of them.
    X509_sign(cert, key, EVP_sha256());
    if (FILE* f = std::fopen(caFile_.c_str(), "w")) {
        PEM_write_X509(f, cert);
        std::fclose(f);
    }

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    // The context holds its own references to both.
    X509_free(cert);
    EVP_PKEY_free(key);
    ctx_ = ctx;

    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname reads it back below.
    addr.sin_port = 0;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0)
        throw std::runtime_error("loopback server: bind/listen");
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (pipe(wakeFds_) != 0) throw std::runtime_error("pipe");
    // Started last, because Serve uses the context, the socket and the pipe at once.
    thread_ = std::thread([this] { Serve(); });
}

// The byte in the pipe wakes a poll that has no timeout. The descriptors and the context are
// released after the join, since the thread uses them until then.
LoopbackHttpsServer::~LoopbackHttpsServer() {
    stop_ = true;
    if (write(wakeFds_[1], "x", 1) < 0) {
    }
    if (thread_.joinable()) thread_.join();
    close(listenFd_);
    close(wakeFds_[0]);
    close(wakeFds_[1]);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

// May be called while the server runs; a path given again replaces its reply for later requests.
void LoopbackHttpsServer::Route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
}

std::string LoopbackHttpsServer::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackHttpsServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackHttpsServer::Serve() {
    // A client that hangs up mid-answer (a download over its size cap) makes the write fail with
    // EPIPE on this thread instead of raising SIGPIPE in the test process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!stop_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (stop_ || (fds[1].revents & POLLIN)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // A silent client would otherwise block the only serving thread, and the destructor's join
        // with it.
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) Answer(ssl);
        SSL_shutdown(ssl);
        SSL_free(ssl);
        close(fd);
        // The error queue belongs to the thread, so a failed handshake would leave entries for the
        // next connection.
        ERR_clear_error();
    }
}

void LoopbackHttpsServer::Answer(void* handle) {
    SSL* ssl = static_cast<SSL*>(handle);
    std::string request;
    char buf[4096];
    // The blank line may be split between two reads, so the whole text is searched each time.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t sp1 = request.find(' ');
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
    const size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return;
    const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
    Reply reply;
    {
        // The request is logged before any delay and even when it gets a 404. The reply is copied,
        // so neither the wait nor the sending holds the lock.
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        auto it = routes_.find(path);
        if (it != routes_.end()) reply = it->second;
        else reply = Reply{404, "not found", "text/plain", {}};
    }
    // Sleeps in short steps so that a stop cuts the delay; 25 ms becomes three steps.
    for (int waited = 0; waited < reply.delayMs && !stop_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
    head += "Connection: close\r\n\r\n";
    std::string all = head + reply.body;
    size_t sent = 0;
    while (sent < all.size()) {
        // SSL_write takes an int length, so large answers go in pieces: 150000 bytes as 65536,
        // 65536 and 18928.
        const int n = SSL_write(ssl, all.data() + sent, static_cast<int>(std::min<size_t>(all.size() - sent, 1 << 16)));
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}
