// kill_drill DRIFTLINE [--kills N] [--seed S] [--folder DIR]
// Kills the game and `driftline save set` with SIGKILL at random moments, most
// of them while they save, until N kills have landed. Before a run of the game it
// damages the save file on purpose (cut short, a value of the wrong type, or a
// car cost the game rewrites while it loads), so its recovery is killed too.
// After each run it loads the folder as the next start would and counts a loss
// when "coins" is neither the newest completed save's nor the one before (nor
// the value being saved when the kill landed), and a good file that does not
// match its checksum (it would read as damaged). Prints the figures at the end;
// exit status 1 when anything was lost, misread or left behind after a restart.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/kill-drill/DrillFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using Coins = std::optional<int>;

struct Run {
    bool killed = false;  // the kill landed while it ran
    bool ok = false;      // it finished with status 0
    double ms = 0;
};

// Starts the program, kills it after `delayUs` unless it is done by then.
Run RunAndKill(const std::vector<std::string>& args, long delayUs) {
    auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Run run;
    if (delayUs >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::string Text(const Coins& c) { return c ? std::to_string(*c) : std::string("none"); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kill_drill DRIFTLINE [--kills N] [--seed S] [--folder DIR]\n");
        return 2;
    }
    const std::string game = std::filesystem::absolute(argv[1]).string();
    int wanted = 1000;
    unsigned seed = 1;
    std::string folder;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--kills") wanted = std::atoi(argv[i + 1]);
        else if (option == "--seed") seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
        else if (option == "--folder") folder = argv[i + 1];
        else return std::fprintf(stderr, "kill_drill: unknown option %s\n", option.c_str()), 2;
    }
    if (folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "dl-kill-drill-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return std::perror("mkdtemp"), 1;
        folder = pattern;
    }
    drill::DrillFolder dir(folder);
    std::mt19937 random(seed);
    auto setArgs = [&](int coins) {
        return std::vector<std::string>{game, "save", "set", dir.SavePath(), "--int", "coins=" + std::to_string(coins),
                                        "--int", "drill=" + std::to_string(coins)};
    };
    const std::vector<std::string> gameArgs = {game, "--headless", "--frames", "30", "--data-dir", folder};

    // How long each program runs when left alone: kills are spread over that.
    std::vector<double> setTimes, gameTimes;
    int value = 0;
    for (int i = 0; i < 15; ++i) setTimes.push_back(RunAndKill(setArgs(++value), -1).ms);
    for (int i = 0; i < 15; ++i) gameTimes.push_back(RunAndKill(gameArgs, -1).ms);
    const double setMs = Median(setTimes), gameMs = Median(gameTimes);
    std::string outcome;
    std::vector<Coins> completed = {dir.LoadCoins(outcome)};

    int kills = 0, runs = 0, finished = 0, losses = 0, gameKills = 0, restores = 0, repairs = 0;
    int killsMidRestore = 0, killsLeavingTemp = 0, mostTemp = 0, tempAfterRestart = 0, keptAside = 0;
    int goodReadAsDamaged = 0;
    while (kills < wanted) {
        ++runs;
        Coins underWay;
        Run run;
        const int kind = int(random() % 8);
        if (kind < 4) {  // the save tool
            underWay = ++value;
            std::uniform_real_distribution<double> at(0.0, 1.2 * setMs * 1000);
            run = RunAndKill(setArgs(*underWay), long(at(random)));
        } else {  // the game, after damage that makes it save while it loads
            if (kind == 4 || kind == 5) {
                dir.ZeroTheCarCost();
            } else if (kind == 6) {
                // The backup may hold the save before the newest: a rollback by one is allowed.
                dir.CutShort(unsigned(random()));
            } else {
                dir.BreakTheCarsValue();
            }
            std::uniform_real_distribution<double> at(0.0, 1.2 * gameMs * 1000);
            run = RunAndKill(gameArgs, long(at(random)));
            if (run.killed) ++gameKills;
        }
        if (run.killed) ++kills;
        if (run.ok) ++finished;
        if (run.ok && underWay) {
            completed.push_back(underWay);
            underWay.reset();
        }

        drill::Leftovers left = dir.Count();
        if (run.killed && left.temporary > 0) ++killsLeavingTemp;
        // Killed after moving a damaged file aside, before writing it again.
        if (run.killed && !dir.SaveFileExists()) ++killsMidRestore;
        mostTemp = std::max(mostTemp, left.temporary);
        if (int misread = dir.GoodFilesReadAsDamaged(); misread > 0) {
            goodReadAsDamaged += misread;
            std::printf("MISREAD in run %d (%s, %s): %d good file(s) do not match their checksum\n", runs,
                        kind < 4 ? "save set" : "game", run.killed ? "killed" : "not killed", misread);
        }
        const Coins loaded = dir.LoadCoins(outcome);
        if (outcome == "restored from the backup") ++restores;
        if (outcome == "repaired") ++repairs;
        drill::Leftovers after = dir.Count();
        tempAfterRestart += after.temporary;
        keptAside += after.keptAside;
        dir.RemoveKeptAside();

        const std::size_t n = completed.size();
        const bool newest = loaded == completed[n - 1], before = n >= 2 && loaded == completed[n - 2];
        const bool inFlight = underWay && loaded == underWay;
        if (!newest && !before && !inFlight) {
            ++losses;
            std::printf("LOSS in run %d (%s, %s): loaded %s (%s); newest completed %s, the one before %s\n", runs,
                        kind < 4 ? "save set" : "game", run.killed ? "killed" : "not killed", Text(loaded).c_str(),
                        outcome.c_str(), Text(completed[n - 1]).c_str(), n >= 2 ? Text(completed[n - 2]).c_str() : "-");
        }
        // What loaded is now what is on disk: the history follows it.
        if (inFlight && !newest) completed.push_back(loaded);
        else if (before && !newest) completed.pop_back();
        else if (!newest && !before) completed.push_back(loaded);
        if (runs % 200 == 0) std::fprintf(stderr, "%d runs, %d kills, %d losses\n", runs, kills, losses);
    }

    std::printf("kill drill in %s\n", folder.c_str());
    std::printf("  runs %d: %d killed (%d of them the game), %d finished\n", runs, kills, gameKills, finished);
    std::printf("  median run when left alone: save set %.1f ms, game %.1f ms\n", setMs, gameMs);
    std::printf("  losses: %d\n", losses);
    std::printf("  good files that would read as damaged: %d\n", goodReadAsDamaged);
    std::printf("  kills that left a temporary file: %d (at most %d at once); left after a restart: %d\n",
                killsLeavingTemp, mostTemp, tempAfterRestart);
    std::printf("  kills that left no data.dat (in the middle of a restore): %d\n", killsMidRestore);
    std::printf("  restarts that restored from the backup: %d, repaired a value: %d; files kept aside: %d\n", restores,
                repairs, keptAside);
    std::filesystem::remove_all(folder);
    return losses == 0 && tempAfterRestart == 0 && goodReadAsDamaged == 0 ? 0 : 1;
}
