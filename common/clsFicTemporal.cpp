#include "common/clsFicTemporal.h"

#include "platform/win/folders.h"
#include "platform/win/tempfiles.h"

QString clsFicTemporal::strGetTempPath() const { return win::GetTempPath(); }

QString clsFicTemporal::strCrear() const {
    // The platform creates the file exclusively and leaves the name empty when it cannot.
    QString ruta;
    win::GetTempFileName(strGetTempPath(), QStringLiteral("VOV"), 0, ruta);
    return ruta;
}
