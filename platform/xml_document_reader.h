#pragma once
// XmlReader on QXmlStreamReader. Document type declarations are refused outright, so no entity
// of the document can expand or point elsewhere.
#include "pet/skins/xml_reader.h"

class QtXmlReader final : public XmlReader {
 public:
  bool ReadElements(std::string_view document, std::size_t limit, std::vector<XmlElement>& elements) override;
};
