driftline_bench(game SOURCES game_bench.cpp BareBullet.cpp LIBS dl_app)
