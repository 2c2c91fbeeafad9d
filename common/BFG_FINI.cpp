/*
 * Passes INI reads and writes on to the platform's profile functions, with null strings turned
 * into empty ones and a vb::Error shown in a box instead of reaching the caller. The two services
 * at the end run in their own trap but use the same read and write procedures. A failed read
 * therefore comes back to them as an empty value, and they carry on with it.
 */
#include "common/BFG_FINI.h"

#include "common/BFG_FIC.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/folders.h"
#include "platform/win/profile.h"

namespace BFG_FINI {

namespace {

// The two plain procedures show a failure as a bare box: no icon, no title.
template <typename F>
void sinIcono(F&& cuerpo) {
    try {
        cuerpo();
    } catch (const vb::Error& e) {
        ui::msgBox(e.description());
    }
}

// In the Windows profile calls a null key or value asks for a deletion, which an empty one does
// not, so null strings are replaced before the call.
QString noNulo(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

}  // namespace

QString strLeerValorINI(const QVariant& fichero, const QString& seccion, const QString& clave,
                        const QString& defecto) {
    // Stays empty when the path conversion or the read throws; the default is not used in that
    // case.
    QString resultado;
    sinIcono([&] {
        const QString ruta = vb::CStr(fichero);
        resultado = vb::Trim(win::getPrivateProfileString(noNulo(seccion), noNulo(clave), noNulo(defecto), 256,
                                                          ruta));
    });
    return resultado;
}

void EscribirValorINI(const QString& fichero, const QString& seccion, const QString& clave,
                      const QString& valor) {
    sinIcono([&] { win::WritePrivateProfileString(noNulo(seccion), noNulo(clave), noNulo(valor), fichero); });
}

void EscribirValoresINI(const QString& fichero, const QList<win::profile::Entry>& valores) {
    sinIcono([&] {
        QList<win::profile::Entry> entradas;
        entradas.reserve(valores.size());
        for (const win::profile::Entry& v : valores)
            entradas.append({noNulo(v.section), noNulo(v.key), noNulo(v.value)});
        win::profile::writeStrings(fichero, entradas);
    });
}

QString strRutaProgramaAyuda(const QString& codigoPrograma, const QString& ficheroINI) {
    QString resultado;
    ui::trapErrorsVoid(QStringLiteral("Carpeta Red"), [&] {
        const QString vov = BFG_FIC::strComponerRuta(vb::Trim(BFG_FIC::strDirectorioWindows()),
                                                     QStringLiteral("VOV.INI"));
        const QString registrado = strLeerValorINI(vov, QStringLiteral("PROGRAMAS DE AYUDA"), codigoPrograma, "");
        // Leaving here keeps the result empty, which is how the caller learns that the program is
        // not registered.
        if (vb::Trim(registrado).isEmpty()) return;
        const QString carpeta = BFG_FIC::strExtraerRuta(registrado, false);
        const QString ini = BFG_FIC::strComponerRuta(carpeta, ficheroINI);
        const QString seccion = QStringLiteral("Instalacion");
        // Trimmed and put in capitals, so "Red " also counts as a network installation. A missing
        // key gives an empty type and so the registered folder. A network installation without
        // "CarpetaRed" gives an empty result, not that folder.
        const QString tipo = vb::UCase(vb::Trim(strLeerValorINI(ini, seccion, QStringLiteral("TipoInstalacion"), "")));
        resultado = tipo == QLatin1String("RED") ? strLeerValorINI(ini, seccion, QStringLiteral("CarpetaRed"), "")
                                                 : carpeta;
    });
    return resultado;
}

void GrabarMarcaOrigenPrograma(const QString& ficheroParametros) {
    ui::trapErrorsVoid(QStringLiteral("GrabarMarcaOrigenPrograma"), [&] {
        const QString instal = BFG_FIC::strComponerRuta(win::programFolder(), QStringLiteral("Instal.ini"));
        const QString marca = strLeerValorINI(instal, QStringLiteral("Opciones"), QStringLiteral("TIPO_ORIGEN"),
                                              QStringLiteral("I"));
        EscribirValorINI(ficheroParametros, QStringLiteral("Parametros"), QStringLiteral("TIPO_ORIGEN"), marca);
    });
}

}  // namespace BFG_FINI
