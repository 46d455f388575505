// Traces of every level driven by its route (level_routes.json), one test a level or
// endless template: each frame's game state, the car's exact pose, a digest of every
// active object's world pose, the run-trace lines, and the skid-mark mesh at each
// stage's end (whose strips must never fold over themselves). Each trace starts from
// nothing (a fresh world and save, through the tutorial's start) and its digest must
// be the one pinned in route_digests.json beside the routes, so a change to the driving
// or the physics names the levels it changes. Re-pin on purpose with
// DRIFTLINE_PIN_ROUTE_DIGESTS=1; with DRIFTLINE_ROUTE_TRACE_DIR set the traces are
// also written there (one file a level), to be compared with a plain diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        // The xor comes before the multiply, and the unsigned product wraps modulo 2^64, so the
        // result depends on the order of the bytes as well as on their values. Successive Add
        // calls continue the same hash.
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void AddAll(const std::vector<T>& v) {
        // An empty vector leaves the hash as it was, and its data(), which may be null, is not
        // touched. The elements are hashed as raw memory, so T must be a plain value type without
        // pointers or padding, or equal meshes could give different digests.
        if (!v.empty()) Add(v.data(), v.size() * sizeof(T));
    }
    std::string Hex() const {
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }
};

// Hexadecimal floating point loses nothing: 1.0f prints as 0x1p+0, and two floats one bit apart
// print differently, where a rounded decimal could hide the change. Widening to double is exact.
std::string Bits(float v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

const json& Routes() {
    // Parsed once per process. gtest asks for the names before a fixture exists, so a missing or
    // malformed file becomes a discarded value instead of an exception, and the test body reports
    // it.
    static const json routes = [] {
        std::ifstream in(CONTENT_ROUTES_FILE);
        return json::parse(in, nullptr, false);
    }();
    return routes;
}

std::vector<std::string> TraceNames() {
    // This entry does not depend on the routes file, so with an unreadable file one test still
    // runs and fails on its first assertion instead of the suite being empty.
    std::vector<std::string> out{"tutorial-start"};
    if (!Routes().is_discarded())
        for (auto& [name, stages] : Routes().items()) out.push_back(name);
    return out;
}

// The pinned digests, read and (when pinning) written under a lock: ctest runs the
// levels side by side.
class PinnedDigests {
public:
    PinnedDigests() : fd_(::open(CONTENT_ROUTE_DIGESTS_FILE, O_RDWR | O_CREAT, 0644)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
        std::ifstream in(CONTENT_ROUTE_DIGESTS_FILE);
        digests_ = json::parse(in, nullptr, false);
        // O_CREAT leaves an empty file on the first run, which parses as discarded. Get and Pin
        // both need an object, since value() throws on other JSON types.
        if (!digests_.is_object()) digests_ = json::object();
    }
    ~PinnedDigests() {
        if (fd_ >= 0) ::close(fd_);  // drops the lock
    }
    // A level that has no pin yet yields an empty string, which cannot equal a 16-digit digest, so
    // its test fails until it is pinned.
    std::string Get(const std::string& name) const { return digests_.value(name, std::string()); }
    void Pin(const std::string& name, const std::string& digest) {
        digests_[name] = digest;
        const std::string tmp = std::string(CONTENT_ROUTE_DIGESTS_FILE) + ".tmp";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the rename. dump(0) puts each key on its own line, and the keys are
        // sorted, so pinning one level again changes one line of the file.
        std::ofstream(tmp) << digests_.dump(0) << "\n";
        std::filesystem::rename(tmp, CONTENT_ROUTE_DIGESTS_FILE);
    }

private:
    int fd_;
    json digests_;
};

// The trace sink, Frame and EndOfStage all append to out_, so the text follows the order of
// events. StartFresh has to run before Record, because it sets game_ and installs the sink.
class RouteTraceTest : public ContentFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // A fresh game from nothing (no save file, fresh services) up to the tutorial's
    // first drive; the trace of that start.
    std::string StartFresh() {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        NewWorld();
        // Installed before the scene loads, so that run-trace lines written during loading are
        // part of the start's trace.
        dl::Trace::SetSink([this](const nlohmann::ordered_json& line) { out_ += line.dump() + "\n"; });
        world->LoadScene(1);
        // GameData::data may still be null in the first frames. The limit of 300 frames keeps a
        // start that hangs from looping forever.
        for (int i = 0; i < 300 && !(GameData::data && GameData::data->gameState == GameState::Playing); ++i) Frame();
        game_ = GameData::data;
        return std::move(out_);
    }

    // The trace of one named level or endless template driven by its routes.
    std::string Record(const std::string& name) {
        // StartFresh moved from this string, which leaves its content unspecified. The start is
        // pinned under its own name and stays out of the level traces.
        out_.clear();
        const json& stages = Routes()[name];
        if (name.rfind("endless/", 0) != 0) {
            const int level = LevelIndex(name);
            // The car follows from the level alone, so the trace is repeatable; level 2 asks for
            // car 17 before the modulo. Both builds pick the same cars as the button and crash
            // passes of NamedLevelPlaythrough.
            Build(level, (level * 7 + 3) % GameData::NumberOfCars);
            for (size_t k = 0; k < stages.size(); ++k) {
                Drive(stages[k]["win"]);
                EndOfStage();
                if (k + 1 < stages.size()) NextStage();
            }
            Build(level, (level * 5 + 12) % GameData::NumberOfCars);
            for (size_t k = 0; k < stages.size(); ++k) {
                // The marks are read before the restart, so the SKID line describes what the crash
                // left. The stage must then be won before NextStage can move on.
                Drive(stages[k]["crash"]);
                EndOfStage();
                game_->RestartTheStage();
                Drive(stages[k]["win"]);
                EndOfStage();
                if (k + 1 < stages.size()) NextStage();
            }
            return std::move(out_);
        }
        const int templates = static_cast<int>(game_->endlessLevelTemplates.size());
        int t = 0;
        while (t < templates && game_->endlessLevelTemplates[t].name != name) ++t;
        if (t == templates) {
            // The empty trace returned here also stops the caller at its check for an empty trace.
            ADD_FAILURE() << name << " is none of the game's endless templates";
            return {};
        }
        std::map<std::string, std::vector<json>> variants;
        for (const json& v : stages) variants[v["stage"].get<std::string>()].push_back(v);
        // The longest list sets the number of laps and shorter ones wrap around: with lists of 2
        // and 3 variants, j = 2 plays index 0 of the first and index 2 of the second.
        size_t most = 0;
        for (auto& [tag, list] : variants) most = std::max(most, list.size());
        for (size_t j = 0; j < most; ++j) {
            // 30 is a multiple of 1, 2 and 3, so lap % size equals j % size for lists of those
            // lengths: j = 2 is lap 32, and 32 % 3 = 2. A list of four would break this, as 30 % 4
            // = 2 while j is 0.
            const int lap = 30 + static_cast<int>(j);
            Build(lap * templates + t, (lap + t * 8) % GameData::NumberOfCars);
            for (int k = 1; k <= 4; ++k) {
                const std::vector<json>& list = variants["stage" + std::to_string(k)];
                // operator[] creates an empty list for a tag the routes lack; without this check
                // the modulo below would divide by zero.
                if (list.empty()) break;
                Drive(list[j % list.size()]["win"]);
                EndOfStage();
                if (k < 4) NextStage();
            }
        }
        return std::move(out_);
    }

private:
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

    // Each part is a frame count and a key, so [40, "L"] holds left for 40 frames; a key other
    // than L or R steers neither way.
    void Drive(const json& script) {
        for (const json& part : script) {
            const int frames = part[0].get<int>();
            const std::string key = part[1].get<std::string>();
            for (int f = 0; f < frames; ++f) {
                game_->isPressingLeft = key == "L";
                game_->isPressingRight = key == "R";
                Frame();
                // Checked after Frame, so the deciding frame is in the trace. After a build the
                // state is ReadyToPlay, so the first step must already reach Playing or the drive
                // ends after one frame.
                if (game_->gameState != GameState::Playing) break;
            }
            if (game_->gameState != GameState::Playing) break;
        }
        game_->isPressingLeft = game_->isPressingRight = false;
    }

    void Frame() {
        Step();
        std::string line = "F " + std::to_string(world->FrameCount());
        if (GameData* g = GameData::data) {
            line += " s" + std::to_string(static_cast<int>(g->gameState)) + " c" +
                    std::to_string(g->collectedCoinsInStage) + " h" + Bits(g->carHealth);
            // Without a car the pose is left out and the line goes straight on to the object
            // count.
            if (dl::SceneObject* car = g->currentCar.Get()) {
                const dl::Vec3 p = car->transform.Position();
                const dl::Quat q = car->transform.Rotation();
                line += " p" + Bits(p.x) + "," + Bits(p.y) + "," + Bits(p.z) + " q" + Bits(q.x) + "," + Bits(q.y) +
                        "," + Bits(q.z) + "," + Bits(q.w);
            }
        }
        // Objects are hashed in the world's own order, so a reordering changes the digest even
        // when no pose does.
        Digest poses;
        int active = 0;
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
        // The mark index and vertex count stand in clear text, so a diff tells a different number
        // of marks from marks that only moved.
        out_ += "SKID " + std::to_string(skid->markIndex) + " " + std::to_string(m.VertexCount()) + " " + d.Hex() + "\n";
        // Kept out of the trace, so folds fail the test through their own check and do not alter
        // the digest.
        folds_ += skidtest::Folds(*skid);
    }

    int LevelIndex(const std::string& name) const {
        const auto& names = game_->levelNames;
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    std::string out_;

public:
    GameData* game_ = nullptr;
    std::string folds_;  // skid strips that fold over themselves, at any stage's end
};

TEST_P(RouteTraceTest, TracesAsPinned) {
    ASSERT_FALSE(Routes().is_discarded()) << CONTENT_ROUTES_FILE;
    const std::string name = GetParam();
    std::string trace = StartFresh();
    ASSERT_NE(game_, nullptr) << "the game did not start";
    if (name != "tutorial-start") trace = Record(name);
    ASSERT_FALSE(trace.empty()) << name << ": the routes did not play";
    EXPECT_EQ(folds_, "") << "skid marks that fold";
    EXPECT_EQ(TakeErrors(), "");
    // Written before the comparison, so a level that fails still leaves its trace to diff. The
    // slash is replaced to keep the files in one directory: endless/x becomes endless_x.trace.
    if (const char* dir = std::getenv("DRIFTLINE_ROUTE_TRACE_DIR")) {
        std::filesystem::create_directories(dir);
        std::string file = name;
        std::replace(file.begin(), file.end(), '/', '_');
        std::ofstream(std::filesystem::path(dir) / (file + ".trace")) << trace;
    }
    Digest d;
    d.Add(trace.data(), trace.size());
    PinnedDigests pinned;
    // Exactly "1" pins; any other value compares as usual. A pinning run returns without
    // comparing.
    if (const char* pin = std::getenv("DRIFTLINE_PIN_ROUTE_DIGESTS"); pin && std::string(pin) == "1") {
        pinned.Pin(name, d.Hex());
        return;
    }
    EXPECT_EQ(d.Hex(), pinned.Get(name))
        << name << ": driven by its routes, it no longer plays as pinned in " << CONTENT_ROUTE_DIGESTS_FILE
        << ". If the change to the driving is meant, pin it again (DRIFTLINE_PIN_ROUTE_DIGESTS=1); to see what "
           "changed, record the traces before and after with DRIFTLINE_ROUTE_TRACE_DIR and diff them.";
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteTraceTest, ::testing::ValuesIn(TraceNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             // gtest accepts only letters, digits and underscores here, so
                             // tutorial-start becomes tutorial_start. Names must still differ
                             // after the replacement. The cast matters because isalnum is
                             // undefined for negative values.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
}  // namespace contenttest
