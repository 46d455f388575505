# The garage in a window (software GL under Xvfb or SDL's offscreen driver): one car
# picture, showing the garage with all its pictures, and a garage frame.
driftline_bench(garage SOURCES garage_bench.cpp LIBS dl_app dl_engine_render_gl)
