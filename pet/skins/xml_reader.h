#pragma once
// The element view of an XML document that skin files and the older preference file need.
// The implementation lives in the platform layer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct XmlAttribute {
  std::u16string name;  // qualified name as written
  std::u16string value;
};

struct XmlElement {
  std::u16string name;  // qualified name as written, prefix included
  std::vector<XmlAttribute> attributes;
};

class XmlReader {
 public:
  virtual ~XmlReader() = default;
  // The start tags of `document` in document order, up to `limit` of them; reading stops at the
  // limit. False when the document is malformed or holds a document type declaration before that.
  virtual bool ReadElements(std::string_view document, std::size_t limit, std::vector<XmlElement>& elements) = 0;
};
