/*
 * Asks glibc to release free heap memory, leaving no spare top.
 */
#include "platform/memory_trim.h"

#include <malloc.h>

void ReturnFreedMemory() { malloc_trim(0); }
