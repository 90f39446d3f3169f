#pragma once

#include <string>
#include <vector>

#include <QImage>

namespace qn::test {

// Every QR symbol zbar finds in the image, as the raw bytes it carries. zbar is
// an independent reader, used by tests only.
std::vector<std::string> ZbarDecode(const QImage& image);

} // namespace qn::test
