// The font rasteriser, stb_truetype, compiled here with stb_rect_pack packing its glyph atlas.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
