/* On the desktop the image reader and writer come compiled in Debian's
   libstb; the page compiles them from the same headers. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
