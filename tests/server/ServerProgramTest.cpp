// The server program as an operator runs it, on loopback only: it opens its rooms, answers
// discovery on its port and its endpoints on theirs, and drains and exits 0 on SIGTERM; a bad
// rooms file stops it with exit code 2 and the place.
#include "platform/net/DiscoveryProbe.h"
#include "platform/net/MessageCodec.h"
#include "platform/net/NetClientHost.h"
#include "support/Command.h"
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
const std::string kServer = GLEAMIO_SERVER_BINARY;

// One HTTP/1.0 GET to 127.0.0.1:port; the whole answer ("" when nothing could be read).
std::string Get(uint16_t port, const std::string& path) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return "";
    timeval limit{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (send(s, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buf[4096];
            ssize_t n;
            while ((n = recv(s, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
        }
    }
    close(s);
    return answer;
}

// The status code of an HTTP answer, or 0.
int Status(const std::string& answer) {
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
    return std::atoi(answer.c_str() + 9);
}

// The value of a metric's line ("name{labels} value"), or -1 when the text has none.
double Metric(const std::string& text, const std::string& line) {
    const size_t at = text.find("\n" + line + " ");
    if (at == std::string::npos) return -1;
    return std::stod(text.substr(at + line.size() + 2));
}

class ServerProgramTest : public ::testing::Test {
protected:
    fs::path tmp;
    pid_t pid = -1;
    void SetUp() override {
        tmp = fs::temp_directory_path() / ("gleamio-server-" + std::to_string(getpid()));
        fs::remove_all(tmp);
        fs::create_directories(tmp);
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    // The log's lines so far, read as JSON.
    std::vector<nlohmann::json> LogLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(tmp / "server.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // The first log line of `event`, waiting for it up to `seconds`; null when none came.
    nlohmann::json WaitFor(const std::string& event, double seconds = 20) const {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            for (const auto& line : LogLines())
                if (line.value("event", "") == event) return line;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return nullptr;
    }
    // Waits up to `seconds` for the program to end; its exit code, or -1.
    int WaitExit(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
};

TEST_F(ServerProgramTest, ServesRoomsMetricsAndDrainsOnSigterm) {
    const std::string log = (tmp / "server.jsonl").string();
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(kServer.c_str(), kServer.c_str(), "--port", "0", "--metrics", "127.0.0.1:0", "--log", log.c_str(), "--seed",
              "4", static_cast<char*>(nullptr));
        _exit(127);
    }
    const nlohmann::json metricsLine = WaitFor("metrics");
    const nlohmann::json serving = WaitFor("serving");
    ASSERT_FALSE(metricsLine.is_null());
    ASSERT_FALSE(serving.is_null());
    const uint16_t web = metricsLine["port"].get<uint16_t>();
    const uint16_t udp = serving["port"].get<uint16_t>();
    ASSERT_NE(web, 0);
    ASSERT_NE(udp, 0);
    EXPECT_EQ(WaitFor("starting")["seed"], 4);

    const std::string health = Get(web, "/healthz");
    EXPECT_EQ(Status(health), 200) << health;
    EXPECT_NE(health.find("\r\n\r\nok\n"), std::string::npos) << health;
    EXPECT_EQ(Status(Get(web, "/secret")), 404);

    // The rooms of data/rooms.json, every place but the person's played by bots; the frames run.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const std::string metrics = Get(web, "/metrics");
    EXPECT_NE(metrics.find("Content-Type: text/plain; version=0.0.4"), std::string::npos) << metrics.substr(0, 300);
    EXPECT_EQ(Metric(metrics, "gleamio_rooms"), 5);
    EXPECT_EQ(Metric(metrics, "gleamio_bots{room=\"ffa\",mode=\"FFA\"}"), 19);
    EXPECT_EQ(Metric(metrics, "gleamio_bots{room=\"ffa-large\",mode=\"FFA\"}"), 39);
    EXPECT_EQ(Metric(metrics, "gleamio_people_total"), 0);
    EXPECT_GT(Metric(metrics, "gleamio_cells_in_play{room=\"royale\",mode=\"BattleRoyale\"}"), 0);
    const double ticks = Metric(metrics, "gleamio_tick_seconds_count");
    EXPECT_GT(ticks, 10);
    EXPECT_EQ(Metric(metrics, "gleamio_tick_seconds_bucket{le=\"+Inf\"}"), ticks);
    EXPECT_EQ(Metric(metrics, "gleamio_draining"), 0);

    // Discovery on the game's port tells the rooms.
    DiscoveryProbe probe;
    ASSERT_TRUE(probe.ok());
    ASSERT_TRUE(probe.Ask("127.0.0.1", udp, 77));
    std::vector<RoomInfo> rooms;
    probe.Listen(Clock::now() + std::chrono::seconds(3), [&](const DiscoveryProbe::Found& f) { rooms = f.answer.rooms; });
    ASSERT_EQ(rooms.size(), 5u);
    EXPECT_EQ(rooms[4].mode, 3);  // battle royale
    EXPECT_EQ(rooms[4].mostPeople, 12);
    EXPECT_EQ(rooms[0].bots, 19);

    // A person who says hello is welcomed into the first room with a seat, in a bot's slot.
    NetClientHost client{NetClientHost::Config{}};
    ASSERT_TRUE(client.ok()) << client.error();
    ASSERT_TRUE(client.Connect("127.0.0.1", udp));
    std::optional<WelcomeMessage> welcome;
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (!welcome && Clock::now() < until)
        client.Service(Clock::now() + std::chrono::milliseconds(50), [&](const NetEvent& e) {
            if (e.type == NetEvent::Type::Connected) {
                HelloMessage hello;
                hello.nickname = "Tester";
                hello.colour = QuantizeColor(Color{0.96f, 0.26f, 0.21f, 1.f});
                BitWriter w;
                ASSERT_TRUE(MessageCodec::Encode(hello, w));
                client.Send(kReliableChannel, w.bytes());
            }
            WelcomeMessage m;
            if (e.type == NetEvent::Type::Received && MessageCodec::Decode(e.data, m)) welcome = m;
        });
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->room, 1u);
    EXPECT_FALSE(WaitFor("peer_joined").is_null());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::string seated = Get(web, "/metrics");
    EXPECT_EQ(Metric(seated, "gleamio_people{room=\"ffa\",mode=\"FFA\"}"), 1);
    EXPECT_EQ(Metric(seated, "gleamio_bots{room=\"ffa\",mode=\"FFA\"}"), 18);

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitExit(10), 0);
    EXPECT_FALSE(WaitFor("draining", 0.1).is_null());
    const auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "stopped");
    EXPECT_GT(lines.back()["frames"].get<int64_t>(), 30);
}

// A rooms file that cannot be used stops the server before any room opens, naming the place.
TEST_F(ServerProgramTest, ABadRoomsFileExitsWithThePlace) {
    std::ofstream(tmp / "rooms.json") << R"({"rooms": [{"name": "x", "mode": "Chess", "roster": 20, "mostPeople": 4}]})";
    std::string out;
    const int code = RunCommand(kServer + " --port 0 --rooms " + (tmp / "rooms.json").string() + " 2>&1", out);
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("rooms.json"), std::string::npos) << out;
    EXPECT_NE(out.find("rooms/0/mode: expected one of"), std::string::npos) << out;
    EXPECT_EQ(RunCommand(kServer + " --max-peers 0 2>&1", out), 2) << out;
}
}  // namespace
