# Frames of a level-sized scene through the window and GL renderer (software GL
# under Xvfb or SDL's offscreen driver).
driftline_bench(render SOURCES render_bench.cpp LIBS dl_engine_render_gl)
