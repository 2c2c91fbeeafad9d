#include "platform/vb/error.h"

namespace vb {

Error::Error(long number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()),
      m_number(number),
      m_description(description),
      m_source(source) {}

}  // namespace vb
