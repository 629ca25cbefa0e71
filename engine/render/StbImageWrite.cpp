// The image writer of screenshots and frame dumps, stb_image_write, compiled here.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
