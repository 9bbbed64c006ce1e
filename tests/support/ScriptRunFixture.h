#pragma once
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// A folder of its own for a test that runs the program on scripts of tests/scripts, and readers
// of what the run left there: its output (out.txt), its dumps and its screenshots.
class ScriptRunFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        std::random_device rd;
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        dir = std::filesystem::temp_directory_path() / ("gleamio-" + suite + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static std::string ScriptPath(const std::string& script) {
        return std::string(GLEAMIO_SOURCE_DIR) + "/tests/scripts/" + script;
    }
    std::string Output() const {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The shipped scene.json, for a test to change before WriteGameData.
    static nlohmann::json ShippedScene() {
        std::ifstream in(std::string(GLEAMIO_SOURCE_DIR) + "/data/scene.json");
        return nlohmann::json::parse(in, nullptr, true, true);
    }
    // A copy of the shipped data folder in the test's folder with `scene` as its scene.json, for
    // --game-data; returns its path.
    std::string WriteGameData(const nlohmann::json& scene) const {
        const std::filesystem::path data = dir / "data";
        std::filesystem::create_directories(data);
        for (const auto& e : std::filesystem::directory_iterator(std::string(GLEAMIO_SOURCE_DIR) + "/data"))
            if (e.is_regular_file())
                std::filesystem::copy_file(e.path(), data / e.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        std::ofstream(data / "scene.json") << scene.dump(2);
        return data.string();
    }
    nlohmann::json Load(const std::string& file) const { return nlohmann::json::parse(std::ifstream(dir / file)); }
    // The first widget of a dump that a script would name so: by its name or the end of its path.
    static const nlohmann::json* Widget(const nlohmann::json& dump, const std::string& name) {
        for (const nlohmann::json& w : dump["widgets"]) {
            const std::string p = w["path"];
            if (p == name || (p.size() > name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
                              p[p.size() - name.size() - 1] == '/'))
                return &w;
        }
        return nullptr;
    }
    void ExpectPicture(const std::filesystem::path& png) const {
        std::ifstream in(png, std::ios::binary);
        char magic[8] = {};
        in.read(magic, 8);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << png;
        EXPECT_GT(std::filesystem::exists(png) ? std::filesystem::file_size(png) : 0, 20000u) << png;
    }
};
