/* A device library that lacks most of the box's functions. */
#include <stdint.h>

__attribute__((visibility("default"))) int16_t GX_InitializeSystem(void) { return 0; }
__attribute__((visibility("default"))) int16_t GX_GetTotalVoiceChannel(void) { return 2; }
