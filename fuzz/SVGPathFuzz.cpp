// SVG path data (a "d" attribute, or a brand glyph's path).

#include "FuzzInput.h"

#include "design/foundation/SVGPathParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto;
  static const bool quiet = (fuzz::silenceQtMessages(), true);
  (void)quiet;
  fuzz::FuzzInput input(data, size);
  const QString text = QString::fromUtf8(input.rest());
  for (const QStringView token : SVGPathParser::tokenize(text))
    (void)SVGPathParser::number(token);
  const SVGPathParser parser(text);
  (void)parser.path().boundingRect();
  return 0;
}
