// stb's image decoder for the browser build; the desktop decodes through libpng and libjpeg.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
