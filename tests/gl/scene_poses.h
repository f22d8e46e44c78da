#pragma once
// The pose builders live with the reference renders.
#include "pet/app/reference_poses.h"
