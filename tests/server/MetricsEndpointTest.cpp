// The operators' endpoints: which addresses they take, what each request is answered, and the
// histogram's buckets as Prometheus reads them (cumulative, +Inf equal to the count).
#include "server/MetricsEndpoint.h"
#include "server/ServerMetrics.h"
#include <gtest/gtest.h>

namespace {
TEST(MetricsEndpoint, TakesAnIpv4AddressAndPortOnly) {
    // The host and port of a refused row are fillers: they are compared only when ok is true.
    // 65536 is one past the largest uint16_t, so that row catches a port that would wrap to 0.
    struct Case { const char* text; bool ok; const char* host; uint16_t port; } cases[] = {
        {"127.0.0.1:9100", true, "127.0.0.1", 9100},
        {"0.0.0.0:0", true, "0.0.0.0", 0},
        {"127.0.0.1", false, "", 0},
        {":9100", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:91x", false, "", 0},
        {"localhost:9100", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        uint16_t port = 1;
        EXPECT_EQ(MetricsEndpoint::SplitAddress(c.text, host, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
    EXPECT_FALSE(MetricsEndpoint("nowhere").ok());
}

TEST(MetricsEndpoint, AnswersWhatWasPublished) {
    // Port 0 lets the system pick a free port, so a port already in use can't fail the test;
    // port() must then tell the one picked.
    MetricsEndpoint endpoint("127.0.0.1:0");
    ASSERT_TRUE(endpoint.ok()) << endpoint.error();
    EXPECT_NE(endpoint.port(), 0);
    // The text becomes the body of /metrics, and the flag decides /healthz: 200 while true, 503
    // after the Publish with false below.
    endpoint.Publish("gleamio_rooms 2\n", true);
    struct Case { const char* url; const char* method; unsigned status; const char* body; } cases[] = {
        {"/metrics", "GET", 200, "gleamio_rooms 2\n"},
        {"/healthz", "GET", 200, "ok\n"},
        {"/healthz", "HEAD", 200, "ok\n"},
        {"/metrics", "POST", 405, nullptr},
        {"/", "GET", 404, nullptr},
        {"/metrics/../healthz", "GET", 404, nullptr},
    };
    for (const Case& c : cases) {
        const MetricsEndpoint::Page page = endpoint.Answer(c.url, c.method);
        EXPECT_EQ(page.status, c.status) << c.url << ' ' << c.method;
        // A null body marks rows where only the status matters.
        if (c.body) {
            EXPECT_EQ(page.body, c.body) << c.url;
        }
    }
    endpoint.Publish("", false);
    EXPECT_EQ(endpoint.Answer("/healthz", "GET").status, 503u);
}

TEST(ServerMetrics, TheTickHistogramIsCumulative) {
    ServerMetrics m;
    // Each bucket counts every tick up to its bound: 0.0001 gives 1 at 0.0005, 0.0009 makes 2 at
    // 0.001, both 0.003 make 4 at 0.004, and 0.02 makes 5 at 0.033. The 1.0 is over 0.25, so only
    // +Inf reaches 6.
    for (double s : {0.0001, 0.0009, 0.003, 0.003, 0.02, 1.0}) m.ObserveTick(s);
    // The quotes in the name must come out escaped in the label, or they would end it early.
    m.rooms.push_back({"a \"b\"", "FFA", 1, 19, 20, 3});
    const std::string text = m.Text();
    // The newline closing each expected line keeps a count of 1 from matching 10 or 19.
    for (const char* line : {"gleamio_tick_seconds_bucket{le=\"0.0005\"} 1\n", "gleamio_tick_seconds_bucket{le=\"0.001\"} 2\n",
                             "gleamio_tick_seconds_bucket{le=\"0.004\"} 4\n", "gleamio_tick_seconds_bucket{le=\"0.033\"} 5\n",
                             "gleamio_tick_seconds_bucket{le=\"0.25\"} 5\n", "gleamio_tick_seconds_bucket{le=\"+Inf\"} 6\n",
                             "gleamio_tick_seconds_count 6\n", "gleamio_bots{room=\"a \\\"b\\\"\",mode=\"FFA\"} 19\n",
                             "gleamio_rooms 1\n", "gleamio_bots_total 19\n", "# TYPE gleamio_tick_seconds histogram\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
}
}  // namespace
