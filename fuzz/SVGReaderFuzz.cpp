// An SVG document's shape elements, read into one path.

#include "FuzzInput.h"

#include "design/foundation/SVGReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto;
  static const bool quiet = (fuzz::silenceQtMessages(), true);
  (void)quiet;
  fuzz::FuzzInput input(data, size);
  (void)SVGReader::path(QString::fromUtf8(input.rest())).boundingRect();
  return 0;
}
