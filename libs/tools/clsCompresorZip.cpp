/*
 * Hands the zip work to two forms, F_COMPRESOR to pack and F_DESCOMPRESOR to unpack, and keeps
 * between calls the list that both ways share. Packing empties that list; unpacking replaces it
 * with the entries' names and remembers the folder, from which strArchivo builds full paths.
 */
#include "libs/tools/clsCompresorZip.h"

#include "common/BFG_FIC.h"
#include "libs/tools/F_COMPRESOR.h"
#include "libs/tools/F_DESCOMPRESOR.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

clsCompresorZip::clsCompresorZip() : m_colFiles(vb::Collection::create()) {}

void clsCompresorZip::AddFile(const QString& p_strFile) {
    try {
        m_colFiles->Add(p_strFile);
    } catch (const vb::Error&) {
    }
}

bool clsCompresorZip::booComprimir(const QString& p_strFile) {
    F_COMPRESOR form;
    bool ok = true;
    try {
        // Takes item 1 each time, since removing it moves the rest down. The list ends empty, so a
        // second packing needs its files added again.
        while (m_colFiles->Count() > 0) {
            form.AddFile(vb::CStr(m_colFiles->Item(1)));
            m_colFiles->Remove(1);
        }
    } catch (const vb::Error&) {
        ok = false;
        m_colFiles->Clear();
    }
    form.strPassword = m_password;
    form.strArchivoZip = p_strFile;
    // The form comes first in the test so that it packs even after a failure above, which still
    // makes the result False.
    ok = form.booComprimir() && ok;
    form.Descargar();
    return ok;
}

bool clsCompresorZip::booDescomprimir(const QString& p_strFileZip, const QString& p_strCarpetaDestino) {
    m_colFiles = vb::Collection::create();
    m_carpeta.clear();
    F_DESCOMPRESOR form;
    vb::Collection found;
    form.strCarpetaDestino = p_strCarpetaDestino;
    form.strPassword = m_password;
    form.strArchivoZip = p_strFileZip;
    const bool ok = form.booDescomprimir(found);
    if (ok)
        for (const QVariant& name : found) m_colFiles->Add(name);
    form.Descargar();
    if (ok) m_carpeta = p_strCarpetaDestino;
    return ok;
}

QString clsCompresorZip::strArchivo(qint32 p_lngNumArchivo) const {
    return ui::trapErrors(QStringLiteral("Descomprimir Archivo"), QString(), [&] {
        if (p_lngNumArchivo < 1 || p_lngNumArchivo > m_colFiles->Count())
            return QString();
        return BFG_FIC::strComponerRuta(m_carpeta, vb::CStr(m_colFiles->Item(qsizetype(p_lngNumArchivo))));
    });
}
