#pragma once
// Gives memory the allocator keeps free (after a shader compile, say) back to the system.
void ReturnFreedMemory();
