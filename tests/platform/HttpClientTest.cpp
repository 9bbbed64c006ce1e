/*
 * Drives HttpClient against a loopback HTTPS server, and AddressOpener against a recording handler
 * in place of a real browser. The fixture owns the server and makes its CA file the client's
 * setting for the length of a test, so both blocking fetches and queued downloads can reach it.
 * The name lookup test runs in a forked child, which alters only its own mounts and reports back
 * through its exit code. The opener tests work on state shared by the whole process, so they put
 * the handler, the record of opened addresses and the own folder back before they end.
 */
#include "platform/AddressOpener.h"
#include "platform/HttpClient.h"
#include "support/LoopbackHttpsServer.h"
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

HttpRequest Url(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

class HttpClientTest : public ::testing::Test {
protected:
    // Get takes no CA argument, so the queued downloads rely on this process-wide setting; Fetch
    // below passes the file itself.
    void SetUp() override { HttpClient::SetCaFile(server.CaFile()); }
    void TearDown() override { HttpClient::SetCaFile(""); }
    // The 5 s limit turns a stuck server into a failed answer instead of a hung test.
    HttpResponse Fetch(const std::string& path, size_t maxBytes = 1 << 20) {
        HttpRequest r;
        r.url = server.BaseUrl() + path;
        r.maxBytes = maxBytes;
        r.timeoutMs = 5000;
        return HttpClient::Fetch(r, server.CaFile());
    }
    LoopbackHttpsServer server;
};

TEST_F(HttpClientTest, AnswersKeepTheirStatusAndBody) {
    server.Route("/ok", {200, "{\"a\":1}"});
    server.Route("/fail", {500, "true"});
    const HttpResponse ok = Fetch("/ok");
    EXPECT_TRUE(ok.transportOk) << ok.error;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "{\"a\":1}");
    // An error status is still an answer: the caller decides what it means.
    const HttpResponse fail = Fetch("/fail");
    EXPECT_TRUE(fail.transportOk);
    EXPECT_EQ(fail.status, 500);
    EXPECT_EQ(fail.body, "true");
    EXPECT_EQ(Fetch("/missing").status, 404);
}

TEST_F(HttpClientTest, RefusesWhatTheGameMustNotTake) {
    // The body is 5000 bytes, so a cap of 4096 refuses it while a cap of 5000 is met exactly. A
    // refused answer must come back with an empty body, not the first 4096 bytes.
    server.Route("/big", {200, std::string(5000, 'x')});
    server.Route("/to-file", {302, "", "text/plain", {{"Location", "file:///etc/passwd"}}});
    server.Route("/to-http", {302, "", "text/plain", {{"Location", "http://127.0.0.1:1/"}}});
    server.Route("/to-ok", {302, "", "text/plain", {{"Location", "/ok"}}});
    server.Route("/ok", {200, "fine"});
    const HttpResponse big = Fetch("/big", 4096);
    EXPECT_FALSE(big.transportOk);
    EXPECT_TRUE(big.body.empty());
    EXPECT_NE(big.error.find("larger than 4096"), std::string::npos) << big.error;
    EXPECT_TRUE(Fetch("/big", 5000).transportOk);  // exactly the cap fits
    EXPECT_FALSE(Fetch("/to-file").transportOk);
    EXPECT_FALSE(Fetch("/to-http").transportOk);
    const HttpResponse followed = Fetch("/to-ok");
    EXPECT_TRUE(followed.transportOk);
    EXPECT_EQ(followed.body, "fine");

    HttpRequest plain;
    plain.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/ok";
    EXPECT_FALSE(HttpClient::Fetch(plain, server.CaFile()).transportOk);
    HttpRequest file;
    file.url = "file:///etc/passwd";
    EXPECT_FALSE(HttpClient::Fetch(file, server.CaFile()).transportOk);
    // A server whose certificate nobody trusts gives no answer.
    HttpRequest untrusted;
    untrusted.url = server.BaseUrl() + "/ok";
    untrusted.timeoutMs = 5000;
    // Only the CA file of this second server is used. The request still goes to the first server,
    // so what fails is the check of its certificate, not the connection.
    LoopbackHttpsServer other;
    EXPECT_FALSE(HttpClient::Fetch(untrusted, other.CaFile()).transportOk);
}

TEST_F(HttpClientTest, AnswersArriveOnlyAtDeliverAndCancelledOnesNever) {
    server.Route("/a", {200, "A"});
    server.Route("/b", {200, "B"});
    HttpClient client;
    std::vector<std::string> got;
    client.Get(Url(server.BaseUrl() + "/a"), [&](const HttpResponse& r) { got.push_back(r.body); });
    const auto b = client.Get(Url(server.BaseUrl() + "/b"), [&](const HttpResponse& r) { got.push_back(r.body); });
    // The callback of b would push "B", so its absence from the final list shows that the cancel
    // held, even if the download had already finished.
    client.Cancel(b);
    // A callback may start the next download; Drain waits for that one too.
    client.Get(Url(server.BaseUrl() + "/a"), [&](const HttpResponse&) {
        client.Get(Url(server.BaseUrl() + "/b"), [&](const HttpResponse& r) { got.push_back("then " + r.body); });
    });
    // However fast the loopback server answers, no callback may have run yet: the test thread has
    // not asked for delivery.
    EXPECT_TRUE(got.empty());
    client.Drain();
    EXPECT_EQ(got, (std::vector<std::string>{"A", "then B"}));
    EXPECT_TRUE(client.Idle());
}

// A game that ends while a download waits on a name server that never answers ends at once:
// curl must not hold the exit until the lookup gives up (30 s here). The child process gets a
// mount namespace of its own whose resolver points at a socket of its own that reads nothing.
TEST(HttpClientExitTest, EndingDoesNotWaitForANameLookupThatHangs) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a mount namespace of its own (root)";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Making the mounts private, recursively from the root, keeps the bind mount below from
        // spreading back to the parent's namespace. Exit code 3 means the setup was not possible,
        // which the parent turns into a skip.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(3);
        const std::string conf = "/tmp/gleamio-resolv-" + std::to_string(getpid());
        std::ofstream(conf) << "nameserver 127.0.0.53\noptions timeout:30 attempts:1\n";
        if (mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) _exit(3);
        // The bind mount keeps hold of the file itself, so its name can go at once and nothing is
        // left in /tmp.
        unlink(conf.c_str());
        // The socket is bound but never read. With nothing bound there, the kernel would report
        // the port unreachable and the lookup could fail at once instead of hanging.
        const int dns = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(53);
        inet_pton(AF_INET, "127.0.0.53", &at.sin_addr);
        if (dns < 0 || bind(dns, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) _exit(3);
        {
            HttpClient client;
            HttpRequest r;
            r.url = "https://lookup-hangs.test/MyGames.json";
            // Longer than the resolver's 30 s, so the request's own timeout cannot be what ends
            // the wait.
            r.timeoutMs = 60000;
            client.Get(r, [](const HttpResponse&) {});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the lookup is under way
        }
        // The client's destructor, the step being timed, has run at the closing brace above. _exit
        // then leaves without the exit handlers the child inherited from the test program.
        _exit(0);
    }
    // Far less than the lookup's 30 s, far more than an orderly end needs.
    int status = 0;
    pid_t done = 0;
    // WNOHANG returns 0 while the child still runs, so this polls for about 10 s: 1000 rounds of
    // 10 ms.
    for (int i = 0; i < 1000 && done == 0; ++i) {
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        // Collects the killed child so that no zombie remains.
        waitpid(pid, &status, 0);
        FAIL() << "the client waited for the name lookup";
    }
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(AddressOpenerTest, OpensOnlyPlainWebAddresses) {
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://example.org/terms", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///x", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--version", false},
        {"-https://example.org", false},
        {"", false},
    };
    std::vector<std::string> handed;
    AddressOpener::SetHandler([&](const std::string& a) {
        handed.push_back(a);
        return true;
    });
    AddressOpener::ClearOpened();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(AddressOpener::Open(c.address), c.opens) << c.address;
        if (c.opens) expected.push_back(c.address);
    }
    // An accepted address arrives unchanged, capitals included, and a refused one reaches neither
    // the handler nor the record.
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(AddressOpener::Opened(), expected);
    // A handler's failure is the caller's error to handle.
    AddressOpener::SetHandler([](const std::string&) { return false; });
    EXPECT_FALSE(AddressOpener::Open("https://example.org"));
    AddressOpener::SetHandler(nullptr);
    AddressOpener::ClearOpened();
}

// The game's own pages open by file address, and no other file does: not one outside the folder,
// not through "..", not through a link that leads out, not a folder, not a missing file.
TEST(AddressOpenerTest, OpensFileAddressesOnlyInsideTheGamesOwnFolder) {
    namespace fs = std::filesystem;
    std::random_device rd;
    const fs::path tmp = fs::temp_directory_path() / ("gleamio-opener-" + std::to_string(rd()));
    // The space in the folder name forces percent-encoding. The secret lies two levels above the
    // own folder, exactly where "../../secret.txt" leads.
    const fs::path own = tmp / "share gleamio/assets", outside = tmp / "secret.txt";
    fs::create_directories(own / "legal");
    std::ofstream(own / "legal/terms.html") << "<p>terms</p>";
    std::ofstream(outside) << "secret";
    // The two links point in opposite directions, so the expected results follow where a link
    // leads, not where it lies.
    fs::create_symlink(outside, own / "legal/link.html");
    fs::create_symlink(own / "legal/terms.html", tmp / "into.html");
    const std::string terms = AddressOpener::FileAddress((own / "legal/terms.html").string());
    EXPECT_NE(terms.find("share%20gleamio"), std::string::npos) << terms;
    const struct {
        std::string address;
        bool opens;
    } cases[] = {
        {terms, true},
        {"file://localhost" + terms.substr(7), true},
        {AddressOpener::FileAddress((own / "legal/../legal/terms.html").string()), true},
        {AddressOpener::FileAddress((tmp / "into.html").string()), true},  // a link from outside to a page inside
        {AddressOpener::FileAddress(outside.string()), false},
        {AddressOpener::FileAddress((own / "../../secret.txt").string()), false},
        {AddressOpener::FileAddress((own / "legal/link.html").string()), false},
        {AddressOpener::FileAddress((own / "legal").string()), false},
        {AddressOpener::FileAddress((own / "legal/missing.html").string()), false},
        {terms + "?x=1", false},
        {"file://" + (own / "legal/terms.html").string(), false},  // a space is written %20
        {"file://legal/terms.html", false},
        {"file:///etc/passwd", false},
        {terms.substr(0, terms.size() - 4) + "%00html", false},
    };
    std::vector<std::string> handed;
    AddressOpener::SetHandler([&](const std::string& a) {
        handed.push_back(a);
        return true;
    });
    AddressOpener::SetOwnFolder(own.string());
    for (const auto& c : cases) EXPECT_EQ(AddressOpener::Open(c.address), c.opens) << c.address;
    // One for each row marked true; the refused rows never got as far as the handler.
    EXPECT_EQ(handed.size(), 4u);
    // Without an own folder no file opens.
    AddressOpener::SetOwnFolder("");
    EXPECT_FALSE(AddressOpener::Open(terms));
    // The handler refers to the local list, so it must be gone before the test returns.
    AddressOpener::SetHandler(nullptr);
    AddressOpener::ClearOpened();
    std::error_code ec;
    // The error_code form does not throw if the cleanup fails, and links are removed without
    // following them.
    fs::remove_all(tmp, ec);
}

}  // namespace
