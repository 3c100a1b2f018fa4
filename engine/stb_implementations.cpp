// The code of the stb libraries the engine uses, compiled in rather than loaded as a shared
// library: one library fewer to map at start.
// Before stb_truetype, which otherwise brings a rect packer of its own.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
