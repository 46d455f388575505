// Traces of every level driven by its route (level_routes.json): each frame's game
// state, the car's exact pose, a digest of every active object's world pose, the
// run-trace lines, and the skid-mark mesh at each stage's end (whose strips must
// never fold over themselves). Two runs in fresh
// worlds must give the same bytes; with DRIFTLINE_ROUTE_TRACE_DIR set the traces
// are also written there (one file a level), so that engine changes can be
// checked against traces recorded before them with a plain diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"
#include "game/effects/SkidMarks.h"
#include "tests/content/ContentFixture.h"
#include "tests/game/effects/SkidGeometry.h"

namespace contenttest {
namespace {

using nlohmann::json;

// FNV-1a over raw bytes: any change of any bit shows.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    // Hashing goes on from the current h, so several calls give the same result as one call on
    // their bytes joined together. The order of the calls therefore counts.
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void AddAll(const std::vector<T>& v) {
        // data() of an empty vector may be null, so an empty one is skipped and leaves h as it
        // was. The elements are hashed as they lie in memory, so T must hold plain values without
        // padding or pointers for two runs to agree.
        if (!v.empty()) Add(v.data(), v.size() * sizeof(T));
    }
    std::string Hex() const {
        // Sixteen hex digits and the terminator take 17 of the 20 bytes; %016llx keeps leading
        // zeros, so each digest has the same width.
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }
};

// Writes a float as a hexadecimal fraction, which loses nothing: 0.5 becomes a form of 0x1p-1. A
// change in the last bit, or between 0 and -0, thus shows in the diff, where rounded decimals
// could hide it.
std::string Bits(float v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

// The trace sink, Frame and EndOfStage append to out_, which RecordAll cuts into one text per
// level. Build, NextStage, Drive and LevelIndex use game_ unchecked, so they may run only after
// RecordAll has found GameData.
class RouteTraceTest : public ContentFixture {
protected:
    using Traces = std::map<std::string, std::string>;

    // Plays the start of the game, then the named levels, then the endless templates, all in one
    // world, so what one level leaves behind can reach the traces after it. Returns an empty map
    // if GameData never appears, which the test's size check reports.
    Traces RecordAll() {
        Traces traces;
        // Each recording starts from nothing: no save file, fresh services.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        dl::Services::Reset();
        dl::Trace::SetClock(0, 0);
        // The world is made last, on the emptied folder, the reset services and the zeroed clock,
        // so that nothing of an earlier recording reaches it.
        NewWorld();
        // Run-trace lines land in out_ as they are emitted, ahead of the F line of the frame whose
        // Step caused them. ordered_json keeps the keys in insertion order.
        dl::Trace::SetSink([this](const nlohmann::ordered_json& line) { out_ += line.dump() + "\n"; });
        world->LoadScene(1);
        // Waits at most 300 frames for play to begin. Frame is used instead of a bare Step so that
        // the startup is traced too.
        for (int i = 0; i < 300 && !(GameData::data && GameData::data->gameState == GameState::Playing); ++i) Frame();
        game_ = GameData::data;
        if (!game_) return traces;
        traces["tutorial-start"] = std::move(out_);
        // A moved-from string has an unspecified value; clear() makes sure that the next trace
        // starts empty.
        out_.clear();

        std::ifstream in(CONTENT_ROUTES_FILE);
        const json routes = json::parse(in, nullptr, false);
        // The JSON object iterates in key order, so the levels are played in the same order on
        // each recording.
        for (auto& [name, stages] : routes.items()) {
            if (name.rfind("endless/", 0) == 0) continue;
            const int level = LevelIndex(name);
            // The car follows from the level alone, so both recordings drive the same one. With 24
            // cars, level 3 gets (21 + 3) % 24 = 0 here and (15 + 12) % 24 = 3 in the crash pass
            // below.
            Build(level, (level * 7 + 3) % GameData::NumberOfCars);
            for (size_t k = 0; k < stages.size(); ++k) {
                Drive(stages[k]["win"]);
                EndOfStage();
                if (k + 1 < stages.size()) NextStage();
            }
            // The second pass crashes first, then restarts and wins the same stage, so the trace
            // also covers the wreck, its skid marks and the state a restart leaves. NextStage
            // follows the win, not the crash.
            Build(level, (level * 5 + 12) % GameData::NumberOfCars);
            for (size_t k = 0; k < stages.size(); ++k) {
                Drive(stages[k]["crash"]);
                EndOfStage();
                game_->RestartTheStage();
                Drive(stages[k]["win"]);
                EndOfStage();
                if (k + 1 < stages.size()) NextStage();
            }
            traces[name] = std::move(out_);
            out_.clear();
        }
        const int templates = static_cast<int>(game_->endlessLevelTemplates.size());
        for (int t = 0; t < templates; ++t) {
            const std::string name = game_->endlessLevelTemplates[t].name;
            if (!routes.contains(name)) continue;
            std::map<std::string, std::vector<json>> variants;
            for (const json& v : routes[name]) variants[v["stage"].get<std::string>()].push_back(v);
            size_t most = 0;
            for (auto& [tag, list] : variants) most = std::max(most, list.size());
            // Runs as many laps as the longest list has variants; shorter lists wrap around. With
            // lists of two and three, the shorter one plays 0, 1, 0.
            for (size_t j = 0; j < most; ++j) {
                // PlaythroughTest expects a lap to play variant lap % size, while the script below
                // is picked by j % size. The two agree because 30 is a multiple of 1, 2 and 3:
                // with three variants, j = 2 is lap 32, and 32 % 3 = 2. Another base must keep
                // this.
                const int lap = 30 + static_cast<int>(j);
                Build(lap * templates + t, (lap + t * 8) % GameData::NumberOfCars);
                for (int k = 1; k <= 4; ++k) {
                    const std::vector<json>& list = variants["stage" + std::to_string(k)];
                    // operator[] makes an empty list for a tag without routes. Leaving here avoids
                    // the modulo by zero below and ends this lap.
                    if (list.empty()) break;
                    Drive(list[j % list.size()]["win"]);
                    EndOfStage();
                    if (k < 4) NextStage();
                }
            }
            traces[name] = std::move(out_);
            out_.clear();
        }
        // The sink holds a pointer to this fixture, so it must be removed before the fixture goes
        // away.
        dl::Trace::SetSink({});
        return traces;
    }

private:
    // CreateTheLevel takes no arguments, so the level and the car have to be set before it is
    // called.
    void Build(int level, int car) {
        game_->currentLevel = level;
        game_->currentCarIndex = car;
        game_->CreateTheLevel();
        game_->ChangeGameState(GameState::ReadyToPlay);
    }

    void NextStage() {
        game_->SetNextStage();
        game_->ChangeGameState(GameState::ReadyToPlay);
    }

    // Each part is a pair of frame count and key: [40, "L"] holds left for 40 frames, and a key
    // other than L or R holds neither. The rest of the script is dropped after the first frame
    // that does not end in Playing, so a stage must be in play by the end of its first frame.
    void Drive(const json& script) {
        for (const json& part : script) {
            const int frames = part[0].get<int>();
            const std::string key = part[1].get<std::string>();
            for (int f = 0; f < frames; ++f) {
                game_->isPressingLeft = key == "L";
                game_->isPressingRight = key == "R";
                Frame();
                if (game_->gameState != GameState::Playing) break;
            }
            if (game_->gameState != GameState::Playing) break;
        }
        game_->isPressingLeft = game_->isPressingRight = false;
    }

    // Steps once and appends the frame's state as it stands after the step. The pose fields are
    // left out while there is no car, and the state fields while there is no GameData.
    void Frame() {
        Step();
        std::string line = "F " + std::to_string(world->FrameCount());
        if (GameData* g = GameData::data) {
            line += " s" + std::to_string(static_cast<int>(g->gameState)) + " c" +
                    std::to_string(g->collectedCoinsInStage) + " h" + Bits(g->carHealth);
            if (dl::SceneObject* car = g->currentCar.Get()) {
                const dl::Vec3 p = car->transform.Position();
                const dl::Quat q = car->transform.Rotation();
                line += " p" + Bits(p.x) + "," + Bits(p.y) + "," + Bits(p.z) + " q" + Bits(q.x) + "," + Bits(q.y) +
                        "," + Bits(q.z) + "," + Bits(q.w);
            }
        }
        Digest poses;
        int active = 0;
        // The digest depends on the order of Objects() as well as on the poses, so a changed
        // object order shows even when nothing moved. Inactive objects and those awaiting
        // destruction are left out of both the count and the digest.
        for (dl::SceneObject* o : world->Objects()) {
            if (!o->ActiveInHierarchy() || o->DestroyPending()) continue;
            ++active;
            const dl::Vec3 p = o->transform.Position();
            const dl::Quat q = o->transform.Rotation();
            const dl::Vec3 s = o->transform.LossyScale();
            poses.Add(&p, sizeof p);
            poses.Add(&q, sizeof q);
            poses.Add(&s, sizeof s);
        }
        out_ += line + " n" + std::to_string(active) + " o" + poses.Hex() + "\n";
    }

    // Adds one SKID line with the mark index, the vertex count and a digest of the mesh arrays;
    // without a skid mesh it adds nothing. Folds are collected in folds_, which is not cleared
    // between stages or recordings.
    void EndOfStage() {
        SkidMarks* skid = SkidMarks::Instance;
        if (!skid || !skid->marksMesh) return;
        const dl::Mesh& m = *skid->marksMesh;
        Digest d;
        d.AddAll(m.Vertices());
        d.AddAll(m.Normals());
        d.AddAll(m.Tangents());
        d.AddAll(m.Colors());
        d.AddAll(m.Uvs());
        d.AddAll(m.Triangles());
        out_ += "SKID " + std::to_string(skid->markIndex) + " " + std::to_string(m.VertexCount()) + " " + d.Hex() + "\n";
        folds_ += skidtest::Folds(*skid);
    }

    // Returns levelNames.size() for an unknown name, so the result is a valid index only when it
    // is smaller than that.
    int LevelIndex(const std::string& name) const {
        const auto& names = game_->levelNames;
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    GameData* game_ = nullptr;
    std::string out_;

public:
    std::string folds_;  // skid strips that fold over themselves, at any stage's end
};

TEST_F(RouteTraceTest, EveryRouteTracesTheSameTwice) {
    const Traces first = RecordAll();
    ASSERT_GE(first.size(), 7u) << "the routes did not play";
    EXPECT_EQ(folds_, "") << "skid marks that fold";
    EXPECT_EQ(TakeErrors(), "");
    // The files are written before the second recording, so they are there to compare even when
    // the two runs differ.
    if (const char* dir = std::getenv("DRIFTLINE_ROUTE_TRACE_DIR")) {
        std::filesystem::create_directories(dir);
        for (auto& [name, text] : first) {
            std::string file = name;
            // A name such as endless/X becomes endless_X.trace, which keeps all traces in one
            // folder.
            std::replace(file.begin(), file.end(), '/', '_');
            std::ofstream(std::filesystem::path(dir) / (file + ".trace")) << text;
        }
    }
    const Traces second = RecordAll();
    ASSERT_EQ(second.size(), first.size());
    for (auto& [name, text] : first) {
        const std::string& again = second.at(name);
        if (text == again) continue;
        // The four-iterator form stops at the end of the shorter text, so a trace that merely
        // breaks off early is handled too.
        const auto diff = std::mismatch(text.begin(), text.end(), again.begin(), again.end());
        const std::size_t at = static_cast<std::size_t>(diff.first - text.begin());
        const std::size_t lineStart = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        // A failure here does not end the test, so each trace that differs is reported, by the
        // line where it first does.
        ADD_FAILURE() << name << " differs on its second run at:\n"
                      << text.substr(lineStart, text.find('\n', at) - lineStart);
    }
}

}  // namespace
}  // namespace contenttest
