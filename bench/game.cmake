driftline_bench(game SOURCES game_bench.cpp LIBS dl_app)
