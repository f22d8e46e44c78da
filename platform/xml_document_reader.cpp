/*
 * Lists the start tags of an XML document in document order, each with its attributes, and stops
 * as soon as the limit is reached. Text, end tags and nesting are dropped.
 */
#include "platform/xml_document_reader.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace {

std::u16string ToU16(QStringView text) { return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size()); }

}  // namespace

bool QtXmlReader::ReadElements(std::string_view document, std::size_t limit, std::vector<XmlElement>& elements) {
  elements.clear();
  if (limit == 0) return true;
  // The bytes are borrowed, not copied, so document must outlive the reader.
  QXmlStreamReader xml(QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size())));
  // Names keep their prefix as written, and an undeclared prefix is no error.
  xml.setNamespaceProcessing(false);
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) return false;
    if (token != QXmlStreamReader::StartElement) continue;
    XmlElement element;
    element.name = ToU16(xml.qualifiedName());
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
      element.attributes.push_back({ToU16(attribute.qualifiedName()), ToU16(attribute.value())});
    }
    elements.push_back(std::move(element));
    // The rest stays unparsed, so malformed markup after this start tag does not fail the call.
    if (elements.size() == limit) return true;
  }
  return !xml.hasError();
}
