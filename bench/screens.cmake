# The screens' per-frame work: the HUD during play and the level-success screen.
driftline_bench(screens SOURCES screens_bench.cpp LIBS dl_app dl_game_ui)
