#pragma once

#include <QString>

// The print engine library's own version, which print files record and which
// tells a development build of the engine (revision above 0).
namespace VersionLibreria {

constexpr int kMayor = 1;
constexpr int kMenor = 0;
constexpr int kRevision = 0;

inline QString strTexto() {
    return QString::number(kMayor) + u'.' + QString::number(kMenor) + u'.' + QString::number(kRevision);
}

}  // namespace VersionLibreria
