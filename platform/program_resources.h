#pragma once
// Data built into the pet program (shaders, glyph atlas, tail recording, icon), by name,
// for example "201.glsl" or "207.png".
#include <optional>
#include <string>

std::optional<std::string> LoadProgramResource(const std::string& name);
