# UI: drawing a HUD frame (layout, texts, images, effects), hit testing, text layout.
driftline_bench(ui SOURCES ui_bench.cpp LIBS dl_engine_ui)
