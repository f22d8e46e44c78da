/*
 * Assembles one GLSL text by expanding includes recursively, reading files through a callback so
 * that their origin does not matter here. The prelude and the numbered file share one set of seen
 * names, so a file pulled in by the prelude is not repeated by the shader.
 */
#include "pet/render/shader_source.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

// The file name of an include line, or empty when the line is not one.
std::string IncludedName(const std::string& line) {
  // For two blanks, then #include "a.glsl", the quotes are at 11 and 18, giving six characters
  // from 12.
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line.compare(first, 8, "#include") != 0) return {};
  const auto open = line.find('"', first + 8);
  const auto close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

HRESULT Expand(const ShaderFileReader& read, const std::string& name, std::set<std::string>& seen,
               std::string& out) {
  // The name is recorded before its file is read, which also ends include cycles.
  if (!seen.insert(name).second) return S_OK;
  const std::optional<std::string> text = read(name);
  if (!text) return kShaderFileMissing;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    const std::string included = IncludedName(line);
    if (included.empty()) {
      // getline drops the newline; restoring it keeps a last line from running into the next file.
      out += line;
      out += '\n';
      continue;
    }
    const HRESULT hr = Expand(read, included, seen, out);
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

}  // namespace

HRESULT BuildShaderSource(const ShaderFileReader& read, int id, ShaderStage stage, std::string& source,
                          const char* defines) {
  // GLSL requires #version ahead of the defines.
  std::string out = "#version 330 core\n";
  out += stage == ShaderStage::kVertex ? "#define PURRKEY_VERTEX_SHADER 1\n" : "#define PURRKEY_PIXEL_SHADER 1\n";
  out += defines;
  std::set<std::string> seen;
  HRESULT hr = Expand(read, "prelude.glsl", seen, out);
  if (Succeeded(hr)) hr = Expand(read, std::to_string(id) + ".glsl", seen, out);
  if (Failed(hr)) return hr;
  source = std::move(out);
  return S_OK;
}

ShaderFileReader ShaderFilesInFolder(const std::string& folder) {
  return [folder](const std::string& name) -> std::optional<std::string> {
    std::ifstream file(folder + "/" + name, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
}
