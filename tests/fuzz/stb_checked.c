/* stb's image and font readers compiled into the fuzz targets themselves, fully
   instrumented and with their assertions on: the game links Debian's libstb, built
   from the same headers, whose assertions abort the game just the same. */
#undef NDEBUG
#include <assert.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
