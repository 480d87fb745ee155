// A check for the pages' inline SVG: is a text one well-formed XML element?
#ifndef OLCHAIN_TESTSUPPORT_XML_H_
#define OLCHAIN_TESTSUPPORT_XML_H_

#include <string>

namespace e2e {

/// Empty when `xml` is one well-formed XML element in ASCII: tags nest and
/// match, attribute values are quoted and hold no "<", names are not
/// repeated in one tag, and every "&" starts a known entity or a character
/// reference. Otherwise what is wrong and where.
std::string XmlProblem(const std::string& xml);

}  // namespace e2e

#endif  // OLCHAIN_TESTSUPPORT_XML_H_
